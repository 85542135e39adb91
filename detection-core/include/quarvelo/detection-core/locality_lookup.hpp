#pragma once

// Whether the tokens at some position of a line name a locality of the postcode register, however
// it is written: capitals, accents, split over several tokens, joined with hyphens or slashes, or
// abbreviated with a full stop (St. Gallen, La Chaux-de-Fonds).

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// The register's distinct localities listed under their first word, in register order. Built once
// per process on first use.
using LocalityIndex = std::unordered_map<std::string_view, std::vector<LocalityWords>>;
const LocalityIndex& locality_index();

// Compares one token with the beginning of the locality words still to be matched; count is the
// number of locality words used.
WordMatch match_locality_words(std::string_view token, LocalityWords words);
// Compares a run of tokens with a locality whose first word equals the first key of the first
// token; count is the number of tokens used.
WordMatch match_locality_tokens(std::span<const std::string_view> tokens, LocalityWords locality);
// The number of leading tokens of the run that name a register locality; 0 when they name none.
std::size_t lookup_locality(std::span<const std::string_view> tokens);
std::size_t lookup_locality(std::span<const LineToken> tokens);

}  // namespace quarvelo
