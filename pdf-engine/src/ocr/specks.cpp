#include "ocr/specks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace quarvelo {
namespace {

constexpr double MM_PER_INCH = 25.4;
// The largest dot taken for dust, and how far from it no other ink may be.
constexpr double SPECK_MM = 0.5;
constexpr double CLEARANCE_MM = 1.0;
// How far above or below a dot a small mark of the same column makes the two a colon or a semicolon.
constexpr std::uint64_t PAIR_REACH_CLEARANCES = 3;
// How far after a letter a dot on its baseline may stand and still be the word's full stop.
constexpr std::uint64_t FULL_STOP_REACH_CLEARANCES = 2;
// The tail of a semicolon: as narrow as a dot, up to this many dots high.
constexpr std::uint64_t MARK_HEIGHT_DOTS = 3;
// Paper and print closer than this are one and the same grey.
constexpr double LEAST_CONTRAST = 64;

struct Box {
  std::uint64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};

// A small dark dot: its box and its pixels (indexes into the image).
struct Dot {
  Box box;
  std::vector<std::uint64_t> pixels;
};

std::uint64_t pixels_for(double mm, std::uint32_t dpi) {
  return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::lround(mm * dpi / MM_PER_INCH)));
}

class SpeckFinder {
 public:
  SpeckFinder(std::span<std::uint8_t> pixels, std::uint64_t width, std::uint64_t height, std::uint8_t level,
              std::uint32_t dpi)
      : pixels_(pixels),
        width_(width),
        height_(height),
        level_(level),
        largest_(pixels_for(SPECK_MM, dpi)),
        clearance_(pixels_for(CLEARANCE_MM, dpi)),
        seen_(width * height, 0) {}

  std::size_t run() {
    std::vector<Dot> lone;
    std::vector<Box> shapes;
    for (std::uint64_t i = 0; i < width_ * height_; ++i) {
      if (seen_[i] || !is_ink(i)) continue;
      Box box;
      std::optional<Dot> dot = flood(i, box);
      shapes.push_back(box);
      if (dot && alone(*dot)) lone.push_back(std::move(*dot));
    }
    std::vector<Box> marks;
    std::ranges::copy_if(shapes, std::back_inserter(marks), [&](const Box& b) { return is_mark(b); });
    std::vector<bool> paired = pairs(lone, marks);
    std::size_t removed = 0;
    for (std::size_t k = 0; k < lone.size(); ++k) {
      if (paired[k] || ends_a_word(lone[k].box, shapes)) continue;
      paint_over(lone[k].box);
      ++removed;
    }
    return removed;
  }

 private:
  bool is_ink(std::uint64_t i) const { return pixels_[i] < level_; }

  // The 8-connected ink around `start`, all marked seen, its box in `whole`; a dot only when it
  // stays within the size.
  std::optional<Dot> flood(std::uint64_t start, Box& whole) {
    Dot dot{.box = {start % width_, start / width_, start % width_, start / width_}};
    whole = dot.box;
    bool small = true;
    std::vector<std::uint64_t> stack{start};
    seen_[start] = 1;
    while (!stack.empty()) {
      const std::uint64_t i = stack.back();
      stack.pop_back();
      const std::uint64_t x = i % width_, y = i / width_;
      whole = {std::min(whole.x0, x), std::min(whole.y0, y), std::max(whole.x1, x), std::max(whole.y1, y)};
      if (small) {
        dot.box = {std::min(dot.box.x0, x), std::min(dot.box.y0, y), std::max(dot.box.x1, x), std::max(dot.box.y1, y)};
        small = dot.box.x1 - dot.box.x0 < largest_ && dot.box.y1 - dot.box.y0 < largest_;
        if (small) dot.pixels.push_back(i);
      }
      for (std::uint64_t ny = y == 0 ? 0 : y - 1; ny <= std::min(y + 1, height_ - 1); ++ny) {
        for (std::uint64_t nx = x == 0 ? 0 : x - 1; nx <= std::min(x + 1, width_ - 1); ++nx) {
          const std::uint64_t n = ny * width_ + nx;
          if (seen_[n] || !is_ink(n)) continue;
          seen_[n] = 1;
          stack.push_back(n);
        }
      }
    }
    if (!small) return std::nullopt;
    return dot;
  }

  Box grown(const Box& b, std::uint64_t by) const {
    return {b.x0 >= by ? b.x0 - by : 0, b.y0 >= by ? b.y0 - by : 0, std::min(b.x1 + by, width_ - 1),
            std::min(b.y1 + by, height_ - 1)};
  }

  // No ink but the dot's own within the clearance around it.
  bool alone(const Dot& dot) const {
    const Box around = grown(dot.box, clearance_);
    for (std::uint64_t y = around.y0; y <= around.y1; ++y) {
      for (std::uint64_t x = around.x0; x <= around.x1; ++x) {
        const std::uint64_t i = y * width_ + x;
        if (is_ink(i) && std::find(dot.pixels.begin(), dot.pixels.end(), i) == dot.pixels.end()) return false;
      }
    }
    return true;
  }

