/*
 * Decides from its shape alone whether a text is a court case number, and how sure that is. The
 * text is first reduced to its core, which then runs through one shape test per numbering scheme;
 * a test must account for the whole core, not just a part of it. One scheme counts as certain, the
 * others as doubtful, and a text that fits none gives None. The tests work on ASCII bytes and
 * share no state.
 */
#include "quarvelo/detection-core/references.hpp"

#include <algorithm>
#include <vector>

#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/npa_register.hpp"

namespace quarvelo {
namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_upper_ascii(char ch) { return ch >= 'A' && ch <= 'Z'; }
bool is_hex(char ch) { return is_digit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

// Both bounds are inclusive and count bytes. An empty text satisfies all_of, so a minimum of at
// least 1 is what refuses it.
template <class Pred>
bool all_are(std::string_view text, std::size_t min, std::size_t max, Pred pred) {
  return text.size() >= min && text.size() <= max && std::ranges::all_of(text, pred);
}

bool upper_letters(std::string_view text, std::size_t min, std::size_t max) {
  return all_are(text, min, max, is_upper_ascii);
}

// 5A_123/2021, 1C.12/2020: the numbers of the Federal Supreme Court.
bool is_federal_court_number(std::string_view c) {
  const std::size_t lead = leading_digits(c);
  // The size test comes before the two index reads below it. In "5A_123/2021" lead is 1, the
  // letter and separator sit at 1 and 2, and "123/2021" remains to be split.
  if (lead < 1 || lead > 2 || lead + 2 > c.size()) return false;
  if (!is_upper_ascii(c[lead]) || (c[lead + 1] != '_' && c[lead + 1] != '.')) return false;
  const std::vector<std::string_view> parts = split_at(c.substr(lead + 2), '/');
  return parts.size() == 2 && is_digit_run_between(parts[0], 1, 4) && is_digit_run_between(parts[1], 4, 4);
}

bool is_canton_or_country(std::string_view two) {
  return two == "CH" || std::ranges::find(CANTON_CODES, two) != CANTON_CODES.end();
}

// The letters of a court or chamber after a number (O/U), with the O that OCR reads as 0.
bool court_letters(std::string_view text, std::size_t max) {
  return all_are(text, 1, max, [](char ch) { return is_upper_ascii(ch) || ch == '0'; });
}

// LB190023, LB190023-O/U: the two-letter numbers of the Zurich courts.
bool is_two_letter_number(std::string_view c) {
  // Country and canton letters are refused, so "CH190023" is not taken for a case number.
  if (c.size() < 3 || !upper_letters(c.substr(0, 2), 2, 2) || is_canton_or_country(c.substr(0, 2))) return false;
  const std::size_t n = leading_digits(c.substr(2));
  if (n != 5 && n != 6) return false;
  const std::string_view rest = c.substr(2 + n);
  // Five digits are accepted only with a chamber suffix: a bare number must have 8 characters, two
  // letters and six digits.
  if (rest.empty()) return c.size() == 8;
  if (rest[0] != '-') return false;
  const std::vector<std::string_view> parts = split_at(rest.substr(1), '/');
  // At most two chamber parts follow the hyphen, one character and then one or two: "-O/U" and the
  // misread "-0/U" both pass.
  if (parts.size() > 2 || !court_letters(parts[0], 1)) return false;
  return parts.size() == 1 || court_letters(parts[1], 2);
}

// 12.2021.123: the dotted numbers of Ticino.
bool is_ticino_number(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '.');
  // The four-digit middle part keeps ordinary dates out: 12.05.2021 fails because "05" has only
  // two digits.
  return parts.size() == 3 && is_digit_run_between(parts[0], 2, 2) && is_digit_run_between(parts[1], 4, 4) &&
         (parts[1].starts_with("19") || parts[1].starts_with("20")) && is_digit_run_between(parts[2], 1, 4);
}

bool is_year_text(std::string_view text) {
  return is_digit_run_between(text, 4, 4) && (text.starts_with("19") || text.starts_with("20"));
}

// OA.2022.207, SE.2021.12: the letter-coded numbers of the Ticino first-instance courts.
bool is_ticino_letter_number(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '.');
  return parts.size() == 3 && upper_letters(parts[0], 2, 2) && is_year_text(parts[1]) &&
         is_digit_run_between(parts[2], 1, 4);
}

