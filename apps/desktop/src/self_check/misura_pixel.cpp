/*
 * Converts a rectangle in points to a half-open range of pixels and returns the share of dark
 * ones. The raster must have been rendered at the same dpi that is passed in.
 */
#include "self_check/misura_pixel.hpp"

#include <algorithm>
#include <limits>

#include "self_check/testi.hpp"

namespace quarvelo::verifica {

std::uint64_t indice_pixel(double punti, std::uint32_t dpi) {
  const double v = punti * (static_cast<double>(dpi) / 72.0);
  // The negated test also catches a value that is not a number. At 150 dpi, 36 points give pixel
  // 75.
  if (!(v > 0)) return 0;
  // 2^64 is the first double beyond the range.
  if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(v);
}

std::expected<double, std::string> quota_scura(const PageRaster& raster, const PageRect& rettangolo,
                                               std::uint32_t dpi) {
  const std::uint64_t w = raster.width;
  const std::uint64_t h = raster.height;
  const std::uint64_t c0 = std::min(w, indice_pixel(rettangolo.x0, dpi));
  const std::uint64_t c1 = std::min(w, indice_pixel(rettangolo.x1, dpi));
  const std::uint64_t r0 = indice_pixel(rettangolo.y0, dpi);
  const std::uint64_t r1 = std::min(h, indice_pixel(rettangolo.y1, dpi));
  // Also catches a start beyond the raster, as the ends are clamped. Past this point r1 and c1 are
  // at least 1, so the subtractions below cannot wrap and the divisor is not zero.
  if (r0 >= r1 || c0 >= c1) return std::unexpected(std::string(testi::AREA_VUOTA));
  // Every pixel of the area lies before the last one; w x h fits 64 bits, as both fit 32.
  const std::uint64_t pixel_nel_buffer = raster.rgb.size() / 3;
  if ((r1 - 1) * w + (c1 - 1) >= pixel_nel_buffer) return std::unexpected(std::string(testi::FUORI_BUFFER));

  std::uint64_t scuri = 0;
  for (std::uint64_t r = r0; r < r1; ++r) {
    const std::uint8_t* p = raster.rgb.data() + (r * w + c0) * 3;
    for (std::uint64_t c = c0; c < c1; ++c, p += 3) {
      if (p[0] <= SOGLIA_SCURO && p[1] <= SOGLIA_SCURO && p[2] <= SOGLIA_SCURO) ++scuri;
    }
  }
  const std::uint64_t contati = (r1 - r0) * (c1 - c0);
  return static_cast<double>(scuri) / static_cast<double>(contati);
}

}  // namespace quarvelo::verifica
