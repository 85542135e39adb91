#pragma once

#include <cstddef>

namespace quarvelo {

// A person-name span that the name-recognition model found in a text. Offsets count Unicode
// characters (code points) of that text, never bytes; `end` is exclusive.
struct NerSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  float score = 0;
  friend bool operator==(const NerSpan&, const NerSpan&) = default;
};

}  // namespace quarvelo
