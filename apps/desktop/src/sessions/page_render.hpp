#pragma once

// Page images: every render of the application's sessions goes through a bound on its pixel count,
// so that a huge page or resolution is refused with a clear error instead of exhausting memory.

#include <cstdint>
#include <expected>
#include <vector>

#include "quarvelo/pdf-engine/render.hpp"
#include "sessions/app_state.hpp"
#include "sessions/command_errors.hpp"

namespace quarvelo {

// The largest render made: an A4 or US Letter page at 1200 dpi fits (about 139 million pixels); one
// render costs about 7 bytes a pixel while it is made (the engine's bitmap and the RGB copy).
inline constexpr std::uint64_t MAX_RENDER_PIXELS = 150'000'000;

// The pixel count of a page at a resolution, in 64 bits.
std::uint64_t render_pixel_count(const PageGeometry& page, std::uint32_t dpi);

// render_pdf_page, refused with RenderFailed when the image would pass MAX_RENDER_PIXELS.
EngineResult<PageRaster> render_page_bounded(const EngineDocument& document, PageIndex page, std::uint32_t dpi,
                                             bool with_annotations);

// The viewer's page image: width and height (32-bit little-endian) and the RGB rows, 8 + w x h x 3
// bytes. The resolution is checked first (72..1200), then the session; no annotations are drawn.
std::expected<std::vector<std::uint8_t>, RenderPageError> render_page(AppState& app, const Uuid& id, PageIndex page,
                                                                      std::uint32_t dpi);

}  // namespace quarvelo
