#pragma once

// Postcodes and the localities after them: which four-digit numbers of a line really are postcodes
// (8001 Zürich, CH-1211 Genève 3, 8910 Affoltern am Albis ZH), which words name their locality,
// the locality of a postcode that stands alone in a table cell, and the memory of the localities
// already read on a page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// A postcode of a line with its locality.
struct NpaAnchor {
  // The postcode's token.
  std::size_t npa_token = 0;
  // How many tokens after it name the locality (at least 1).
  std::size_t locality_tokens = 0;
  // Set when the locality was read from capitalised words without the register confirming it.
  bool variant = false;
  friend bool operator==(const NpaAnchor&, const NpaAnchor&) = default;
};

enum class LocalityVerdict : std::uint8_t { Accepted, Refused, None };

// A locality read from capitalised words: tokens [start, end).
struct LocalityExtent {
  std::size_t start = 0;
  std::size_t end = 0;
  // Refused: a single word that is no known locality and looks like a common noun or function word.
  LocalityVerdict verdict = LocalityVerdict::None;
  friend bool operator==(const LocalityExtent&, const LocalityExtent&) = default;
};

enum class LocalityHitKind : std::uint8_t { Register, Other, None };

// The locality of a postcode that stands alone: the first `tokens` tokens of line `line`.
struct LocalityHit {
  std::size_t line = 0;
  std::size_t tokens = 0;
  // Register: one of the postcode's own localities; Other: a locality found otherwise.
  LocalityHitKind kind = LocalityHitKind::None;
  friend bool operator==(const LocalityHit&, const LocalityHit&) = default;
};

// A locality read after a postcode on a page: the lower-case keys of its tokens.
struct AnchoredLocality {
  PageIndex page = 0;
  std::vector<std::string> keys;
  friend bool operator==(const AnchoredLocality&, const AnchoredLocality&) = default;
};
using AnchoredLocalities = std::vector<AnchoredLocality>;

// The postcodes of a line that the address rules take, in token order: a number of the register
// or in the postcode range, not a year in its context, followed by its locality.
std::vector<NpaAnchor> npa_locality_at(const PageLine& line, std::span<const LineToken> tokens);
// The end (exclusive) of a locality read from capitalised words from token `start`, cut before a
// function word (8001 Musterdorf bei ...), with a close canton code; none when nothing is read.
std::optional<std::size_t> locality_variant_after_npa(const PageLine& line, std::span<const LineToken> tokens,
                                                      std::size_t start);
// Up to three capitalised locality words from `start`, with particles and a slash between them.
LocalityExtent locality_extent(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                               std::size_t start);
// Further tokens of the same page word that prolong a locality at `index` (am Albis, Zürich 1).
std::size_t locality_continuation(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                  std::size_t index);
// Further tokens of the same page word that close a locality at `index` (- Bienne, (BE)).
std::size_t locality_suffix(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                            std::size_t index);
// Further localities of a list from `start` (Bern, Thun und Biel): up to four.
std::vector<LocalityExtent> locality_list_at(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::size_t start);
// The locality of postcode `npa`, which ends line `index`, in the cell to its right or on the line
// below. `allow_variant_below`: a house number stands before the postcode; `npa_ends_with_separator`:
// the postcode is written with a comma or semicolon after it.
LocalityHit locality_for_npa(std::span<const PageLine> lines, std::size_t index, std::uint16_t npa,
                             bool allow_variant_below, bool npa_ends_with_separator);
// Records the keys of the locality tokens [start, end) of a line once per page.
void remember_locality_keys(AnchoredLocalities& memory, std::span<const PageWord* const> words,
                            std::span<const LineToken> tokens, std::size_t start, std::size_t end);
// Each token's text, edge punctuation trimmed, lower-cased.
std::vector<std::string> token_keys(std::span<const LineToken> tokens);

}  // namespace quarvelo
