/*
 * Recognises a payment card number by three tests: the way its digits are grouped in print, an
 * issuer prefix with a length that fits it, and the Luhn check digit. card_number runs them in
 * that order and returns the bare digits, or nothing when one test fails. It shares
 * is_card_separator with card_group_lengths, so the groups and the collected digits come from the
 * same reading of the text.
 */
#include "quarvelo/detection-core/validators.hpp"

#include <array>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// The issuer ranges of the card networks: prefixes tried in order, and the digit counts a number
// of the range may have. No two rows share a prefix, so at most one row applies to a number.
struct CardRange {
  // Both spans only refer to the constant arrays below, which last as long as the program.
  std::span<const std::string_view> prefixes;
  std::span<const std::size_t> lengths;
};

constexpr std::array<std::string_view, 1> VISA_PREFIXES{"4"};
constexpr std::array<std::size_t, 3> VISA_LENGTHS{13, 16, 19};
constexpr std::array<std::string_view, 5> MASTERCARD_PREFIXES{"51", "52", "53", "54", "55"};
constexpr std::array<std::string_view, 6> MASTERCARD_2_PREFIXES{"22", "23", "24", "25", "26", "27"};
constexpr std::array<std::size_t, 1> SIXTEEN{16};
constexpr std::array<std::string_view, 2> AMEX_PREFIXES{"34", "37"};
constexpr std::array<std::size_t, 1> FIFTEEN{15};
constexpr std::array<std::string_view, 8> DINERS_PREFIXES{"36", "38", "300", "301", "302", "303", "304", "305"};
constexpr std::array<std::size_t, 1> FOURTEEN{14};
constexpr std::array<std::string_view, 8> DISCOVER_PREFIXES{"6011", "65", "644", "645", "646", "647", "648", "649"};
constexpr std::array<std::size_t, 2> SIXTEEN_NINETEEN{16, 19};
constexpr std::array<std::string_view, 7> JCB_PREFIXES{"352", "353", "354", "355", "356", "357", "358"};

// card_number settles on the first row that applies. A new row must not share a prefix, or the
// start of one, with another row of the same length, or the order would begin to matter.
constexpr std::array<CardRange, 7> CARD_RANGES{{
    {VISA_PREFIXES, VISA_LENGTHS},
    {MASTERCARD_PREFIXES, SIXTEEN},
    {MASTERCARD_2_PREFIXES, SIXTEEN},
    {AMEX_PREFIXES, FIFTEEN},
    {DINERS_PREFIXES, FOURTEEN},
    {DISCOVER_PREFIXES, SIXTEEN_NINETEEN},
    {JCB_PREFIXES, SIXTEEN_NINETEEN},
}};

bool is_card_separator(char32_t c) { return c == U'-' || is_white_space(c); }

// One block; 4-6-5 (the American Express print); or groups of four with a last group of 1 to 4.
bool printed_grouping(const std::vector<std::size_t>& groups) {
  if (groups.empty()) return false;
  if (groups.size() == 1) return true;
  if (groups.size() == 3 && groups[0] == 4 && groups[1] == 6 && groups[2] == 5) return true;
  // Sixteen digits pass as 4-4-4-4, nineteen as 4-4-4-4-3 and thirteen as 4-4-4-1; a shorter group
  // in the middle fails.
  for (std::size_t k = 0; k + 1 < groups.size(); ++k)
    if (groups[k] != 4) return false;
  return groups.back() >= 1 && groups.back() <= 4;
}

// Expects digits only and counts from the right, where the check digit is position 1 and stays as
// it is. An empty text would pass with sum 0, so card_number refuses it beforehand.
bool luhn_ok(std::string_view digits) {
  int sum = 0;
  std::size_t position = 1;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++position) {
    int d = *it - '0';
    if (position % 2 == 0) {
      d *= 2;
      // Taking 9 off equals adding the two digits of the product: 7 doubles to 14, and both 1 + 4
      // and 14 - 9 give 5.
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 == 0;
}

bool range_applies(const CardRange& range, std::string_view digits) {
  bool length_ok = false;
  for (std::size_t n : range.lengths) length_ok = length_ok || n == digits.size();
  if (!length_ok) return false;
  for (std::string_view prefix : range.prefixes)
    if (digits.starts_with(prefix)) return true;
  return false;
}

}  // namespace

// Groups are measured in characters of any kind, not in digits; card_number refuses other
// characters later.
std::vector<std::size_t> card_group_lengths(std::string_view text) {
  std::vector<std::size_t> lengths;
  for (std::string_view group : split_runs(text, is_card_separator)) lengths.push_back(char_count(group));
  return lengths;
}

std::optional<std::string> card_number(std::string_view text) {
  if (!printed_grouping(card_group_lengths(text))) return std::nullopt;
  std::string digits;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    if (is_card_separator(c)) continue;
    // Only ASCII digits pass, which also makes the cast to char exact.
    if (c < U'0' || c > U'9') return std::nullopt;
    digits.push_back(static_cast<char>(c));
  }
  if (digits.empty()) return std::nullopt;
  for (const CardRange& range : CARD_RANGES) {
    if (!range_applies(range, digits)) continue;
    // No other row can apply, so a failed check digit ends the search. For 4111 1111 1111 1111 the
    // doubled digits give 8 + 14 and the others 8, and the sum 30 passes.
    if (!luhn_ok(digits)) return std::nullopt;
    return digits;
  }
  return std::nullopt;
}

}  // namespace quarvelo
