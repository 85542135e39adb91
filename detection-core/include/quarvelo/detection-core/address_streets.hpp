#pragma once

// The street beside a postcode: before it on the same line (Bahnhofstrasse 12, 8001 Zürich;
// 12 rue du Lac 1000 Lausanne) or in the table cell to the left of the postcode's line.

#include <cstddef>
#include <optional>
#include <span>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// A street found in the table cell to the left of a line.
struct StreetCell {
  bool found = false;
  // The line that holds the street, and the street's first token in it.
  std::size_t line = 0;
  std::size_t first_token = 0;
  friend bool operator==(const StreetCell&, const StreetCell&) = default;
};

// The first token of the street (name words and house number) that ends just before the postcode
// token `npa`; `npa` may be the number of tokens when the postcode stands on another line.
std::optional<std::size_t> street_before_npa(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::size_t npa);
// The street with its house number in the table cell to the left of line `index`.
StreetCell street_line_at(std::span<const PageLine> lines, std::size_t index);
// The line that forms the table cell to the left of line `index`: on the same page, ending at or
// left of its left edge, level with it (centres within half the larger height); the one that ends
// furthest right, the later line on a tie.
std::optional<std::size_t> cell_to_the_left(std::span<const PageLine> lines, std::size_t index);
// Some token of [begin, end) is a street word or has a street suffix.
bool street_token_in_range(std::span<const LineToken> tokens, std::size_t begin, std::size_t end);
// How many white-space parts of the words that the token range [begin, end) touches lie outside it,
// counted for the words without one box per part (whose rectangle would paint them too). 0 for a
// range beyond the tokens.
std::size_t uncovered_word_parts(std::span<const LineToken> tokens, std::span<const PageWord* const> words,
                                 std::size_t begin, std::size_t end);

}  // namespace quarvelo
