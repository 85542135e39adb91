#pragma once

// Reference numbers that identify a person's affairs: case and file numbers (numero_pratica),
// land-register numbers (numero_fondo), payment references (riferimento_pagamento) and account
// numbers (conto_bancario), found through their check digits, a court's case-number shape, the label
// printed before them or the column header above them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// ---- Tokens, findings and text views ----

// One token of the reference detector's view of a line: one or several line tokens glued together.
struct RefToken {
  std::string text;
  // reference_label_key of the text.
  std::string key;
  // The line the token lies on and the line tokens it covers (first..last).
  std::size_t line = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  // The key with its accents folded, as the labels are compared with it: made once per token.
  std::string folded_key;
  friend bool operator==(const RefToken&, const RefToken&) = default;
};
// The token of `text` on `line` that covers the line tokens first..last, with its keys.
RefToken make_ref_token(std::string text, std::size_t line, std::size_t first, std::size_t last);

// The kinds of reference, in the order of their entity kinds (numero_pratica onwards).
enum class ReferenceKind : std::uint8_t {
  NumeroPratica = 0,
  NumeroFondo = 1,
  RiferimentoPagamento = 2,
  ContoBancario = 3
};
EntityKind entity_kind_of(ReferenceKind kind);

inline constexpr std::string_view REFERENCE_REASON_CODE = "ch_riferimenti";
inline constexpr std::string_view REFERENCE_CHECK_REASON = motivi::RIF_CHECKSUM;
inline constexpr std::string_view REFERENCE_LABEL_REASON = motivi::RIF_ETICHETTA;
inline constexpr std::string_view REFERENCE_CASE_REASON = motivi::RIF_FORMA;
// Appended to the reason of a finding that a shape alone proposes.
inline constexpr std::string_view REFERENCE_DOUBT_SUFFIX = motivi::SUFFISSO_SENZA_ETICHETTA;

// What a rule hands to push_reference.
struct ReferenceFinding {
  std::string_view reason;
  float confidence = 0;
  ReferenceKind kind = ReferenceKind::NumeroPratica;
  bool doubt = false;
};

// The (line, first line token) pairs already reported in one call of the detector.
using EmittedStarts = std::set<std::pair<std::size_t, std::size_t>>;

// The part of a token that can belong to a reference: brackets, quotes and trailing punctuation
// removed, the rest letters, digits, - . / _ and apostrophes between digits (1'234). A view into the
// text.
std::optional<std::string_view> reference_core(std::string_view text);
// The token lower-cased, without enclosing brackets and quotes, an elided l' or d', and trailing ':'
// and '.' (Geschäfts-Nr.: -> geschäfts-nr).
std::string reference_label_key(std::string_view text);
// A short upper-case code that may open a value (LB, C1), not a unit, currency or abbreviation.
bool is_code_prefix(std::string_view text);
// A day-month-year date in digits (12.03.2021, 1/3-1999).
bool is_numeric_date(std::string_view text);
// An enumeration number such as "3." or "12.".
bool is_short_ordinal(std::string_view text);

// ---- Check-digit references ----

struct CheckDigitMatch {
  // Tokens covered from the start position.
  std::size_t count = 0;
  // The check digits are right.
  bool valid = false;
  // The check digits were right for fewer groups, and further groups were read after them.
  bool extended = false;
  friend bool operator==(const CheckDigitMatch&, const CheckDigitMatch&) = default;
};
// A 27-digit QR reference or an RF creditor reference starting at token i. In strict mode only one
// whose check digits are right.
std::optional<CheckDigitMatch> check_digit_reference(std::span<const RefToken> tokens, std::size_t i, bool strict);
// The recursive modulo-10 check of a digit string whose last digit is the check digit.
bool mod10_recursive_ok(std::string_view digits);
// The ISO 11649 check of a complete creditor reference (RFcc...).
bool iso11649_ok(std::string_view text);
// 2 digits, 1 to 6 digits, 1 digit, separated by '-' (80-123456-3).
bool is_postal_account_form(std::string_view text);

// ---- Court case-number forms ----

enum class CaseForm : std::uint8_t { None, Certain, Doubtful };
// The shape of a court or authority case number (5A_123/2021, LB190023-O/U, 12.2021.123,
// ACJC/123/2021, ...), after the token's core is taken.
CaseForm case_number_form(std::string_view text);
// Digits, an upper-case letter, a full stop, and UEB or four digits (123456A.2021, 12B.UEB).
bool is_letter_dot_case(std::string_view text);

// ---- Labels and label values ----

// The value rules of a label.
namespace label_flags {
inline constexpr std::uint16_t NUMBER_LIST = 0x001;
inline constexpr std::uint16_t CASE_WORD = 0x002;
inline constexpr std::uint16_t POSTAL_FORM = 0x004;
inline constexpr std::uint16_t NOT_YEAR = 0x008;
inline constexpr std::uint16_t MIN_FIVE = 0x010;
inline constexpr std::uint16_t SINGLE_NUMBER = 0x020;
inline constexpr std::uint16_t PARLIAMENT_ITEM = 0x040;
inline constexpr std::uint16_t LABEL_IN_SPAN = 0x080;
inline constexpr std::uint16_t UPPER_CASE_ONLY = 0x100;
inline constexpr std::uint16_t NOT_ENUMERATION = 0x200;
}  // namespace label_flags

struct ReferenceLabel {
  // Lower case; several words separated by single blanks, matched against consecutive tokens.
  std::string_view text;
  ReferenceKind kind = ReferenceKind::NumeroPratica;
  std::uint16_t flags = 0;
};
extern const std::span<const ReferenceLabel> REFERENCE_LABELS;

struct LabelMatch {
  std::size_t length = 0;
  std::optional<ReferenceKind> kind;
  std::uint16_t flags = 0;
  friend bool operator==(const LabelMatch&, const LabelMatch&) = default;
};
// The longest label that begins at token s.
LabelMatch find_reference_label(std::span<const RefToken> tokens, std::size_t s);
// A token that may stand between a label of the kind and its value (Nr., N°, a colon, ...).
bool is_label_filler(ReferenceKind kind, std::string_view key);
// The number of tokens of the value at the start of `tokens`, when it satisfies the label's rules.
std::optional<std::size_t> value_after_label(std::span<const RefToken> tokens, std::uint16_t flags);

// ---- The detector ----

// Whether line token (a_word, a_token) ends its word and line token (b_word, b_token) starts the next
// one, with no white space between the texts and a gap between -0.5 and factor times the larger
// word height.
bool tokens_touch(std::span<const PageWord* const> words, std::size_t a_word, std::size_t a_token, std::size_t b_word,
                  std::size_t b_token, double factor);

// Appends the reference numbers of the lines to `detections`; reads the birth dates already there.
void detect_references(std::span<const PageLine> lines, std::vector<Detection>& detections);

// A currency word before or after a number makes it an amount.
bool is_currency_word(std::string_view key);

// The lines that share line r's row (r included), in index order.
std::vector<std::size_t> lines_on_row(std::span<const PageLine> lines, std::size_t r);

}  // namespace quarvelo
