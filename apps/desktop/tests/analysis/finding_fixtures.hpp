#pragma once

// Findings written in code for the tests of the document model.

#include <string>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo::testing {

inline Detection finding(EntityKind kind, std::string text, std::vector<PageRect> rects, PageIndex page = 0) {
  return new_detection(kind, page, std::move(rects), text, text, 0.8f, "prova", "prova", true);
}

inline Detection name(std::string text, std::vector<PageRect> rects, PageIndex page = 0) {
  return finding(EntityKindValue::NomePersona, std::move(text), std::move(rects), page);
}

}  // namespace quarvelo::testing
