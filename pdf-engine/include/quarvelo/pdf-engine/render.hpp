#pragma once

#include <cstdint>
#include <vector>

#include "quarvelo/pdf-engine/document.hpp"

namespace quarvelo {

// A rendered page as displayed (rotation applied): 3 bytes per pixel (red, green, blue), rows top to
// bottom, no gap between rows.
struct PageRaster {
  std::vector<std::uint8_t> rgb;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Pixels for `points` at `dpi`: ceiling(points x dpi / 72), computed in 64 bits and saturated to
// 0 .. 4,294,967,295 (NaN and non-positive sizes give 0).
std::uint32_t pixels_for(double points, std::uint32_t dpi);

// Renders one page on a white background with its form fields drawn and, when asked, its
// annotations. Takes PDFIUM_LOCK for the whole operation. The resolution is not validated here.
EngineResult<PageRaster> render_pdf_page(const EngineDocument& document, PageIndex index, std::uint32_t dpi,
                                         bool with_annotations);

}  // namespace quarvelo
