// Opening a PDF the way a document is opened for analysis: the signature and tail check, then PDFium
// through the engine, the page sizes, the words of the text layer, form fields and annotations, and
// a rendering at a low resolution, for the first pages, and the pre-flight measurement of the words
// on that rendering.
// Input: the file.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/tail_check.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "sessions/preflight_zones.hpp"

using namespace quarvelo;

namespace {

// A few pages and a coarse rendering keep one input within a fraction of a second; the pages of a
// document are handled alike, so the first ones show what the engine does with the file.
constexpr PageIndex MAX_PAGES = 3;
constexpr std::uint32_t LOW_DPI = 18;

// A large page takes memory in proportion to its size, up to the 4 GiB bitmap PDFium can hold: that
// is the price of drawing it, not a fault. Within the fuzzer's memory limit, pages whose bitmap stays
// under 64 MiB are drawn (every page up to 200 inches a side at this resolution), and so are pages
// beyond PDFium's limit, which must be refused without their memory being set aside.
bool within_render_limit(const EngineDocument& document, PageIndex page) {
  const auto geometry = page_size(document, page);
  if (!geometry) return true;
  const double pixels = static_cast<double>(pixels_for(geometry->displayed_width(), LOW_DPI)) *
                        static_cast<double>(pixels_for(geometry->displayed_height(), LOW_DPI));
  const double bytes = 4 * pixels;
  return bytes <= 64.0 * (1 << 20) || bytes > 4294967295.0;
}

void check_words(const std::vector<PageWord>& words, PageIndex page) {
  for (const PageWord& word : words) {
    if (word.page != page || valid_utf8(word.text) != word.text) std::abort();
    if (!word.token_rects.empty() && word.token_rects.size() != count_parts(word.text)) std::abort();
  }
}

// The pre-flight check's measurement as it runs on each page: every uniform word box lands in one zone.
void measure_preflight_page(const std::vector<PageWord>& words, const PageRaster& raster, PageIndex page) {
  const RasterRgb image{raster.rgb, raster.width, raster.height};
  std::vector<UniformBox> uniform;
  for (const PageRect& box : measured_boxes(words)) {
    if (auto measured = measure_box(image, LOW_DPI / 72.0, box)) uniform.push_back(*measured);
  }
  std::uint64_t boxes = 0;
  for (const PreflightZone& zone : zones_of_page(uniform, page)) boxes += zone.boxes;
  if (boxes != uniform.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  if (!pdfium_ready()) std::abort();
  (void)check_signature_and_tail({data, size});
  file.write({data, size});
  auto document = open_pdf_locked(file.path());
  if (!document) return 0;
  const std::uint32_t pages = pdf_page_count(*document);
  for (PageIndex page = 0; page < std::min(pages, MAX_PAGES); ++page) {
    const auto words = extract_page_text(*document, page);
    if (words) check_words(*words, page);
    if (!within_render_limit(*document, page)) continue;
    if (const auto raster = render_pdf_page(*document, page, LOW_DPI, page % 2 == 0)) {
      if (raster->rgb.size() != std::size_t{raster->width} * raster->height * 3) std::abort();
      if (words) measure_preflight_page(*words, *raster, page);
    }
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() { return fixture_pdfs(); }
#endif
