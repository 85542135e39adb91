#pragma once

// Neighbouring lines and cut-apart tokens, from the geometry of a page's words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// The nearest line above line i (walking back from i - 1) whose vertical position is strictly
// above and whose left edge is within 6 points of line i's; the walk stops at the first line more
// than 1.5 line pitches above. None when i is not a line index.
std::optional<std::size_t> aligned_line_above(std::span<const PageLine> lines, std::size_t i, double line_pitch);
// The nearest line below (or above) the line at `index` in the same column and on the same page:
// its centre between 0.4 and 2.5 times the larger line height away, its left edge within 3 times.
std::optional<std::size_t> next_line_below(std::span<const PageLine> lines, std::size_t index, bool below);
// The next cell of the row of line `row`: the line on the same page, holding a letter or digit, whose
// first word starts at or right of the row line's right edge at the height of its last word (centres
// within half the larger of the two word heights); of several, the one that starts furthest left, the
// earlier line on a tie. None for a line without words or an index out of range.
std::optional<std::size_t> cell_to_the_right(std::span<const PageLine> lines, std::size_t row);
// Tokens i and j belong to different page words separated by more than 1.2 times the larger word
// height (table cells). False for an index out of range or tokens of one word.
bool wide_gap_between(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t i,
                      std::size_t j);
// Tokens i and j belong to different page words separated by more than `heights` times the larger
// word height. False for an index out of range or tokens of one word.
bool gap_wider_than(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t i,
                    std::size_t j, double heights);
// The smallest left edge of the line's words, NaN edges passed over; `none` for a line without one.
double line_left(const PageLine& line, double none);

// For each line, the vertical distance to the first later line whose left edge lies within 6 points
// of its own, when that line lies below it; in line order. Distances that are not finite numbers
// are left out.
std::vector<double> aligned_line_gaps(std::span<const PageLine> lines);
// The page's line pitch: the lower median of its aligned line gaps; none when there is no gap.
std::optional<double> line_pitch(std::span<const PageLine> lines);

// A set of line indices that a rule has used already.
using IndexSet = std::unordered_set<std::uint64_t>;
// Inserts the value; true when it was present already (then nothing changes).
bool index_set_insert(IndexSet& set, std::uint64_t value);

}  // namespace quarvelo
