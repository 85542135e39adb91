/*
 * Decides whether a four-digit number reads as a year or may still be a postcode, from the token
 * before it and a few tokens after it. Checks run from strongest to weakest: shape, a month name
 * before, the 19/20 prefix, the words that follow, then the number's own closing punctuation. A
 * locality found in the following words overrides the hint that lower-case text comes after a
 * year.
 */
#include "quarvelo/detection-core/year_context.hpp"

#include <algorithm>
#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

constexpr std::size_t MAX_FOLLOWING = 4;

std::string year_key(std::string_view token) { return to_lower_full(trim_quotes_and_punctuation(token)); }

bool ends_with_any(std::string_view text, std::string_view chars) {
  return !text.empty() && chars.find(text.back()) != std::string_view::npos;
}

// A number followed by a comma: whether the token before it makes it a year (a date or a list of
// years) or a postcode after a house number (Rue du Lac 2, 2000, Neuchâtel).
bool year_before_comma(std::optional<std::string_view> previous) {
  if (!previous) return false;
  const std::string_view p = *previous;
  // A token of punctuation alone, such as a dash, counts as a sign of a year.
  if (!any_char(p, [](char32_t c) { return is_letter(c) || is_ascii_digit(c); })) return true;
  // "2," before "2000," is a house number, so 2000 stays a postcode; "12." with its dot passes on
  // as a day and gives a year.
  if (is_house_number(p) && !p.ends_with('.')) return false;
  if (has_ascii_digit(p)) return true;
  const std::string_view rest = trim_end_ascii(p, "])");
  return rest.ends_with(',') || rest.ends_with('.');
}

}  // namespace

std::string_view trim_quotes_and_punctuation(std::string_view text) {
  return trim_chars(text, [](char32_t c) {
    return c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'.' || c == U',' || c == U';' || c == U':' ||
           c == U'"' || c == U'\'';
  });
}

bool words_name_locality(std::span<const std::string_view> tokens, std::size_t n) {
  if (n == 0 || n > tokens.size()) return false;
  std::string joined;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) joined.push_back(' ');
    joined += year_key(tokens[i]);
  }
  if (!is_locality(joined)) return false;
  // A single word that is both a locality and a stop word is taken as the stop word; longer names
  // are not checked.
  return n != 1 || !is_stop_word(joined);
}

bool is_year_context(std::optional<std::string_view> previous, std::string_view number,
                     std::span<const std::string_view> following) {
  const bool closes_clause = ends_with_any(number, ":;,.");
  const std::string_view digits = trim_quotes_and_punctuation(number);
  if (digits.size() != 4 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Must precede the prefix test, so that a month name makes even 3000 a year.
  if (previous && is_address_month_name(year_key(*previous))) return true;
  if (!digits.starts_with("19") && !digits.starts_with("20")) return false;

  following = following.first(std::min(following.size(), MAX_FOLLOWING));
  bool names_locality = false;
  for (std::size_t n = 1; n <= following.size() && !names_locality; ++n)
    names_locality = words_name_locality(following, n);

  // E: the number is followed by what may be a locality.
  bool locality_may_follow = false;
  if (!following.empty() && !following.front().empty()) {
    const char32_t c = first_char(following.front());
    if (is_lower(c) && !names_locality) return true;  // a year followed by running text
    locality_may_follow = is_upper(c) || (is_lower(c) && names_locality);
  }

  if (closes_clause) {
    if (ends_with_any(number, ":;.")) return true;
    return locality_may_follow ? year_before_comma(previous) : true;
  }
  if (!previous) return false;
  const std::string key = year_key(*previous);
  // Before a capitalised word or a locality, only these three words still make it a year, as in
  // "bis 2020 Bern".
  if (locality_may_follow) return key == "al" || key == "bis" || key == "fino";
  return in_list(lists::year_period_words, key);
}

}  // namespace quarvelo
