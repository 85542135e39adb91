#pragma once

// Small services over page words: their white-space parts with their own boxes, the comparison key of
// a text, and words put back together from parts. Pure functions, no PDFium.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// One white-space part of a word with its own box.
struct WordPart {
  std::string text;
  PageRect box;
  std::uint8_t visible = 1;

  friend bool operator==(const WordPart&, const WordPart&) = default;
};

// The parts of a word, each with its box when the word carries one box per part; otherwise the whole
// word (untrimmed) as one part with the word's box.
std::vector<WordPart> word_parts(const PageWord& word);

// Walks the parts of a list of words in order, skipping parts that are only white space. The words
// must outlive the walk.
class WordPartWalk {
 public:
  explicit WordPartWalk(std::span<const PageWord> words) : words_(words) {}

  // The next part with the index of its word, or nothing at the end.
  std::optional<std::pair<std::size_t, WordPart>> next();

 private:
  std::span<const PageWord> words_;
  std::size_t next_word_ = 0;
  std::size_t current_word_ = 0;
  std::vector<WordPart> pending_;
  std::size_t pending_pos_ = 0;
};

inline std::optional<std::pair<std::size_t, WordPart>> next_word_part(WordPartWalk& walk) { return walk.next(); }

// The comparison key of a text: its letters and digits only, each lower-cased, accents kept
// ("CH-8004" gives "ch8004").
std::string match_key(std::string_view text);

// One word made of the given parts, in order, joined by single spaces, with one box per part when
// the joined text splits into exactly that many parts. Nothing for an empty list.
std::optional<PageWord> word_from_pieces(std::span<const std::reference_wrapper<const WordPart>> pieces, PageIndex page,
                                         std::uint8_t vertical);

}  // namespace quarvelo
