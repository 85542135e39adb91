/*
 * Reads one page image into words: dust is painted out of a copy, Tesseract reads that copy, two
 * re-reading passes refine its TSV where the pixels can be located, and the last TSV is parsed
 * into page units.
 */
#include "ocr/specks.hpp"
#include "ocr/tsv_parser.hpp"
#include "ocr_inchiostro/ink.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {

EngineResult<OcrPage> ocr_page(const OcrImage& image) {
  if (image.empty) return OcrPage{};
  std::uint64_t pixels = 0;
  const bool sized = !__builtin_mul_overflow(image.width, image.height, &pixels);
  // The pixels are the last width x height bytes, behind the header. When that product overflows
  // or exceeds the buffer, dust removal and both re-reads are skipped and the first reading
  // stands.
  const bool whole = sized && pixels >= 1 && pixels <= image.pgm.size();
  // Tesseract and both re-reads see the page without its dust.
  std::vector<std::uint8_t> pgm = image.pgm;
  if (whole) remove_specks(std::span(pgm).last(pixels), image.width, image.height, image.dpi);

  auto tsv = run_tesseract(pgm, image.dpi, PSM_PAGE);
  if (!tsv) return std::unexpected(tsv.error());

  OcrPage page;
  if (whole) {
    const GreyView grey{std::span(pgm).last(pixels), image.width, image.height};
    auto first = reread_ink(*tsv, grey, image.dpi);
    tsv->clear();
    page.incomplete = first.incomplete;
    *tsv = reread_ink_second(first.tsv, grey, image.dpi);
  }
  auto words = parse_tesseract_tsv(*tsv, image.scale_x, image.scale_y, image.page);
  if (!words) return std::unexpected(words.error());
  page.words = std::move(*words);
  return page;
}

}  // namespace quarvelo
