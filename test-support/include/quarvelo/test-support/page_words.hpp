#pragma once

// Page words, lines and tokens written in code, for the tests of the detectors (header only; the
// test links the detection engine).

#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::testing {

inline PageWord word_at(std::string text, double x0, double y0, double x1, double y1, PageIndex page = 0) {
  return PageWord{.text = std::move(text), .rect = {x0, y0, x1, y1}, .page = page};
}

// Tokens of a text as if it were one word: each white-space part with its index.
inline std::vector<LineToken> tokens_of(std::string_view text) {
  std::vector<LineToken> tokens;
  const auto parts = whitespace_spans(text);
  for (std::size_t i = 0; i < parts.size(); ++i) tokens.push_back({parts[i], i, i});
  return tokens;
}

// The words of text lines laid out as on a page: line k stands at y = 100 + 14 k, 10 points high,
// from x = 50; each word is 6 points wide per character and 4 points from the next; a "|" word
// starts a table cell 80 points further right.
inline std::vector<PageWord> page_words(const std::vector<std::string>& lines, PageIndex page = 0) {
  std::vector<PageWord> words;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double y = 100 + 14 * static_cast<double>(k);
    double x = 50;
    for (std::string_view part : whitespace_spans(lines[k])) {
      if (part == "|") {
        x += 80;
        continue;
      }
      const double width = 6 * static_cast<double>(char_count(part));
      words.push_back(word_at(std::string(part), x, y, x + width, y + 10, page));
      x += width + 4;
    }
  }
  return words;
}

// A line of the given words, which must outlive it.
inline PageLine line_of(const std::vector<PageWord>& words) {
  std::vector<const PageWord*> refs;
  for (const PageWord& w : words) refs.push_back(&w);
  return make_line(std::move(refs));
}

}  // namespace quarvelo::testing
