/*
 * Turns filled-in form fields into findings by judging the field's name, not its value. The name
 * is lowered and folded to plain a-to-z letters, kept both joined and as separate runs, and
 * compared with the word lists to decide between person, address and nothing. For a declared
 * field, the trimmed value becomes the finding's text and the word's box its place.
 */
#include "quarvelo/detection-core/form_fields.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr std::string_view REASON_PERSON = FORM_FIELD_PERSON_REASON;
constexpr std::string_view REASON_ADDRESS = motivi::MODULO_RECAPITO;

// Parts of names that declare a person or an address, wherever they stand in the joined letters
// ("Vor-Name", "NOME_1", "Wohnort"), and whole runs that do so only on their own ("Nom de famille",
// "PLZ/Ort") because inside longer words they mean something else ("Nomina", "Plzort").
constexpr std::array<std::string_view, 4> PERSON_PARTS{"name", "nome", "cognom", "prenom"};
constexpr std::array<std::string_view, 1> PERSON_RUNS{"nom"};
// Shortened stems cover several endings: "indirizz" fits "indirizzo" and "indirizzi", and
// "localit" fits "località" after folding.
constexpr std::array<std::string_view, 12> ADDRESS_PARTS{"adress",    "indirizz", "strasse", "wohnort",
                                                         "ortschaft", "domizil",  "domicil", "localit",
                                                         "citta",     "city",     "ville",   "postleitzahl"};
constexpr std::array<std::string_view, 9> ADDRESS_RUNS{"luogo", "via", "rue", "str", "plz", "npa", "ort", "cap", "zip"};

// The a-to-z spelling of a lower-case letter of the field name, or nothing for a separator.
std::optional<std::string_view> folded_letter(char32_t c) {
  // U+00DF to U+00FF; an empty entry is a separator (æ, ð, ÷, ø, ý, þ, ÿ).
  static constexpr std::array<std::string_view, 0x100 - 0xDF> LATIN1_FOLDS{
      "ss", "a", "a", "a", "a", "a", "a", "", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "",   "n", "o", "o", "o", "o", "o", "", "",  "u", "u", "u", "u", "",  "",  "",
  };
  static constexpr std::string_view ASCII_LETTERS = "abcdefghijklmnopqrstuvwxyz";
  // The returned views point into static data, so they stay valid after the call.
  if (c >= U'a' && c <= U'z') return ASCII_LETTERS.substr(c - U'a', 1);
  // The table starts at U+00DF: "ü" is U+00FC, entry 29, which gives "u". "Straße" becomes
  // "strasse" and so meets the address list.
  if (c >= 0xDF && c <= 0xFF && !LATIN1_FOLDS[c - 0xDF].empty()) return LATIN1_FOLDS[c - 0xDF];
  return std::nullopt;
}

template <std::size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& parts) {
  return std::ranges::any_of(parts, [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

template <std::size_t N>
bool has_run(const std::vector<std::string>& runs, const std::array<std::string_view, N>& words) {
  return std::ranges::any_of(runs,
                             [&](const std::string& run) { return std::ranges::find(words, run) != words.end(); });
}

enum class DeclaredKind { None, Person, Address };

// Person is tested first, so a field name that fits both kinds, such as "name_city", counts as a
// person. "PLZ/Ort" fits no part in "plzort" but is an address through its runs "plz" and "ort".
DeclaredKind declared_kind(const FieldNameLetters& letters) {
  if (letters.joined.empty()) return DeclaredKind::None;
  if (contains_any(letters.joined, PERSON_PARTS) || has_run(letters.runs, PERSON_RUNS)) return DeclaredKind::Person;
  if (contains_any(letters.joined, ADDRESS_PARTS) || has_run(letters.runs, ADDRESS_RUNS)) return DeclaredKind::Address;
  return DeclaredKind::None;
}

// Requires a word with a field name, which detect_form_fields checks before the call.
std::optional<Detection> form_field_finding(const PageWord& word) {
  const DeclaredKind kind = declared_kind(field_name_letters(*word.field_name));
  if (kind == DeclaredKind::None) return std::nullopt;
  const std::string_view value = trim_white_space(word.text);
  // An unfilled field, or one holding only white space, gives no finding.
  if (value.empty()) return std::nullopt;
  const bool visible = word.visible != 0;
  std::string reason(kind == DeclaredKind::Person ? REASON_PERSON : REASON_ADDRESS);
  // An invisible value is still reported; the addition to the reason tells it apart.
  if (!visible) reason += REASON_INVISIBLE;
  return new_detection(kind == DeclaredKind::Person ? EntityKindValue::NomePersona : EntityKindValue::Indirizzo,
                       word.page, {word.rect}, std::string(value), std::string(value), FORM_FIELD_CONFIDENCE,
                       ReasonCode(FORM_FIELD_REASON_CODE), std::move(reason), visible);
}

}  // namespace

// "PLZ/Ort" gives joined "plzort" and the runs "plz" and "ort". Digits and punctuation separate
// runs but leave no trace in joined.
FieldNameLetters field_name_letters(std::string_view name) {
  FieldNameLetters letters;
  const std::string lower = to_lower_full(name);
  bool in_run = false;
  for (std::size_t pos = 0; pos < lower.size();) {
    // next_char moves pos forward; the loop has no other step.
    const auto folded = folded_letter(next_char(lower, pos));
    if (!folded) {
      in_run = false;
      continue;
    }
    // A run is opened at its first letter, not at a separator, so leading, trailing or doubled
    // separators leave no empty runs.
    if (!in_run) letters.runs.emplace_back();
    in_run = true;
    letters.joined += *folded;
    letters.runs.back() += *folded;
  }
  return letters;
}

// Findings keep the order of the words, at most one for each word.
std::vector<Detection> detect_form_fields(const std::vector<PageWord>& words) {
  std::vector<Detection> findings;
  for (const PageWord& word : words) {
    if (!word.field_name) continue;
    if (auto finding = form_field_finding(word)) findings.push_back(std::move(*finding));
  }
  return findings;
}

}  // namespace quarvelo
