/*
 * Decides whether tokens look like name labels, initials, years or listed names, and picks names
 * out of author lists, upper-case surname lists and the text after a role. The label tests look at
 * a window of up to three tokens ending at the label and can step back two tokens at a time, so
 * that one label vouches for a later one. The list scans demand neighbouring evidence, such as
 * separators, small gaps or a known first name, before they report anything.
 */
#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Written without accents because they are compared with folded_key, which turns Prénom into
// prenom.
constexpr std::array<std::string_view, 9> COMBINED_LABEL_FIRST_PARTS{
    "prenom", "cognome", "vorname", "rufname", "surname", "nachname", "lastname", "firstname", "familienname"};

bool is_lower_letter(char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); }

bool begins_lower(std::string_view text) { return !text.empty() && is_lower_letter(first_char(text)); }

// Two tokens of an author list stand close: one word, or at most twice the larger height apart.
bool close_together(LineWords words, LineTokens tokens, std::size_t a, std::size_t b) {
  const std::size_t wa = tokens[a].word_index, wb = tokens[b].word_index;
  // Tokens without a usable word position count as close, so missing geometry does not split a
  // surname from its initials.
  if (wa == wb || wa >= words.size() || wb >= words.size()) return true;
  const PageRect& ra = words[wa]->rect;
  const PageRect& rb = words[wb]->rect;
  // With heights 10 and 12 the limit is 24: a gap of 24 is still close, 25 is not.
  return rb.x0 - ra.x1 <= 2 * std::max(ra.y1 - ra.y0, rb.y1 - rb.y0);
}

std::vector<std::string_view> texts(LineTokens tokens, std::size_t from, std::size_t to) {
  std::vector<std::string_view> out;
  for (std::size_t k = from; k < to; ++k) out.push_back(tokens[k].text);
  return out;
}

// The window of up to three tokens that ends at token i.
std::vector<std::string_view> label_window(LineTokens tokens, std::size_t i) {
  // Near the start of the line the window shrinks: token 0 gives one entry, token 1 gives two.
  return texts(tokens, i >= 2 ? i - 2 : 0, i + 1);
}

bool is_form_label_or_colon(std::string_view token) { return token.ends_with(':') || is_form_label_word(token); }

bool is_institution_word(std::string_view token) {
  const std::string key = folded_key(token);
  // Compounds such as Erbengemeinschaft match by their ending, whether or not the set lists them.
  return INSTITUTION_WORDS().contains(key) || (key.size() >= 12 && key.ends_with("gemeinschaft"));
}

}  // namespace

// Lower-casing first lets names written in capitals match the list too.
bool is_first_name_any_case(std::string_view word) {
  return is_known_first_name_or_part(to_lower_full(strip_elision(word)));
}

// A single lower-case letter rules the word out, while digits and hyphens are ignored. At least
// two letters are needed, so an initial such as "A." is not an upper-case word.
bool is_upper_case_word(std::string_view word) {
  const std::string_view r = strip_elision(word);
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < r.size();) {
    const char32_t c = next_char(r, pos);
    if (is_lower_letter(c)) return false;
    if (is_letter(c)) ++letters;
  }
  return letters >= 2;
}

bool is_mixed_case_first_name(std::string_view word) {
  return is_first_name_any_case(word) && !is_upper_case_word(word);
}

bool is_initial_token(std::string_view token) {
  if (is_name_initial(token)) return true;
  // Only commas and semicolons are trimmed, because the full stop is part of the abbreviations
  // compared below: "Ch.," passes, "Ch" does not.
  const std::string_view t = trim_end_ascii(token, ",;");
  return t == "Chr." || t == "Ph." || t == "Th." || t == "Ch.";
}

// Accepts 1900 to 2099 with brackets or punctuation around it: "(1998)," is trimmed to 1998 and
// passes, "1998a" does not.
bool is_year_token(std::string_view token) {
  const std::string_view t =
      trim_chars(token, [](char32_t c) { return c == U'(' || c == U')' || c == U',' || c == U';' || c == U'.'; });
  return t.size() == 4 && all_chars(t, is_ascii_digit) && (t.starts_with("19") || t.starts_with("20"));
}

