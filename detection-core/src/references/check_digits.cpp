/*
 * Finds payment references that run over one or more text tokens and tests their check digits:
 * 27-digit QR references and RF references. The core of the first token decides the reader: digits
 * alone go to the QR reader, anything else to the RF reader, and neither falls back on the other.
 * Both join the cores of consecutive tokens and give back how many tokens they took and whether
 * the check passed. The checksum and form tests at the end keep no state and work on plain text.
 */
#include "quarvelo/detection-core/references.hpp"

#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

constexpr std::size_t QR_REFERENCE_DIGITS = 27;
// A QR reference is printed in at most this many groups.
constexpr std::size_t QR_REFERENCE_MAX_TOKENS = 8;
constexpr std::size_t RF_REFERENCE_MAX = 25;

bool is_letters_and_digits(std::string_view text) {
  return std::ranges::all_of(
      text, [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); });
}

// The core of token k when it is 1 to 27 digits.
std::optional<std::string_view> qr_group(std::span<const RefToken> tokens, std::size_t k) {
  if (k >= tokens.size()) return std::nullopt;
  const std::optional<std::string_view> core = reference_core(tokens[k].text);
  if (!core || core->size() > QR_REFERENCE_DIGITS || !is_digit_run_between(*core, 1)) return std::nullopt;
  return core;
}

// Joins digit groups from token i on until they make exactly 27 digits: groups of 2, 5, 5, 5, 5
// and 5 end at k = 5 and give six tokens.
std::optional<CheckDigitMatch> qr_reference(std::span<const RefToken> tokens, std::size_t i, bool strict) {
  std::string digits;
  for (std::size_t k = 0; k < QR_REFERENCE_MAX_TOKENS; ++k) {
    const std::optional<std::string_view> group = qr_group(tokens, i + k);
    // A group that overshoots rejects the whole run and is never cut: 25 digits and a group of 5
    // would make 30.
    if (!group || digits.size() + group->size() > QR_REFERENCE_DIGITS) return std::nullopt;
    digits += *group;
    if (digits.size() < QR_REFERENCE_DIGITS) continue;
    // A further digit group means a longer number, not a reference.
    if (qr_group(tokens, i + k + 1)) return std::nullopt;
    const bool valid = mod10_recursive_ok(digits);
    if (strict && !valid) return std::nullopt;
    return CheckDigitMatch{k + 1, valid, false};
  }
  return std::nullopt;
}

// The two check digits after RF as a scan may read them: O for 0, I for 1 (RFO2).
std::string check_digits_read(std::string_view two) {
  std::string out = ascii_upper(two);
  for (char& ch : out) ch = digit_for_lookalike(ch);
  return out;
}

