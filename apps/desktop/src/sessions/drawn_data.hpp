#pragma once

// What the analysis keeps in a session of a page's drawn content (text painted as graphics and read by
// OCR), for the later analyses, the review and the search.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// What a page read from its text layer keeps of the pass in the session.
struct DrawnData {
  enum State : std::uint8_t { NothingDrawn = 0, DrawnFound = 1, ReadingIncomplete = 2, NoResult = 3 };
  // The boxes of the drawn words: the page's drawn zones.
  std::vector<PageRect> word_boxes;
  std::vector<PageWord> replacement_words;
  std::optional<std::vector<PageWord>> merged_words;
  std::uint64_t parts_unmatched = 0;
  std::uint64_t parts_different_hidden = 0;
  std::uint64_t parts_different = 0;
  std::uint64_t parts_split = 0;
  std::uint8_t state = NoResult;
};

using DrawnDataByPage = std::map<PageIndex, DrawnData>;

}  // namespace quarvelo
