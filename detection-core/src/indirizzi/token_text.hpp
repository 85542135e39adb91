#pragma once

// Small tests on the text of one token that every address rule repeats (private to the address
// detection).

#include <span>
#include <string_view>
#include <vector>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

inline bool has_parenthesis(std::string_view text) { return text.find_first_of("()") != std::string_view::npos; }
// The token as written ends a clause part: it ends with ',' or ';'.
inline bool ends_with_separator(std::string_view text) { return text.ends_with(',') || text.ends_with(';'); }
inline bool starts_with_upper(std::string_view text) { return !text.empty() && is_upper(first_char(text)); }
inline bool starts_with_lower(std::string_view text) { return !text.empty() && is_lower(first_char(text)); }
inline bool has_letter(std::string_view text) { return any_char(text, is_letter); }
inline bool has_ascii_digit(std::string_view text) { return any_char(text, is_ascii_digit); }
// A house number written without parentheses: the only kind the street rules take.
inline bool is_bare_house_number(std::string_view text) { return is_house_number(text) && !has_parenthesis(text); }

// The number of ASCII digits the text begins with.
inline std::size_t leading_digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

// The pieces of the text between the separators, empty pieces included.
inline std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// The page of a line: the page of its first word, 0 for a line without words.
inline PageIndex page_of_line(const PageLine& line) {
  return line.words.empty() ? PageIndex{0} : line.words.front()->page;
}

// The text of token i, or an empty text when there is no such token.
inline std::string_view token_text(std::span<const LineToken> tokens, std::size_t i) {
  return i < tokens.size() ? tokens[i].text : std::string_view{};
}

}  // namespace quarvelo
