#pragma once

// What the name-recognition model found in one reading of a page: the text it was handed and the
// person-name spans in it (character offsets into that text).

#include <string>
#include <vector>

#include "quarvelo/detection-core/ner_span.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

struct NameModelResult {
  std::string text;
  std::vector<NerSpan> spans;
  friend bool operator==(const NameModelResult&, const NameModelResult&) = default;
};

// One extra reading of a page (its words with what the raster pass read) and the model's result on it.
struct ExtraNameResult {
  std::vector<PageWord> words;
  NameModelResult result;
  friend bool operator==(const ExtraNameResult&, const ExtraNameResult&) = default;
};

}  // namespace quarvelo
