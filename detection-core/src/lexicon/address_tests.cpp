/*
 * Tests that tell the parts of an address apart and separate people from authorities in a text.
 * Most work on whitespace tokens with edge punctuation trimmed. The house-number test is the base:
 * name words exclude house numbers, and the two street searches look for a number that follows a
 * word. The addressee check serves two opposite answers, since a marker or salutation makes a text
 * personal but also makes it a salutation line.
 */
#include "quarvelo/detection-core/address_tests.hpp"

#include <algorithm>
#include <cstdint>

#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

bool has_letter(std::string_view text) { return any_char(text, is_letter); }
bool has_ascii_digit(std::string_view text) { return any_char(text, is_ascii_digit); }
bool has_parenthesis(std::string_view text) { return text.find_first_of("()") != std::string_view::npos; }

// Expects trimmed text, since a leading bracket or quote would be taken as the first character.
bool starts_with_capital(std::string_view trimmed) { return !trimmed.empty() && is_upper(first_char(trimmed)); }

// Removes every leading copy of the prefix.
std::string_view strip_prefixes(std::string_view text, std::string_view prefix) {
  while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

// A token of a lower-cased text that is a care-of marker as written or, trimmed, a salutation word.
bool is_addressee_token(std::string_view lower_token) {
  return in_list(lists::addressee_markers, lower_token) ||
         in_list(lists::salutation_words, trim_edge_punctuation(lower_token));
}

bool has_addressee_token(std::string_view text) {
  // Kept in a named string because the tokens are views into it.
  const std::string lower = to_lower_full(text);
  return std::ranges::any_of(whitespace_spans(lower), is_addressee_token);
}

// One segment of is_impersonal_text; false when it names a person or an addressee.
bool segment_is_impersonal(std::string_view segment) {
  // Comes first, so an authority word in the same segment cannot outweigh an addressee.
  if (has_addressee_token(segment)) return false;
  const std::vector<std::string_view> tokens = whitespace_spans(segment);
  // An authority word in front settles the matter even if digits follow; further back it counts
  // only when no token holds a digit.
  if (tokens.empty() || is_authority_word(tokens.front())) return true;
  for (std::string_view t : tokens)
    if (has_ascii_digit(t)) return false;
  for (std::string_view t : tokens)
    if (is_authority_word(t)) return true;
  // Two capitalised words side by side are read as a person's name: "Anna Muster" fails, while
  // "Die neue Regelung" passes because a lower-case word stands between.
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (starts_with_capital(trim_edge_punctuation(tokens[i - 1])) &&
        starts_with_capital(trim_edge_punctuation(tokens[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool parse_postcode(std::string_view text) {
  if (text.starts_with("CH-")) text.remove_prefix(3);
  const std::optional<std::uint32_t> value = parse_ascii_digits(text, 9658);
  // Compares the value, not the length, so 0123 is read as 123 and refused.
  return value && *value >= 1000;
}

bool is_house_number(std::string_view word) {
  const std::string_view t = trim_edge_punctuation(word);
  if (t.empty()) return false;
  std::size_t digits = 0, others = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = next_char(t, pos);
    if (is_ascii_digit(c)) {
      ++digits;
    } else if (c == U'-' || c == U'/' || is_letter(c)) {
      ++others;
    } else {
      return false;
    }
  }
  // Letters, '-' and '/' share one limit. 12a and 12-14 pass, but 3/2021 has five digits and
  // fails. A plain 2000 passes too, so this test alone cannot tell a house number from a postcode.
  return digits >= 1 && digits <= 4 && others <= 3;
}

bool is_name_word(std::string_view word) {
  const std::string_view t = trim_edge_punctuation(word);
  // The house-number test is needed because 12a also contains a letter.
  return has_letter(t) && !is_house_number(word) && !in_list(lists::label_abbreviations, to_lower_full(t));
}

// The word must come before the number but need not touch it: "Rue du Lac 5" passes, "5 rue du
// Lac" does not.
bool has_street_and_number(std::string_view text) {
  bool letter_seen = false;
  for (std::string_view token : whitespace_spans(text)) {
    const std::string_view t = trim_edge_punctuation(token);
    if (is_house_number(t)) {
      if (letter_seen) return true;
      letter_seen = false;
    } else if (has_letter(t)) {
      letter_seen = true;
    }
  }
  return false;
}

std::optional<std::size_t> street_part_start(std::span<const LineToken> tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (!is_house_number(tokens[i].text) || has_parenthesis(tokens[i].text) || !is_name_word(tokens[i - 1].text)) {
      continue;
    }
    // tokens[i - 1] is the street word; the part starts after the nearest separator before it.
    for (std::size_t k = i - 1; k-- > 0;) {
      // In "Muster, Bahnhofstrasse 12" the number is token 2 and the search begins at token 0,
      // whose comma gives a start of 1. A separator on the street word itself is not considered.
      if (tokens[k].text.ends_with(',') || tokens[k].text.ends_with(';')) return k + 1;
    }
    // The first number after a name word decides; later numbers are not tried.
    return std::nullopt;
  }
  return std::nullopt;
}

bool is_impersonal_text(std::string_view text) {
  std::size_t start = 0;
  // Empty segments are skipped, so an empty text counts as impersonal; a single personal segment
  // makes the whole text personal.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view segment = trim_white_space(text.substr(start, end - start));
    if (!segment.empty() && !segment_is_impersonal(segment)) return false;
    start = end + 1;
  }
  return true;
}

bool is_salutation_line(std::string_view text) {
  if (has_addressee_token(text)) return true;
  return std::ranges::any_of(whitespace_spans(text), is_authority_word);
}

std::optional<std::string_view> postcode_in_token(std::string_view token) {
  const std::string_view rest = strip_prefixes(strip_prefixes(trim_edge_punctuation(token), "CH-"), "ch-");
  if (!parse_postcode(rest)) return std::nullopt;
  // The result is the token without punctuation and country prefix: "(CH-8000)," gives 8000.
  return rest;
}

std::vector<std::string> locality_words_after_postcode(std::string_view text) {
  std::vector<std::string> words;
  bool after_postcode = false;
  for (std::string_view token : whitespace_spans(text)) {
    if (!after_postcode) {
      after_postcode = postcode_in_token(token).has_value();
      continue;
    }
    std::string lower = to_lower_full(trim_edge_punctuation(token));
    // Words with a hyphen, digit or inner dot are dropped whole, so "1000 Lausanne 25" yields only
    // "lausanne".
    if (!lower.empty() && all_chars(lower, is_letter)) words.push_back(std::move(lower));
  }
  return words;
}

std::vector<std::size_t> positions_of_listed_words(std::string_view text, std::size_t n,
                                                   std::span<const std::string_view> words) {
  std::vector<std::size_t> positions;
  const std::vector<std::string_view> tokens = whitespace_spans(text);
  // The limit n counts tokens looked at, not matches found.
  for (std::size_t i = 0; i < tokens.size() && i < n; ++i) {
    const std::string_view t = trim_edge_punctuation(tokens[i]);
    if (!starts_with_capital(t)) continue;
    const std::string lower = to_lower_full(t);
    std::size_t start = 0;
    while (start <= lower.size()) {
      std::size_t dash = lower.find('-', start);
      if (dash == std::string::npos) dash = lower.size();
      // Each part of a hyphenated word is looked up by itself, but the token's position is
      // recorded once at most.
      if (in_list(words, std::string_view(lower).substr(start, dash - start))) {
        positions.push_back(i);
        break;
      }
      start = dash + 1;
    }
  }
  return positions;
}

}  // namespace quarvelo