// PT21.012345, JS19.004567: the numbers of the Vaud courts, two letters, the year in two digits and
// a running number.
bool is_vaud_number(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '.');
  // The length of exactly 4 leaves two characters for the year once the letters are taken off:
  // "PT21" splits into "PT" and "21".
  if (parts.size() != 2 || parts[0].size() != 4 || !upper_letters(parts[0].substr(0, 2), 2, 2)) return false;
  return !is_canton_or_country(parts[0].substr(0, 2)) && is_digit_run_between(parts[0].substr(2), 2, 2) &&
         is_digit_run_between(parts[1], 4, 6);
}

// ACJC/123/2021, C/12345/2019-ABC: the slash numbers of Geneva.
bool is_geneva_number(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '/');
  if (parts.size() != 3 || !upper_letters(parts[0], 1, 5) || !is_digit_run_between(parts[1], 1, 5)) return false;
  const std::string_view year = parts[2].substr(0, 4);
  if (!is_digit_run_between(year, 4, 4) || !(year.starts_with("19") || year.starts_with("20"))) return false;
  // The year test above has proved at least four characters, without which this substr would
  // throw. "2019-ABC" leaves "-ABC", a hyphen and one to four capitals.
  const std::string_view suffix = parts[2].substr(4);
  return suffix.empty() || (suffix[0] == '-' && upper_letters(suffix.substr(1), 1, 4));
}

// A UUID that holds at least one decimal digit.
bool is_identifier_number(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '-');
  static constexpr std::size_t LENGTHS[] = {8, 4, 4, 4, 12};
  if (parts.size() != 5) return false;
  // The part count must be checked first, because k also indexes the five LENGTHS.
  for (std::size_t k = 0; k < parts.size(); ++k)
    if (!all_are(parts[k], LENGTHS[k], LENGTHS[k], is_hex)) return false;
  // Hex groups made of letters alone are refused, even when all their lengths fit.
  return std::ranges::any_of(c, is_digit);
}

// 123.456.78.9a.
bool is_four_part_dotted(std::string_view c) {
  const std::vector<std::string_view> parts = split_at(c, '.');
  if (parts.size() != 4 || !is_digit_run_between(parts[0], 3, 3) || !is_digit_run_between(parts[1], 3, 3) ||
      !is_digit_run_between(parts[2], 2, 2))
    return false;
  const std::string_view last = parts[3];
  // The last part is one or two digits and a lower-case letter: "9a" and "12b" pass, "123b" does
  // not. The size test protects back() and the shortened substr.
  return last.size() >= 2 && last.back() >= 'a' && last.back() <= 'z' &&
         is_digit_run_between(last.substr(0, last.size() - 1), 1, 2);
}

}  // namespace

CaseForm case_number_form(std::string_view text) {
  const std::optional<std::string_view> core = reference_core(text);
  if (!core) return CaseForm::None;
  const std::string_view c = *core;
  if (is_federal_court_number(c)) return CaseForm::Certain;
  // These tests all lead to the same answer, so their order does not affect the result; a new
  // scheme that should count as certain belongs above.
  if (is_two_letter_number(c) || is_ticino_number(c) || is_geneva_number(c) || is_identifier_number(c) ||
      is_letter_dot_case(c) || is_four_part_dotted(c) || is_ticino_letter_number(c) || is_vaud_number(c)) {
    return CaseForm::Doubtful;
  }
  return CaseForm::None;
}

// Works on the text as given, without reducing it to a core; case_number_form passes in the core.
// "12A.2021" has n = 2, then the capital, the dot and "2021".
bool is_letter_dot_case(std::string_view text) {
  const std::size_t n = leading_digits(text);
  if (n < 1 || n > 6 || n + 2 > text.size() || !is_upper_ascii(text[n]) || text[n + 1] != '.') return false;
  const std::string_view rest = text.substr(n + 2);
  // The four digits need not form a year, so "12A.0007" passes as well.
  return rest == "UEB" || is_digit_run_between(rest, 4, 4);
}

}  // namespace quarvelo
