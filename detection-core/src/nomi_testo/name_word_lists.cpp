/*
 * Tests words of a line for two signs that bear on names: a street ending, and a company form word
 * right beside a run of tokens. Neither test keeps state.
 */
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"

namespace quarvelo {
namespace {

// In the order they are tried.
constexpr std::array<std::string_view, 12> STREET_SUFFIXES{"strasse", "straße", "str.", "weg",   "gasse", "platz",
                                                           "allee",   "ring",   "rain", "halde", "matt",  "hof"};

bool is_capital(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_upper(c)); }

bool is_company_form_word(std::string_view token) {
  return COMPANY_FORM_WORDS().contains(to_lower_full(trim_edge_punctuation(token)));
}

}  // namespace

bool has_street_suffix(std::string_view word) {
  if (word.empty() || !is_capital(first_char(word))) return false;
  const std::string t = trim_brackets(word);
  if (char_count(t) < 3) return false;
  // ends_with compares exactly with lower-case suffixes, so Bahnhofweg matches through weg.
  for (std::string_view suffix : STREET_SUFFIXES)
    if (t.ends_with(suffix)) return true;
  return false;
}

bool is_legal_form_at(std::span<const LineToken> tokens, std::size_t start, std::size_t end) {
  // start and end bound a half-open range, so its neighbours are start - 1 and end; a neighbour
  // beyond the line counts as no company form.
  if (start > 0 && start - 1 < tokens.size() && is_company_form_word(tokens[start - 1].text)) return true;
  return end < tokens.size() && is_company_form_word(tokens[end].text);
}

}  // namespace quarvelo
