// Streets recognised by their words, with a house number and without a postcode to confirm them:
// Bahnhofstrasse 12, Rue du Lac 5, Via Cantonale 12, 12, rue du Lac, 12 Abbey Road.

#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// A street word may be followed by at most this many name words before its number.
constexpr std::size_t MAX_STREET_NAME_WORDS = 5;
constexpr std::size_t MAX_WORDS_BEFORE_SUFFIX = 2;
// The street word and the words after it span fewer than this many tokens.
constexpr std::size_t MAX_STREET_WORD_REACH = 7;
constexpr std::size_t MAX_ENGLISH_NAME_WORDS = 3;

struct LexiconLine {
  std::span<const PageWord* const> words;
  std::span<const LineToken> tokens;
  std::span<const NpaAnchor> anchors;

  std::string_view text(std::size_t i) const { return token_text(tokens, i); }
  bool cut(std::size_t i, std::size_t j) const { return wide_gap_between(words, tokens, i, j); }
  // A house number (12, 12a, 3/2021) that is not the postcode of an anchor.
  bool number_at(std::size_t i) const {
    return i < tokens.size() && !is_anchor_token(anchors, i) &&
           (is_bare_house_number(tokens[i].text) || is_number_slash_year(tokens[i].text));
  }
  // The end of a number at i, with a single letter written apart (12 a).
  std::size_t number_end(std::size_t i) const { return single_letter_follows(words, tokens, i) ? i + 2 : i + 1; }
};

bool is_capitalised_name_word(std::string_view t) {
  return is_name_word(t) && !has_parenthesis(t) && starts_with_upper(trim_edge_punctuation(t));
}

// Sub-rule 1: a word with a street ending and its number (Obere Bahnhofstrasse 12a, Am Bach-weg 3).
std::optional<AddressRun> street_ending_then_number(const LexiconLine& l, std::size_t i) {
  const std::size_t j = i + 1;
  if (!l.number_at(j) || l.cut(i, j)) return std::nullopt;
  std::size_t s = i;
  while (s > 0 && i - s < MAX_WORDS_BEFORE_SUFFIX) {
    const std::string_view before = l.text(s - 1);
    if (ends_with_separator(before) || l.cut(s - 1, s)) break;
    const bool preposition = in_list(lists::street_prepositions, to_lower_full(trim_edge_punctuation(before)));
    const bool name = is_capitalised_name_word(before) && !is_street_word(before) && !has_street_suffix(before);
    if (!preposition && !name) break;
    --s;
  }
  return AddressRun{s, l.number_end(j)};
}

// Sub-rule 2: a French or Italian street word, its name and its number (Rue du Lac 5).
std::optional<AddressRun> street_word_then_number(const LexiconLine& l, std::size_t i) {
  for (std::size_t k = i + 1; k < l.tokens.size() && k <= i + MAX_STREET_NAME_WORDS; ++k) {
    if (l.number_at(k)) {
      if (k > i + 1) return AddressRun{i, l.number_end(k)};
      return std::nullopt;
    }
    const std::string_view t = l.text(k);
    if (!is_name_word(t) || has_parenthesis(t) || (k > i + 1 && ends_with_separator(l.text(k - 1))) ||
        l.cut(k - 1, k)) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Sub-rule 3: the number before the street word (12, rue du Lac; 5 chemin des Vignes).
std::optional<AddressRun> number_then_street_word(const LexiconLine& l, std::size_t i) {
  if (i == 0 || !l.number_at(i - 1) || l.cut(i - 1, i)) return std::nullopt;
  std::size_t e = i + 1;
  while (e < l.tokens.size() && e - i < MAX_STREET_WORD_REACH) {
    if (!can_begin_street_name(l.text(e)) || l.cut(e - 1, e)) break;
    ++e;
    if (ends_with_separator(l.text(e - 1))) break;
  }
  if (e > i + 1) return AddressRun{i - 1, e};
  if (l.text(i).find('-') != std::string_view::npos) return AddressRun{i - 1, i + 1};
  return std::nullopt;
}

bool is_english_street_word(std::string_view raw) {
  if (!starts_with_upper(raw)) return false;
  const std::string key = trim_brackets(raw);
  if (key == "dr.") return false;  // the title, not Drive
  return in_list(lists::english_street_words, trim_end_ascii(key, "."));
}

// Sub-rule 4: a number, a name and an English street word (12 Abbey Road, 12 Green Dr).
std::optional<AddressRun> number_name_english_street(const LexiconLine& l, std::size_t i) {
  if (i == 0 || !is_english_street_word(l.text(i))) return std::nullopt;
  std::size_t first = i;
  while (first > 0 && i - first < MAX_ENGLISH_NAME_WORDS) {
    const std::string_view t = l.text(first - 1);
    if (!is_capitalised_name_word(t) || ends_with_separator(t) || l.cut(first - 1, first)) break;
    --first;
  }
  if (first == i || first == 0) return std::nullopt;
  const std::size_t h = first - 1;
  if (!l.number_at(h) || ends_with_separator(l.text(h)) || l.cut(h, first)) return std::nullopt;
  return AddressRun{h, i + 1};
}

std::optional<AddressRun> street_at(const LexiconLine& l, std::size_t i) {
  const std::string_view t = l.text(i);
  const bool suffix = has_street_suffix(t);
  const bool street_word = is_street_word(t);
  if (suffix || (street_word && t.find('-') != std::string_view::npos)) {
    if (auto r = street_ending_then_number(l, i)) return r;
  }
  if (street_word && !suffix) {
    if (auto r = street_word_then_number(l, i)) return r;
    if (auto r = number_then_street_word(l, i)) return r;
  }
  return number_name_english_street(l, i);
}

}  // namespace

std::vector<AddressRun> find_lexicon_streets(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::span<const NpaAnchor> anchors) {
  const LexiconLine l{words, tokens, anchors};
  std::vector<AddressRun> spans;
  for (std::size_t i = 0; i < tokens.size();) {
    const std::optional<AddressRun> span = street_at(l, i);
    if (span) spans.push_back(*span);
    i = span ? std::max(i + 1, span->end) : i + 1;
  }
  return spans;
}

}  // namespace quarvelo
