#pragma once

#include <cstdint>
#include <span>

namespace quarvelo {

// A page raster as the export reads it: RGB8, 3 bytes per pixel, rows top to bottom, no gap between
// rows. The bytes are borrowed.
struct RasterRgb {
  std::span<const std::uint8_t> rgb;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace quarvelo
