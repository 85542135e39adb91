#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// The words of one page in page space: the text layer segment by segment (ligature codes repaired,
// doubly reported text removed, invisible text marked, one box per white-space part, vertical text
// marked), then the values of filled form fields, then the contents of free-text annotations.
// Takes PDFIUM_LOCK for the whole call; the caller must not hold it.
EngineResult<std::vector<PageWord>> extract_page_text(const EngineDocument& document, PageIndex index);

// The page's merged word list: the text-layer words not replaced, then the added words, then the
// rebuilt words. Nothing when there are no rebuilt words (the text-layer list stays as it is).
std::optional<std::vector<PageWord>> merge_page_words(const std::vector<PageWord>& text_layer,
                                                      const std::vector<PageWord>& added_words,
                                                      const std::vector<PageWord>& rebuilt_words,
                                                      const std::vector<std::uint64_t>& replaced_indices);

// The boxes of the given words in order: each word's part boxes when it has any, else its rectangle.
std::vector<PageRect> boxes_of_words(const std::vector<PageWord>& added_words,
                                     const std::vector<PageWord>& rebuilt_words);

}  // namespace quarvelo
