#pragma once

// What the session attaches to the kinds of personal data: the type box a kind is reviewed in, the
// check box of a batch selection that switches it off, and the category under which its values are
// anonymised in output file names. And the review operations on a document's entities: switching a
// type box, accepting or rejecting one entity, applying a batch selection.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/redaction.hpp"

namespace quarvelo {

// The type box of a kind; the two IBAN kinds share "IBAN".
std::string_view type_box_label(EntityKind kind);
// The code of the kind's check box in a batch selection ("iban" for both IBAN kinds); the user's own
// search terms have none.
std::optional<std::string_view> check_box_code(EntityKind kind);
// The category of the kind's values in output file names (0 person name ... 10 any other datum);
// postcodes and QR codes give none.
std::optional<std::uint8_t> file_name_category(EntityKind kind);

// The extra check box that keeps output file names as they are.
inline constexpr std::string_view CHECK_BOX_FILE_NAMES = "nomi_file";
inline constexpr std::string_view CHECK_BOX_FILE_NAMES_LABEL = "Nomi dei file";

struct CheckBox {
  std::string_view code;
  std::string_view label;
  friend bool operator==(const CheckBox&, const CheckBox&) = default;
};
// The check boxes of a batch selection, in order: one per kind (the IBAN kinds share one, the
// search terms have none), then "nomi_file".
const std::vector<CheckBox>& catalogo_caselle();
// The labels of the check boxes whose codes are given, sorted; unknown codes give nothing.
std::set<std::string> etichette_disattivate(const std::set<std::string>& codes);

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
// Switches off the type boxes of a selection's switched-off check boxes.
void apply_disabled_check_boxes(EntityReview session, const std::set<std::string>& caselle_disattivate);

// (category, text) pairs of the entities whose check box is not switched off, sorted by category and
// text, without repeats: the personal data to keep out of output file names.
using FileNameData = std::vector<std::pair<std::uint8_t, std::string>>;
FileNameData dati_nomi_file(const std::vector<Detection>& entities, const std::set<std::string>& codes_off);

}  // namespace quarvelo
