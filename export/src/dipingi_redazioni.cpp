/*
 * Turns redaction rectangles in points into boxes of whole pixels and paints them black. After the
 * conversion two steps alternate until neither changes anything, or the pass limit is reached:
 * boxes of one text line get the same rows, and boxes of neighbouring lines are cut back to leave
 * a gap. A cut is made only if the rows it gives up show no ink that the remaining boxes would
 * leave bare. Box rows and columns are half-open; the inner rows, those of the rectangle without
 * its margin, decide which line a box belongs to and stay fixed after the conversion.
 */
#include "quarvelo/export/dipingi_redazioni.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry.hpp"

namespace quarvelo {
namespace {

// Redaction boxes keep this much paper around the rectangle, in points.
constexpr double BOX_MARGIN = 2.0;
// Boxes stop changing long before this; the bound only keeps a pathological page finite.
constexpr int MAX_PASSES = 8;

// A coordinate limited to 0 .. limit points. NaN takes the side that paints more: 0 for a leading
// edge, `limit` for a trailing one.
double clamp_leading(double v, double limit) { return std::isnan(v) ? 0.0 : std::min(limit, std::max(v, 0.0)); }
double clamp_trailing(double v, double limit) { return std::isnan(v) ? limit : std::min(limit, std::max(v, 0.0)); }

bool columns_touch(const Riquadro& a, const Riquadro& b) { return std::min(a.x1, b.x1) >= std::max(a.x0, b.x0); }

std::uint64_t inner_height(const Riquadro& a) { return a.interno_y1 > a.interno_y0 ? a.interno_y1 - a.interno_y0 : 0; }

// Two boxes belong to one text line when their inner rows overlap by at least half the taller one.
bool same_line(const Riquadro& a, const Riquadro& b) {
  const std::uint64_t lo = std::max(a.interno_y0, b.interno_y0);
  const std::uint64_t hi = std::min(a.interno_y1, b.interno_y1);
  const std::uint64_t overlap = hi > lo ? hi - lo : 0;
  // At least 1, so two boxes without inner rows do not count as one line. Inner rows 100 to 120
  // and 108 to 130 share 12 of at most 22, and 24 >= 22 makes them one line.
  const std::uint64_t larger = std::max<std::uint64_t>(std::max(inner_height(a), inner_height(b)), 1);
  return 2 * overlap >= larger;
}

bool is_ink(const std::uint8_t* pixel) { return pixel[0] <= 244 || pixel[1] <= 244 || pixel[2] <= 244; }

std::vector<Riquadro> convert(const RasterRgb& raster, double page_width, double page_height, double scale,
                              std::span<const DocumentRect> rects) {
  std::vector<Riquadro> boxes;
  for (const DocumentRect& rect : rects) {
    Riquadro box;
    box.x0 = pixel_floor(clamp_leading(rect.x0 - BOX_MARGIN, page_width) * scale, raster.width);
    box.y0 = pixel_floor(clamp_leading(rect.y0 - BOX_MARGIN, page_height) * scale, raster.height);
    box.x1 = pixel_ceil(clamp_trailing(rect.x1 + BOX_MARGIN, page_width) * scale, raster.width);
    box.y1 = pixel_ceil(clamp_trailing(rect.y1 + BOX_MARGIN, page_height) * scale, raster.height);
    // A rectangle with nothing on the page is dropped, so box indices need not match those of
    // `rects`. The test also guarantees the ordered bounds that std::clamp needs below.
    if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
    box.interno_y0 =
        std::clamp(pixel_floor(clamp_leading(rect.y0, page_height) * scale, raster.height), box.y0, box.y1);
    box.interno_y1 =
        std::clamp(pixel_ceil(clamp_trailing(rect.y1, page_height) * scale, raster.height), box.y0, box.y1);
    boxes.push_back(box);
  }
  return boxes;
}

// Boxes of one text line get the same top and bottom rows.
bool align_lines(std::vector<Riquadro>& boxes) {
  bool changed = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      Riquadro& a = boxes[i];
      Riquadro& b = boxes[j];
      if (!columns_touch(a, b) || !same_line(a, b) || (a.y0 == b.y0 && a.y1 == b.y1)) continue;
      // Both boxes take the union of their rows, so aligning never uncovers anything. A box
      // compared earlier in the pass can lag behind; reporting the change brings another pass.
      a.y0 = b.y0 = std::min(a.y0, b.y0);
      a.y1 = b.y1 = std::max(a.y1, b.y1);
      changed = true;
    }
  }
  return changed;
}

