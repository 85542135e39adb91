/*
 * Measures lines and tokens and reads how far a person's name extends along a line. read_name_run
 * walks the tokens once, using the closing, aside and gap tests to stop at phrase ends, brackets
 * and table columns. Its result moves forward only when a name word or an initial is accepted, so
 * a particle looked at on the way is never left hanging at the end.
 */
#include <cmath>

#include "lexicon/text_scan.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

double height(const PageRect& r) { return r.y1 - r.y0; }

bool is_filler_char(char32_t c) {
  switch (c) {
    case U'-':
    case U'.':
    case U'_':
    case U'\u2013':
    case U'\u2014':
    case U'\u2026':
    case U'\u00B7': return true;
    default: return false;
  }
}

// A street with its house number is an address, not a name (Bahnhofstrasse 12; not Bahnhofstrasse (12)).
bool is_street_before_number(LineTokens tokens, std::size_t e) {
  // A bracketed number is excluded, so Bahnhofstrasse (12) can still be read as a name word.
  return has_street_suffix(tokens[e].text) && e + 1 < tokens.size() && is_house_number(tokens[e + 1].text) &&
         tokens[e + 1].text.find('(') == std::string_view::npos;
}

}  // namespace

LineExtent line_extent(const PageLine& line) {
  LineExtent e;
  // std::fmin and std::fmax return the other operand when one is not a number, so a bad coordinate
  // leaves the extent of the remaining words intact.
  for (const PageWord* w : line.words) {
    e.left = std::fmin(e.left, w->rect.x0);
    e.right = std::fmax(e.right, w->rect.x1);
    e.top = std::fmin(e.top, w->rect.y0);
    e.bottom = std::fmax(e.bottom, w->rect.y1);
  }
  if (!line.words.empty()) e.page = line.words.front()->page;
  return e;
}

bool ends_with_closing(std::string_view token) {
  if (token.empty()) return false;
  switch (last_char(token)) {
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'!':
    case U'?':
    case U'"':
    case U')':
    case U'\u201D': return true;
    default: return false;
  }
}

bool opens_aside(std::string_view token) {
  if (token.empty()) return false;
  const char32_t c = first_char(token);
  return c == U'(' || c == U'[' || c == U'{';
}

bool has_large_gap(LineWords words, LineTokens tokens, std::size_t a, std::size_t b) {
  if (a >= tokens.size() || b >= tokens.size()) return false;
  const std::size_t wa = tokens[a].word_index, wb = tokens[b].word_index;
  if (wa == wb || wa >= words.size() || wb >= words.size()) return false;
  const PageRect& ra = words[wa]->rect;
  const PageRect& rb = words[wb]->rect;
  // std::max keeps a's height when b's is not a number.
  return rb.x0 - ra.x1 > 2 * std::max(height(ra), height(rb));
}

std::string lower_key(std::string_view token) { return to_lower_full(trim_edge_punctuation(token)); }

std::string folded_key(std::string_view token) { return lower_fold_accents(trim_edge_punctuation(token)); }

bool is_filler_token(std::string_view token) { return !token.empty() && all_chars(token, is_filler_char); }

// For "Anna von der Mühle" from token 0, Anna sets end to 1, "von der" is skipped as a pair, and
// Mühle sets end to 4 with two name words. A run may consist of initials alone, so callers that
// need a real name must check name_words.
NameRun read_name_run(LineWords words, LineTokens tokens, std::size_t start, std::size_t max_name_words) {
  NameRun run{.end = start};
  const std::size_t n = tokens.size();
  std::size_t e = start;
  while (e < n) {
    if (e > start && (has_large_gap(words, tokens, e - 1, e) || opens_aside(tokens[e].text))) break;
    const std::size_t fallback = run.end;
    const std::size_t next = e + 1;
    const std::string_view token = tokens[e].text;
    if (is_capitalized_name_word(token) && !is_street_before_number(tokens, e)) {
      ++run.name_words;
      run.end = next;
      // The limit is tested after counting, so the word that reaches it still belongs to the run.
      if (run.name_words >= max_name_words || ends_with_closing(token) || next >= n) break;
      e = next;
      continue;
    }
    // Initials do not count towards the limit, and the full stop after one does not close the run.
    if (is_name_initial(token)) {
      ++run.initials;
      run.end = next;
      e = next;
      continue;
    }
    if (!is_name_particle(token) || run.name_words == 0 || ends_with_closing(token)) {
      // A particle never starts a run and never ends one.
      run.end = fallback;
      break;
    }
    std::size_t last = e;
    const std::optional<std::string> second = lowercase_word_at(tokens, e + 1);
    if (second && is_compound_particle(lower_key(token), *second) && !has_large_gap(words, tokens, e, e + 1)) {
      last = e + 1;
    }
    const std::size_t g = last + 1;
    // The particle belongs to the run only with the capitalised word after it.
    if (g >= n || !is_capitalized_name_word(tokens[g].text) || has_large_gap(words, tokens, last, g)) break;
    // run.end still stands before the particle. If the next turn refuses this word, as with a
    // street before its house number, the run ends there without the particle.
    e = g;
  }
  return run;
}

// The test is equality with the token's own lower-case form, so numbers and tokens of punctuation
// alone can pass as well.
std::optional<std::string> lowercase_word_at(LineTokens tokens, std::size_t i) {
  if (i >= tokens.size() || ends_with_closing(tokens[i].text)) return std::nullopt;
  const std::string_view t = trim_edge_punctuation(tokens[i].text);
  if (to_lower_full(t) != t) return std::nullopt;
  return std::string(t);
}

// Expects both words in lower case and without edge punctuation, as lower_key and
// lowercase_word_at deliver them.
bool is_compound_particle(std::string_view a, std::string_view b) {
  return (a == "de" && b == "la") || ((a == "von" || a == "van") && b == "der") || (a == "van" && b == "den");
}

}  // namespace quarvelo
