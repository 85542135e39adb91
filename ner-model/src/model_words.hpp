#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "span_decoding.hpp"

namespace quarvelo::ner {

// The most words one chunk of text hands to the networks.
inline constexpr std::size_t CHUNK_WORDS = 300;

// A contiguous stretch of the analysed text and the character offset of its first character.
struct TextChunk {
  std::string text;
  std::size_t char_offset = 0;
  friend bool operator==(const TextChunk&, const TextChunk&) = default;
};

// The model words of `text`: runs of letters, digits and underscores (joined by single hyphens or
// underscores), and every other single character that is neither white space nor U+001C..U+001F.
std::vector<WordSpan> split_model_words(std::string_view text);

// Cuts `text` into chunks of whole lines holding at most 300 words; a line of more than 300 words
// is cut into groups of 300.
std::vector<TextChunk> chunk_text(std::string_view text);

// The number of Unicode characters in valid UTF-8 `text`.
std::size_t count_chars(std::string_view text);

}  // namespace quarvelo::ner