class LineGaps {
 public:
  LineGaps(std::vector<Riquadro>& boxes, const RasterRgb& raster, std::uint64_t margin)
      : boxes_(boxes), raster_(raster), margin_(margin) {}

  bool run() {
    bool changed = false;
    for (std::size_t a = 0; a < boxes_.size(); ++a) {
      for (std::size_t b = 0; b < boxes_.size(); ++b) {
        if (a != b && qualifies(boxes_[a], boxes_[b]) && cut(a, b)) changed = true;
      }
    }
    return changed;
  }

 private:
  // B is the line below A, and its box begins less than `margin` rows after A's box ends.
  bool qualifies(const Riquadro& a, const Riquadro& b) const {
    // The first comparison also keeps the unsigned subtraction from wrapping when the boxes
    // overlap.
    const bool close = b.y0 < a.y1 || b.y0 - a.y1 < margin_;
    return columns_touch(a, b) && !same_line(a, b) && a.y0 < b.y0 && close && a.y1 < b.y1;
  }

  bool cut(std::size_t a, std::size_t b) {
    const std::vector<std::size_t> upper = raggruppa_riga(boxes_, a);
    const std::vector<std::size_t> lower = raggruppa_riga(boxes_, b);
    for (std::size_t i : upper)
      if (std::find(lower.begin(), lower.end(), i) != lower.end()) return false;

    std::uint64_t lower_top = UINT64_MAX, upper_bottom = 0;
    for (std::size_t i : lower) lower_top = std::min(lower_top, boxes_[i].interno_y0);
    for (std::size_t i : upper) upper_bottom = std::max(upper_bottom, boxes_[i].interno_y1);
    const Riquadro& box_a = boxes_[a];
    const Riquadro& box_b = boxes_[b];
    // Without this test the unsigned subtractions in the next statement could wrap.
    if (box_b.y1 < margin_ + 1 || lower_top < margin_) return false;
    // The cut row ends the upper group and row + margin_ starts the lower one; neither group may
    // grow, lose its inner rows or become empty. With margin 3, A at 100 to 130 (inner end 126)
    // and B at 126 to 156 (inner start 130), the row may be 126 or 127.
    const std::uint64_t hi = std::min({box_b.y1 - margin_ - 1, box_a.y1, lower_top - margin_});
    const std::uint64_t lo =
        std::max({box_b.y0 >= margin_ ? box_b.y0 - margin_ : std::uint64_t{0}, box_a.y0 + 1, upper_bottom});
    if (hi < lo) return false;

    const std::uint64_t mid = lo + (hi - lo) / 2;
    // Tries the middle row first, then moves outwards to both sides; the first row that uncovers
    // no ink wins.
    for (std::uint64_t distance = 0; distance <= hi - lo; ++distance) {
      if (mid + distance <= hi && try_cut(upper, lower, mid + distance)) return true;
      if (distance > 0 && mid >= lo + distance && try_cut(upper, lower, mid - distance)) return true;
    }
    return false;
  }

  bool try_cut(const std::vector<std::size_t>& upper, const std::vector<std::size_t>& lower, std::uint64_t row) {
    std::vector<Riquadro> trial = boxes_;
    for (std::size_t i : upper) trial[i].y1 = row;
    for (std::size_t i : lower) trial[i].y0 = row + margin_;
    for (std::size_t i : upper)
      if (banda_con_inchiostro(boxes_, trial, upper, i, raster_)) return false;
    for (std::size_t i : lower)
      if (banda_con_inchiostro(boxes_, trial, upper, i, raster_)) return false;
    // Only a cut that passed for every box of both groups is stored. This invalidates the
    // references held by cut, which returns at once on success.
    boxes_ = std::move(trial);
    return true;
  }

  std::vector<Riquadro>& boxes_;
  const RasterRgb& raster_;
  std::uint64_t margin_;
};

}  // namespace

