/*
 * Joins the words of a page's own text with those OCR gave for it, which come last; if extraction
 * fails, its error is returned and OCR words are not used.
 */
#include "quarvelo/export/page_words.hpp"

#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {

EngineResult<std::vector<PageWord>> read_page_words(const EngineDocument& document, const OcrWordsByPage& ocr_words,
                                                    PageIndex page) {
  auto words = extract_page_text(document, page);
  if (!words) return words;
  if (const auto ocr = ocr_words.find(page); ocr != ocr_words.end()) {
    words->insert(words->end(), ocr->second.begin(), ocr->second.end());
  }
  return words;
}

// The returned function holds references: both arguments must outlive it.
ParolePagina page_words_of(const EngineDocument& document, const OcrWordsByPage& ocr_words) {
  return [&document, &ocr_words](PageIndex page) { return read_page_words(document, ocr_words, page); };
}

}  // namespace quarvelo
