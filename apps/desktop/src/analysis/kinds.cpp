#include "analysis/kinds.hpp"

#include <algorithm>
#include <array>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr std::uint8_t NO_CATEGORY = 0xFF;

// By kind, in kind order: 0 person name, 1 social-security number, 2 bank account, 3 company number,
// 4 telephone, 5 e-mail, 6 date of birth, 7 vehicle plate, 8 postal address, 9 company name, 10 any
// other datum. A term the user asked to redact is a datum like any other: it must not survive in an
// output file name either.
constexpr std::array<std::uint8_t, ENTITY_KIND_COUNT> FILE_NAME_CATEGORIES{
    5, 4, 2, 2, 1, 3, 7, NO_CATEGORY, 10, 0, 10, 10, 10, 10, 6, 8, 10, 10, 10, 2, 9, NO_CATEGORY, 10,
};

std::vector<CheckBox> build_catalogue() {
  std::vector<CheckBox> boxes;
  for (int i = 0; i < ENTITY_KIND_COUNT; ++i) {
    const EntityKind kind{static_cast<EntityKindValue>(i)};
    const auto code = check_box_code(kind);
    if (!code) continue;
    const bool present = std::any_of(boxes.begin(), boxes.end(), [&](const CheckBox& b) { return b.code == *code; });
    if (!present) boxes.push_back({*code, type_box_label(kind)});
  }
  boxes.push_back({CHECK_BOX_FILE_NAMES, CHECK_BOX_FILE_NAMES_LABEL});
  return boxes;
}

}  // namespace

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

std::optional<std::uint8_t> file_name_category(EntityKind kind) {
  const std::uint8_t category = FILE_NAME_CATEGORIES[static_cast<std::size_t>(kind.value())];
  if (category == NO_CATEGORY) return std::nullopt;
  return category;
}

const std::vector<CheckBox>& catalogo_caselle() {
  static const std::vector<CheckBox> catalogue = build_catalogue();
  return catalogue;
}

std::set<std::string> etichette_disattivate(const std::set<std::string>& codes) {
  std::set<std::string> labels;
  for (const CheckBox& box : catalogo_caselle()) {
    if (codes.contains(std::string(box.code))) labels.emplace(box.label);
  }
  return labels;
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
  std::erase_if(session.redactions,
                [&](const Redaction& r) { return is_entity_redaction(r) && r.detection_id == entity->id; });
  session.redactions.insert(session.redactions.end(), made.begin(), made.end());
  return true;
}

void set_type_box_enabled(EntityReview session, std::string_view label, bool enabled) {
  if (enabled) {
    session.disabled_type_boxes.erase(std::string(label));
  } else {
    session.disabled_type_boxes.emplace(label);
  }
  std::vector<Uuid> ids;
  for (const Detection& d : session.entities) {
    if (type_box_label(d.kind) == label) ids.push_back(d.id);
  }
  for (const Uuid& id : ids) review_entity(session, id, enabled);
}

void apply_disabled_check_boxes(EntityReview session, const std::set<std::string>& caselle_disattivate) {
  for (const std::string& label : etichette_disattivate(caselle_disattivate)) {
    set_type_box_enabled(session, label, false);
  }
}

FileNameData dati_nomi_file(const std::vector<Detection>& entities, const std::set<std::string>& codes_off) {
  FileNameData pairs;
  for (const Detection& d : entities) {
    const auto code = check_box_code(d.kind);
    if (code && codes_off.contains(std::string(*code))) continue;
    const auto category = file_name_category(d.kind);
    if (!category) continue;
    const std::string_view text = trim_white_space(d.text);
    if (text.empty()) continue;
    pairs.emplace_back(*category, std::string(text));
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

}  // namespace quarvelo
