#pragma once

// Page words laid out in code the way a text layer delivers them: a row of words at a height, each
// character 5 points wide, words 10 points high.

#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::testing {

inline constexpr double GLYPH_WIDTH = 5;
inline constexpr double WORD_HEIGHT = 10;

// One word holding `text` at (x, y); with `part_boxes`, one box per white-space part (each part
// boxed where its characters stand).
inline PageWord word_of(std::string_view text, double x, double y, bool part_boxes = false, PageIndex page = 0) {
  PageWord w{.text = std::string(text),
             .rect = {x, y, x + GLYPH_WIDTH * static_cast<double>(char_count(text)), y + WORD_HEIGHT},
             .page = page};
  if (part_boxes) {
    for (std::string_view part : whitespace_spans(text)) {
      const double start = x + GLYPH_WIDTH * static_cast<double>(char_count(text.substr(0, part.data() - text.data())));
      w.token_rects.push_back({start, y, start + GLYPH_WIDTH * static_cast<double>(char_count(part)), y + WORD_HEIGHT});
    }
  }
  return w;
}

// The white-space parts of `text` as separate words of one row, `gap` points apart (by default
// farther than the reference detector's gap for pieces of one number).
inline std::vector<PageWord> row_words(std::string_view text, double x, double y, double gap = 8, PageIndex page = 0) {
  std::vector<PageWord> words;
  for (std::string_view part : whitespace_spans(text)) {
    words.push_back(word_of(part, x, y, false, page));
    x = words.back().rect.x1 + gap;
  }
  return words;
}

// A row of a page as `row_words` lays it out, 5 points between words (too far to be pieces of one
// word); "||" starts the next table cell 50 points further on.
inline std::vector<PageWord> cells_row(std::string_view text, double x, double y, PageIndex page = 0) {
  std::vector<PageWord> words;
  for (std::string_view part : whitespace_spans(text)) {
    if (part == "||") {
      x += 50;
      continue;
    }
    words.push_back(word_of(part, x, y, false, page));
    x = words.back().rect.x1 + 5;
  }
  return words;
}

// Appends the words of b to a.
inline void append_words(std::vector<PageWord>& a, const std::vector<PageWord>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

}  // namespace quarvelo::testing