std::string alnum_key(std::string_view token) {
  return to_lower_full(trim_chars(token, [](char32_t c) { return !is_alphanumeric(c); }));
}

// In "ROSSI Anna; WEBER Tervalm; KELLER Marta" the pairs start at tokens 0, 2 and 4. If Anna and
// Marta are known first names and Tervalm is not, the result is index 2 alone.
std::vector<std::size_t> upper_surname_pairs(LineTokens tokens) {
  struct Pair {
    std::size_t index;
    bool first_name;
  };
  std::vector<Pair> pairs;
  const std::size_t n = tokens.size();
  for (std::size_t r = 0; r + 1 < n; ++r) {
    // A pair may begin only at the start of the line or after a comma or semicolon, which keeps
    // upper-case words in the middle of a phrase out.
    if (r > 0 && !(tokens[r - 1].text.ends_with(',') || tokens[r - 1].text.ends_with(';'))) continue;
    const std::string_view surname = tokens[r].text;
    if (!is_upper_case_word(surname) || ends_with_closing(surname) || !is_capitalized_name_word(surname)) continue;
    const std::string_view name = tokens[r + 1].text;
    if (!is_capitalized_name_word(name) || is_upper_case_word(name) || looks_like_common_noun(name)) continue;
    // The name must close its entry with punctuation unless it is the last token of the line.
    if (r + 2 < n && !(name.ends_with(';') || name.ends_with(',') || name.ends_with('.'))) continue;
    pairs.push_back({r, is_first_name_any_case(name)});
  }
  std::vector<std::size_t> unmarked;
  for (std::size_t a = 0; a < pairs.size();) {
    std::size_t b = a + 1;
    while (b < pairs.size() && pairs[b].index == pairs[b - 1].index + 2) ++b;
    // Pairs count only in an unbroken sequence, each starting two tokens after the previous one.
    // One known first name in the sequence is enough to vouch for its other pairs.
    const bool listed =
        b - a >= 3 && std::any_of(pairs.begin() + a, pairs.begin() + b, [](const Pair& p) { return p.first_name; });
    for (std::size_t k = a; listed && k < b; ++k)
      if (!pairs[k].first_name) unmarked.push_back(pairs[k].index);
    a = b;
  }
  return unmarked;
}

std::vector<TokenRange> surname_initial_spans(LineWords words, LineTokens tokens) {
  std::vector<TokenRange> spans;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i + 1 < n) {
    const std::string_view t = tokens[i].text;
    // A lower-case word directly before the surname blocks the match, so in "von Pradin G." no
    // span starts at Pradin.
    const bool starts = is_capitalized_name_word(t) && (i == 0 || !begins_lower(tokens[i - 1].text)) &&
                        !ends_with_closing(t) && is_initial_token(tokens[i + 1].text) &&
                        close_together(words, tokens, i, i + 1);
    if (!starts) {
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    // A comma or semicolon after an initial ends the author: "Kolmer C., D." gives only the span
    // of "Kolmer C.,".
    while (end < n && !tokens[end - 1].text.ends_with(';') && !tokens[end - 1].text.ends_with(',') &&
           is_initial_token(tokens[end].text) && close_together(words, tokens, end - 1, end)) {
      ++end;
    }
    spans.push_back({i, end});
    // Continuing at the end of the span keeps spans from overlapping.
    i = end;
  }
  return spans;
}

bool is_name_label_at(LineTokens tokens, std::size_t i) {
  if (i >= tokens.size()) return false;
  if (is_name_label(label_window(tokens, i))) return true;
  // Cognome: Tervalm Nome: the second label reads through the first.
  return tokens[i].text.ends_with(':') && is_bare_name_word(tokens[i].text) && i > 1 &&
         tokens[i - 2].text.ends_with(':') && is_name_label_at(tokens, i - 2);
}

