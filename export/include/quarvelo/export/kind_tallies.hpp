#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/redaction.hpp"

namespace quarvelo {

// Redactions counted per shown kind code, ascending by code (bytewise), each code once. Besides the
// kind codes it may hold "manuale" and "sconosciuto".
using KindTally = std::vector<std::pair<std::string, std::uint64_t>>;

// A page on which one kind of finding occurs very often.
struct DensePageDto {
  // Counted from 1.
  std::uint32_t page = 0;
  // The serialised kind code ("regola_utente" for user terms).
  std::string kind;
  // The shown code ("cercato_da_te" for user terms).
  std::string kind_code;
  std::uint64_t count = 0;
  friend bool operator==(const DensePageDto&, const DensePageDto&) = default;
};

// How many findings of one kind a page needs to be dense.
inline constexpr std::uint64_t DENSE_PAGE_MIN_FINDINGS = 50;

// The tally of a session's redactions by the kind of the finding each was made from: "manuale" for
// redactions without a finding, "sconosciuto" when the finding is no longer among the entities.
KindTally redaction_kind_codes(std::span<const Detection> entities, std::span<const Redaction> redactions);

// The (page, kind) pairs with at least DENSE_PAGE_MIN_FINDINGS findings, ascending by page and then
// by kind code. Every finding counts, whatever its flags.
std::vector<DensePageDto> count_per_page_and_kind(std::span<const Detection> detections);

}  // namespace quarvelo
