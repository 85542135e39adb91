#pragma once

// What the session attaches to the kinds of personal data: the type box a kind is reviewed in and the
// check box of a batch selection that switches it off. And the review operations on a document's
// entities: switching a type box, accepting or rejecting one entity; and the personal data of a
// document that output file names must not show.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/redaction.hpp"
#include "sessions/dato_personale.hpp"

namespace quarvelo {

// The type box of a kind; the two IBAN kinds share "IBAN".
std::string_view type_box_label(EntityKind kind);
// The code of the kind's check box in a batch selection ("iban" for both IBAN kinds); the user's own
// search terms have none.
std::optional<std::string_view> check_box_code(EntityKind kind);
// An automatic redaction of an entity's rectangle: "ovunque" for a search-term entity, "automatica"
// otherwise; it carries the entity's id.
Redaction entity_redaction(const Detection& entity, const PageRect& rect);
// True for the automatic redactions made for an entity (the review of that entity replaces them).
bool is_entity_redaction(const Redaction& redaction);

// The parts of a session that the review of entities changes.
struct EntityReview {
  std::vector<Detection>& entities;
  std::vector<Redaction>& redactions;
  std::set<std::string>& disabled_type_boxes;
};

// Accepts (with one new automatic redaction per rectangle, at the end) or rejects one entity; its
// earlier automatic redactions go. False when no entity has the id.
bool review_entity(EntityReview session, const Uuid& id, bool accept);
// Switches a type box and accepts or rejects every entity in it.
void set_type_box_enabled(EntityReview session, std::string_view label, bool enabled);
// The personal data of the entities whose check box is not switched off, by category and text,
// without repeats: what output file names must not show.
std::vector<DatoPersonale> dati_nomi_file(const std::vector<Detection>& entities,
                                          const std::set<std::string>& codes_off);

}  // namespace quarvelo
