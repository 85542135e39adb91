#pragma once

// Searching a term in the whole document: counting its occurrences, and covering every one of them
// with a finding of the user's own kind ("Cercato da te"), accepted, its boxes redacted. The term is
// remembered, so a new analysis finds its occurrences again.
//
// The pages are read one at a time, each under its own short holding of the sessions lock, and
// searched outside it; the result is applied under the lock after checking that the document is
// still open and not being analysed, so a long document never holds every other command up.

#include <cstdint>
#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/errore_ipc.hpp"
#include "review/detection_state.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {

// The occurrences of the term on one page: in the page's searchable words, merged with those in the
// words the analysis kept apart for the page.
std::vector<Detection> search_page_for_term(const std::vector<PageWord>& words,
                                            const std::optional<std::vector<PageWord>>& kept_apart,
                                            std::string_view term, const RuleId& rule);

std::expected<std::uint64_t, ErroreIpc> count_everywhere(AppState& app, const Uuid& document, std::string_view term);

struct RedactEverywhereDto {
  std::uint64_t found = 0;
  DetectionStateDto state;
};
std::expected<RedactEverywhereDto, ErroreIpc> redact_everywhere(AppState& app, const Uuid& document,
                                                                std::string_view term);
nlohmann::ordered_json serialize_redact_everywhere(const RedactEverywhereDto& answer);

}  // namespace quarvelo
