#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace quarvelo {

// The IEEE 754 total order: every sort of the export's geometry uses it, so NaN keys cannot break
// a comparator.
inline bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

// A pixel coordinate, clamped to 0 .. limit; NaN gives 0.
inline std::uint64_t clamp_pixel(double v, std::uint64_t limit) {
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(limit)) return limit;
  return static_cast<std::uint64_t>(v);
}
inline std::uint64_t pixel_floor(double v, std::uint64_t limit) { return clamp_pixel(std::floor(v), limit); }
inline std::uint64_t pixel_ceil(double v, std::uint64_t limit) { return clamp_pixel(std::ceil(v), limit); }

}  // namespace quarvelo
