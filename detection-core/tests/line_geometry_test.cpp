#include "quarvelo/detection-core/line_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::line_of;
using testing::word_at;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(LineGeometry, AlignedLineAbove) {
  // Line i at y = 100 (its words 95..105), left edge 50; line pitch 12.
  const std::vector<PageWord> far{word_at("a", 50, 76.5, 60, 86.5)};       // 18.5 above
  const std::vector<PageWord> near{word_at("b", 53, 77, 60, 87)};          // 18 above, 3 to the right
  const std::vector<PageWord> shifted{word_at("c", 57, 85, 60, 95)};       // 10 above, 7 to the right
  const std::vector<PageWord> same_height{word_at("d", 50, 95, 60, 105)};  // level with line i
  const std::vector<PageWord> here{word_at("e", 50, 95, 90, 105)};
  {
    const std::vector<PageLine> lines{line_of(near), line_of(shifted), line_of(same_height), line_of(here)};
    EXPECT_EQ(aligned_line_above(lines, 3, 12), 0u);
  }
  {
    // The search stops at the first line beyond 1.5 pitches, even with an aligned line before it.
    const std::vector<PageLine> lines{line_of(near), line_of(far), line_of(here)};
    EXPECT_EQ(aligned_line_above(lines, 2, 12), std::nullopt);
  }
  const std::vector<PageLine> lines{line_of(here)};
  EXPECT_EQ(aligned_line_above(lines, 0, 12), std::nullopt);
  EXPECT_EQ(aligned_line_above(lines, 1, 12), std::nullopt);
  EXPECT_EQ(aligned_line_above({}, 0, 12), std::nullopt);
}

TEST(LineGeometry, NextLineBelow) {
  // Height 10: neighbours between 4 (exclusive) and 25 (inclusive) away, left edge within 30.
  const std::vector<PageWord> top{word_at("a", 100, 0, 150, 10)};
  const std::vector<PageWord> at_limit{word_at("b", 130, 25, 160, 35)};  // 25 below, 30 to the right
  const std::vector<PageWord> too_close{word_at("c", 100, 4, 150, 14)};  // 4 below: the same line
  const std::vector<PageWord> too_far_right{word_at("d", 131, 12, 160, 22)};
  const std::vector<PageWord> other_page{word_at("e", 100, 12, 150, 22, 1)};
  const std::vector<PageWord> nan_line{word_at("f", NaN, 12, 150, 22)};
  const std::vector<PageLine> lines{line_of(top),           line_of(at_limit),   line_of(too_close),
                                    line_of(too_far_right), line_of(other_page), line_of(nan_line)};
  EXPECT_EQ(next_line_below(lines, 0, true), 1u);
  const std::vector<PageLine> pair{line_of(top), line_of(at_limit)};
  EXPECT_EQ(next_line_below(pair, 1, false), 0u);
  EXPECT_EQ(next_line_below(lines, 0, false), std::nullopt);
  EXPECT_EQ(next_line_below(lines, 9, true), std::nullopt);

  const std::vector<PageWord> closer{word_at("g", 100, 20, 150, 30)};
  const std::vector<PageWord> closer_twin{word_at("h", 110, 20, 150, 30)};
  const std::vector<PageLine> tie{line_of(top), line_of(at_limit), line_of(closer_twin), line_of(closer)};
  EXPECT_EQ(next_line_below(tie, 0, true), 2u);  // the smallest distance; the earlier line on a tie
}

TEST(LineGeometry, CellToTheRight) {
  // The row line ends at x 100; its last word is 10 high, centred at y 5.
  const std::vector<PageWord> row{word_at("Geburtsdatum:", 0, 0, 100, 10)};
  const std::vector<PageWord> far{word_at("Zürich", 300, 0, 340, 10)};
  const std::vector<PageWord> near{word_at("12.03.1975", 100, 1, 150, 11)};  // starts exactly at the edge
  const std::vector<PageWord> overlapping{word_at("x", 99.5, 0, 110, 10)};   // half a point too far left
  const std::vector<PageWord> dots{word_at("....", 120, 0, 140, 10)};        // no letter or digit
  const std::vector<PageWord> lower{word_at("Bern", 110, 5.1, 140, 15.1)};   // centre 5.1 below
  const std::vector<PageWord> other_page{word_at("Anna", 101, 0, 140, 10, 1)};
  const std::vector<PageWord> nan_word{word_at("Anna", NaN, 0, 140, 10)};
  const std::vector<PageLine> lines{line_of(row),   line_of(far),        line_of(overlapping), line_of(dots),
                                    line_of(lower), line_of(other_page), line_of(nan_word),    line_of(near)};
  EXPECT_EQ(cell_to_the_right(lines, 0), 7u);
  const std::vector<PageLine> without_near{line_of(row), line_of(far), line_of(dots), line_of(lower)};
  EXPECT_EQ(cell_to_the_right(without_near, 0), 1u);
  const std::vector<PageLine> twins{line_of(row), line_of(near), line_of(near)};
  EXPECT_EQ(cell_to_the_right(twins, 0), 1u);  // equal starts: the earlier line
  EXPECT_EQ(cell_to_the_right(lines, 8), std::nullopt);
  const std::vector<PageLine> empty_row{PageLine{}, line_of(near)};
  EXPECT_EQ(cell_to_the_right(empty_row, 0), std::nullopt);
  EXPECT_EQ(cell_to_the_right(empty_row, 1), std::nullopt);  // an empty line is never a cell
}

