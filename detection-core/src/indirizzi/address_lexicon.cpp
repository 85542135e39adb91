/*
 * Answers small questions about words and lines for the address rules: whether a word can be a
 * locality, a floor, a street start or a house number, and whether a line names a person. Most
 * tests take one token's text, strip its edge punctuation and compare a lower-case key with a word
 * list or a character pattern. Those that join neighbouring tokens also take the page words,
 * because two tokens separated by a wide gap are not read together. Nothing is stored between
 * calls.
 */
#include "indirizzi/address_lexicon.hpp"

#include <algorithm>

#include "generated/word_lists.hpp"
#include "indirizzi/token_text.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

bool is_locality_char(char32_t c) { return is_letter(c) || is_apostrophe_char(c) || c == U'-' || c == U'.'; }
bool is_letter_or_hyphen(char32_t c) { return is_letter(c) || c == U'-'; }

// The part of a locality word that is judged: Biel of Biel/Bienne, Zürich of Zürich/ZH.
std::string_view judged_locality_part(std::string_view trimmed) {
  const std::size_t slash = trimmed.find('/');
  if (slash == std::string_view::npos) return trimmed;
  const std::string_view before = trimmed.substr(0, slash);
  const std::string_view after = trimmed.substr(slash + 1);
  if (is_canton_code(after)) return before;
  // Both halves need more than three characters, so Uri/Glarus is not split. It comes back whole,
  // and is_locality_word then refuses it because a slash is no locality character.
  if (char_count(before) > 3 && char_count(after) > 3 && starts_with_upper(after) &&
      all_chars(after, is_letter_or_hyphen)) {
    return before;
  }
  return trimmed;
}

// The empty test matters: zero leading digits would equal a size of zero, and an empty text would
// pass as a number.
bool all_ascii_digits(std::string_view text) { return !text.empty() && leading_digits(text) == text.size(); }

// The flat or floor number after a floor word: one digit or capital (Stock 3, app B), or 1 to 3
// digits and at most one lower-case letter in 2 to 4 characters (Whg. 12a).
bool is_floor_number(std::string_view text) {
  const std::string_view t = trim_end_ascii(text, ",.;");
  if (t.size() == 1) return (t[0] >= '0' && t[0] <= '9') || (t[0] >= 'A' && t[0] <= 'Z');
  if (t.size() < 2 || t.size() > 4) return false;
  const std::size_t digits = leading_digits(t);
  // The length limit alone would let 1234 through; its four digits are refused here. For 12a there
  // are two digits and the rest is one letter, so it passes, while 12ab leaves two letters and
  // fails.
  if (digits < 1 || digits > 3) return false;
  const std::string_view rest = t.substr(digits);
  return rest.empty() || (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z');
}

// A floor word that can follow a floor ordinal (3e étage, 2. OG, 1° piano).
bool is_floor_word_after_ordinal(std::string_view text) {
  const std::string key = trim_brackets(text);
  const std::string_view k = trim_end_ascii(key, ".,");
  return k == "og" || k == "étage" || k == "stock" || k == "etage" || k == "piano";
}

}  // namespace

bool is_address_function_word(std::string_view key) { return in_list(lists::address_function_words, key); }
bool is_address_month_name(std::string_view key) { return in_list(lists::address_month_names, key); }
bool is_street_particle(std::string_view key) { return in_list(lists::street_particles, key); }

bool is_locality_word(std::string_view text) {
  const std::string_view judged = judged_locality_part(trim_edge_punctuation(text));
  const std::string key = to_lower_full(judged);
  if (key.empty() || !starts_with_upper(judged) || !all_chars(judged, is_locality_char)) return false;
  // The colon and parenthesis are looked for in the untrimmed text, since trimming may already
  // have removed them from the judged part.
  if (text.ends_with(':') || has_parenthesis(text) || !is_name_word(text)) return false;
  return !in_list(lists::non_locality_words, key);
}

bool is_locality_particle(std::string_view text) {
  const std::string_view t = trim_edge_punctuation(text);
  // The separator is also tested on the text as written: a particle followed by one closes the
  // phrase and cannot lead on to the rest of a locality name.
  if (t.empty() || !starts_with_lower(t) || ends_with_separator(text)) return false;
  return in_list(lists::locality_particles, trim_brackets(text));
}

bool is_floor_word(std::string_view text) {
  const std::string key = trim_brackets(text);
  const std::string_view k = trim_end_ascii(key, ":;,.");
  return !k.empty() && in_list(lists::floor_words, k);
}

bool is_floor_ordinal(std::string_view text) {
  const std::string_view t = trim_end_ascii(text, ",.;");
  // At most two digits count as a floor, so 3e and 12 pass and 123 does not. The last two endings
  // are the degree sign and the masculine ordinal sign, which look alike but are different
  // characters.
  const std::size_t digits = leading_digits(t);
  if (digits < 1 || digits > 2) return false;
  const std::string_view ending = t.substr(digits);
  return ending.empty() || ending == "e" || ending == "er" || ending == "re" || ending == "eme" ||
         ending == "\u00e8me" || ending == "\u00b0" || ending == "\u00ba";
}

