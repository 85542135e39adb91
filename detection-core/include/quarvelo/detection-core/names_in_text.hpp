#pragma once

// Person names in running text, found without the name model: after titles, labels and role labels,
// as surname and first name, with initials, in lists of publications and in legal citations. Each
// rule proposes name candidates on one line; push_name_detection alone turns them into findings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// The rule that found a name; each has its reason code, text, confidence and doubt flag.
enum class NameReason : std::uint8_t {
  AfterTitle = 0,             // ch_nome_dopo_titolo
  AfterLabel = 1,             // ch_nome_dopo_etichetta
  AfterLabelLowerCase = 2,    // ch_nome_dopo_etichetta_minuscolo
  SurnameCommaFirstName = 3,  // ch_nome_cognome_virgola_nome
  FirstNameInRun = 4,         // ch_nome_di_battesimo
  WithInitial = 5,            // ch_nome_con_iniziale
  AuthorWithInitial = 6,      // ch_nome_autore_iniziale
  CitedAuthor = 7,            // ch_nome_autore_citato
  AfterRole = 8,              // ch_nome_dopo_ruolo
};

// A proposed name on one line: tokens start to end - 1 of the line's tokens.
struct NameCandidate {
  std::size_t start = 0;
  std::size_t end = 0;
  NameReason reason = NameReason::AfterTitle;
  friend bool operator==(const NameCandidate&, const NameCandidate&) = default;
};

// What a reason makes of a finding.
struct NameReasonRow {
  std::string_view code;
  float confidence;
  bool doubt;
  std::string_view text;
};
const NameReasonRow& name_reason_row(NameReason reason);

// Appends the finding of the candidate unless its tokens are covered already by person names of the
// page (or, for a run found by a first name, it starts with an authority).
void push_name_detection(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                         const NameCandidate& candidate, std::vector<Detection>& detections);
// Every token box of tokens start to end - 1 has its centre inside a person-name finding of the page.
bool covered_by_name_detection(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                               std::size_t start, std::size_t end, std::span<const Detection> detections);

// The names of the lines (a page or a block of it), appended to the page's findings.
void detect_names_in_text(std::span<const PageLine> lines, std::vector<Detection>& detections);

// A capitalised word that reads as a street name by its ending (Bahnhofstrasse, Rosenweg, Hauptstr.).
bool has_street_suffix(std::string_view word);
// The token just before the candidate or just after it is a company-form word (AG, Sàrl, Stiftung).
bool is_legal_form_at(std::span<const LineToken> tokens, std::size_t start, std::size_t end);
// The word, without an elided article and in any case, is a known first name, or one of its hyphen
// parts of at least 3 characters is (ANNE-MARIE, d'Anna).
bool is_first_name_any_case(std::string_view word);

}  // namespace quarvelo
