/*
 * Decides whether a text is an IBAN, an AVS number in its 13-digit or older form, or an EGRID.
 * Each test strips or skips the separators it allows, checks the form and only then works out the
 * check digits, so the arithmetic meets only characters it can handle. Both IBAN tests share
 * compact_upper and iban_mod97. is_old_avs rests on the grouping alone and calculates nothing.
 */
#include "quarvelo/detection-core/validators.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// Each length counts the whole IBAN, with country code and check digits. A country without a row
// is refused by is_foreign_iban, whatever its check digits.
constexpr std::array<IbanLength, 83> IBAN_LENGTH_ROWS{{
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22},
    {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23},
    {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21},
    {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NL", 18}, {"NO", 15}, {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29},
    {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24},
    {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22},
    {"VG", 24}, {"XK", 20},
}};

bool is_ascii_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool is_digit_byte(char ch) { return ch >= '0' && ch <= '9'; }

// The text without white space, in ASCII upper case: the form the IBAN tests compare.
std::string compact_upper(std::string_view text) { return ascii_upper(remove_white_space(text)); }

std::optional<std::size_t> iban_length_of(std::string_view country) {
  for (const IbanLength& row : IBAN_LENGTH_ROWS)
    if (row.country == country) return row.length;
  return std::nullopt;
}

}  // namespace

constinit const std::span<const IbanLength> IBAN_LENGTHS{IBAN_LENGTH_ROWS};

std::string remove_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // The original bytes are copied instead of the decoded character, so a broken sequence stays
    // in the result and fails the later tests.
    if (!is_white_space(next_char(text, pos))) out.append(text.substr(start, pos - start));
  }
  return out;
}

// Working byte by byte is enough here, because the bytes of a non-ASCII character in UTF-8 are all
// 80 or above and cannot look like a digit.
std::string digits_only(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (is_digit_byte(ch)) out.push_back(ch);
  return out;
}

std::string remove_dots(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != '.') out.push_back(ch);
  return out;
}

// Letters outside ASCII stay as they are, and the length does not change.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// Gives the remainder that is 1 for a valid IBAN, or nothing when a byte is neither an ASCII
// letter nor a digit. White space must be removed first; either letter case will do.
std::optional<int> iban_mod97(std::string_view text) {
  // The first four characters (country and check digits) move behind the rest; a text of four
  // bytes or fewer is read as it stands.
  const std::size_t head = std::min<std::size_t>(4, text.size());
  // The remainder is reduced after each digit, so it stays below 97 and a long text cannot
  // overflow it.
  int r = 0;
  const auto feed = [&r](char ch) {
    if (is_digit_byte(ch)) {
      r = (10 * r + (ch - '0')) % 97;
      return true;
    }
    if (!is_ascii_letter(ch)) return false;
    // Letters count from A = 10 to Z = 35 and are fed as two digits: C is 12, so 1 and then 2.
    const int value = (ch >= 'a' ? ch - 'a' : ch - 'A') + 10;
    r = (10 * r + value / 10) % 97;
    r = (10 * r + value % 10) % 97;
    return true;
  };
  for (char ch : text.substr(head))
    if (!feed(ch)) return std::nullopt;
  for (char ch : text.substr(0, head))
    if (!feed(ch)) return std::nullopt;
  return r;
}

bool is_ch_iban(std::string_view text) {
  const std::string s = compact_upper(text);
  if (s.size() != 21 || !s.starts_with("CH")) return false;
  // The check digits and the five characters after them must be digits; the other twelve may be
  // letters too.
  if (!is_digit_run_between(std::string_view(s).substr(2, 7), 7)) return false;
  return iban_mod97(s) == 1;
}

// CH has a row in the table as well, so this also accepts a valid Swiss IBAN; a caller that needs
// to tell them apart must ask is_ch_iban.
bool is_foreign_iban(std::string_view text) {
  const std::string s = compact_upper(text);
  if (s.size() < 2) return false;
  for (char ch : s)
    if (!is_ascii_letter(ch) && !is_digit_byte(ch)) return false;
  if (!is_ascii_letter(s[0]) || !is_ascii_letter(s[1])) return false;
  const std::optional<std::size_t> length = iban_length_of(std::string_view(s).substr(0, 2));
  // The size must equal the table's length and that length be at least 4, which makes reading s[2]
  // and s[3] below valid.
  if (!length || *length < 4 || s.size() != *length) return false;
  if (!is_digit_byte(s[2]) || !is_digit_byte(s[3])) return false;
  return iban_mod97(s) == 1;
}

bool is_avs13(std::string_view text) {
  std::array<int, 13> d{};
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    if (c == U'.' || is_white_space(c)) continue;
    // The count is tested before the digit is stored, so a fourteenth digit is refused and not
    // written past the array.
    if (!is_ascii_digit(c) || count == d.size()) return false;
    d[count++] = static_cast<int>(c - U'0');
  }
  if (count != d.size() || d[0] != 7 || d[1] != 5 || d[2] != 6) return false;
  int s = 0;
  for (std::size_t k = 0; k < 12; ++k) s += (k % 2 == 0 ? 1 : 3) * d[k];
  // Weights 1 and 3 alternate from the left. For 756 followed by nine zeros the sum is 7 + 15 + 6
  // = 28, so the last digit must be 2. The outer remainder turns 10 into 0 when the sum ends in 0.
  return (10 - s % 10) % 10 == d[12];
}

bool is_old_avs(std::string_view text, std::string_view separators) {
  // The first character that is not a digit is the separator of the whole number.
  std::size_t pos = 0;
  char32_t separator = 0;
  while (pos < text.size()) {
    const char32_t c = next_char(text, pos);
    if (!is_ascii_digit(c)) {
      separator = c;
      break;
    }
  }
  // Zero means that no separator was found. It must be ASCII, because it is compared as a single
  // byte here and in the loop below.
  if (separator == 0 || separator >= 0x80 || separators.find(static_cast<char>(separator)) == std::string_view::npos) {
    return false;
  }
  constexpr std::array<std::size_t, 4> GROUPS{3, 2, 3, 3};
  std::size_t piece = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != static_cast<char>(separator)) continue;
    const std::string_view group = text.substr(start, i - start);
    // The number of groups is tested first, so a fifth group never reads beyond GROUPS.
    if (piece == GROUPS.size() || group.size() != GROUPS[piece] || !is_digit_run_between(group, 1)) return false;
    ++piece;
    start = i + 1;
  }
  return piece == GROUPS.size();
}

// The letters are not converted, so a lower-case "ch" is refused here although is_ch_iban accepts
// it.
bool is_egrid(std::string_view text) {
  const std::string s = remove_white_space(text);
  if (s.size() != 14 || !s.starts_with("CH")) return false;
  const std::string_view digits = std::string_view(s).substr(2);
  if (!is_digit_run_between(digits, 1)) return false;
  // Ten digits can exceed 32 bits, hence the 64-bit type.
  std::uint64_t n = 0;
  for (char ch : digits.substr(0, 10)) n = n * 10 + static_cast<std::uint64_t>(ch - '0');
  const std::uint64_t c = static_cast<std::uint64_t>((digits[10] - '0') * 10 + (digits[11] - '0'));
  // The result lies between 1 and 97, so the check digits 00, 98 and 99 never pass. For 0000000100
  // the remainder is 3 and the check digits must be 94.
  return 97 - n % 97 == c;
}

}  // namespace quarvelo
