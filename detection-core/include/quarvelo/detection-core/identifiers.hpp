#pragma once

// The structured identifiers of a page: e-mail addresses, Swiss and foreign IBANs, AVS numbers, UID
// numbers, EGRIDs, payment cards, Swiss vehicle plates, Swiss phone numbers and Swiss postal codes.
// classify_identifier decides what one candidate text is; detect_identifiers builds the candidates
// from the words of a page (inside words, glued words, line texts and geometric pieces) and gives
// each finding boxes that cover the datum and leave its label unpainted.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// A classified identifier.
struct IdentifierMatch {
  // The normalised value, stored as the finding's normalized value.
  std::string value;
  // What proved it (a fixed Italian sentence) and the stable code of that rule.
  std::string_view reason;
  std::string_view reason_code;
  float confidence = 0;
  EntityKind kind = EntityKindValue::Email;
  friend bool operator==(const IdentifierMatch&, const IdentifierMatch&) = default;
};

// The first of the identifier tests (e-mail, QR-IBAN, Swiss IBAN, foreign IBAN, AVS, old AVS, UID,
// EGRID, payment card, special plate, plate, phone, postal code) that the whole text passes. The
// caller has trimmed edge punctuation.
std::optional<IdentifierMatch> classify_identifier(std::string_view text);

// A white-space separated part of a text, as byte offsets (end exclusive).
struct PartRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const PartRange&, const PartRange&) = default;
};
std::vector<PartRange> part_ranges(std::string_view text);

// The text without , ; : ! ? ( ) [ ] { } " ' . ‘ ’ “ ” at either end, as many as there are.
std::string_view trim_identifier_edges(std::string_view text);

// A classified identifier and whether a label before it (an AHV label, a telephone label) made it.
struct ContextMatch {
  IdentifierMatch match;
  bool from_label = false;
  friend bool operator==(const ContextMatch&, const ContextMatch&) = default;
};

// classify_identifier on the candidate, widened by two rules that read the parts before it: an old
// 11-digit AVS number in spaces or as one block after an AHV/AVS label at most four parts before,
// and a Swiss number written "41 ..." without its plus sign right after a telephone label.
// `text` is the word or line text the candidate was cut from, `parts` its parts and `i` the index
// of the candidate's first part.
std::optional<ContextMatch> classify_with_context(std::string_view text, std::span<const PartRange> parts,
                                                  std::size_t i, std::string_view candidate);
// The part k places before part i is an AHV/AVS label (AHV-Nr., AVS:, Ahv-Nummer).
bool has_avs_label_before(std::string_view text, std::span<const PartRange> parts, std::size_t i, std::size_t k);

// The identifiers of one page, from its words: a fresh list, in pass order.
std::vector<Detection> detect_identifiers(const std::vector<PageWord>& words);

// Whether an earlier finding stays when a line-text candidate is added: no when the candidate
// covers the same value with more boxes, or is a longer e-mail address over the same boxes.
bool keep_existing_detection(const Detection& existing, const Detection& candidate);

// The box of parts first..last of a word: the whole word's painted box when the range covers every
// part, the union of the part boxes when the word has one per part, else the word's rect.
PageRect token_range_box(const PageWord& word, std::size_t first, std::size_t last);

// Whether part `index` of a word is a label or filler beside a value (IBAN, Tel., N°, a colon, a
// leading stop word); an index past the parts counts as one.
bool is_value_label_token(std::string_view text, std::span<const PartRange> parts, std::size_t index, bool trailing);

}  // namespace quarvelo
