/*
 * Applies the user's review decisions, privacy switch and redaction boxes to a session, and lists
 * a page's words for picking. The session is reached through in_session, whose failure is handed
 * back to the caller. Decisions on findings go through review_change, which refuses them while an
 * analysis runs; remove_redaction makes that check itself, for boxes made from a finding, while
 * the privacy switch, manual boxes and page words do without it. A box points to its finding by
 * detection_id, so a decision on one has to be carried over to the other.
 */
#include "review/revisione.hpp"

#include <algorithm>

#include "analysis/kinds.hpp"
#include "analysis/session_review.hpp"
#include "bridge/record.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "quarvelo/export/page_words.hpp"
#include "review/accesso_sessione.hpp"
#include "review/errori_revisione.hpp"

namespace quarvelo {
namespace {

using Done = std::expected<void, ErroreIpc>;

// A change to the findings of a session whose analysis is not running.
template <typename Change>
Done review_change(AppState& app, const Uuid& document, Change&& change) {
  return in_session(app, document, [&](DocumentSession& session) -> Done {
    // Tested in the same in_session call as the change, so an analysis cannot start between the
    // two.
    if (analysis_running(session)) return std::unexpected(errore_rilevazione_in_corso());
    return change(session);
  });
}

double clamp_between(double value, double limit) { return std::min(std::max(value, 0.0), limit); }

}  // namespace

Done set_entity_review(AppState& app, const Uuid& document, const Uuid& entity, bool accepted) {
  return review_change(app, document, [&](DocumentSession& session) -> Done {
    if (!review_entity(entity_review(session), entity, accepted)) {
      return std::unexpected(errore_entita_non_del_documento());
    }
    return {};
  });
}

Done set_type_enabled(AppState& app, const Uuid& document, std::string_view label, bool enabled) {
  return review_change(app, document, [&](DocumentSession& session) -> Done {
    set_type_box_enabled(entity_review(session), label, enabled);
    return {};
  });
}

Done set_doubt_value_review(AppState& app, const Uuid& document, std::string_view kind, std::string_view value,
                            bool accepted) {
  return review_change(app, document, [&](DocumentSession& session) -> Done {
    std::vector<Uuid> selected;
    std::vector<Redaction> prepared;
    for (Detection& d : session.entities) {
      // Doubts already answered match too, since reviewed_by_user is not looked at, so a later
      // call can reverse an earlier answer.
      if (!d.needs_confirmation || d.kind.code() != kind || d.normalized_value != value) continue;
      d.review = accepted ? ReviewDecision::Accepted : ReviewDecision::Rejected;
      d.reviewed_by_user = true;
      selected.push_back(d.id);
      if (!accepted) continue;
      for (const PageRect& r : d.rects) prepared.push_back(entity_redaction(d, r));
    }
    // With nothing selected the session is still untouched, so this error leaves no half-made
    // change behind.
    if (selected.empty()) return std::unexpected(errore_nessun_dubbio());
    // The old boxes go before the prepared ones are added, so repeating an acceptance does not
    // double them. Accepting two findings with two rectangles and one adds three boxes; on a
    // rejection prepared is empty and only the removal happens. is_entity_redaction stands first
    // because *r.detection_id must not be read when it is empty.
    std::erase_if(session.redactions, [&](const Redaction& r) {
      return is_entity_redaction(r) && std::ranges::find(selected, *r.detection_id) != selected.end();
    });
    session.redactions.insert(session.redactions.end(), prepared.begin(), prepared.end());
    return {};
  });
}

Done confirm_all_doubts(AppState& app, const Uuid& document) {
  return review_change(app, document, [](DocumentSession& session) -> Done {
    for (Detection& d : session.entities) {
      // Rejected doubts are passed over. Decisions and boxes stay as they are; only the answered
      // mark changes.
      if (d.needs_confirmation && d.review == ReviewDecision::Accepted) d.reviewed_by_user = true;
    }
    return {};
  });
}

std::expected<bool, ErroreIpc> set_privacy_massima(AppState& app, const Uuid& document, bool enabled) {
  return in_session(app, document, [&](DocumentSession& session) -> std::expected<bool, ErroreIpc> {
    session.privacy_massima = enabled;
    return session.privacy_massima;
  });
}

Done remove_redaction(AppState& app, const Uuid& document, const RedactionId& redaction) {
  return in_session(app, document, [&](DocumentSession& session) -> Done {
    const auto it = std::ranges::find(session.redactions, redaction, &Redaction::id);
    if (it == session.redactions.end()) return {};
    // Copied before the erase, which invalidates the iterator. Boxes drawn by hand carry no
    // finding, so they can be removed while an analysis runs.
    const std::optional<Uuid> finding = it->detection_id;
    // Removing a finding's box rejects the finding, which a running analysis would undo.
    if (finding && analysis_running(session)) return std::unexpected(errore_rilevazione_in_corso());
    session.redactions.erase(it);
    if (!finding) return {};
    // The finding may no longer be in the session; then only the box goes.
    const auto entity = std::ranges::find(session.entities, *finding, &Detection::id);
    if (entity != session.entities.end()) entity->review = ReviewDecision::Rejected;
    return {};
  });
}

// On a page 600 wide, x0 = 620 and x1 = -5 are first ordered to -5 and 620, then held to 0 and
// 600. A rectangle wholly past the edge, from 700 to 800, shrinks to zero width at 600.
DocumentRect clamp_to_page(const RectDto& rect, double width, double height) {
  const double left = std::min(rect.x0, rect.x1), right = std::max(rect.x0, rect.x1);
  const double top = std::min(rect.y0, rect.y1), bottom = std::max(rect.y0, rect.y1);
  return DocumentRect{clamp_between(left, width), clamp_between(top, height), clamp_between(right, width),
                      clamp_between(bottom, height)};
}

Done add_manual_redactions(AppState& app, const Uuid& document, PageIndex page, std::span<const RectDto> rects,
                           bool from_text) {
  // The geometry is copied out, so the clamping below needs no session. It is read even when rects
  // is empty, so an unreadable page size fails then as well.
  auto extent = in_session(app, document, [&](DocumentSession& session) -> std::expected<PageGeometry, ErroreIpc> {
    auto geometry = page_size(session.document, page);
    if (!geometry) return std::unexpected(errore_motore_revisione(std::move(geometry.error())));
    return *geometry;
  });
  if (!extent) return std::unexpected(std::move(extent.error()));
  const double width = extent->displayed_width(), height = extent->displayed_height();
  for (const RectDto& rect : rects) {
    // The id is drawn once, here, so that text_redaction_ids and the stored box carry the same
    // one.
    const Redaction made{.id = random_uuid_v4(),
                         .page = page,
                         .rect = clamp_to_page(rect, width, height),
                         .origin = from_text ? RedactionOrigin::ManualeTesto : RedactionOrigin::ManualeArea,
                         .detection_id = std::nullopt};
    auto stored = in_session(app, document, [&](DocumentSession& session) -> Done {
      if (from_text) session.text_redaction_ids.insert(made.id);
      session.redactions.push_back(made);
      return {};
    });
    if (!stored) return stored;
  }
  return {};
}

std::expected<std::vector<PageWordDto>, ErroreIpc> page_words(AppState& app, const Uuid& document, PageIndex page) {
  using Answer = std::expected<std::vector<PageWordDto>, ErroreIpc>;
  return in_session(app, document, [&](DocumentSession& session) -> Answer {
    auto words = read_page_words(session.document, session.ocr_words, page);
    if (!words) return std::unexpected(errore_motore_revisione(std::move(words.error())));
    std::vector<PageWordDto> out;
    // The lines refer to their words by pointer, so words has to stay alive through the loop.
    for (const PageLine& line : lines_from_words(*words)) {
      // Visibility is decided for the whole line: with word flags 0, 1, 0 every piece of the line
      // is given as visible.
      const bool visible = std::ranges::any_of(line.words, [](const PageWord* w) { return w->visible != 0; });
      for (SearchToken& token : page_search_tokens(line.words)) {
        out.push_back({.text = std::move(token.text), .rect = token.rect, .visible = visible});
      }
    }
    return out;
  });
}

nlohmann::ordered_json serialize_page_words(const std::vector<PageWordDto>& words) {
  // Starting from an array makes a page without words answer [] and not null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const PageWordDto& w : words) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    item["text"] = w.text;
    json_rettangolo_in(item, w.rect);
    item["visible"] = w.visible;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quarvelo
