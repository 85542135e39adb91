#include <algorithm>
#include <cmath>
#include <limits>

#include "ocr_inchiostro/ink.hpp"

namespace quarvelo {
namespace {

constexpr std::uint64_t CELL = 4;
constexpr std::uint8_t DARK = 214;

using Grid = std::vector<std::uint8_t>;

// Sets every cell that lies within `reach` cells of a set cell along one direction. Cells are walked
// as `count` lines of `length` cells, `step` apart within a line and `stride` apart between lines;
// the cost does not depend on the reach.
void dilate(const Grid& in, Grid& out, std::uint64_t count, std::uint64_t length, std::uint64_t stride,
            std::uint64_t step, std::uint64_t reach) {
  constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> next_set(length);
  for (std::uint64_t l = 0; l < count; ++l) {
    const std::uint64_t base = l * stride;
    std::uint64_t next = NONE;
    for (std::uint64_t k = length; k-- > 0;) {
      if (in[base + k * step]) next = k;
      next_set[k] = next;
    }
    std::uint64_t last = NONE;
    for (std::uint64_t k = 0; k < length; ++k) {
      if (in[base + k * step]) last = k;
      const bool near_last = last != NONE && k - last <= reach;
      const bool near_next = next_set[k] != NONE && next_set[k] - k <= reach;
      if (near_last || near_next) out[base + k * step] = 1;
    }
  }
}

std::uint64_t scaled_cells(double value) { return std::max<std::uint64_t>(pixel_index(std::round(value)), 1); }

}  // namespace

std::uint64_t pixel_index(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

InkReach ink_reach(std::uint32_t dpi) {
  const double f = static_cast<double>(std::max<std::uint32_t>(dpi, 1)) / 300.0;
  return {scaled_cells(5 * f), scaled_cells(f), std::max<std::uint64_t>(pixel_index(40 * f * f), 1)};
}

std::vector<InkRegion> find_unread_regions(const GreyView& grey, std::span<const PixelBox> word_boxes,
                                           std::uint32_t dpi) {
  const std::uint64_t width = grey.width, height = grey.height;
  std::uint64_t pixel_count = 0;
  if (width == 0 || height == 0 || __builtin_mul_overflow(width, height, &pixel_count)) return {};

  Grid covered(pixel_count, 0);
  for (const PixelBox& box : word_boxes) {
    const double m = 0.15 * box.height;
    const std::uint64_t c0 = pixel_index(box.x - m), c1 = std::min(width, pixel_index(box.right() + m));
    const std::uint64_t r0 = pixel_index(box.y - m), r1 = std::min(height, pixel_index(box.bottom() + m));
    if (c0 >= c1) continue;
    for (std::uint64_t r = r0; r < r1; ++r) std::fill_n(covered.begin() + r * width + c0, c1 - c0, 1);
  }

  const std::uint64_t gw = (width + CELL - 1) / CELL, gh = (height + CELL - 1) / CELL;
  std::vector<std::uint32_t> counts(gw * gh, 0);
  const std::uint64_t stored = std::min<std::uint64_t>(pixel_count, grey.pixels.size());
  for (std::uint64_t i = 0; i < stored; ++i) {
    if (grey.pixels[i] <= DARK && !covered[i]) ++counts[(i / width / CELL) * gw + (i % width) / CELL];
  }

  const auto [reach_h, reach_v, min_mass] = ink_reach(dpi);

  Grid ink(gw * gh), across(gw * gh, 0), dilated(gw * gh, 0);
  for (std::uint64_t i = 0; i < ink.size(); ++i) ink[i] = counts[i] > 0;
  dilate(ink, across, gh, gw, gw, 1, reach_h);
  dilate(across, dilated, gw, gh, 1, gw, reach_v);

  std::vector<InkRegion> regions;
  Grid visited(gw * gh, 0);
  std::vector<std::uint64_t> stack;
  const double page_area = static_cast<double>(width) * static_cast<double>(height);
  for (std::uint64_t start = 0; start < dilated.size(); ++start) {
    if (!dilated[start] || visited[start]) continue;
    std::uint64_t i_min = UINT64_MAX, i_max = 0, j_min = UINT64_MAX, j_max = 0, mass = 0;
    visited[start] = 1;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::uint64_t cell = stack.back();
      stack.pop_back();
      const std::uint64_t i = cell % gw, j = cell / gw;
      if (counts[cell] > 0) {
        i_min = std::min(i_min, i), i_max = std::max(i_max, i);
        j_min = std::min(j_min, j), j_max = std::max(j_max, j);
        mass += counts[cell];
      }
      for (std::uint64_t nj = j > 0 ? j - 1 : 0; nj <= std::min(j + 1, gh - 1); ++nj) {
        for (std::uint64_t ni = i > 0 ? i - 1 : 0; ni <= std::min(i + 1, gw - 1); ++ni) {
          const std::uint64_t n = nj * gw + ni;
          if (dilated[n] && !visited[n]) {
            visited[n] = 1;
            stack.push_back(n);
          }
        }
      }
    }
    if (mass < min_mass) continue;
    InkRegion region{.x = CELL * i_min, .y = CELL * j_min};
    region.width = std::min(width, CELL * i_max + CELL) - region.x;
    region.height = std::min(height, CELL * j_max + CELL) - region.y;
    region.weight = mass;
    const double area = static_cast<double>(region.width) * static_cast<double>(region.height);
    if (area * 0.8 >= static_cast<double>(mass) && area <= 0.1 * page_area) regions.push_back(region);
  }
  return regions;
}

}  // namespace quarvelo
