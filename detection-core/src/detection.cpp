/*
 * Gives entity kinds their codes and labels from one table, and builds the detections that carry
 * them. new_detection sets the starting state of a finding, and replace_detection_rects goes
 * through it again when the boxes change. Two small checks stand beside them: the overlap of two
 * rectangles and the permitted resolution.
 */
#include "quarvelo/detection-core/detection.hpp"

#include <fmt/format.h>
#include <array>

namespace quarvelo {
namespace {

struct KindNames {
  std::string_view code;
  std::string_view kind_code;
  std::string_view label;
};

// The rows must stand in the order of the EntityKindValue enumerators: names_of uses the enum
// value as index, and from_code casts the row index back. A missing row would still compile and
// leave empty names at the end.
constexpr std::array<KindNames, ENTITY_KIND_COUNT> KIND_NAMES{{
    {"email", "email", "Indirizzo email"},
    {"telefono", "telefono", "Telefono svizzero"},
    {"iban", "iban", "IBAN"},
    {"iban_ch", "iban_ch", "IBAN svizzero"},
    {"avs", "avs", "Numero AVS"},
    {"uid", "uid", "Numero UID d'impresa"},
    {"targa_ch", "targa_ch", "Targa svizzera"},
    {"npa_ch", "npa_ch", "NPA (codice postale)"},
    {"egrid", "egrid", "EGRID (identificativo fondo)"},
    {"nome_persona", "nome_persona", "Nome di persona"},
    {"carta_credito", "carta_credito", "Carta di credito"},
    {"url", "url", "Indirizzo web"},
    {"ipv4", "ipv4", "Indirizzo IPv4"},
    {"ipv6", "ipv6", "Indirizzo IPv6"},
    {"data_nascita", "data_nascita", "Data di nascita"},
    {"indirizzo", "indirizzo", "Indirizzo postale"},
    {"numero_pratica", "numero_pratica", "Numero di pratica o riferimento"},
    {"numero_fondo", "numero_fondo", "Numero di fondo (particella)"},
    {"riferimento_pagamento", "riferimento_pagamento", "Riferimento di pagamento"},
    {"conto_bancario", "conto_bancario", "Numero di conto"},
    {"nome_azienda", "nome_azienda", "Nome di azienda"},
    {"codice_qr", "codice_qr", "Codice QR"},
    {"regola_utente", "cercato_da_te", "Cercato da te"},
}};

const KindNames& names_of(EntityKindValue v) { return KIND_NAMES[static_cast<std::size_t>(v)]; }

}  // namespace

std::string_view EntityKind::code() const { return names_of(value_).code; }
std::string_view EntityKind::kind_code() const { return names_of(value_).kind_code; }
std::string_view EntityKind::label() const { return names_of(value_).label; }

// Only the first column is searched, so regola_utente is found but its kind code cercato_da_te
// gives no value.
std::optional<EntityKind> EntityKind::from_code(std::string_view code) {
  for (std::size_t i = 0; i < KIND_NAMES.size(); ++i) {
    if (KIND_NAMES[i].code == code) return EntityKind(static_cast<EntityKindValue>(i));
  }
  return std::nullopt;
}

// Boxes spanning 0..10 by 0..10 and 8..20 by 5..15 share 2 by 5, so 10. Both sides are tested
// before multiplying, as two negative sides would give a positive area.
double intersection_area(const PageRect& a, const PageRect& b) {
  const double w = nan_min(a.x1, b.x1) - nan_max(a.x0, b.x0);
  const double h = nan_min(a.y1, b.y1) - nan_max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

Detection new_detection(EntityKind kind, PageIndex page, std::vector<PageRect> rects, std::string text,
                        std::string normalized_value, float confidence, ReasonCode reason_code, std::string reason,
                        bool visible) {
  Detection d{.rects = std::move(rects),
              .text = std::move(text),
              .normalized_value = std::move(normalized_value),
              .reason = std::move(reason),
              .reason_code = std::move(reason_code),
              .id = random_uuid_v4(),
              .page = page,
              .confidence = confidence,
              .visible = visible,
              .needs_confirmation = false,
              .reviewed_by_user = false,
              .review = ReviewDecision::Undecided,
              .kind = kind};
  return d;
}

// The rebuilt finding has a new id and an undecided review; only needs_confirmation is carried
// over by hand, because new_detection clears it. The texts are moved out of the old entry, which
// is then overwritten in place, so its index stays the same. An index past the end changes
// nothing.
void replace_detection_rects(std::vector<Detection>& detections, std::size_t index, std::vector<PageRect> rects) {
  if (index >= detections.size()) return;
  Detection& old = detections[index];
  Detection rebuilt =
      new_detection(old.kind, old.page, std::move(rects), std::move(old.text), std::move(old.normalized_value),
                    old.confidence, std::move(old.reason_code), std::move(old.reason), old.visible);
  rebuilt.needs_confirmation = old.needs_confirmation;
  old = std::move(rebuilt);
}

std::string InvalidDpi::message() const {
  return fmt::format("risoluzione non valida: {} dpi (ammesso {}-{})", dpi, MIN_DPI, MAX_DPI);
}

std::optional<InvalidDpi> check_dpi(std::uint32_t dpi) {
  if (dpi < InvalidDpi::MIN_DPI || dpi > InvalidDpi::MAX_DPI) return InvalidDpi{dpi};
  return std::nullopt;
}

}  // namespace quarvelo