// The caller must have checked that token i exists and has a core, since the core is dereferenced
// at once.
std::optional<CheckDigitMatch> rf_reference(std::span<const RefToken> tokens, std::size_t i, bool strict) {
  const std::string u = ascii_upper(*reference_core(tokens[i].text));
  std::string s;
  std::size_t d = 0;
  // Check digits read through look-alikes count only where the whole reference passes its check.
  bool read_through = false;
  if (u == "RF") {
    const std::optional<std::string_view> check =
        i + 1 < tokens.size() ? reference_core(tokens[i + 1].text) : std::nullopt;
    if (!check || check->size() != 2) return std::nullopt;
    const std::string read = check_digits_read(*check);
    if (!is_digit_run_between(read, 2, 2)) return std::nullopt;
    read_through = !is_digit_run_between(*check, 2, 2);
    s = "RF" + read;
    d = 2;
  } else if (u.size() >= 4 && u.starts_with("RF") && is_letters_and_digits(std::string_view(u).substr(4))) {
    const std::string read = check_digits_read(std::string_view(u).substr(2, 2));
    if (!is_digit_run_between(read, 2, 2)) return std::nullopt;
    read_through = !is_digit_run_between(std::string_view(u).substr(2, 2), 2, 2);
    s = "RF" + read + u.substr(4);
    d = 1;
  } else {
    return std::nullopt;
  }
  // One token may already hold the whole reference. RFcc alone fails here, as the check wants five
  // characters or more.
  bool ok = iso11649_ok(s);
  // r is the token count at the last full group that passed the check, j the count read so far.
  std::size_t r = d;
  std::size_t j = d;
  while (i + j < tokens.size()) {
    const std::optional<std::string_view> c = reference_core(tokens[i + j].text);
    if (!c || !is_letters_and_digits(*c)) break;
    // After RFcc alone, the rest may follow as one piece; otherwise in groups of up to four.
    const bool one_piece_rest = j <= 2 && s.size() == 4;
    // The limit of 21 for a single piece fills the 25 characters exactly after the four of RFcc.
    if (c->size() >= (one_piece_rest ? 22u : 5u) || s.size() + c->size() > RF_REFERENCE_MAX) break;
    s += ascii_upper(*c);
    ++j;
    const bool full_group = c->size() >= 4 || one_piece_rest;
    const bool right = iso11649_ok(s);
    if (right && full_group) {
      ok = true;
      r = j;
    } else if (right) {
      // A group shorter than four can only be the last, so a pass here settles the end.
      return CheckDigitMatch{j, true, false};
    } else if (!full_group) {
      break;
    }
  }
  // RF18 5390 0754 7034 passes with r = 4. If a token 12 follows, it is read too and fails, so j =
  // 5 differs from r and the third field marks that the check passed only for a shorter run.
  if (ok) return j == r ? CheckDigitMatch{r, true, false} : CheckDigitMatch{j, false, true};
  // Without a pass, at least three tokens must have been read, and the check digits must have been
  // printed as digits.
  if (strict || read_through || j < 3) return std::nullopt;
  return CheckDigitMatch{j, false, false};
}

}  // namespace

std::optional<CheckDigitMatch> check_digit_reference(std::span<const RefToken> tokens, std::size_t i, bool strict) {
  if (i >= tokens.size()) return std::nullopt;
  const std::optional<std::string_view> core = reference_core(tokens[i].text);
  if (!core) return std::nullopt;
  if (is_digit_run_between(*core, 1)) return qr_reference(tokens, i, strict);
  return rf_reference(tokens, i, strict);
}

bool mod10_recursive_ok(std::string_view digits) {
  static constexpr std::array<int, 10> TABLE{0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
  if (!is_digit_run_between(digits, 2)) return false;
  int carry = 0;
  // For 121 the carry goes from 0 to TABLE[1] = 9, then to TABLE[(9 + 2) % 10] = 9, and the check
  // digit is 10 - 9 = 1.
  for (char ch : digits.substr(0, digits.size() - 1)) carry = TABLE[(carry + (ch - '0')) % 10];
  // The outer remainder turns 10 into 0 when the carry is 0.
  return (10 - carry) % 10 == digits.back() - '0';
}

bool iso11649_ok(std::string_view text) {
  const std::string s = ascii_upper(text);
  if (s.size() < 5 || s.size() > RF_REFERENCE_MAX || !s.starts_with("RF")) return false;
  if (!is_digit_run_between(std::string_view(s).substr(2, 2), 2) ||
      !is_letters_and_digits(std::string_view(s).substr(4))) {
    return false;
  }
  // The same rearrangement and letter values as the IBAN check.
  return iban_mod97(s) == 1;
}

// Tests the form alone, as in 80-2-2: exactly two hyphens around two digits, one to six digits and
// one digit. The last digit is not computed.
bool is_postal_account_form(std::string_view text) {
  const std::size_t first = text.find('-');
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos || text.find('-', second + 1) != std::string_view::npos) return false;
  const std::string_view head = text.substr(0, first);
  const std::string_view middle = text.substr(first + 1, second - first - 1);
  const std::string_view check = text.substr(second + 1);
  return is_digit_run_between(head, 2, 2) && is_digit_run_between(middle, 1, 6) && is_digit_run_between(check, 1, 1);
}

}  // namespace quarvelo