std::vector<std::size_t> raggruppa_riga(std::span<const Riquadro> boxes, std::size_t start) {
  if (start >= boxes.size()) return {};
  std::vector<std::size_t> group{start};
  std::vector<bool> in_group(boxes.size(), false);
  in_group[start] = true;
  // The group is also the work queue, so a box that does not touch the start can join through
  // another one.
  for (std::size_t k = 0; k < group.size(); ++k) {
    const Riquadro& found = boxes[group[k]];
    for (std::size_t j = 0; j < boxes.size(); ++j) {
      const Riquadro& other = boxes[j];
      if (in_group[j] || other.y0 != found.y0 || other.y1 != found.y1 || !columns_touch(found, other)) continue;
      in_group[j] = true;
      group.push_back(j);
    }
  }
  return group;
}

bool banda_con_inchiostro(std::span<const Riquadro> standing, std::span<const Riquadro> trial,
                          std::span<const std::size_t> upper, std::size_t index, const RasterRgb& raster) {
  // An unknown index counts as ink, so the cut is refused.
  if (index >= standing.size() || index >= trial.size()) return true;
  const bool is_upper = std::find(upper.begin(), upper.end(), index) != upper.end();
  // An upper box gives up rows at its bottom, a lower one at its top. An upper box cut from 130 to
  // 126 has rows 126 to 129 checked.
  const std::uint64_t row_begin = is_upper ? trial[index].y1 : standing[index].y0;
  const std::uint64_t row_end = is_upper ? standing[index].y1 : trial[index].y0;
  const std::uint64_t x0 = standing[index].x0;
  const std::uint64_t x1 = standing[index].x1;
  if (x0 >= x1) return false;
  // Per row, the columns that some box of the trial still paints: one pass over the boxes, then
  // one over the pixels, rather than every box for every pixel.
  std::vector<char> kept(x1 - x0);
  for (std::uint64_t y = row_begin; y < row_end; ++y) {
    std::fill(kept.begin(), kept.end(), 0);
    for (const Riquadro& box : trial) {
      if (y < box.y0 || y >= box.y1 || box.x1 <= x0 || box.x0 >= x1) continue;
      std::fill(kept.begin() + (std::max(box.x0, x0) - x0), kept.begin() + (std::min(box.x1, x1) - x0), 1);
    }
    for (std::uint64_t x = x0; x < x1; ++x) {
      if (kept[x - x0]) continue;
      // A pixel that cannot be read counts as ink as well.
      if (x >= raster.width || y >= raster.height) return true;
      const std::uint64_t at = (y * raster.width + x) * 3;
      if (at + 3 > raster.rgb.size() || is_ink(raster.rgb.data() + at)) return true;
    }
  }
  return false;
}

std::vector<Riquadro> riquadri_da_dipingere(const RasterRgb& raster, double page_width, double page_height,
                                            double scale, std::uint64_t margin, std::span<const DocumentRect> rects) {
  std::vector<Riquadro> boxes = convert(raster, page_width, page_height, scale, rects);
  LineGaps gaps(boxes, raster, margin);
  for (int pass = 0; pass < MAX_PASSES; ++pass) {
    // Aligning must come first, since raggruppa_riga groups only boxes with equal rows. Either
    // step can give the other new work, hence the repeated passes.
    const bool aligned = align_lines(boxes);
    const bool cut = gaps.run();
    if (!aligned && !cut) break;
  }
  return boxes;
}

std::uint64_t dipingi_redazioni(std::span<std::uint8_t> rgb, std::uint32_t width, std::uint32_t height,
                                double page_width, double page_height, double scale, std::uint64_t margin,
                                std::span<const DocumentRect> rects) {
  // Rows beyond the bytes that are there are never touched, whatever the caller claims.
  const std::uint32_t rows =
      width == 0 ? 0
                 : static_cast<std::uint32_t>(std::min<std::uint64_t>(height, rgb.size() / (std::uint64_t{width} * 3)));
  const RasterRgb raster{rgb, width, rows};
  // The raster is a view of the bytes painted below, so all boxes must be settled before the first
  // one is painted; black pixels would otherwise read as ink.
  const std::vector<Riquadro> boxes = riquadri_da_dipingere(raster, page_width, page_height, scale, margin, rects);
  for (const Riquadro& box : boxes) {
    if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
    for (std::uint64_t y = box.y0; y < box.y1; ++y) {
      std::memset(rgb.data() + (y * width + box.x0) * 3, 0, (box.x1 - box.x0) * 3);
    }
  }
  // Counts boxes, not rectangles: dropped rectangles are missing, and overlapping boxes count
  // separately.
  return boxes.size();
}

}  // namespace quarvelo
