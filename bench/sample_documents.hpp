#pragma once

// Whole sample documents for the benchmarks: the sample letters as a text PDF, and the same letters as
// a scan (each page one degraded grey image, no text layer).

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sample_letters.hpp"

namespace quarvelo::bench {

inline constexpr std::uint32_t SCAN_DPI = 300;

inline std::string text_document(int pages) {
  testing::DocumentSpec layout;
  for (int i = 0; i < pages; ++i) {
    testing::PageSpec page;
    page.extra_content = letter_content(i, page.runs);
    layout.pages.push_back(std::move(page));
  }
  return testing::make_pdf(layout);
}

inline EngineDocument open_file(const std::filesystem::path& path) {
  auto document = open_pdf_locked(path.string());
  if (!document) throw std::runtime_error(document.error().message());
  return std::move(*document);
}

inline EngineDocument open(const testing::TempDir& dir, const std::string& name, const std::string& bytes) {
  return open_file(dir.write(name, bytes));
}

// The page images the analysis reads by OCR: every page at 300 dpi, in grey.
inline std::vector<OcrImage> page_images(const EngineDocument& document, std::uint32_t pages) {
  std::vector<OcrImage> images;
  for (PageIndex p = 0; p < pages; ++p) {
    auto raster = render_pdf_page(document, p, SCAN_DPI, true);
    auto size = page_size(document, p);
    if (!raster || !size) throw std::runtime_error("rendering failed");
    images.push_back(rgb_to_pgm(*raster, size->displayed_width(), size->displayed_height(), p, SCAN_DPI));
  }
  return images;
}

// The letters as a scan: each page one degraded grey image, without a text layer.
inline std::string scanned_document(const testing::TempDir& dir, int pages) {
  const EngineDocument letters = open(dir, "lettere.pdf", text_document(pages));
  testing::PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  int n = 0;
  for (OcrImage& image : page_images(letters, static_cast<std::uint32_t>(pages))) {
    degrade_like_a_scan(image, static_cast<std::uint32_t>(++n));
    const std::size_t pixels = image.width * image.height;
    const int xobject = pdf.add_flate_stream(
        fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray /BitsPerComponent 8",
                    image.width, image.height),
        std::string_view(reinterpret_cast<const char*>(image.pgm.data() + image.pgm.size() - pixels), pixels));
    const int content = pdf.add_stream("", "q 595 0 0 842 0 0 cm /Im1 Do Q\n");
    const int page = pdf.add(
        fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 {} 0 R >> >> "
                    "/Contents {} 0 R >>",
                    tree, xobject, content));
    kids += fmt::format("{} 0 R ", page);
  }
  pdf.set(tree, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages));
  pdf.set(catalog, fmt::format("<< /Type /Catalog /Pages {} 0 R >>", tree));
  return pdf.build(catalog);
}

}  // namespace quarvelo::bench
