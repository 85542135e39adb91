#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// A line of page words in reading order. The words are borrowed from the page's word list, which
// must outlive the line.
struct PageLine {
  std::vector<const PageWord*> words;
  // The words' texts, each trimmed, joined by single spaces.
  std::string text;
  // For each word, the number of its white-space parts.
  std::vector<std::size_t> token_counts;
  // The mean of the words' vertical centres.
  double y = 0;
};

// One white-space part of one word of a line.
struct LineToken {
  std::string_view text;
  std::size_t word_index = 0;
  std::size_t token_index = 0;
  friend bool operator==(const LineToken&, const LineToken&) = default;
};

// One token of join_line_tokens: offsets in characters, end exclusive.
struct TokenPosition {
  std::size_t line_index = 0;
  std::size_t token_index = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TokenPosition&, const TokenPosition&) = default;
};

struct JoinedTokens {
  std::string text;
  std::vector<TokenPosition> positions;
};

// The lines of one page in reading order, split at table columns and stacked cells; a word whose
// text runs vertically is a line of its own.
std::vector<PageLine> lines_from_words(const std::vector<PageWord>& words);
PageLine make_line(std::vector<const PageWord*> run);
std::vector<LineToken> line_tokens(const std::vector<const PageWord*>& words);
JoinedTokens join_line_tokens(const std::vector<std::vector<std::string_view>>& lines);
// The joined text of a page's (or document's) words, as the name model reads it.
std::string document_text(const std::vector<PageWord>& words);

}  // namespace quarvelo
