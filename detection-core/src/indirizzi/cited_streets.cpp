// Two street rules for what the postcode and lexicon rules leave: a street named without its house
// number, as running text does (an der Bahnhofstrasse, Rue de la Gare, via Roma), and capitalised
// words with a house number that a postcode or a trigger word makes a street (Rosenberg 12).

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

// A compound street word has at least this many characters (Kirchweg; not Feldweg).
constexpr std::size_t MIN_COMPOUND_STREET_CHARS = 8;
// At most this many tokens follow a street word as its name, and precede an anchored number.
constexpr std::size_t MAX_CITED_NAME_TOKENS = 4;
constexpr std::size_t MAX_ANCHORED_NAME_TOKENS = 4;

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

bool is_compound_prefix_stem(std::string_view stem) {
  for (std::string_view prefix : lists::street_compound_prefixes)
    if (stem.ends_with(prefix)) return true;  // equal, or the stem ends with it
  return false;
}

// A German compound that names a street by its ending (Bahnhofstrasse, Schulgasse, Kirchweg), not
// a path word (Wanderweg, Zufahrtsweg).
bool is_compound_street(std::string_view trimmed) {
  if (char_count(trimmed) < MIN_COMPOUND_STREET_CHARS || !starts_with_upper(trimmed)) return false;
  const std::string lower = to_lower_full(trimmed);
  for (std::string_view ending : lists::street_name_endings) {
    if (!lower.ends_with(ending)) continue;
    const std::string_view stem = std::string_view(lower).substr(0, lower.size() - ending.size());
    if (ending == "weg" || ending == "wegs") return char_count(stem) >= 4 && !is_compound_prefix_stem(stem);
    return char_count(stem) >= 3;
  }
  return false;
}

// dell', sull': 1 to 5 lower-case letters and an apostrophe.
bool is_elided_particle(std::string_view raw) {
  if (raw.empty() || !is_apostrophe(last_char(raw))) return false;
  const std::string_view before = drop_last_char(raw);
  const std::size_t n = char_count(before);
  return n >= 1 && n <= 5 && all_chars(before, is_lower);
}

bool is_street_connector(std::string_view raw) {
  const std::string lowered = trim_brackets(raw);
  if (in_list(lists::street_particles, lowered)) return true;
  for (std::string_view elision : {"l'", "d'", "l\u2019", "d\u2019"})
    if (lowered.starts_with(elision)) return true;
  if (is_elided_particle(raw)) return true;
  const std::string_view w = trim_edge_punctuation(raw);
  return char_count(w) == 1 && is_upper(first_char(w)) && raw.ends_with('.');  // an initial, J.
}

// The word after a short elision (l'Eglise gives Eglise).
std::string_view without_elision(std::string_view w) {
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < w.size(); ++chars) {
    if (is_apostrophe(next_char(w, pos))) return chars < 3 ? w.substr(pos) : w;
  }
  return w;
}

bool is_all_upper(std::string_view w) { return !w.empty() && all_chars(w, is_upper); }

// The street word at b may open a cited street.
bool opens_cited_street(std::span<const LineToken> tokens, std::size_t b) {
  const std::string_view raw = tokens[b].text;
  if (!is_street_word(raw)) return false;
  const std::string lowered = trim_brackets(raw);
  if (!starts_with_upper(raw) && !in_list(lists::lowercase_street_words, lowered)) return false;
  if (ends_with_separator(raw)) return false;
  const std::string_view trimmed = trim_edge_punctuation(raw);
  if (char_count(trimmed) <= 2 && is_all_upper(trimmed) && !raw.ends_with('.')) {
    // A capital abbreviation (BD) only before a particle (BD des Tilleuls).
    if (b + 1 >= tokens.size() || !in_list(lists::street_particles, trim_brackets(tokens[b + 1].text))) return false;
  }
  if (lowered == "via" && !starts_with_upper(raw) && b + 1 < tokens.size()) {
    // "via" as a preposition: via e-mail, via SMS.
    const std::string_view next = trim_edge_punctuation(tokens[b + 1].text);
    if (next.find('-') != std::string_view::npos) return false;
    if (char_count(next) >= 2 && is_all_upper(next)) return false;
  }
  return true;
}

// The end of the street's name words after the street word at b; none when no name word follows.
std::optional<std::size_t> cited_name_end(const PageLine& line, std::span<const LineToken> tokens, std::size_t b) {
  std::optional<std::size_t> end;
  for (std::size_t i = b + 1; i < tokens.size() && i - b <= MAX_CITED_NAME_TOKENS; ++i) {
    if (wide_gap_between(line.words, tokens, i - 1, i)) break;
    if (i > b + 1 && ends_with_separator(tokens[i - 1].text)) break;
    const std::string_view raw = tokens[i].text;
    const std::string_view w = without_elision(trim_edge_punctuation(raw));
    const bool name = starts_with_upper(w) && char_count(w) >= 3 && is_name_word(raw) && !has_parenthesis(raw) &&
                      !has_street_suffix(raw) && !is_street_word(raw);
    if (name) {
      end = i + 1;
      if (!raw.empty() && std::string_view("),.:;").find(raw.back()) != std::string_view::npos) break;
      continue;
    }
    if (!is_street_connector(raw)) break;
  }
  return end;
}