  // A small mark of the print: a dot, or the tail of a semicolon (narrow, up to a few dots high).
  bool is_mark(const Box& b) const { return b.x1 - b.x0 < largest_ && b.y1 - b.y0 < MARK_HEIGHT_DOTS * largest_; }

  // Lone dots with a small mark right above or below them: the upper dot of a colon or a semicolon,
  // not dust. The dots and the marks come in page order, row by row.
  std::vector<bool> pairs(const std::vector<Dot>& lone, std::vector<Box>& marks) const {
    std::vector<bool> paired(lone.size(), false);
    const std::uint64_t reach = PAIR_REACH_CLEARANCES * clearance_;
    // Sorted by their left edge, the marks of one column lie close together.
    std::ranges::stable_sort(marks, [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    for (std::size_t k = 0; k < lone.size(); ++k) {
      const Box& p = lone[k].box;
      // A mark starts at most one dot's width left of the dot when the two share a column.
      const std::uint64_t from = p.x0 >= largest_ + 1 ? p.x0 - largest_ - 1 : 0;
      auto it = std::ranges::lower_bound(marks, from, {}, &Box::x0);
      for (; it != marks.end() && it->x0 <= p.x1 + 1 && !paired[k]; ++it) {
        const Box& q = *it;
        if (q.x1 + 1 < p.x0 || (q.x0 == p.x0 && q.y0 == p.y0)) continue;
        const std::uint64_t top = std::max(p.y0, q.y0), bottom = std::min(p.y1, q.y1);
        paired[k] = top > bottom && top - bottom <= reach;
      }
    }
    return paired;
  }

  // A full stop: a dot standing on the baseline of the letter before it, which may end a little
  // way off (V., r., T.): some shape to its left ends on the dot's bottom row, give or take a pixel.
  bool ends_a_word(const Box& dot, const std::vector<Box>& shapes) const {
    const std::uint64_t reach = FULL_STOP_REACH_CLEARANCES * clearance_;
    return std::ranges::any_of(shapes, [&](const Box& q) {
      const bool left = q.x1 < dot.x0 && dot.x0 - q.x1 <= reach;
      const std::uint64_t low = std::max(q.y1, dot.y1), high = std::min(q.y1, dot.y1);
      return left && low - high <= 1 && q.y1 - q.y0 > dot.y1 - dot.y0;
    });
  }

  // The dot and one pixel around it (its blurred rim) take the paper's grey of the area.
  void paint_over(const Box& box) {
    const Box area = grown(box, clearance_);
    std::vector<std::uint8_t> greys;
    for (std::uint64_t y = area.y0; y <= area.y1; ++y) {
      for (std::uint64_t x = area.x0; x <= area.x1; ++x) greys.push_back(pixels_[y * width_ + x]);
    }
    const auto middle = greys.begin() + static_cast<std::ptrdiff_t>(greys.size() / 2);
    std::nth_element(greys.begin(), middle, greys.end());
    const std::uint8_t paper = *middle;
    const Box rim = grown(box, 1);
    for (std::uint64_t y = rim.y0; y <= rim.y1; ++y) {
      for (std::uint64_t x = rim.x0; x <= rim.x1; ++x) {
        std::uint8_t& g = pixels_[y * width_ + x];
        g = std::max(g, paper);
      }
    }
  }

  std::span<std::uint8_t> pixels_;
  const std::uint64_t width_, height_;
  const std::uint8_t level_;
  const std::uint64_t largest_, clearance_;
  std::vector<std::uint8_t> seen_;
};

}  // namespace

std::optional<std::uint8_t> ink_level(std::span<const std::uint8_t> pixels) {
  std::array<double, 256> histogram{};
  for (const std::uint8_t g : pixels) ++histogram[g];
  const double total = static_cast<double>(pixels.size());
  double sum = 0;
  for (std::size_t g = 0; g < 256; ++g) sum += static_cast<double>(g) * histogram[g];
  double dark = 0, dark_sum = 0, best = -1, contrast = 0;
  std::size_t level = 0;
  for (std::size_t t = 0; t < 255; ++t) {
    dark += histogram[t];
    dark_sum += static_cast<double>(t) * histogram[t];
    const double light = total - dark;
    if (dark == 0 || light == 0) continue;
    const double dark_mean = dark_sum / dark, light_mean = (sum - dark_sum) / light;
    const double between = dark * light * (light_mean - dark_mean) * (light_mean - dark_mean);
    if (between > best) {
      best = between;
      contrast = light_mean - dark_mean;
      level = t + 1;
    }
  }
  if (best < 0 || contrast < LEAST_CONTRAST) return std::nullopt;
  return static_cast<std::uint8_t>(level);
}

std::size_t remove_specks(std::span<std::uint8_t> pixels, std::uint64_t width, std::uint64_t height,
                          std::uint32_t dpi) {
  std::uint64_t count = 0;
  if (dpi == 0 || width == 0 || height == 0 || __builtin_mul_overflow(width, height, &count) || count > pixels.size()) {
    return 0;
  }
  const auto image = pixels.first(count);
  const std::optional<std::uint8_t> level = ink_level(image);
  if (!level) return 0;
  return SpeckFinder(image, width, height, *level, dpi).run();
}

}  // namespace quarvelo
