/*
 * Extends redaction rectangles to the right along their text line, and by up to 3 points up and
 * down, stopping short of words that stay visible. PageGrowth first marks the words some redaction
 * hides, then takes each rectangle through a fixed chain: text band, right limit, right edge,
 * vertical extent and two steps that pull the edge back. Each step uses results of the earlier
 * ones, so their order matters. Rectangles and text boxes are in points; only the search for dark
 * rules reads pixels, through the scale.
 */
#include "quarvelo/export/allarga_redazioni.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "geometry.hpp"

namespace quarvelo {
namespace {

// The gap, in points, that separates words from the next run of words.
constexpr double WORD_GAP = 24.0;

double width(const DocumentRect& a) { return a.x1 - a.x0; }
double height(const DocumentRect& a) { return a.y1 - a.y0; }
// Both sides are cut at zero before multiplying, otherwise a rectangle inverted in both directions
// would get a positive area.
double area(const DocumentRect& a) { return std::max(width(a), 0.0) * std::max(height(a), 0.0); }
double centre_y(const DocumentRect& a) { return (a.y0 + a.y1) / 2; }
double overlap_y(const DocumentRect& a, double b0, double b1) { return std::min(a.y1, b1) - std::max(a.y0, b0); }
double overlap_x(const DocumentRect& a, double b0, double b1) { return std::min(a.x1, b1) - std::max(a.x0, b0); }

// A text box lies on the line of the vertical range [b0, b1].
bool on_line(const DocumentRect& t, double b0, double b1) {
  return overlap_y(t, b0, b1) >= 0.5 * std::min(height(t), b1 - b0);
}

bool has_area(const DocumentRect& t) { return width(t) > 0 && area(t) > 0; }

// Whether redaction rectangle `r` hides text box `t`, tested with r grown by 2 points on every side.
bool covers(const DocumentRect& r, const DocumentRect& t) {
  // A box without area never counts as hidden, so it is treated as a visible word that can stop a
  // bar.
  if (!has_area(t)) return false;
  const DocumentRect grown{r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2};
  const double vertical = overlap_y(t, grown.y0, grown.y1);
  const double horizontal = overlap_x(t, grown.x0, grown.x1);
  // Half of the smaller height is enough vertically, but then 90 percent of the word's width must
  // be inside: a word 50 points wide needs 45.
  if (vertical >= 0.5 * std::min(height(t), height(grown))) return horizontal >= 0.9 * width(t);
  return std::max(horizontal, 0.0) * std::max(vertical, 0.0) >= 0.9 * area(t);
}

bool overlaps_with_area(const DocumentRect& a, const DocumentRect& b) {
  return overlap_x(a, b.x0, b.x1) > 0 && overlap_y(a, b.y0, b.y1) > 0;
}

// Indices of `boxes` for which `keep` holds, stably sorted by `key`.
template <typename Keep, typename Key>
std::vector<std::size_t> sorted_indices(std::span<const DocumentRect> boxes, Keep keep, Key key) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (keep(boxes[i])) out.push_back(i);
  std::stable_sort(out.begin(), out.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(key(boxes[a]), key(boxes[b])); });
  return out;
}

class PageGrowth {
 public:
  PageGrowth(std::span<const Redaction> redactions, std::span<const DocumentRect> boxes, const RasterRgb& page,
             double scale, double page_width, bool privacy)
      : boxes_(boxes), page_(page), scale_(scale), page_width_(page_width), privacy_(privacy) {
    covered_.reserve(boxes.size());
    for (const DocumentRect& t : boxes) {
      // Tested against all rectangles as passed in, before any growth: a word hidden by one
      // redaction does not stop the bar of another.
      covered_.push_back(
          std::any_of(redactions.begin(), redactions.end(), [&t](const Redaction& r) { return covers(r.rect, t); }));
    }
  }

  DocumentRect grow(const DocumentRect& r) const {
    const auto [b0, b1] = line_band(r);
    double chain_end = r.x1;
    std::optional<double> limit = limit_from_following_words(r, b0, b1, chain_end);
    // The column decides only when no visible word is left to stop at. chain_end was set by the
    // call above and keeps the bar over the words maximum privacy added, even if the column ends
    // before them.
    if (!limit) limit = std::max(column_edge(r, b0, b1), chain_end);
    double edge = right_edge(r, b0, b1, *limit);
    const auto [top, bottom] = vertical_extent(r, b0, b1, edge);
    edge = clear_beside(r, b0, b1, top, bottom, edge);
    edge = clear_repeatedly(r, b0, b1, top, bottom, edge);
    if (bottom > r.y1 || top < r.y0 || edge > r.x1) {
      return {r.x0, std::min(top, bottom), std::max(r.x0, edge), std::max(top, bottom)};
    }
    return r;
  }