// Asks whether the token would be a name label if it had a colon. A token that already ends in one
// is never bare and gives false.
bool is_bare_name_label_at(LineWords words, LineTokens tokens, std::size_t i) {
  if (i >= tokens.size()) return false;
  const std::string_view t = tokens[i].text;
  if (!t.ends_with(':') && !trim_edge_punctuation(t).empty()) {
    std::vector<std::string_view> window = label_window(tokens, i);
    const std::string with_colon = std::string(t) + ":";
    // The window holds views, so with_colon has to stay alive until is_name_label has read it.
    window.back() = with_colon;
    if (is_name_label(window)) return true;
  }
  // Without colons, a second label is accepted only if the token between stands far from the first
  // label, as a value in its own column does.
  return i >= 2 && is_bare_name_word(t) && !t.ends_with(':') && is_bare_name_label_at(words, tokens, i - 2) &&
         tokens_far_apart(words, tokens, i - 2, i - 1);
}

bool is_combined_name_label(LineTokens tokens, std::size_t i) {
  if (i >= tokens.size() || !is_bare_name_word(tokens[i].text)) return false;
  // Looking back two tokens allows for a joining word or sign, as in "Cognome e nome"; token 0 has
  // nothing before it and gives false.
  for (std::size_t back = 1; back <= 2 && back <= i; ++back)
    if (in_list(COMBINED_LABEL_FIRST_PARTS, folded_key(tokens[i - back].text))) return true;
  return false;
}

// Searches the label's own line first, then nearby lines of the same page, for another form label
// or any token ending in a colon.
bool near_other_form_labels(std::span<const PageLine> lines, std::size_t line_index, LineTokens tokens,
                            std::size_t label) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    // The label and the two tokens before it may all belong to the same label and prove nothing.
    // The sum k + 2 avoids an unsigned underflow that label - 2 would cause for labels 0 and 1.
    const bool outside_label = k + 2 < label || k > label;
    if (outside_label && is_form_label_or_colon(tokens[k].text)) return true;
  }
  if (line_index >= lines.size() || lines[line_index].words.empty()) return false;
  const PageLine& here = lines[line_index];
  double top = here.words.front()->rect.y0, bottom = here.words.front()->rect.y1;
  for (const PageWord* w : here.words) {
    top = std::min(top, w->rect.y0);
    bottom = std::max(bottom, w->rect.y1);
  }
  const double h = bottom - top;
  const PageIndex page = here.words.front()->page;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const PageLine& other = lines[l];
    const PageIndex other_page = other.words.empty() ? 0 : other.words.front()->page;
    if (l == line_index || other_page != page || !(std::abs(other.y - here.y) <= 5 * h)) continue;
    for (const LineToken& token : line_tokens(other.words))
      if (is_form_label_or_colon(token.text)) return true;
  }
  return false;
}

std::optional<NameCandidate> name_after_role(LineWords words, LineTokens tokens, std::size_t index) {
  const NameRun run = read_name_run(words, tokens, index, 3);
  // Initials do not count as name words, so "A. Rossi" after a role is not enough, while "Anna
  // Rossi" is.
  if (run.name_words < 2 || run.end <= index || run.end > tokens.size()) return std::nullopt;
  for (std::size_t k = index; k < run.end; ++k)
    if (is_institution_word(tokens[k].text)) return std::nullopt;
  // Two words ending in a locality are a person only with a first name first (Anna Sion); otherwise
  // they may be a surname and its place.
  if (run.end - index == 2 && is_locality(trim_edge_punctuation(tokens[run.end - 1].text)) &&
      !is_first_name(tokens[index].text)) {
    return std::nullopt;
  }
  // A legal form in the range marks a company, so the run is not reported as a person.
  if (is_legal_form_at(tokens, index, run.end)) return std::nullopt;
  return NameCandidate{index, run.end, NameReason::AfterRole};
}

}  // namespace quarvelo