FloorPhrase floor_phrase_at(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t k) {
  // Both tokens must exist and stand close together. On success the returned end is k + 2, one
  // past the second token; on failure it is k, so nothing is consumed.
  if (k >= tokens.size() || k + 1 >= tokens.size() || wide_gap_between(words, tokens, k, k + 1)) return {false, k};
  const std::string_view here = tokens[k].text;
  const std::string_view next = tokens[k + 1].text;
  const bool word_then_number = is_floor_word(here) && is_floor_number(next);
  // The second word must pass the narrower list as well, because not every floor word can follow
  // an ordinal.
  const bool ordinal_then_word = is_floor_ordinal(here) && is_floor_word(next) && is_floor_word_after_ordinal(next);
  if (word_then_number || ordinal_then_word) return {true, k + 2};
  return {false, k};
}

bool is_lowercase_word_or_number(std::string_view text) {
  const std::string_view t = trim_edge_punctuation(text);
  if (t.empty()) return false;
  if (starts_with_lower(t) &&
      all_chars(t, [](char32_t c) { return is_letter(c) || is_apostrophe_char(c) || c == U'-'; })) {
    return true;
  }
  // At least one digit is required, otherwise a lone run of dots or slashes could count as a
  // number. 12/3 passes, but 12a fails both branches.
  return has_ascii_digit(t) &&
         all_chars(t, [](char32_t c) { return is_ascii_digit(c) || c == U',' || c == U'-' || c == U'.' || c == U'/'; });
}

bool has_origin_word(std::span<const std::string> lower_words) {
  // The comparisons are case-sensitive, so the caller must pass words already in lower case. Most
  // are prefix tests, which also catch longer forms such as heimatort.
  return std::ranges::any_of(lower_words, [](std::string_view w) {
    return w.find("origin") != std::string_view::npos || (w.size() > 5 && w.starts_with("heimat")) ||
           (w.size() > 6 && (w.starts_with("b\u00fcrger") || w.starts_with("attinen"))) ||
           (w.size() > 12 && w.starts_with("ressortissant")) || w == "cit\u00e9";
  });
}

bool has_name_then_house_number(std::span<const LineToken> tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (is_bare_house_number(tokens[i].text) && is_name_word(tokens[i - 1].text)) return true;
  return false;
}

bool can_begin_street_name(std::string_view text) {
  if (!is_name_word(text) || has_parenthesis(text)) return false;
  const std::string_view t = trim_edge_punctuation(text);
  // A capital is enough. A lower-case word must be a known particle or carry an elided article, as
  // in l'église or dell'orso.
  if (starts_with_upper(t)) return true;
  const std::string key = to_lower_full(t);
  return is_street_particle(key) || key.starts_with("l'") || key.starts_with("d'") ||
         key.find("ell'") != std::string::npos;
}

bool is_plain_word(const PlainWordCandidate& word) {
  const std::string_view w = word.lower;
  std::size_t letters = 0;
  // next_char moves pos past the character it reads, so the loop has no step of its own and counts
  // letters rather than bytes.
  for (std::size_t pos = 0; pos < w.size();)
    if (is_letter(next_char(w, pos))) ++letters;
  if (letters <= 3 || has_parenthesis(w)) return false;
  // These function words have more than three letters, so the count above does not stop them.
  if (w == "dell" || w == "dans" || w == "dall" || w == "della" || w == "delle" || w == "dello" || w == "dalla") {
    return false;
  }
  return !word.capitalised || w == "schweizer";
}

bool is_number_slash_year(std::string_view text) {
  if (has_parenthesis(text)) return false;
  const std::string_view t = trim_edge_punctuation(text);
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view before = t.substr(0, slash);
  const std::string_view after = t.substr(slash + 1);
  // 12/2020 passes. 12/20 fails because the second number needs three or four digits, and
  // 12/2020/3 fails because the text after the first slash is not all digits.
  return all_ascii_digits(before) && before.size() <= 4 && all_ascii_digits(after) && after.size() >= 3 &&
         after.size() <= 4;
}

bool single_letter_follows(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t k) {
  if (k >= tokens.size() || k + 1 >= tokens.size()) return false;
  const std::string_view next = trim_edge_punctuation(tokens[k + 1].text);
  if (next.empty() || char_count(next) != 1 || !is_letter(first_char(next))) return false;
  // A separator after token k or a wide gap means the letter does not belong to it: 12 A
  // qualifies, 12, A does not.
  return !ends_with_separator(tokens[k].text) && !wide_gap_between(words, tokens, k, k + 1);
}

bool is_close_house_number(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t index,
                           std::string_view text) {
  if (!is_bare_house_number(text) && !is_number_slash_year(text)) return false;
  // The first token has no left neighbour to be far from, and the test for index 0 also keeps
  // index - 1 from wrapping.
  return index == 0 || !wide_gap_between(words, tokens, index - 1, index);
}

bool line_names_person(std::span<const PageWord* const> words) {
  const std::vector<LineToken> tokens = line_tokens(std::vector<const PageWord*>(words.begin(), words.end()));
  // A single token must be a known first name to go further, and an empty line stops here because
  // none_of is true for an empty range.
  if (tokens.size() < 2 &&
      std::ranges::none_of(tokens, [](const LineToken& t) { return is_first_name_any_case(t.text); })) {
    return false;
  }
  const std::vector<NameCandidate> names = title_and_citation_names(words, tokens, false, false);
  // A candidate that is a legal form is set aside, so a line whose candidates are all of that sort
  // does not count as naming a person.
  return std::ranges::any_of(names, [&](const NameCandidate& c) { return !is_legal_form_at(tokens, c.start, c.end); });
}

}  // namespace quarvelo
