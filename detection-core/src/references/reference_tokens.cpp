#include "quarvelo/detection-core/references.hpp"

#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// What may stand before a reference and after it without belonging to it (with the underscore and
// the dash that OCR reads out of a table's rule before a cell's value).
constexpr std::u32string_view CORE_OPENINGS = U"([\u00AB\u201C\u2018#\"'_\u2014";
constexpr std::u32string_view CORE_CLOSINGS = U")]\u00BB\u201D\u2019,;:.\"'";
// Brackets and quotes around a label token: also the opening single and low quotes, which OCR also
// reads out of a speck before a word (‘Numéro d'assuré); the apostrophes stay, l'incarto needs them.
constexpr std::u32string_view KEY_EDGES = U":;,()[]\u00AB\u00BB\u201C\u201D\"\u2018\u201A\u201E\u2039\u203A";

bool is_core_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || is_ascii_digit(c) || c == U'-' || c == U'.' ||
         c == U'/' || c == U'_';
}

constexpr std::array<std::string_view, 8> TWO_LETTER_NON_CODES{"FR", "NR", "NO", "QR", "MM", "CM", "KM", "KG"};
constexpr std::array<std::string_view, 14> THREE_LETTER_NON_CODES{"CHF", "EUR", "USD", "SFR", "ART", "ABS", "AHV",
                                                                  "AVS", "UID", "TEL", "FAX", "PDF", "ISO", "SMS"};

// Nr.2087, n°.3653: the word that announces a number, glued to it; a further stop there is a speck a
// scan read (n..630).
constexpr std::array<std::string_view, 7> GLUED_NUMBER_WORDS{"nr.",     "no.",     "n\u00B0.", "n\u00BA.",
                                                             "n\u00B0", "n\u00BA", "n."};

std::string_view without_glued_number_word(std::string_view rest) {
  for (std::string_view word : GLUED_NUMBER_WORDS) {
    if (rest.size() <= word.size() || to_lower_full(rest.substr(0, word.size())) != word) continue;
    std::string_view number = rest.substr(word.size());
    while (word.ends_with('.') && number.starts_with('.')) number.remove_prefix(1);
    if (!number.empty() && is_ascii_digit(static_cast<unsigned char>(number.front()))) return number;
  }
  return rest;
}

bool digits_in_range(std::string_view text, std::size_t min_len, std::size_t max_len, unsigned lo, unsigned hi) {
  if (text.size() < min_len || text.size() > max_len) return false;
  const std::optional<std::uint32_t> v = parse_ascii_digits(text, hi);
  return v && *v >= lo;
}

}  // namespace

EntityKind entity_kind_of(ReferenceKind kind) {
  return static_cast<EntityKindValue>(static_cast<int>(EntityKindValue::NumeroPratica) + static_cast<int>(kind));
}

std::optional<std::string_view> reference_core(std::string_view text) {
  // Openings are trimmed at the start only, closings at the end only.
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!in_char_set(next_char(text, next), CORE_OPENINGS)) break;
    begin = next;
  }
  std::string_view rest = without_glued_number_word(text.substr(begin));
  while (!rest.empty() && in_char_set(last_char(rest), CORE_CLOSINGS)) rest = drop_last_char(rest);
  if (rest.empty()) return std::nullopt;
  char32_t before = 0;
  bool first = true;
  for (std::size_t pos = 0; pos < rest.size(); first = false) {
    const char32_t c = next_char(rest, pos);
    if (is_core_char(c)) {
      before = c;
      continue;
    }
    // A thousands separator (1'234) is the only other character a core may hold, and a colon a scan
    // read for a stop between the groups of a dotted number (35:165.673).
    std::size_t after = pos;
    const bool between_digits =
        !first && is_ascii_digit(before) && after < rest.size() && is_ascii_digit(next_char(rest, after));
    const bool stop_read_as_colon = c == U':' && rest.find('.') != std::string_view::npos;
    if (!(is_apostrophe_char(c) || stop_read_as_colon) || !between_digits) return std::nullopt;
    before = c;
  }
  return rest;
}

std::string reference_label_key(std::string_view text) {
  // The typographic apostrophe compares as the straight one.
  std::string lower;
  const std::string folded = to_lower_full(text);
  for (std::size_t pos = 0; pos < folded.size();) {
    const char32_t c = next_char(folded, pos);
    append_utf8(lower, c == U'\u2019' ? U'\'' : c);
  }
  std::string_view key = trim_chars(lower, [](char32_t c) { return in_char_set(c, KEY_EDGES); });
  // No label begins with a full stop: one there is a speck a scan read (.Numero d'assicurato).
  while (key.starts_with('.')) key.remove_prefix(1);
  if (key.starts_with("l'") || key.starts_with("d'")) {
    const std::string_view after = key.substr(2);
    if (char_count(after) >= 4 && is_letter(first_char(after))) key = after;
  }
  return std::string(trim_end_ascii(key, ":."));
}

RefToken make_ref_token(std::string text, std::size_t line, std::size_t first, std::size_t last) {
  std::string key = reference_label_key(text);
  std::string folded_key = lower_fold_accents(key);
  return RefToken{std::move(text), std::move(key), line, first, last, std::move(folded_key)};
}

bool is_code_prefix(std::string_view text) {
  std::size_t letters = 0;
  while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
  if (letters < 1 || letters > 3) return false;
  const std::string_view rest = text.substr(letters);
  if (!rest.empty() && !(rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9')) return false;
  const std::string_view code = text.substr(0, letters);
  if (letters == 2 && in_list(TWO_LETTER_NON_CODES, code)) return false;
  if (letters == 3 && in_list(THREE_LETTER_NON_CODES, code)) return false;
  return true;
}

bool is_numeric_date(std::string_view text) {
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '-' && text[i] != '.' && text[i] != '/') continue;
    if (count == parts.size()) return false;
    parts[count++] = text.substr(start, i - start);
    start = i + 1;
  }
  return count == 3 && digits_in_range(parts[0], 1, 2, 1, 31) && digits_in_range(parts[1], 1, 2, 1, 12) &&
         digits_in_range(parts[2], 4, 4, 1000, 2999);
}

bool is_short_ordinal(std::string_view text) {
  if (text.empty() || text.size() > 3 || !text.ends_with('.')) return false;
  const std::string_view number = trim_end_ascii(text, ".");
  return !number.empty() && number.size() <= 2 &&
         std::ranges::all_of(number, [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace quarvelo
