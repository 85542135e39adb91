#include "quarvelo/pdf-engine/render.hpp"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <fmt/format.h>

#include "pdfium/handles.hpp"
#include "pdfium/pdfium_api.hpp"

namespace quarvelo {
namespace {

using pdfium::api;

EngineError render_failed(std::string text) {
  return EngineError::with_text(EngineErrorKind::RenderFailed, std::move(text));
}

// PDFium lays out the bitmap by scaling its own page size to the target; doing the same division and
// multiplication in single precision gives the size PDFium will fill. For pages of ordinary size this
// is the target itself.
int bitmap_side(std::uint32_t target, float pdfium_side) {
  const std::uint32_t capped = std::min<std::uint32_t>(target, INT_MAX);
  const float scaled = std::round(static_cast<float>(capped) / pdfium_side * pdfium_side);
  if (std::isnan(scaled) || scaled <= 0) return 0;
  if (scaled > 2147483520.0f) return INT_MAX;
  return static_cast<int>(scaled);
}

// PDFium keeps a bitmap's row length and its whole size in 32 bits: at four bytes a pixel, a bitmap of
// 4 GiB or more is one it cannot hold. Asking before the buffer is set aside keeps a page of absurd
// size from reserving many gigabytes only to be refused.
bool pdfium_can_hold(int width, int height) {
  const std::uint64_t row = std::uint64_t{4} * static_cast<std::uint64_t>(width);
  return row <= INT_MAX && row * static_cast<std::uint64_t>(height) <= UINT32_MAX;
}

// PDFium draws into a buffer that each thread keeps between renders, up to a size that covers an
// A4 page at 300 dpi: a fresh buffer of that size per page costs more in page faults than the drawing
// itself. Larger renders (a 1200 dpi export) use a buffer of their own that goes with the page.
constexpr std::size_t KEPT_BITMAP_BYTES = std::size_t{64} << 20;

std::uint8_t* bitmap_buffer(std::size_t bytes, std::unique_ptr<std::uint8_t[]>& own) {
  thread_local std::unique_ptr<std::uint8_t[]> kept;
  thread_local std::size_t kept_bytes = 0;
  if (bytes > KEPT_BITMAP_BYTES) {
    own = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    return own.get();
  }
  if (kept_bytes < bytes) {
    kept.reset();
    kept_bytes = 0;
    kept = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    kept_bytes = bytes;
  }
  return kept.get();
}

}  // namespace

std::uint32_t pixels_for(double points, std::uint32_t dpi) {
  const double pixels = std::ceil(points * (static_cast<double>(dpi) / 72.0));
  if (std::isnan(pixels) || pixels <= 0) return 0;
  if (pixels >= 4294967295.0) return UINT32_MAX;
  return static_cast<std::uint32_t>(pixels);
}

EngineResult<PageRaster> render_pdf_page(const EngineDocument& document, PageIndex index, std::uint32_t dpi,
                                         bool with_annotations) {
  PdfiumGuard guard;
  auto page = load_page(guard, document, index);
  if (!page) return std::unexpected(page.error());
  auto geometry = read_page_geometry(guard, *page);
  if (!geometry) return std::unexpected(geometry.error());

  PageRaster raster;
  raster.width = pixels_for(geometry->displayed_width(), dpi);
  raster.height = pixels_for(geometry->displayed_height(), dpi);
  const int width = bitmap_side(raster.width, api().FPDF_GetPageWidthF(page->get()));
  const int height = bitmap_side(raster.height, api().FPDF_GetPageHeightF(page->get()));
  if (width <= 0 || height <= 0) {
    return std::unexpected(render_failed(fmt::format("bitmap di {}x{} pixel non creabile", width, height)));
  }
  if (!pdfium_can_hold(width, height)) {
    return std::unexpected(render_failed(fmt::format("bitmap di {}x{} pixel troppo grande", width, height)));
  }
  std::unique_ptr<std::uint8_t[]> own_buffer;
  std::uint8_t* buffer = nullptr;
  try {
    buffer =
        bitmap_buffer(std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), own_buffer);
  } catch (const std::bad_alloc&) {
    return std::unexpected(
        render_failed(fmt::format("memoria insufficiente per una bitmap di {}x{} pixel", width, height)));
  }
  const pdfium::BitmapHandle bitmap(
      api().FPDFBitmap_CreateEx(width, height, pdfium::FPDFBitmap_BGRA, buffer, width * 4));
  if (!bitmap) {
    return std::unexpected(
        render_failed(fmt::format("PDFium non ha potuto creare una bitmap di {}x{} pixel", width, height)));
  }
  api().FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
  const int flags = pdfium::FPDF_REVERSE_BYTE_ORDER | (with_annotations ? pdfium::FPDF_ANNOT : 0);
  api().FPDF_RenderPageBitmap(bitmap.get(), page->get(), 0, 0, width, height, 0, flags);
  if (pdfium::FPDF_FORMHANDLE form = document.form(guard)) {
    api().FPDF_FFLDraw(form, bitmap.get(), page->get(), 0, 0, width, height, 0, flags);
  }

  const int got_width = api().FPDFBitmap_GetWidth(bitmap.get());
  const int got_height = api().FPDFBitmap_GetHeight(bitmap.get());
  const int stride = api().FPDFBitmap_GetStride(bitmap.get());
  const auto* pixels = static_cast<const std::uint8_t*>(api().FPDFBitmap_GetBuffer(bitmap.get()));
  if (!pixels || got_width <= 0 || got_height <= 0 || stride < got_width * 4) {
    return std::unexpected(render_failed("pixel della bitmap non leggibili"));
  }
  raster.width = static_cast<std::uint32_t>(got_width);
  raster.height = static_cast<std::uint32_t>(got_height);
  raster.rgb.resize(std::size_t{raster.width} * raster.height * 3);
  std::uint8_t* out = raster.rgb.data();
  for (int y = 0; y < got_height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < got_width; ++x, out += 3) std::memcpy(out, row + static_cast<std::size_t>(x) * 4, 3);
  }
  return raster;
}

}  // namespace quarvelo
