/*
 * Builds the view of a session's findings and redaction boxes and writes it as JSON. The work is
 * in two stages: under the sessions lock the session is copied into plain data objects, with
 * derived values such as type boxes and box origins worked out on the way; the serializers then
 * use only those copies and need no lock. Functions that take a DocumentSession directly expect
 * the caller to hold the lock, while those that take AppState and an id get it through in_session.
 */
#include "review/detection_state.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "analysis/kinds.hpp"
#include "bridge/record.hpp"
#include "review/accesso_sessione.hpp"

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same 32-bit value, as a JSON number; null when not
// finite.
Json json_float32(float value) {
  // JSON has no form for infinity or NaN, hence the null.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // Widening the float directly would expose its rounding: 0.9f would be written as
  // 0.8999999761581421. The shortest text is "0.9", and reading that as a double gives 0.9 in the
  // answer. to_chars writes no terminator, so one is added for strtod.
  const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
  if (error != std::errc()) return nullptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json json_pages(const std::vector<std::uint32_t>& pages) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (std::uint32_t p : pages) out.push_back(p);
  return out;
}

Json serialize_entity(const EntityDto& e) {
  Json out = Json::object();
  out["id"] = json_uuid(e.id);
  out["kind"] = e.kind;
  out["kind_label"] = e.kind_label;
  out["kind_code"] = e.kind_code;
  out["page"] = e.page;
  out["text"] = e.text;
  out["confidence"] = json_float32(e.confidence);
  out["needs_review"] = e.needs_review;
  out["visible"] = e.visible;
  out["reason"] = e.reason;
  out["reason_code"] = e.explanation.reason_code;
  out["reason_parts"] = e.explanation.reason_parts;
  // The key is present even without pieces, with null as its value.
  out["reason_pieces"] = e.explanation.reason_pieces ? Json(*e.explanation.reason_pieces) : Json(nullptr);
  out["accepted"] = e.accepted;
  out["needs_confirmation"] = e.needs_confirmation;
  out["reviewed_by_user"] = e.reviewed_by_user;
  out["normalized_value"] = e.normalized_value;
  Json rects = Json::array();
  for (const PageRect& r : e.rects) rects.push_back(json_rettangolo(r));
  out["rects"] = std::move(rects);
  return out;
}

Json serialize_redaction(const RedactionDto& r) {
  Json out = Json::object();
  out["id"] = json_uuid(r.id);
  out["page"] = r.page;
  // The rectangle's fields are written into this object itself, whereas an entity carries its
  // rectangles as a nested list.
  json_rettangolo_in(out, r.rect);
  out["origin"] = origin_word(r.origin);
  return out;
}

Json serialize_dense_page(const DensePageDto& d) {
  Json out = Json::object();
  out["page"] = d.page;
  out["kind"] = d.kind;
  out["kind_code"] = d.kind_code;
  out["count"] = d.count;
  return out;
}

Json serialize_type_box(const TypeBoxDto& b) {
  Json out = Json::object();
  out["label"] = b.label;
  out["code"] = b.code;
  out["total"] = b.total;
  out["checked"] = b.checked;
  out["enabled"] = b.enabled;
  return out;
}

template <typename T, typename F>
Json list(const std::vector<T>& items, F serialize) {
  Json out = Json::array();
  for (const T& item : items) out.push_back(serialize(item));
  return out;
}

// Copies one finding and adds what the session does not store in this form: the words and codes of
// its kind, the explanation worked out from the reason, and the review decision reduced to
// accepted or not.
EntityDto entity_dto(const Detection& d) {
  return EntityDto{.id = d.id,
                   .kind = d.kind.code(),
                   .kind_label = d.kind.label(),
                   .kind_code = d.kind.kind_code(),
                   .page = d.page,
                   .text = d.text,
                   .confidence = d.confidence,
                   .needs_review = needs_review(d),
                   .visible = d.visible,
                   .reason = d.reason,
                   .explanation = explain_reason(d.reason),
                   .accepted = d.review == ReviewDecision::Accepted,
                   .needs_confirmation = d.needs_confirmation,
                   .reviewed_by_user = d.reviewed_by_user,
                   .normalized_value = d.normalized_value,
                   .rects = d.rects};
}

// Groups the findings by the label of their box. Three findings under one label, one of them
// accepted, give total 3 and checked 1. A label without findings gets no box, and the boxes come
// out sorted by label because the map is ordered.
std::vector<TypeBoxDto> type_boxes_of(const DocumentSession& session) {
  std::map<std::string_view, TypeBoxDto> boxes;
  for (const Detection& d : session.entities) {
    const std::string_view label = type_box_label(d.kind);
    auto [it, added] = boxes.try_emplace(label);
    // The first finding of a label fills in the names; later ones only add to the counts.
    if (added) {
      it->second.label = label;
      it->second.code = type_box_code(d.kind);
    }
    ++it->second.total;
    if (d.review == ReviewDecision::Accepted) ++it->second.checked;
  }
  std::vector<TypeBoxDto> out;
  for (auto& [label, box] : boxes) {
    // Boxes are enabled unless their label is listed as disabled, whatever their counts are. The
    // set holds labels, not codes.
    box.enabled = session.disabled_type_boxes.empty() || !session.disabled_type_boxes.contains(box.label);
    out.push_back(std::move(box));
  }
  return out;
}

// Merges two page lists without duplicates: 5, 2 and 2, 7 give 2, 5, 7. The sort must come before
// unique, which drops only neighbouring equals.
std::vector<std::uint32_t> sorted_union(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

}  // namespace

