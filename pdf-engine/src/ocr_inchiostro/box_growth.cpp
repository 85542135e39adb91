/*
 * Enlarges word boxes to the ink that runs on beyond their edges, sideways in one function and up
 * and down in the other. Both first derive an ink threshold from the grey levels inside the box
 * itself and return the box unchanged when there is none. They then walk outwards column by column
 * or row by row, up to a reach that depends on the box height. Only the sideways walk looks at
 * other words and bridges blank gaps. The image is only read, and the result never cuts off part
 * of the input box.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "ocr_inchiostro/ink.hpp"

namespace quarvelo {
namespace {

// Half-open range of pixel indices. Only the end is clamped to the image, so a box wholly outside
// it gives begin >= end, which counts as empty.
struct PixelSpan {
  std::uint64_t begin = 0, end = 0;
  bool empty() const { return begin >= end; }
};

PixelSpan columns_of(const GreyView& grey, const PixelBox& box) {
  return {pixel_index(box.x), std::min(grey.width, pixel_index(box.right()))};
}

PixelSpan rows_of(const GreyView& grey, const PixelBox& box) {
  return {pixel_index(box.y), std::min(grey.height, pixel_index(box.bottom()))};
}

bool column_has_ink(const GreyView& grey, std::uint64_t column, PixelSpan rows, int threshold) {
  for (std::uint64_t r = rows.begin; r < rows.end; ++r) {
    if (grey.at(column, r) < threshold) return true;
  }
  return false;
}

bool row_has_ink(const GreyView& grey, std::uint64_t row, PixelSpan columns, int threshold) {
  for (std::uint64_t c = columns.begin; c < columns.end; ++c) {
    if (grey.at(c, row) < threshold) return true;
  }
  return false;
}

// The blank columns the horizontal growth may bridge: a little less than the narrowest real gap
// between this word and the words of its band, at most 40 % of its height.
std::uint64_t gap_tolerance(const PixelBox& box, std::span<const PixelBox> band) {
  struct Interval {
    double start, end;
  };
  std::vector<Interval> intervals;
  intervals.reserve(band.size() + 1);
  for (const PixelBox& b : band) intervals.push_back({b.x, b.right()});
  intervals.push_back({box.x, box.right()});
  // Sorted by start so that each gap is measured between neighbours. Gaps between two other words
  // of the band count as well as those beside this box.
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  const double least = 0.2 * box.height;
  std::optional<double> smallest;
  for (std::size_t i = 1; i < intervals.size(); ++i) {
    const double gap = intervals[i].start - intervals[i - 1].end;
    if (gap >= least && (!smallest || gap < *smallest)) smallest = gap;
  }
  // At height 20, gaps under 4 are ignored; a smallest gap of 6 gives min(5.4, 8), rounded to 5
  // columns. With no usable gap the tolerance is 0.3 * 20 = 6.
  const double tolerance = smallest ? std::min(0.9 * *smallest, 0.4 * box.height) : 0.3 * box.height;
  return pixel_index(std::round(tolerance));
}

}  // namespace

std::optional<int> ink_threshold(const GreyView& grey, const PixelBox& box, double factor) {
  const PixelSpan columns = columns_of(grey, box), rows = rows_of(grey, box);
  if (columns.empty() || rows.empty()) return std::nullopt;
  std::array<std::uint64_t, 256> histogram{};
  for (std::uint64_t r = rows.begin; r < rows.end; ++r) {
    for (std::uint64_t c = columns.begin; c < columns.end; ++c) ++histogram[grey.at(c, r)];
  }
  const std::uint64_t n = (columns.end - columns.begin) * (rows.end - rows.begin);
  // The lowest grey level that at least the given percentage of the pixels does not exceed. Taking
  // 5 and 95 percent instead of the extremes keeps a few stray pixels from setting the contrast.
  const auto level = [&](std::uint64_t percent) {
    std::uint64_t cumulated = 0;
    for (int g = 0; g < 256; ++g) {
      cumulated += histogram[static_cast<std::size_t>(g)];
      if (cumulated * 100 >= percent * n) return g;
    }
    return 255;
  };
  const int p5 = level(5), p95 = level(95);
  if (p95 - p5 < 40) return std::nullopt;
  // With p5 = 20 and p95 = 240, factor 0.5 gives 130 and factor 0.25 gives 185: a smaller factor
  // lets lighter pixels count as ink.
  const double threshold = std::clamp(p95 - factor * (p95 - p5), 0.0, 255.0);
  return static_cast<int>(threshold);
}

PixelBox grow_box_to_ink(const GreyView& grey, std::span<const PixelBox> boxes, std::size_t own, const PixelBox& box) {
  const auto threshold = ink_threshold(grey, box, 0.5);
  if (!threshold) return box;

  const double centre = box.x + box.width / 2;
  double left_limit = 0, right_limit = static_cast<double>(grey.width);
  std::vector<PixelBox> band;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i == own || !tsv::in_band(box, boxes[i])) continue;
    const PixelBox& b = boxes[i];
    band.push_back(b);
    // Words ending left of the centre bound the left side, words starting at or after it bound the
    // right. A word straddling the centre bounds neither but still counts for the gap tolerance.
    if (b.x < centre && b.right() <= centre) left_limit = std::max(left_limit, b.right());
    if (b.x >= centre) right_limit = std::min(right_limit, b.x);
  }
  const std::uint64_t tolerance = gap_tolerance(box, band);
  const std::uint64_t reach = pixel_index(1.5 * box.height);
  const PixelSpan rows = rows_of(grey, box);

  const std::uint64_t right_start = pixel_index(box.right());
  const std::uint64_t right_stop = std::min(grey.width, pixel_index(right_limit));
  std::uint64_t new_right = right_start;
  if (reach != 0 && right_start < right_stop) {
    std::uint64_t blank = 0;
    for (std::uint64_t c = right_start, seen = 0; c < right_stop && seen < reach; ++c, ++seen) {
      if (column_has_ink(grey, c, rows, *threshold)) {
        // The edge moves only when ink is found, so blank columns join the box only if ink follows
        // them within the tolerance. Blank columns use up the reach too.
        new_right = c + 1;
        blank = 0;
      } else if (++blank > tolerance) {
        break;
      }
    }
  }

  const std::uint64_t left_start = pixel_index(box.x);
  // Rounded up so that the walk does not enter a column the left neighbour partly covers.
  const std::uint64_t left_bound = pixel_index(std::ceil(left_limit));
  const std::uint64_t left_stop = std::min(left_start, left_bound);
  std::uint64_t new_left = left_start;
  if (reach != 0 && !rows.empty() && left_bound < left_start) {
    std::uint64_t blank = 0;
    for (std::uint64_t c = left_start - 1, seen = 0; seen < reach; --c) {
      ++seen;
      if (column_has_ink(grey, c, rows, *threshold)) {
        new_left = c;
        blank = 0;
      } else if (++blank > tolerance) {
        break;
      }
      // Leaving here, before the decrement, keeps the unsigned column from wrapping below 0 when
      // the bound is the image edge.
      if (c <= left_stop) break;
    }
  }

  const double left = std::min(box.x, static_cast<double>(new_left));
  const double right = std::max(box.right(), static_cast<double>(new_right));
  return {left, box.y, right - left, box.height};
}

PixelBox grow_box_vertically(const GreyView& grey, const PixelBox& box) {
  const auto threshold = ink_threshold(grey, box, 0.25);
  if (!threshold) return box;
  const std::uint64_t reach = pixel_index(std::ceil(0.25 * box.height));
  const PixelSpan columns = columns_of(grey, box);
  if (columns.empty()) return box;

  std::uint64_t new_top = pixel_index(box.y);
  // No blank row is bridged: the first row without ink ends the growth. The test for new_top > 0
  // has to come first, or new_top - 1 would wrap.
  for (std::uint64_t added = 0; new_top > 0 && added < reach && row_has_ink(grey, new_top - 1, columns, *threshold);
       ++added) {
    --new_top;
  }
  const std::uint64_t bottom_edge = pixel_index(box.bottom());
  std::uint64_t new_bottom = std::min(grey.height, bottom_edge);
  if (reach != 0 && bottom_edge < grey.height) {
    for (std::uint64_t added = 0;
         new_bottom < grey.height && added < reach && row_has_ink(grey, new_bottom, columns, *threshold); ++added) {
      ++new_bottom;
    }
  }
  const double top = std::min(box.y, static_cast<double>(new_top));
  const double bottom = std::max(box.bottom(), static_cast<double>(new_bottom));
  return {box.x, top, box.width, bottom - top};
}

}  // namespace quarvelo
