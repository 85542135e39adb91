#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "lexicon/text_scan.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Particles that may open a name after a label (Name: von Tervalm), and those that may stand inside a
// name written in lower case (de tervalm).
constexpr std::array<std::string_view, 14> LEADING_PARTICLES{"de", "di",    "da",  "du",  "le",  "la",  "zu",
                                                             "af", "della", "von", "van", "del", "dei", "des"};
constexpr std::array<std::string_view, 11> INNER_PARTICLES{"de",  "di",  "du",  "zu",  "af", "della",
                                                           "von", "van", "del", "dei", "des"};
constexpr std::array<std::string_view, 5> ELIDED_SURNAME_PREFIXES{"d", "o", "de", "dell", "dall"};

bool is_lower_letter(char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); }

// Letters as the lower-case surname test counts them: ASCII letters, and alphabetic from U+00AA on.
bool is_surname_letter(char32_t c) { return (c < 0x80) ? is_letter(c) : (c >= 0xAA && is_letter(c)); }

// Neither a column gap nor a far distance between the two tokens.
bool side_by_side(LineWords words, LineTokens tokens, std::size_t a, std::size_t b) {
  return !has_large_gap(words, tokens, a, b) && !tokens_far_apart(words, tokens, a, b);
}

std::optional<TokenBox> first_box(LineWords words, LineTokens tokens, std::size_t i) {
  if (i >= tokens.size()) return std::nullopt;
  const std::vector<TokenBox> boxes = token_boxes(words, tokens, i, i + 1);
  if (boxes.empty()) return std::nullopt;
  return boxes.front();
}

// A token of the line that passes `test` and whose box overlaps [x0, x1] horizontally.
template <class Test>
bool token_over(const PageLine& line, double x0, double x1, Test test) {
  const std::vector<LineToken> tokens = line_tokens(line.words);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!test(tokens[k].text)) continue;
    const std::optional<TokenBox> box = first_box(line.words, tokens, k);
    if (box && box->rect.x0 < x1 && box->rect.x1 > x0) return true;
  }
  return false;
}

bool has_ascii_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The capitalised name that starts at token s, ending before a label, a form word or a common noun
// and without trailing particles; none when a lower-case word stands before a next label.
std::optional<std::size_t> capitalised_name_end(LineWords words, LineTokens tokens, std::size_t s) {
  const std::size_t n = tokens.size();
  const NameRun run = read_name_run(words, tokens, s, 4);
  // A street with its number reads as no name at all.
  if (run.end <= s) return std::nullopt;
  std::size_t end = run.end;
  for (std::size_t k = s + 1; k < run.end; ++k) {
    const std::string_view t = tokens[k].text;
    if (t.ends_with(':') || is_form_label_word(t) || looks_like_common_noun(t)) {
      end = k;
      break;
    }
  }
  std::size_t j = end - 1;
  while (j > s && is_name_particle(tokens[j].text)) --j;
  const std::size_t e = j + 1;
  // Name: Tervalm Hans geboren am: ... is prose that runs on to the next label, not a value.
  if (e < n && !tokens[e].text.ends_with(':') && e + 1 < n) {
    for (std::size_t f = 1; f <= 3 && e + f < n; ++f) {
      if (!tokens[e + f].text.ends_with(':')) continue;
      for (std::size_t k = e; k < e + f; ++k) {
        const std::string_view t = trim_edge_punctuation(tokens[k].text);
        if (!t.empty() && is_lower_letter(first_char(t))) return std::nullopt;
      }
      break;
    }
  }
  return e;
}

// The end of a name written in lower case from token x: at most three surname words, particles
// between them; none when the words do not stand apart from what follows.
std::optional<std::size_t> lowercase_name_end(LineWords words, LineTokens tokens, std::size_t x) {
  const std::size_t n = tokens.size();
  std::size_t accepted = 0;
  std::size_t end = x;
  for (std::size_t p = x; p < n;) {
    if (p > x && !side_by_side(words, tokens, p - 1, p)) break;
    const std::string_view t = tokens[p].text;
    if (is_lowercase_surname_word(t)) {
      end = p + 1;
      if (accepted == 2) break;
      ++accepted;
      if (ends_with_closing(t) || p + 1 == n) break;
      ++p;
      continue;
    }
    const bool inner_particle = !ends_with_closing(t) && in_list(INNER_PARTICLES, lower_key(t)) && p + 1 < n &&
                                is_lowercase_surname_word(tokens[p + 1].text) && side_by_side(words, tokens, p, p + 1);
    if (!inner_particle) break;
    ++p;
  }
  if (accepted == 0) return std::nullopt;
  if (tokens[end - 1].text.ends_with('.')) return std::nullopt;
  if (end < n) {
    const std::string_view next = tokens[end].text;
    const bool apart = is_filler_token(next) || next.ends_with(':') || !side_by_side(words, tokens, end - 1, end);
    if (!apart) return std::nullopt;
  }
  return end;
}

}  // namespace

std::optional<NameCandidate> name_after_label(LineWords words, LineTokens tokens, std::size_t x) {
  const std::size_t n = tokens.size();
  bool skipped = false;
  while (x < n && is_filler_token(tokens[x].text)) {
    ++x;
    skipped = true;
  }
  if (x >= n) return std::nullopt;
  if (skipped) {
    // A printed dotted line followed by page text is an empty field; only a typed value counts.
    const std::size_t w = tokens[x].word_index;
    if (w >= words.size() || !words[w]->field_name) return std::nullopt;
  }

  std::size_t s = x;
  const std::optional<std::string> particle = lowercase_word_at(tokens, x);
  if (particle && in_list(LEADING_PARTICLES, *particle)) {
    std::size_t u = 1;
    const std::optional<std::string> second = lowercase_word_at(tokens, x + 1);
    if (second && is_compound_particle(*particle, *second) && side_by_side(words, tokens, x, x + 1)) u = 2;
    if (x + u < n && can_start_name(tokens[x + u].text) && side_by_side(words, tokens, x + u - 1, x + u)) s = x + u;
  }

  if (can_start_name(tokens[s].text)) {
    const std::optional<std::size_t> e = capitalised_name_end(words, tokens, s);
    if (!e) return std::nullopt;
    return NameCandidate{x, *e, NameReason::AfterLabel};
  }
  const std::optional<std::size_t> e = lowercase_name_end(words, tokens, x);
  if (!e) return std::nullopt;
  return NameCandidate{x, *e, NameReason::AfterLabelLowerCase};
}