// A house number as the anchored rule reads it: it begins with a digit (12, 12a, 3-5).
bool is_anchored_house_number(std::string_view raw) {
  const std::string_view t = trim_edge_punctuation(raw);
  return is_bare_house_number(raw) && !t.empty() && t[0] >= '0' && t[0] <= '9';
}

bool is_anchored_particle(std::string_view raw) {
  const std::string lowered = trim_brackets(raw);
  return in_list(lists::street_particles, lowered) || in_list(lists::street_prepositions, lowered);
}

bool is_trigger(std::span<const LineToken> tokens, std::size_t i) {
  return in_list(lists::address_trigger_words, trim_brackets(tokens[i].text));
}

bool is_link_word(std::span<const LineToken> tokens, std::size_t i) {
  return i < tokens.size() && in_list(lists::locality_link_words, trim_brackets(tokens[i].text));
}

}  // namespace

std::vector<AddressRun> find_cited_streets(const PageLine& line, std::span<const LineToken> tokens,
                                           std::span<const NpaAnchor> anchors) {
  std::vector<AddressRun> ranges;
  for (std::size_t b = 0; b < tokens.size(); ++b) {
    if (is_anchor_token(anchors, b) || is_anchor_token(anchors, b + 1)) continue;
    const std::string_view raw = tokens[b].text;
    if (has_parenthesis(raw)) continue;
    if (is_compound_street(trim_edge_punctuation(raw))) {
      // With its number it is the street-lexicon rule's.
      if (!(b + 1 < tokens.size() && is_close_house_number(line.words, tokens, b + 1, tokens[b + 1].text))) {
        ranges.push_back({b, b + 1});
      }
      continue;
    }
    if (!opens_cited_street(tokens, b)) continue;
    const std::optional<std::size_t> end = cited_name_end(line, tokens, b);
    if (!end) continue;
    if (*end < tokens.size() && is_close_house_number(line.words, tokens, *end, tokens[*end].text)) continue;
    ranges.push_back({b, *end});
  }
  return ranges;
}

std::vector<AddressRun> find_anchored_streets(const PageLine& line, std::span<const LineToken> tokens,
                                              std::span<const NpaAnchor> anchors, bool closing_postcode_resolved) {
  std::vector<AddressRun> ranges;
  const std::size_t n = tokens.size();
  const auto cut = [&](std::size_t i, std::size_t j) { return wide_gap_between(line.words, tokens, i, j); };
  for (std::size_t k = 1; k < n; ++k) {
    if (!is_anchored_house_number(tokens[k].text)) continue;
    if (is_anchor_token(anchors, k) || (k == n - 1 && closing_postcode_resolved)) continue;

    std::size_t s = k;
    while (s > 0 && k - s < MAX_ANCHORED_NAME_TOKENS) {
      const std::size_t p = s - 1;
      const std::string_view before = tokens[p].text;
      if (ends_with_separator(before) || before.ends_with(':') || cut(p, s) || is_house_number(before)) break;
      if (!is_name_word(before) || has_parenthesis(before)) break;
      if (!starts_with_upper(before) && !is_anchored_particle(before)) break;
      if (s < k && ends_with_separator(tokens[s].text)) break;
      s = p;
    }
    std::size_t g = s;
    while (g < k && !starts_with_upper(tokens[g].text)) ++g;
    if (g == k) continue;  // particles alone make no street

    const std::size_t c = single_letter_follows(line.words, tokens, k) ? 1 : 0;
    const std::size_t e = k + 1 + c;
    std::size_t a = e;
    if (is_link_word(tokens, e) && !cut(k + c, e)) a = e + 1;
    bool anchored = is_anchor_token(anchors, a) || (a == n - 1 && closing_postcode_resolved);
    // No table column may lie between the number and its anchor. The tokens are compared pair by
    // pair: measured from the number straight to a postcode after "in", the word "in" itself would
    // count as a column gap.
    const std::size_t l = std::max(std::min(n - 1, a), k + c);
    for (std::size_t i = k + c; i < l && anchored; ++i) anchored = !cut(i, i + 1);

    const bool trigger =
        (g >= 1 && is_trigger(tokens, g - 1)) || (g >= 2 && is_trigger(tokens, g - 2) && is_link_word(tokens, g - 1));
    if (trigger || anchored) ranges.push_back({g, e});
  }
  return ranges;
}

}  // namespace quarvelo
