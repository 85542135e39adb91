/*
 * Answers layout questions from word rectangles: which line stands above, below or beside another,
 * how wide a gap is and how far apart lines usually are. Larger y means lower on the page, larger
 * x further right. Most limits scale with word height or line pitch, so they follow the print
 * size, while left edges of aligned lines may differ by a fixed 6 units. Neighbour searches return
 * an index into the caller's lines, or none, and the code is written to cope with NaN coordinates.
 */
#include "quarvelo/detection-core/line_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

double word_height(const PageWord& w) { return w.rect.y1 - w.rect.y0; }

// An empty line keeps its infinite left edge, which fails the left-edge test in next_line_below,
// so it is never chosen there.
struct LineBand {
  double centre = 0;
  double height = 0;
  double left = std::numeric_limits<double>::infinity();
  PageIndex page = 0;
};

LineBand band_of(const PageLine& line) {
  LineBand band;
  if (line.words.empty()) return band;
  double sum = 0;
  for (const PageWord* w : line.words) {
    sum += (w->rect.y0 + w->rect.y1) / 2;
    band.height = std::max(band.height, word_height(*w));
    band.left = std::min(band.left, w->rect.x0);
  }
  band.centre = sum / static_cast<double>(line.words.size());
  band.page = line.words.front()->page;
  return band;
}

double centre(const PageWord& w) { return (w.rect.y0 + w.rect.y1) / 2; }

bool holds_letter_or_digit(const PageLine& line) {
  for (const PageWord* w : line.words) {
    for (std::size_t pos = 0; pos < w->text.size();)
      if (is_alphanumeric(next_char(w->text, pos))) return true;
  }
  return false;
}

}  // namespace

// Walks back from line i and gives up at the first line more than 1.5 pitches higher, so it relies
// on lines being ordered from top to bottom. With y at 100 and a pitch of 12, the search ends at
// the first line above 82.
std::optional<std::size_t> aligned_line_above(std::span<const PageLine> lines, std::size_t i, double line_pitch) {
  if (i >= lines.size()) return std::nullopt;
  const double y = lines[i].y;
  const double left = line_left(lines[i], 0);
  for (std::size_t j = i; j-- > 0;) {
    if (lines[j].y < y - 1.5 * line_pitch) return std::nullopt;
    // The strict comparison passes over other cells of the same row, which share its y.
    if (y - lines[j].y > 0 && std::abs(line_left(lines[j], 0) - left) <= 6.0) return j;
  }
  return std::nullopt;
}

// Looks at all lines, so their order does not matter except between equally near ones, where the
// first wins. With `below` false it searches upwards instead.
std::optional<std::size_t> next_line_below(std::span<const PageLine> lines, std::size_t index, bool below) {
  if (index >= lines.size()) return std::nullopt;
  const LineBand here = band_of(lines[index]);
  std::optional<std::size_t> best;
  double best_d = 0;
  for (std::size_t m = 0; m < lines.size(); ++m) {
    if (m == index) continue;
    const LineBand other = band_of(lines[m]);
    const double d = below ? other.centre - here.centre : here.centre - other.centre;
    // With a larger height of 10, the centres must be more than 4 and at most 25 apart, and the
    // left edges at most 30.
    const double t = std::max(here.height, other.height);
    // Written so that a NaN anywhere makes the line no candidate.
    const bool candidate =
        other.page == here.page && d > 0.4 * t && d <= 2.5 * t && std::abs(other.left - here.left) <= 3 * t;
    if (candidate && (!best || d < best_d)) {
      best = m;
      best_d = d;
    }
  }
  return best;
}

std::optional<std::size_t> cell_to_the_right(std::span<const PageLine> lines, std::size_t row) {
  if (row >= lines.size() || lines[row].words.empty()) return std::nullopt;
  const PageLine& r = lines[row];
  double right = -std::numeric_limits<double>::infinity();
  // fmax ignores a NaN edge, so one bad word does not spoil the row's right end.
  for (const PageWord* w : r.words) right = std::fmax(right, w->rect.x1);
  const PageWord& last = *r.words.back();
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == row || lines[i].words.empty()) continue;
    const PageWord& first = *lines[i].words.front();
    // A line of dots or dashes alone is not a cell.
    if (first.page != r.words.front()->page || !holds_letter_or_digit(lines[i])) continue;
    // Written so that a NaN anywhere makes the line no candidate.
    const bool beside = first.rect.x0 >= right &&
                        std::abs(centre(first) - centre(last)) <= 0.5 * std::max(word_height(first), word_height(last));
    // Keeps the candidate that starts furthest left, the one nearest to the row.
    if (beside && (!best || first.rect.x0 < lines[*best].words.front()->rect.x0)) best = i;
  }
  return best;
}

bool wide_gap_between(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t i,
                      std::size_t j) {
  return gap_wider_than(words, tokens, i, j, 1.2);
}

// Token j must stand to the right of token i, or the gap comes out negative. Tokens cut from the
// same word have no gap, and indices out of range count as no wide gap. At height 10 and a factor
// of 1.2 the gap has to exceed 12.
bool gap_wider_than(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t i,
                    std::size_t j, double heights) {
  if (i >= tokens.size() || j >= tokens.size()) return false;
  const std::size_t wi = tokens[i].word_index, wj = tokens[j].word_index;
  if (wi == wj || wi >= words.size() || wj >= words.size()) return false;
  const PageWord& a = *words[wi];
  const PageWord& b = *words[wj];
  const double ha = word_height(a), hb = word_height(b);
  // If one height is NaN the other is used; if both are, the comparison below is false.
  const double h = std::isnan(hb) ? ha : std::isnan(ha) ? hb : std::max(ha, hb);
  return b.rect.x0 - a.rect.x1 > heights * h;
}

double line_left(const PageLine& line, double none) {
  double left = std::numeric_limits<double>::infinity();
  for (const PageWord* w : line.words)
    if (!std::isnan(w->rect.x0)) left = std::min(left, w->rect.x0);
  // Left is still infinite when the line is empty or has no usable x0, and the caller's `none`
  // then stands in.
  return std::isinf(left) && left > 0 ? none : left;
}

std::vector<double> aligned_line_gaps(std::span<const PageLine> lines) {
  std::vector<double> gaps;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double left = line_left(lines[i], 0);
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      // Negated so that a NaN difference counts as not aligned.
      if (!(std::abs(line_left(lines[j], 0) - left) <= 6.0)) continue;
      const double gap = lines[j].y - lines[i].y;
      if (gap > 0 && std::isfinite(gap)) gaps.push_back(gap);
      // Stops at the first aligned line even when its gap was unusable, so a line adds at most one
      // gap and never measures across a neighbour.
      break;
    }
  }
  return gaps;
}

std::optional<double> line_pitch(std::span<const PageLine> lines) {
  std::vector<double> gaps = aligned_line_gaps(lines);
  if (gaps.empty()) return std::nullopt;
  std::ranges::sort(gaps);
  // Takes the lower median, a gap that was really measured: 12, 12, 13, 40 gives 12, so a wide
  // paragraph break does not stretch the pitch.
  return gaps[(gaps.size() - 1) / 2];
}

// True means the value was already in the set, the reverse of what insert reports.
bool index_set_insert(IndexSet& set, std::uint64_t value) { return !set.insert(value).second; }

}  // namespace quarvelo
