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

// The page's merged word list: the text-layer words in their order, each replaced word giving its
// place to the rebuilt words that overlap it (a rebuilt word takes the place of the first replaced
// word it overlaps), then the added words, then the rebuilt words that overlap no replaced word.
// The order matters: the rules read a line's words in list order, so a rebuilt word put at the end
// would cut its line ("ATF 123 Ia 88" read as "ATF 123 88"). Nothing when there are no rebuilt
// words (the text-layer list stays as it is).
std::optional<std::vector<PageWord>> merge_page_words(const std::vector<PageWord>& text_layer,
                                                      const std::vector<PageWord>& added_words,
                                                      const std::vector<PageWord>& rebuilt_words,
                                                      const std::vector<std::uint64_t>& replaced_indices);

// The boxes of the given words in order: each word's part boxes when it has any, else its rectangle.
std::vector<PageRect> boxes_of_words(const std::vector<PageWord>& added_words,
                                     const std::vector<PageWord>& rebuilt_words);

}  // namespace quarvelo
