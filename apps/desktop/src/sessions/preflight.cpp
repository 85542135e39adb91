/*
 * Looks through a whole document for flat dark areas lying over visible text and reports them as
 * numbered zones. measure_preflight reads the words and image of one page at a time under the
 * sessions lock and measures them after releasing it. preflight_document then selects the zones to
 * flag and converts them for the caller.
 */
#include "sessions/preflight.hpp"

#include <limits>

#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "sessions/page_render.hpp"

namespace quarvelo {
namespace {

// What is read of one page under the lock.
struct PageRead {
  std::vector<PageWord> words;
  PageRaster raster;
};

std::vector<PreflightZone> measure_page(const PageRead& page, double scale, PageIndex index) {
  const RasterRgb image{page.raster.rgb, page.raster.width, page.raster.height};
  std::vector<UniformBox> uniform;
  for (const PageRect& box : measured_boxes(page.words)) {
    if (auto measured = measure_box(image, scale, box)) uniform.push_back(*measured);
  }
  return zones_of_page(uniform, index);
}

}  // namespace

PreflightMeasure measure_preflight(AppState& app, const Uuid& id, std::uint32_t dpi) {
  PreflightMeasure measure;
  {
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(id);
    if (!session) return measure;
    measure.pages = pdf_page_count(session->document);
  }
  // Pixels per PDF point, of which there are 72 to the inch: at 150 dpi a 12-point width covers 25
  // pixels.
  const double scale = dpi / 72.0;
  std::vector<PreflightZone> zones;
  for (PageIndex p = 0; p < measure.pages; ++p) {
    PageRead read;
    {
      auto sessions = app.yield_and_lock();
      // The lock was released between pages and the document may have been closed meanwhile, so a
      // session pointer from an earlier page must not be reused.
      const DocumentSession* session = sessions.find(id);
      // Zones gathered so far are dropped: absent zones are what preflight_document reads as an
      // unknown document.
      if (!session) return PreflightMeasure{measure.pages, measure.failed_pages, std::nullopt};
      auto words = extract_page_text(session->document, p);
      if (!words) {
        ++measure.failed_pages;
        continue;
      }
      // Annotations are drawn here, unlike in the viewer's image, so a dark box that is itself an
      // annotation is measured too.
      auto raster = render_page_bounded(session->document, p, dpi, true);
      if (!raster) {
        ++measure.failed_pages;
        continue;
      }
      read = {std::move(*words), std::move(*raster)};
    }
    auto page_zones = measure_page(read, scale, p);
    zones.insert(zones.end(), page_zones.begin(), page_zones.end());
  }
  measure.zones = std::move(zones);
  return measure;
}

std::expected<PreflightDto, UnknownDocument> preflight_document(AppState& app, const Uuid& id) {
  const PreflightMeasure measure = measure_preflight(app, id, PREFLIGHT_DPI);
  if (!measure.zones) return std::unexpected(UnknownDocument{});
  // One failed page makes the measurement invalid, yet the zones found on the other pages are
  // still listed.
  PreflightDto dto{
      .misura_valida = measure.failed_pages == 0, .pagine = measure.pages, .pagine_fallite = measure.failed_pages};
  for (const PreflightZone* zone : select_preflight_zones(*measure.zones)) {
    // Pages count from 0 inside and from 1 here; the largest value is kept because adding 1 would
    // wrap it to 0.
    const std::uint32_t page = zone->page == std::numeric_limits<std::uint32_t>::max() ? zone->page : zone->page + 1;
    dto.zone.push_back({page, zone->rect});
  }
  dto.zone_segnalate = dto.zone.size();
  return dto;
}

}  // namespace quarvelo
