#include "review/ricerca_ovunque.hpp"

#include <algorithm>

#include "analysis/entity_building.hpp"
#include "analysis/kinds.hpp"
#include "analysis/merging.hpp"
#include "analysis/session_review.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "review/accesso_sessione.hpp"
#include "review/errori_revisione.hpp"

namespace quarvelo {
namespace {

// A term is searched only when it is long enough and keeps a word once its edge punctuation is gone.
bool term_usable(std::string_view term) { return term_long_enough(term) && !normalize_search_term(term).empty(); }

std::expected<void, ErroreIpc> check_search(const DocumentSession& session, std::string_view term) {
  if (analysis_running(session)) return std::unexpected(errore_rilevazione_in_corso());
  if (!term_usable(term)) return std::unexpected(errore_termine_troppo_corto());
  return {};
}

bool already_searched(const DocumentSession& session, std::string_view term) {
  const std::string normalized = normalize_search_term(term);
  return std::ranges::any_of(session.search_terms,
                             [&](const std::string& t) { return normalize_search_term(t) == normalized; });
}

// The places of the session's own search findings that a search of the term finds, each place once
// (two searched terms can cover the same place).
std::uint64_t stored_occurrences(const DocumentSession& session, std::string_view term) {
  std::vector<const Detection*> places;
  for (const Detection& d : session.entities) {
    if (d.kind.value() != EntityKindValue::RegolaUtente || !value_matches_term(d.normalized_value, term)) continue;
    const bool seen =
        std::ranges::any_of(places, [&](const Detection* p) { return p->page == d.page && p->rects == d.rects; });
    if (!seen) places.push_back(&d);
  }
  return places.size();
}

// "Cercato da te" switched on: the user's own findings not yet accepted are accepted with their
// boxes; those already accepted keep theirs, with their ids.
void switch_search_box_on(DocumentSession& session) {
  const std::string label(type_box_label(EntityKindValue::RegolaUtente));
  session.disabled_type_boxes.erase(label);
  std::vector<Uuid> ids;
  for (const Detection& d : session.entities) {
    if (d.kind.value() == EntityKindValue::RegolaUtente && d.review != ReviewDecision::Accepted) ids.push_back(d.id);
  }
  for (const Uuid& id : ids) review_entity(entity_review(session), id, true);
}

// Where a search stands after its opening: the term is known and counted, or the pages to read.
struct Opening {
  std::optional<std::uint64_t> known;
  std::uint32_t pages = 0;
};

std::expected<Opening, ErroreIpc> open_search(AppState& app, const Uuid& document, std::string_view term, bool redact) {
  return in_session(app, document, [&](DocumentSession& session) -> std::expected<Opening, ErroreIpc> {
    if (auto checked = check_search(session, term); !checked) return std::unexpected(checked.error());
    if (already_searched(session, term)) {
      if (redact) switch_search_box_on(session);
      return Opening{.known = stored_occurrences(session, term)};
    }
    return Opening{.pages = pdf_page_count(session.document)};
  });
}

// The words of one page, copied under the lock; a page whose text cannot be read has none.
struct PageCopy {
  std::vector<PageWord> words;
  std::optional<std::vector<PageWord>> kept_apart;
};

std::expected<std::vector<Detection>, ErroreIpc> search_pages(AppState& app, const Uuid& document,
                                                              std::string_view term, std::uint32_t pages,
                                                              const RuleId& rule) {
  std::vector<Detection> found;
  for (PageIndex page = 0; page < pages; ++page) {
    auto copy = in_session(app, document, [&](DocumentSession& session) -> std::expected<PageCopy, ErroreIpc> {
      if (analysis_running(session)) return std::unexpected(errore_rilevazione_in_corso());
      PageCopy c;
      if (auto words = searchable_page_words(session, page)) c.words = std::move(*words);
      if (const DrawnData* record = page_entry(session.drawn_data, page)) c.kept_apart = record->merged_words;
      return c;
    });
    if (!copy) return std::unexpected(std::move(copy.error()));
    auto on_page = search_page_for_term(copy->words, copy->kept_apart, term, rule);
    found.insert(found.end(), std::make_move_iterator(on_page.begin()), std::make_move_iterator(on_page.end()));
  }
  return found;
}

// The new findings become the session's: accepted, one box each of their rectangles, the term
// remembered. A term that another call remembered meanwhile adds nothing new.
std::expected<std::uint64_t, ErroreIpc> apply_search(AppState& app, const Uuid& document, std::string_view term,
                                                     std::vector<Detection> found) {
  return in_session(app, document, [&](DocumentSession& session) -> std::expected<std::uint64_t, ErroreIpc> {
    if (auto checked = check_search(session, term); !checked) return std::unexpected(checked.error());
    switch_search_box_on(session);
    if (already_searched(session, term)) return stored_occurrences(session, term);
    for (Detection& d : found) {
      d.review = ReviewDecision::Accepted;
      for (const PageRect& r : d.rects) session.redactions.push_back(entity_redaction(d, r));
    }
    session.entities.insert(session.entities.end(), found.begin(), found.end());
    session.search_terms.emplace_back(term);
    return found.size();
  });
}

}  // namespace

std::vector<Detection> search_page_for_term(const std::vector<PageWord>& words,
                                            const std::optional<std::vector<PageWord>>& kept_apart,
                                            std::string_view term, const RuleId& rule) {
  std::vector<Detection> found = find_search_term(words, term, rule);
  if (kept_apart) merge_detections(found, find_search_term(*kept_apart, term, rule));
  return found;
}

std::expected<std::uint64_t, ErroreIpc> count_everywhere(AppState& app, const Uuid& document, std::string_view term) {
  const auto opening = open_search(app, document, term, false);
  if (!opening) return std::unexpected(opening.error());
  if (opening->known) return *opening->known;
  const auto found = search_pages(app, document, term, opening->pages, random_uuid_v4());
  if (!found) return std::unexpected(found.error());
  return found->size();
}

std::expected<RedactEverywhereDto, ErroreIpc> redact_everywhere(AppState& app, const Uuid& document,
                                                                std::string_view term) {
  const auto opening = open_search(app, document, term, true);
  if (!opening) return std::unexpected(opening.error());
  RedactEverywhereDto answer;
  if (opening->known) {
    answer.found = *opening->known;
  } else {
    auto found = search_pages(app, document, term, opening->pages, random_uuid_v4());
    if (!found) return std::unexpected(std::move(found.error()));
    auto applied = apply_search(app, document, term, std::move(*found));
    if (!applied) return std::unexpected(std::move(applied.error()));
    answer.found = *applied;
  }
  auto state = build_detection_state(app, document);
  if (!state) return std::unexpected(std::move(state.error()));
  answer.state = std::move(*state);
  return answer;
}

nlohmann::ordered_json serialize_redact_everywhere(const RedactEverywhereDto& answer) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["found"] = answer.found;
  out["state"] = serialize_detection_state(answer.state);
  return out;
}

}  // namespace quarvelo