std::string_view type_box_code(EntityKind kind) {
  // The IbanCh kind answers with the Iban code, so a box holding both kinds has the same code
  // whichever finding comes first.
  if (kind.value() == EntityKindValue::IbanCh) return EntityKind(EntityKindValue::Iban).kind_code();
  return kind.kind_code();
}

// Works out the origin to show, which can differ from the stored one. A link to a finding decides
// first: a RegolaUtente finding means a search everywhere, and any other finding, or one no longer
// in the session, means automatic.
RedactionOrigin redaction_origin(const DocumentSession& session, const Redaction& redaction) {
  if (redaction.detection_id) {
    const auto entity = std::find_if(session.entities.begin(), session.entities.end(),
                                     [&](const Detection& d) { return d.id == *redaction.detection_id; });
    const bool search_term = entity != session.entities.end() && entity->kind.value() == EntityKindValue::RegolaUtente;
    return search_term ? RedactionOrigin::Ovunque : RedactionOrigin::Automatica;
  }
  if (redaction.origin != RedactionOrigin::ManualeTesto && redaction.origin != RedactionOrigin::ManualeArea) {
    return RedactionOrigin::Automatica;
  }
  // Among manual boxes the set of text ids decides, not the stored origin: a box whose id is not
  // in the set is shown as an area.
  const bool from_text = !session.text_redaction_ids.empty() && session.text_redaction_ids.contains(redaction.id);
  return from_text ? RedactionOrigin::ManualeTesto : RedactionOrigin::ManualeArea;
}

std::string_view origin_word(RedactionOrigin origin) {
  switch (origin) {
    case RedactionOrigin::Automatica: return "automatica";
    case RedactionOrigin::Ovunque: return "ovunque";
    case RedactionOrigin::ManualeTesto: return "manuale_testo";
    case RedactionOrigin::ManualeArea: return "manuale_area";
  }
  // Reached only by a value outside the enumerators, as each of the cases above returns.
  return "automatica";
}

// Keeps the session's order. A box linked to a finding costs a search through the findings.
std::vector<RedactionDto> redaction_list(const DocumentSession& session) {
  std::vector<RedactionDto> out;
  out.reserve(session.redactions.size());
  for (const Redaction& r : session.redactions) {
    out.push_back({.id = r.id, .page = r.page, .rect = r.rect, .origin = redaction_origin(session, r)});
  }
  return out;
}

DetectionStateDto detection_state_of(const DocumentSession& session) {
  DetectionStateDto state;
  state.entities.reserve(session.entities.size());
  for (const Detection& d : session.entities) state.entities.push_back(entity_dto(d));
  state.redactions = redaction_list(session);
  state.filled_form_fields = session.filled_form_fields;
  state.pages_not_analyzed = session.pages_not_analyzed;
  state.pages_without_text = session.pages_without_text;
  state.pages_ocr = session.pages_ocr;
  state.pages_ocr_incomplete = session.pages_ocr_incomplete;
  state.pages_drawn_data = session.pages_drawn_data;
  // Two separate lists of the session are shown as one, so a page present in both appears once.
  state.pages_drawn_unread = sorted_union(session.pages_drawn_unread, session.pages_drawn_incomplete);
  state.ner_error = session.ner_error;
  state.pages_dense = count_per_page_and_kind(session.entities);
  state.type_boxes = type_boxes_of(session);
  return state;
}

std::expected<DetectionStateDto, ErroreIpc> build_detection_state(AppState& app, const Uuid& id) {
  // The lambda's return type is written out because in_session takes it as its own and must be
  // able to return an error through it.
  return in_session(
      app, id, [](DocumentSession& s) -> std::expected<DetectionStateDto, ErroreIpc> { return detection_state_of(s); });
}

std::expected<std::vector<RedactionDto>, ErroreIpc> build_redaction_list(AppState& app, const Uuid& id) {
  return in_session(app, id, [](DocumentSession& s) -> std::expected<std::vector<RedactionDto>, ErroreIpc> {
    return redaction_list(s);
  });
}

std::expected<SessionReviewFlags, ErroreIpc> session_review_flags(AppState& app, const Uuid& id) {
  // Both flags are read in one section, so they describe the same moment. The second is true for
  // every status except Concluded, a running analysis included.
  return in_session(app, id, [](DocumentSession& s) -> std::expected<SessionReviewFlags, ErroreIpc> {
    return SessionReviewFlags{.privacy_massima = s.privacy_massima,
                              .analysis_not_concluded = s.detection_status != DetectionStatus::Concluded};
  });
}

Json serialize_redactions(const std::vector<RedactionDto>& redactions) { return list(redactions, serialize_redaction); }

Json serialize_detection_state(const DetectionStateDto& s) {
  Json out = Json::object();
  out["entities"] = list(s.entities, serialize_entity);
  out["redactions"] = serialize_redactions(s.redactions);
  out["filled_form_fields"] = s.filled_form_fields;
  out["pages_not_analyzed"] = s.pages_not_analyzed;
  out["pages_without_text"] = json_pages(s.pages_without_text);
  out["pages_ocr"] = json_pages(s.pages_ocr);
  out["pages_ocr_incomplete"] = json_pages(s.pages_ocr_incomplete);
  out["pages_drawn_data"] = json_pages(s.pages_drawn_data);
  out["pages_drawn_unread"] = json_pages(s.pages_drawn_unread);
  // The key is present in either case: null without an error, "caricamento" for that phase and
  // "lettura" for any other.
  if (!s.ner_error) {
    out["ner_error"] = nullptr;
  } else {
    out["ner_error"] = *s.ner_error == NerPhase::Caricamento ? "caricamento" : "lettura";
  }
  out["pages_dense"] = list(s.pages_dense, serialize_dense_page);
  out["type_boxes"] = list(s.type_boxes, serialize_type_box);
  return out;
}

}  // namespace quarvelo
