#pragma once

// Pages of the address tests written as rows of text: each white-space part becomes a page word
// placed left to right at the row's height, the way a text layer delivers words. Inside a row,
// "|" puts a gap of 1.5 word heights before the next word (wide enough to cut two tokens apart,
// too narrow to start a new line) and "||" a gap of 5 word heights (the next table cell, a line of
// its own).

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::testing {

inline constexpr double ROW_HEIGHT = 10;

class AddressPage {
 public:
  // A row whose first word starts at x, its top at y.
  AddressPage& row(std::string_view text, double x, double y, PageIndex page = 0) {
    double left = x;
    double gap = 0;
    for (std::string_view part : whitespace_spans(text)) {
      if (part == "|" || part == "||") {
        gap = part == "|" ? 1.5 * ROW_HEIGHT : 5 * ROW_HEIGHT;
        continue;
      }
      left += gap;
      const double width = 0.55 * ROW_HEIGHT * static_cast<double>(char_count(part));
      words_.push_back(
          PageWord{.text = std::string(part), .rect = {left, y, left + width, y + ROW_HEIGHT}, .page = page});
      left += width;
      gap = 0.3 * ROW_HEIGHT;
    }
    return *this;
  }
  // Rows one below the other, 14 points apart, starting at (x, y).
  AddressPage& block(std::initializer_list<std::string_view> rows, double x, double y, PageIndex page = 0) {
    for (std::string_view r : rows) {
      row(r, x, y, page);
      y += 14;
    }
    return *this;
  }
  // Adds a word as it stands (for several parts in one word, invisible text, NaN boxes).
  AddressPage& word(PageWord w) {
    words_.push_back(std::move(w));
    return *this;
  }

  // The page's lines, built by the engine's own line maker.
  const std::vector<PageLine>& lines() {
    if (lines_.empty()) {
      stable_ = std::vector<PageWord>(words_.begin(), words_.end());
      lines_ = lines_from_words(stable_);
    }
    return lines_;
  }
  // The index of the first line whose text is `text`.
  std::size_t line(std::string_view text) {
    const auto& all = lines();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].text == text) return i;
    return all.size();
  }

 private:
  std::deque<PageWord> words_;
  std::vector<PageWord> stable_;
  std::vector<PageLine> lines_;
};

// The tokens of a line.
inline std::vector<LineToken> tokens_of_line(const PageLine& line) { return line_tokens(line.words); }

}  // namespace quarvelo::testing
