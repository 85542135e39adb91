#pragma once

#include <map>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/pdf-engine/document.hpp"

namespace quarvelo {

// The words OCR read, kept per page index by the document's analysis.
using OcrWordsByPage = std::map<PageIndex, std::vector<PageWord>>;

// The words of one page as the analysis knows them: the PDF's own words, then the words OCR read
// for that page, in their stored order.
EngineResult<std::vector<PageWord>> read_page_words(const EngineDocument& document, const OcrWordsByPage& ocr_words,
                                                    PageIndex page);

// The page-word source the raster writer reads, over a document and its OCR words (both must outlive it).
ParolePagina page_words_of(const EngineDocument& document, const OcrWordsByPage& ocr_words);

}  // namespace quarvelo
