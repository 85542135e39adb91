/*
 * Renders document pages to RGB images under a ceiling on their pixel count. render_page is the
 * viewer's entry: it checks the resolution, finds the session under the lock, renders through
 * render_page_bounded and packs the result into one byte buffer. The ceiling is tested on the
 * page's geometry, before the engine is asked for an image.
 */
#include "sessions/page_render.hpp"

#include <cstring>

#include <fmt/format.h>

namespace quarvelo {

std::uint64_t render_pixel_count(const PageGeometry& page, std::uint32_t dpi) {
  // The first factor is widened before multiplying, so the product is computed in 64 bits and
  // cannot wrap to a small number that would pass the limit.
  return std::uint64_t{pixels_for(page.displayed_width(), dpi)} * pixels_for(page.displayed_height(), dpi);
}

EngineResult<PageRaster> render_page_bounded(const EngineDocument& document, PageIndex page, std::uint32_t dpi,
                                             bool with_annotations) {
  auto geometry = page_size(document, page);
  if (!geometry) return std::unexpected(geometry.error());
  const std::uint64_t pixels = render_pixel_count(*geometry, dpi);
  if (pixels > MAX_RENDER_PIXELS) {
    return std::unexpected(
        EngineError::with_text(EngineErrorKind::RenderFailed,
                               fmt::format("pagina troppo grande: {}x{} pixel a {} dpi (massimo {} pixel)",
                                           pixels_for(geometry->displayed_width(), dpi),
                                           pixels_for(geometry->displayed_height(), dpi), dpi, MAX_RENDER_PIXELS)));
  }
  return render_pdf_page(document, page, dpi, with_annotations);
}

namespace {

void put_u32_le(std::uint8_t* out, std::uint32_t value) {
  // Lowest byte first whatever the machine's own order: 0x0102 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::expected<std::vector<std::uint8_t>, RenderPageError> render_page(AppState& app, const Uuid& id, PageIndex page,
                                                                      std::uint32_t dpi) {
  if (auto invalid = check_dpi(dpi)) return std::unexpected(*invalid);
  // Declared outside the locked block so that the image outlives the lock; the copy into the
  // answer then holds up no other command.
  EngineResult<PageRaster> raster;
  {
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(id);
    if (!session) return std::unexpected(UnknownDocument{});
    raster = render_page_bounded(session->document, page, dpi, false);
  }
  if (!raster) return std::unexpected(raster.error());
  // The 8 extra bytes hold the two dimensions: an image of 2 x 1 pixels gives 8 + 6 = 14 bytes.
  std::vector<std::uint8_t> answer(8 + raster->rgb.size());
  put_u32_le(answer.data(), raster->width);
  put_u32_le(answer.data() + 4, raster->height);
  std::memcpy(answer.data() + 8, raster->rgb.data(), raster->rgb.size());
  return answer;
}

}  // namespace quarvelo
