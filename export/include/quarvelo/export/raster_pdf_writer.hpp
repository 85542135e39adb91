#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quarvelo/export/pdf_oggetti.hpp"
#include "quarvelo/export/raster_rgb.hpp"

namespace quarvelo {

// The most pages the exported layout can number: object numbers are signed 32-bit.
inline constexpr std::uint32_t MAX_PAGINE_RASTER = 715827881;

// The gap in pixels kept between the boxes of two redacted lines: 1.5 points at `dpi`, rounded half
// away from zero, at least 1.
std::uint64_t margine_righe(std::uint32_t dpi);

// Writes the image-only PDF 1.7 of the export, page after page, into one buffer: each page is
// compressed and written as soon as it is given, so only the compressed file stays in memory.
class RasterPdfWriter {
 public:
  // Starts a file of `pages` pages (1 .. MAX_PAGINE_RASTER): header, catalog and page tree.
  explicit RasterPdfWriter(std::uint32_t pages);

  // Writes the next page: its image, scaled to cover a page of the displayed size in points.
  // False, and nothing written, when the layout cannot express the page: a pixel side beyond
  // 2147483647, a size that is not a positive finite 32-bit float, an image that compresses to more
  // than 2147483647 bytes, or an object beyond the reach of the cross-reference table.
  [[nodiscard]] bool add_page(const RasterRgb& raster, double displayed_width, double displayed_height);

  std::uint32_t pages_written() const { return written_; }

  // The cross-reference table and the trailer; the file is complete. Call once every page is written.
  std::string finish() &&;

 private:
  std::string out_;
  std::vector<std::uint64_t> offsets_;
  std::uint32_t pages_ = 0;
  std::uint32_t written_ = 0;
};

}  // namespace quarvelo
