/*
 * Turns a name candidate, a token range whose end is exclusive plus a reason, into a NomePersona
 * detection, and tells whether a token range already lies under such detections. A candidate that
 * overlaps a name already in the list is dropped, so of two overlapping candidates the one pushed
 * first stays. Confidence, code, wording and the doubt flag come from one table that the reason
 * indexes.
 */
#include <array>
#include <string>

#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/form_fields.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// One row per reason, in the order of NameReason.
constexpr std::array<NameReasonRow, 9> NAME_REASONS{{
    {"ch_nome_dopo_titolo", 0.75f, false, motivi::NOME_TITOLO},
    {"ch_nome_dopo_etichetta", 0.75f, false, FORM_FIELD_PERSON_REASON},
    {"ch_nome_dopo_etichetta_minuscolo", 0.5f, true, FORM_FIELD_PERSON_REASON},
    {"ch_nome_cognome_virgola_nome", 0.6f, false, motivi::NOME_COGNOME_VIRGOLA},
    {"ch_nome_di_battesimo", 0.5f, true, motivi::NOME_BATTESIMO},
    {"ch_nome_con_iniziale", 0.45f, true, motivi::NOME_INIZIALE},
    {"ch_nome_autore_iniziale", 0.4f, true, motivi::NOME_AUTORE},
    {"ch_nome_autore_citato", 0.4f, true, motivi::NOME_CITAZIONE},
    {"ch_nome_dopo_ruolo", 0.6f, true, motivi::NOME_RUOLO},
}};

// The first word's page stands for the whole line; a line without words counts as page 0.
PageIndex page_of(LineWords words) { return words.empty() ? 0 : words.front()->page; }

bool inside(double x, double y, const PageRect& r) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

}  // namespace

// The enum value is itself the row index, so a value inserted into NameReason needs its row at the
// same position.
const NameReasonRow& name_reason_row(NameReason reason) { return NAME_REASONS[static_cast<std::size_t>(reason)]; }

void push_name_detection(LineWords words, LineTokens tokens, const NameCandidate& candidate,
                         std::vector<Detection>& detections) {
  std::optional<TokenSpan> span = span_from_tokens(words, tokens, candidate.start, candidate.end);
  if (!span) return;
  const PageIndex page = page_of(words);
  const std::vector<TokenBox> boxes = token_boxes(words, tokens, candidate.start, candidate.end);
  if (overlaps_kind_on_page(boxes, EntityKindValue::NomePersona, page, detections)) return;
  const NameReasonRow& row = name_reason_row(candidate.reason);
  // "Gemeinde Muster" names a municipality, not a person.
  if (candidate.reason == NameReason::FirstNameInRun && has_authority_word(span->text, 1)) return;
  std::string reason(row.text);
  if (!span->visible) reason += REASON_INVISIBLE;
  // Copied here because the call below moves span->text away while both fields need the same
  // string.
  std::string value = span->text;
  Detection d =
      new_detection(EntityKindValue::NomePersona, page, std::move(span->rects), std::move(span->text), std::move(value),
                    row.confidence, std::string(row.code), std::move(reason), span->visible);
  d.needs_confirmation = row.doubt;
  detections.push_back(std::move(d));
}

// True when the centre of each box lies in a rectangle of some name detection on the same page;
// different boxes may be covered by different detections. A range without boxes is not covered.
bool covered_by_name_detection(LineWords words, LineTokens tokens, std::size_t start, std::size_t end,
                               std::span<const Detection> detections) {
  const std::vector<TokenBox> boxes = token_boxes(words, tokens, start, end);
  if (boxes.empty() || detections.empty()) return false;
  const PageIndex page = page_of(words);
  for (const TokenBox& box : boxes) {
    // A box from x 10 to 30 has its centre at 20, so a rectangle ending at x 21 still covers it,
    // while one ending at 19 does not.
    const double cx = (box.rect.x0 + box.rect.x1) / 2, cy = (box.rect.y0 + box.rect.y1) / 2;
    bool covered = false;
    for (const Detection& d : detections) {
      if (d.kind != EntityKindValue::NomePersona || d.page != page) continue;
      for (const PageRect& r : d.rects) covered = covered || inside(cx, cy, r);
      if (covered) break;
    }
    if (!covered) return false;
  }
  return true;
}

}  // namespace quarvelo