 private:
  // A. The band of the text line the redaction covers, at most 3 points beyond it.
  std::pair<double, double> line_band(const DocumentRect& r) const {
    double b0 = r.y0, b1 = r.y1;
    for (const DocumentRect& t : boxes_) {
      if (on_line(t, r.y0, r.y1) && has_area(t) && covers(r, t)) {
        b0 = std::min(b0, t.y0);
        b1 = std::max(b1, t.y1);
      }
    }
    // The cap keeps a tall word from stretching the band: a redaction from 100 to 110 with a
    // covered word from 95 to 112 gives 97 to 112.
    return {std::max(b0, r.y0 - 3), std::min(b1, r.y1 + 3)};
  }

  // B. The first visible word that follows on the line ends the bar; with maximum privacy the bar
  // first runs over the words that follow closely.
  std::optional<double> limit_from_following_words(const DocumentRect& r, double b0, double b1,
                                                   double& chain_end) const {
    // A word that straddles the redaction's right end also counts as following. If it is visible,
    // its limit falls left of that end and right_edge leaves the redaction at its own width.
    const std::vector<std::size_t> following = sorted_indices(
        boxes_, [&](const DocumentRect& t) { return on_line(t, b0, b1) && t.x1 > r.x1 + 0.1; },
        [](const DocumentRect& t) { return t.x0; });
    std::size_t start = 0;
    if (privacy_) {
      // Each word taken moves the end from which the next gap is measured. From an end at 100,
      // words at 104 to 130 and 150 to 180 are taken (gaps 4 and 20); one at 210 is not (gap 30).
      for (; start < following.size() && boxes_[following[start]].x0 - chain_end < WORD_GAP; ++start) {
        chain_end = std::max(chain_end, boxes_[following[start]].x1);
      }
    }
    for (std::size_t k = start; k < following.size(); ++k) {
      if (!covered_[following[k]]) return boxes_[following[k]].x0 - 4;
    }
    return std::nullopt;
  }

  // C. The right edge of the text column the redaction stands in.
  double column_edge(const DocumentRect& r, double b0, double b1) const {
    double line_height = b1 - b0;
    for (const DocumentRect& t : boxes_) {
      if (on_line(t, b0, b1) && t.x1 > r.x0 && t.x0 < r.x1) line_height = std::max(line_height, height(t));
    }
    const double band_centre = (b0 + b1) / 2;
    if (auto proposal = edge_of_neighbour_rows(r, b0, b1, line_height, band_centre)) return *proposal;
    // This must come before the next test, which also holds for an empty list and would run the
    // bar across a page without words.
    if (boxes_.empty()) return r.x1;
    if (std::all_of(boxes_.begin(), boxes_.end(), [&](const DocumentRect& t) { return on_line(t, b0, b1); })) {
      return page_width_ - 36;
    }
    return swept_column(r, b0, b1);
  }

  // C.2 to C.6: the right ends of the runs of words, on up to three rows above and below, that reach
  // under the redaction.
  std::optional<double> edge_of_neighbour_rows(const DocumentRect& r, double b0, double b1, double line_height,
                                               double band_centre) const {
    const std::vector<std::size_t> neighbours = sorted_indices(
        boxes_,
        [&](const DocumentRect& t) {
          return !on_line(t, b0, b1) && std::abs(centre_y(t) - band_centre) <= 4.5 * line_height;
        },
        centre_y);
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t i : neighbours) {
      // Compared with the first box of the row, not the last, so small steps cannot chain into one
      // row. At a line height of 12, centres 200 and 205 share a row and 209 starts the next.
      if (!rows.empty() && std::abs(centre_y(boxes_[i]) - centre_y(boxes_[rows.back().front()])) <= 0.5 * line_height) {
        rows.back().push_back(i);
      } else {
        rows.push_back({i});
      }
    }
    std::vector<const std::vector<std::size_t>*> taken;
    std::vector<const std::vector<std::size_t>*> above, below;
    for (const auto& row : rows) {
      const double cy = centre_y(boxes_[row.front()]);
      if (cy < band_centre) above.push_back(&row);
      if (cy > band_centre) below.push_back(&row);
    }
    // The rows in above run from top to bottom, so the nearest ones are at the end; below already
    // begins with the nearest.
    for (std::size_t k = 0; k < above.size() && k < 3; ++k) taken.push_back(above[above.size() - 1 - k]);
    for (std::size_t k = 0; k < below.size() && k < 3; ++k) taken.push_back(below[k]);