bool is_lowercase_surname_word(std::string_view token) {
  if (token.ends_with(':')) return false;
  const std::string_view t = trim_edge_punctuation(token);
  std::string_view e = t;
  const std::size_t straight = t.find('\''), curly = t.find("\u2019");
  const std::size_t apostrophe = std::min(straight, curly);
  if (apostrophe != std::string_view::npos) {
    const std::size_t after = apostrophe + (apostrophe == curly ? 3 : 1);
    if (!in_list(ELIDED_SURNAME_PREFIXES, t.substr(0, apostrophe))) return false;
    e = t.substr(after);
    if (e.find('\'') != std::string_view::npos || e.find("\u2019") != std::string_view::npos) return false;
  }
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < e.size();) {
    const char32_t c = next_char(e, pos);
    if (is_surname_letter(c)) {
      ++letters;
    } else if (c != U'-') {
      return false;
    }
  }
  if (letters < 2 || e.starts_with('-') || e.ends_with('-')) return false;
  const std::string lower_t = to_lower_full(t);
  if (lower_t != t) return false;
  const std::string lower_e = to_lower_full(e);
  if (is_stop_word(lower_e) || ROLE_NOUNS().contains(lower_t) || COMPANY_FORM_WORDS().contains(lower_t)) return false;
  if (is_form_label_word(token) || is_title_word(token) || is_street_word(token) || has_street_suffix(token)) {
    return false;
  }
  if (char_count(lower_e) < 9) return true;
  return std::none_of(COMMON_NOUN_SUFFIXES().begin(), COMMON_NOUN_SUFFIXES().end(),
                      [&](std::string_view suffix) { return lower_e.ends_with(suffix); });
}

bool label_candidate_ok(LineWords words, LineTokens tokens, std::size_t start, std::size_t end) {
  const std::size_t n = tokens.size();
  if (end > n || end < start) return false;
  if (end < n && !is_filler_token(tokens[end].text)) {
    // More text at a normal word distance: the label heads running text, not a value.
    if (end == 0 || !tokens_far_apart(words, tokens, end - 1, end)) return false;
  }
  if (start == end) return true;
  const std::string_view last = tokens[end - 1].text;
  if (last.ends_with('.') && char_count(trim_edge_punctuation(last)) > 1) return false;
  for (std::size_t k = start; k < end; ++k) {
    const std::string_view t = tokens[k].text;
    if (t.find('-') == std::string_view::npos) continue;
    // Nome-Cognome is a second label, not a value.
    for (std::size_t from = 0; from <= t.size();) {
      const std::size_t dash = std::min(t.find('-', from), t.size());
      if (NAME_LABELS().contains(folded_key(t.substr(from, dash - from)))) return false;
      from = dash + 1;
    }
  }
  return true;
}

bool label_over_number_column(std::span<const PageLine> lines, std::size_t label_line, double lx0, double lx1,
                              std::size_t value_line, double vx0, double vx1) {
  const std::optional<std::size_t> d = nearest_line_below(lines, value_line, vx0, vx1, 2.5);
  if (!d) return false;
  if (!token_over(lines[*d], vx0, vx1, has_ascii_digit)) return false;
  const std::optional<std::size_t> d2 = nearest_line_below(lines, label_line, lx0, lx1, 2.5);
  if (!d2) return true;
  // A label under the label: the pair heads a form block, not a table column.
  return !token_over(lines[*d2], lx0, lx1,
                     [](std::string_view t) { return is_form_label_word(t) || t.ends_with(':'); });
}

std::optional<std::size_t> nearest_line_below(std::span<const PageLine> lines, std::size_t r, double x0, double x1,
                                              double factor) {
  if (r >= lines.size()) return std::nullopt;
  const LineExtent here = line_extent(lines[r]);
  std::optional<std::size_t> best;
  double best_dy = 0;
  for (std::size_t m = 0; m < lines.size(); ++m) {
    if (m == r) continue;
    const LineExtent other = line_extent(lines[m]);
    if (other.page != here.page || !(other.left < x1 && other.right > x0)) continue;
    const double h = std::max(here.height(), other.height());
    const double dy = lines[m].y - lines[r].y;
    if (!(dy >= 0.6 * h && dy <= factor * h)) continue;
    if (!best || dy < best_dy) {
      best = m;
      best_dy = dy;
    }
  }
  return best;
}

bool tokens_far_apart(LineWords words, LineTokens tokens, std::size_t i, std::size_t j) {
  const std::optional<TokenBox> a = first_box(words, tokens, i);
  const std::optional<TokenBox> b = first_box(words, tokens, j);
  if (!a || !b) return false;
  const double h = std::max(a->rect.y1 - a->rect.y0, b->rect.y1 - b->rect.y0);
  return b->rect.x0 - a->rect.x1 > 2 * h;
}

bool is_bare_name_word(std::string_view token) {
  const std::string key = folded_key(token);
  return key == "nom" || key == "nome" || key == "name";
}

}  // namespace quarvelo