TEST(LineGeometry, WideGapBetweenCells) {
  // Heights 10 and 8: a gap of more than 12 cuts the tokens apart.
  const std::vector<PageWord> words{word_at("Zürich ZH", 0, 0, 50, 10), word_at("ZH", 62, 0, 70, 8),
                                    word_at("ZH", 82.1, 0, 90, 10), word_at("x", 200, 0, 210, NaN)};
  const PageLine line = line_of(words);
  const std::vector<LineToken> tokens = line_tokens(line.words);
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_FALSE(wide_gap_between(line.words, tokens, 0, 1));  // one word
  EXPECT_FALSE(wide_gap_between(line.words, tokens, 1, 2));  // a gap of exactly 12
  EXPECT_TRUE(wide_gap_between(line.words, tokens, 2, 3));
  EXPECT_TRUE(wide_gap_between(line.words, tokens, 3, 4));  // NaN height: the first word's is used
  EXPECT_FALSE(wide_gap_between(line.words, tokens, 3, 5));
  std::vector<LineToken> stray = tokens;
  stray[4].word_index = 9;
  EXPECT_FALSE(wide_gap_between(line.words, stray, 3, 4));
}

TEST(LineGeometry, LinePitchIsTheLowerMedianOfAlignedGaps) {
  // Left edges 50, 50, 56, 50.01 + 6, 80: gaps 10, 12, 14, 30 between aligned lines.
  const std::vector<PageWord> a{word_at("a", 50, 95, 60, 105)};      // y 100
  const std::vector<PageWord> b{word_at("b", 50, 105, 60, 115)};     // y 110
  const std::vector<PageWord> c{word_at("c", 56, 117, 60, 127)};     // y 122, 6 to the right
  const std::vector<PageWord> d{word_at("d", 56, 131, 60, 141)};     // y 136
  const std::vector<PageWord> e{word_at("e", 62.01, 161, 70, 171)};  // y 166, 6.01 right of d
  const std::vector<PageWord> f{word_at("f", 56, 161, 60, 171)};     // y 166
  const std::vector<PageLine> lines{line_of(a), line_of(b), line_of(c), line_of(d), line_of(e), line_of(f)};
  EXPECT_EQ(aligned_line_gaps(lines), (std::vector<double>{10, 12, 14, 30}));
  EXPECT_EQ(line_pitch(lines), 12.0);

  // One line, or lines that never align, give no pitch; a level line gives no gap and ends the search.
  EXPECT_EQ(line_pitch(std::span<const PageLine>(lines).first(1)), std::nullopt);
  const std::vector<PageWord> level{word_at("g", 50, 95, 60, 105)};
  const std::vector<PageLine> same_height{line_of(a), line_of(level), line_of(b)};
  EXPECT_EQ(aligned_line_gaps(same_height), (std::vector<double>{10}));
  // A line with NaN or infinite boxes gives no gap that could reach the median.
  const std::vector<PageWord> nan_line{word_at("h", 50, NaN, 60, 105)};
  const std::vector<PageWord> inf_line{word_at("i", 50, 95, 60, std::numeric_limits<double>::infinity())};
  const std::vector<PageLine> broken{line_of(a), line_of(nan_line), line_of(inf_line)};
  EXPECT_TRUE(aligned_line_gaps(broken).empty());
  EXPECT_EQ(line_pitch(broken), std::nullopt);
}

TEST(LineGeometry, IndexSetInsert) {
  IndexSet used;
  EXPECT_FALSE(index_set_insert(used, 7));
  EXPECT_TRUE(index_set_insert(used, 7));
  EXPECT_FALSE(index_set_insert(used, 8));
  EXPECT_EQ(used.size(), 2u);
}

}  // namespace
}  // namespace quarvelo