    std::optional<double> best;
    for (const auto* row : taken) {
      std::vector<std::size_t> order = *row;
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return total_less(boxes_[a].x0, boxes_[b].x0); });
      const auto propose = [&](double s, double e) {
        if (s < r.x1 && e > r.x0 && (!best || e > *best)) best = e;
      };
      double s = boxes_[order.front()].x0, e = boxes_[order.front()].x1;
      for (std::size_t k = 1; k < order.size(); ++k) {
        const DocumentRect& t = boxes_[order[k]];
        // For a redaction from 100 to 140, words at 50 to 120 and 130 to 200 join into a run
        // ending at 200; a word at 260 starts a run of its own, which propose rejects.
        if (t.x0 - e < WORD_GAP) {
          e = std::max(e, t.x1);
        } else {
          propose(s, e);
          s = t.x0;
          e = t.x1;
        }
      }
      propose(s, e);
    }
    return best;
  }

  // C.6: the interval of text off the line that grows out from under the redaction.
  double swept_column(const DocumentRect& r, double b0, double b1) const {
    double left = r.x0, right = r.x1;
    std::vector<bool> taken(boxes_.size(), false);
    bool any = false;
    // Repeats until a round adds no box, because a box taken late can connect one passed over
    // earlier. A box is taken at most once, so the loop ends.
    for (bool took = true; took;) {
      took = false;
      for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const DocumentRect& t = boxes_[i];
        if (taken[i] || on_line(t, b0, b1)) continue;
        const bool joins = any ? (t.x0 < right + WORD_GAP && t.x1 > left - WORD_GAP) : (t.x0 < right && t.x1 > left);
        if (!joins) continue;
        taken[i] = true;
        any = took = true;
        left = std::min(left, t.x0);
        right = std::max(right, t.x1);
      }
    }
    return right;
  }

  // D. Visible words of neighbouring lines inside the band and dark vertical rules stop the bar,
  // and it keeps 20 points from the page's right edge.
  double right_edge(const DocumentRect& r, double b0, double b1, double limit) const {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const DocumentRect& t = boxes_[i];
      if (covered_[i] || on_line(t, b0, b1) || !(t.x1 > r.x1 + 2) || !(t.x0 < limit) || !(height(t) > 0)) continue;
      // Only the middle half of the word's height counts: for a word from 100 to 112, at least 5.4
      // of the 6 points between 103 and 109 must lie in the band widened by 2. A word that merely
      // dips into the band does not stop the bar here.
      const double quarter = height(t) / 4;
      const double middle = std::min(t.y1 - quarter, b1 + 2) - std::max(t.y0 + quarter, b0 - 2);
      if (middle >= 0.9 * height(t) / 2) limit = std::min(limit, t.x0 - 4);
    }
    if (r.x1 + 2 < limit) {
      if (auto rule = first_rule(r, b0, b1, limit)) limit = std::min(limit, *rule - 4);
    }
    // The lower bound is applied last, so neither a limit left of the redaction's end nor the 20
    // point page margin can shorten the redaction itself.
    return std::max(std::min(limit, page_width_ - 20), r.x1);
  }

  // D.2: the first column, right of the redaction, that is mostly dark over the band and is not
  // inside a word of the line.
  std::optional<double> first_rule(const DocumentRect& r, double b0, double b1, double limit) const {
    const std::uint64_t col_begin = pixel_floor((r.x1 + 2) * scale_, page_.width);
    const std::uint64_t col_end = pixel_ceil(std::min(limit, page_width_ - 20) * scale_, page_.width);
    const std::uint64_t row_begin = pixel_ceil((b0 - 2) * scale_, page_.height);
    const std::uint64_t row_end = pixel_floor((b1 + 2) * scale_, page_.height);
    if (col_begin >= col_end || row_begin >= row_end) return std::nullopt;
    const bool line_has_words =
        std::any_of(boxes_.begin(), boxes_.end(), [&](const DocumentRect& t) { return on_line(t, b0, b1); });
    const double rows = static_cast<double>(row_end - row_begin);
    for (std::uint64_t col = col_begin; col < col_end; ++col) {
      std::uint64_t dark = 0;
      for (std::uint64_t row = row_begin; row < row_end; ++row) {
        const std::size_t at = static_cast<std::size_t>((row * page_.width + col) * 3);
        // Counting stops where the bytes end, but the share below is still taken of all rows, so
        // missing pixels count as light.
        if (at + 2 >= page_.rgb.size()) break;
        if (page_.rgb[at] < 245 || page_.rgb[at + 1] < 245 || page_.rgb[at + 2] < 245) ++dark;
      }
      if (static_cast<double>(dark) < 0.6 * rows) continue;
      const double p = static_cast<double>(col) / scale_;
      const bool inside_word = line_has_words && std::any_of(boxes_.begin(), boxes_.end(), [&](const DocumentRect& t) {
                                 return on_line(t, b0, b1) && p >= t.x0 - 0.5 && p <= t.x1 + 0.5;
                               });
      if (!inside_word) return p;
    }
    return std::nullopt;
  }

  // E. At most 3 points above and below, keeping 2.5 points from visible words over or under the bar.
  std::pair<double, double> vertical_extent(const DocumentRect& r, double b0, double b1, double edge) const {
    double top = b0, bottom = b1;
    const double middle = (r.y0 + r.y1) / 2;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const DocumentRect& t = boxes_[i];
      // Only words that the bar passes over or under matter, which is why the right edge must be
      // known before this step.
      if (covered_[i] || on_line(t, r.y0, r.y1) || !(t.x1 > r.x0) || !(t.x0 < edge)) continue;
      if (centre_y(t) < middle) {
        top = std::max(top, t.y1 + 2.5);
      } else {
        bottom = std::min(bottom, t.y0 - 2.5);
      }
    }
    // The redaction's own rows stay covered even where a visible word is closer than 2.5 points.
    return {std::min(top, r.y0), std::max(bottom, r.y1)};
  }

  // F. Visible words beside the part of the bar that reaches above or below the line.
  double clear_beside(const DocumentRect& r, double b0, double b1, double top, double bottom, double edge) const {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const DocumentRect& t = boxes_[i];
      if (covered_[i] || on_line(t, b0, b1) || !(t.x1 > r.x1 + 2) || !(t.x0 < edge)) continue;
      // Stricter than right_edge: a word off the line stops the bar as soon as it comes within 2
      // points of the final rows, wherever its middle lies.
      if (t.y0 < bottom + 2 && t.y1 > top - 2) edge = std::min(edge, t.x0 - 4);
    }
    return std::max(edge, r.x1);
  }

  // G. Pulls the edge back before every visible word the bar (with its margins) would still touch.
  double clear_repeatedly(const DocumentRect& r, double b0, double b1, double top, double bottom, double edge) const {
    for (;;) {
      // The 2 points match the margin the painting adds around each rectangle (BOX_MARGIN), so the
      // test uses the area that gets blackened; the two values must change together.
      const DocumentRect painted{r.x0 - 2, top - 2, edge + 2, bottom + 2};
      std::optional<double> nearest;
      for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const DocumentRect& t = boxes_[i];
        // A word the redaction itself overlaps is left out, since pulling back to the redaction's
        // end could not free it.
        if (covered_[i] || !overlaps_with_area(t, painted) || !(t.x1 > r.x1 + 2) || overlaps_with_area(t, r)) continue;
        if (privacy_ && on_line(t, b0, b1) && r.x0 - 2 <= t.x0 && t.x1 <= edge + 2) continue;
        if (!nearest || total_less(t.x0, *nearest)) nearest = t.x0;
      }
      if (!nearest) return edge;
      const double pulled = std::max(*nearest - 4, r.x1);
      // Each round must move the edge strictly left, which ends the loop. An edge at 200 with a
      // word at 195 goes to 191; its margin then ends at 193, clear of the word.
      if (!(pulled < edge)) return edge;
      edge = pulled;
    }
  }

  std::span<const DocumentRect> boxes_;
  const RasterRgb& page_;
  double scale_;
  double page_width_;
  bool privacy_;
  // One flag for each entry of boxes_, at the same index.
  std::vector<bool> covered_;
};

bool grows(const Redaction& redaction) {
  // Redactions of these two origins keep their exact rectangle, but the words they hide are still
  // marked as covered for the others.
  if (redaction.origin == RedactionOrigin::ManualeArea || redaction.origin == RedactionOrigin::ManualeTesto) {
    return false;
  }
  return area(redaction.rect) > 0;
}

}  // namespace

std::vector<DocumentRect> allarga_redazioni(std::span<const Redaction> redactions,
                                            std::span<const DocumentRect> text_boxes, const RasterRgb& page,
                                            double scale, double page_width, bool privacy_massima) {
  const PageGrowth growth(redactions, text_boxes, page, scale, page_width, privacy_massima);
  std::vector<DocumentRect> out;
  out.reserve(redactions.size());
  for (const Redaction& redaction : redactions) {
    out.push_back(grows(redaction) ? growth.grow(redaction.rect) : redaction.rect);
  }
  return out;
}

}  // namespace quarvelo
