// Tesseract's TSV output turned into page words, with any scales and page index.
// Input: the TSV text, then (read from the end) scale x, scale y as raw doubles and the page index.

#include <cmath>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "ocr/tsv_parser.hpp"
#include "quarvelo/detection-core/unicode.hpp"

using namespace quarvelo;

namespace {

bool finite(const PageRect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

void check_word(const PageWord& word, PageIndex page) {
  if (word.page != page || word.text.empty() || valid_utf8(word.text) != word.text) std::abort();
  if (word.pieces_boxes && word.token_rects.size() != count_parts(word.text)) std::abort();
  for (const PageRect& r : word.token_rects) {
    if (finite(r) && (r.x0 > r.x1 || r.y0 > r.y1)) std::abort();
  }
  if (finite(word.rect) && (word.rect.x0 > word.rect.x1 || word.rect.y0 > word.rect.y1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const double scale_x = fuzz::any_double(in);
  const double scale_y = fuzz::any_double(in);
  const auto page = in.ConsumeIntegral<PageIndex>();
  const std::string tsv = in.ConsumeRemainingBytesAsString();

  const auto words = parse_tesseract_tsv(tsv, scale_x, scale_y, page);
  // Only a text without the header line is refused.
  if (tsv.starts_with("level\t") != words.has_value()) std::abort();
  if (words) {
    for (const PageWord& word : *words) check_word(word, page);
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include <limits>

#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out;
  const double odd_scales[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e300};
  for (const auto& page : fixture_ocr_pages()) {
    out.push_back(TailWriter().real(page.scale).real(page.scale).integral<PageIndex>(0).finish(page.tsv));
    for (const double scale : odd_scales) {
      out.push_back(TailWriter().real(scale).real(page.scale).integral<PageIndex>(7).finish(page.tsv));
    }
  }
  return out;
}
#endif
