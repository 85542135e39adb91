/*
 * Maps each kind of datum to its review box and batch check box, and keeps automatic redactions in
 * step with the decision on each entity. review_entity replaces an entity's automatic redactions
 * as a whole, and set_type_box_enabled runs it for every entity whose kind carries the box's
 * label. EntityReview holds references, so passing it by value still changes the session's own
 * lists. Redactions of another origin, or without a detection id, stay in place.
 */
#include "analysis/kinds.hpp"

#include <algorithm>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

std::string_view type_box_label(EntityKind kind) {
  if (kind.value() == EntityKindValue::IbanCh) return EntityKind(EntityKindValue::Iban).label();
  return kind.label();
}

std::optional<std::string_view> check_box_code(EntityKind kind) {
  switch (kind.value()) {
    case EntityKindValue::IbanCh: return EntityKind(EntityKindValue::Iban).code();
    case EntityKindValue::RegolaUtente: return std::nullopt;
    default: return kind.code();
  }
}

Redaction entity_redaction(const Detection& entity, const PageRect& rect) {
  const bool search_term = entity.kind.value() == EntityKindValue::RegolaUtente;
  return Redaction{.id = random_uuid_v4(),
                   .page = entity.page,
                   .rect = rect,
                   .origin = search_term ? RedactionOrigin::Ovunque : RedactionOrigin::Automatica,
                   .detection_id = entity.id};
}

bool is_entity_redaction(const Redaction& redaction) {
  const bool automatic =
      redaction.origin == RedactionOrigin::Automatica || redaction.origin == RedactionOrigin::Ovunque;
  return automatic && redaction.detection_id.has_value();
}

bool review_entity(EntityReview session, const Uuid& id, bool accept) {
  auto entity =
      std::find_if(session.entities.begin(), session.entities.end(), [&](const Detection& d) { return d.id == id; });
  if (entity == session.entities.end()) return false;
  std::vector<Redaction> made;
  if (accept) {
    entity->review = ReviewDecision::Accepted;
    for (const PageRect& r : entity->rects) made.push_back(entity_redaction(*entity, r));
  } else {
    entity->review = ReviewDecision::Rejected;
  }
  // The old redactions go before the new ones are inserted: the new ones carry the same id and
  // would be erased too. An entity with two rectangles, accepted twice, still has two redactions.
  std::erase_if(session.redactions,
                [&](const Redaction& r) { return is_entity_redaction(r) && r.detection_id == entity->id; });
  session.redactions.insert(session.redactions.end(), made.begin(), made.end());
  return true;
}

void set_type_box_enabled(EntityReview session, std::string_view label, bool enabled) {
  if (enabled) {
    session.disabled_type_boxes.erase(std::string(label));
  } else {
    // Recorded even when no entity has this label yet, because store_entities reads the set to
    // decide the entities of a later run.
    session.disabled_type_boxes.emplace(label);
  }
  std::vector<Uuid> ids;
  for (const Detection& d : session.entities) {
    if (type_box_label(d.kind) == label) ids.push_back(d.id);
  }
  for (const Uuid& id : ids) review_entity(session, id, enabled);
}

std::vector<DatoPersonale> dati_nomi_file(const std::vector<Detection>& entities,
                                          const std::set<std::string>& codes_off) {
  std::vector<DatoPersonale> data;
  for (const Detection& d : entities) {
    const auto code = check_box_code(d.kind);
    // A kind without a code cannot be switched off through codes_off; only the category and the
    // empty-text checks can still leave it out.
    if (code && codes_off.contains(std::string(*code))) continue;
    const auto category = categoria_nome_file(d.kind);
    if (!category) continue;
    const std::string_view text = trim_white_space(d.text);
    if (text.empty()) continue;
    data.push_back({*category, std::string(text)});
  }
  ordina_dati_personali(data);
  return data;
}

}  // namespace quarvelo
