// Localities named after a domicile, birth or origin indication (domicilio, nato a, lieu d'origine,
// wohnhaft, Heimatort), in the cell to the right of such a label, and in the Swiss form of a person,
// a comma, "in" or "à" and the place of residence (cittadino italiano, in Lugano; Muster, von Bern,
// in Zürich).

#include <algorithm>
#include <cmath>
#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

using namespace address_reasons;

// At most this many filler words (il 3.4.1970) between or after the words of an indication.
constexpr std::size_t MAX_FILLERS = 4;
// A locality after fillers may leave at most this many parts of its words uncovered.
constexpr std::size_t MAX_UNCOVERED_AFTER_FILLERS = 12;
// The window of the "in"/"à" form takes this many tokens of each line above.
constexpr std::size_t WINDOW_TOKENS_PER_LINE = 8;
constexpr std::size_t MIN_CLAUSE = 1;
constexpr std::size_t MAX_CLAUSE = 4;
// A locality followed by a parenthesis takes it along, up to this many tokens (Bern (BE)).
constexpr std::size_t MAX_PARENTHESIS_TOKENS = 3;
// Cells of one column start this close to each other.
constexpr double COLUMN_EDGE_TOLERANCE = 3.0;

struct PhraseMatch {
  bool matched = false;
  // The token after the phrase's last word.
  std::size_t after = 0;
  std::size_t fillers = 0;
  bool origin = false;
};

// The first indication phrase that matches at token g; fillers may stand between its words.
PhraseMatch match_phrase(std::span<const std::string> keys, std::span<const LineToken> tokens, std::size_t g) {
  for (std::string_view phrase : lists::domicile_phrases) {
    const std::vector<std::string_view> words = split_at(phrase, '+');
    if (keys[g] != words.front()) continue;
    std::size_t at = g + 1, fillers = 0, next_word = 1;
    while (next_word < words.size() && at < keys.size()) {
      if (keys[at] == words[next_word]) {
        ++next_word;
      } else if (!keys[at].empty()) {
        if (fillers >= MAX_FILLERS || !is_lowercase_word_or_number(tokens[at].text)) break;
        ++fillers;
      }
      ++at;
    }
    if (next_word < words.size()) continue;
    const std::vector<std::string> lower(words.begin(), words.end());
    return {true, at, fillers, has_origin_word(lower)};
  }
  return {};
}

struct DomicileWindowEntry {
  std::string text;
  bool capitalised = false;
  bool clause_end = false;
  bool comma = false;
};

DomicileWindowEntry window_entry(std::string_view raw) {
  const std::string_view trimmed = trim_edge_punctuation(raw);
  return {trim_brackets(trimmed), starts_with_upper(trimmed) && !any_char(trimmed, is_ascii_digit),
          raw.ends_with(',') || raw.ends_with(':') || raw.ends_with(';'), raw.ends_with(',')};
}

void append_window(std::vector<DomicileWindowEntry>& window, std::span<const LineToken> tokens, std::size_t last) {
  const std::size_t from = tokens.size() > last ? tokens.size() - last : 0;
  for (std::size_t i = from; i < tokens.size(); ++i) window.push_back(window_entry(tokens[i].text));
}

// in (German), à (French), a (Italian: Mario Rossi, attinente di Biasca, a Faido).
bool is_link(const DomicileWindowEntry& e) { return e.text == "in" || e.text == "\u00e0" || e.text == "a"; }

bool is_designation(std::span<const DomicileWindowEntry> entries) {
  if (entries.empty()) return false;
  const auto connector = [](const DomicileWindowEntry& e) { return in_list(lists::citizenship_connectors, e.text); };
  if (connector(entries.front()) || connector(entries.back())) return false;
  bool plain = false;
  for (const DomicileWindowEntry& e : entries) {
    const bool is_plain = is_plain_word({e.text, e.capitalised});
    if (!is_plain && !connector(e)) return false;
    plain = plain || is_plain;
  }
  return plain;
}

// The clause before "in" names a person: a citizenship (cittadino italiano, schweizerische
// Staatsbürgerin) or an origin after a name (Muster, von Bern).
// The first entry of the clause that ends before `end`: after the clause end before it.
std::size_t clause_start(std::span<const DomicileWindowEntry> window, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && !window[start - 1].clause_end) --start;
  return start;
}

// geboren 12.03.1970, née le 3 mai 1970, nato il ...
bool is_birth_clause(std::string_view first) {
  return in_list(lists::birth_trailing_triggers, first) || in_list(lists::birth_ne_words, first);
}

// von Bern, de Nyon; with its head word before the particle: originaire de Nyon, attinente di Biasca.
bool is_origin_clause(std::span<const DomicileWindowEntry> clause) {
  const bool head = clause.size() >= 3 && in_list(lists::origin_clause_heads, to_lower_full(clause.front().text));
  if (head) clause = clause.subspan(1);
  const bool particle = !clause.empty() && (in_list(lists::origin_particles, clause.front().text) ||
                                            (head && in_list(lists::label_connectors, clause.front().text)));
  return particle && clause.size() >= 2 && clause.size() <= 4 &&
         std::ranges::all_of(clause.subspan(1), [](const DomicileWindowEntry& e) { return e.capitalised; });
}

bool clause_names_person(std::span<const DomicileWindowEntry> window, std::size_t start, std::size_t end) {
  const std::span<const DomicileWindowEntry> clause = window.subspan(start, end - start);
  if (in_list(lists::citizenship_nouns_after, clause.back().text) && is_designation(clause.first(clause.size() - 1))) {
    return true;
  }
  if (in_list(lists::citizenship_nouns_before, clause.front().text) && is_designation(clause.subspan(1))) return true;
  if (start == 0 || clause.size() > MAX_CLAUSE || !is_origin_clause(clause)) return false;
  // The name clause before it: 1 to 3 capitalised entries after the clause end before that. A clause
  // of the birth date may stand between them, as land registers write it (Anna Muster, geboren
  // 12.03.1970, von Bern, in Zürich).
  std::size_t name_end = start;
  std::size_t name_start = clause_start(window, name_end);
  if (name_start > 0 && is_birth_clause(window[name_start].text)) {
    name_end = name_start;
    name_start = clause_start(window, name_end);
  }
  const std::size_t names = name_end - name_start;
  return names >= 1 && names <= 3 &&
         std::all_of(window.begin() + static_cast<std::ptrdiff_t>(name_start),
                     window.begin() + static_cast<std::ptrdiff_t>(name_end),
                     [](const DomicileWindowEntry& e) { return e.capitalised; });
}

// A locality followed by a parenthesis takes it along (Niva (Vallemaggia), Bern (BE)): the end after
// the token that closes it, after the third token at the latest.
std::size_t with_parenthesis(std::span<const LineToken> tokens, std::size_t end) {
  if (end >= tokens.size() || !tokens[end].text.starts_with('(')) return end;
  long open = 0;
  for (std::size_t taken = 0; end < tokens.size() && taken < MAX_PARENTHESIS_TOKENS; ++taken) {
    const std::string_view t = tokens[end].text;
    open += std::ranges::count(t, '(') - std::ranges::count(t, ')');
    ++end;
    if (open <= 0) break;
  }
  return end;
}

class DomicileRule {
 public:
  DomicileRule(AddressPass& pass, AddressLine& line) : pass_(pass), line_(line) {}

  void run() {
    phrases_inside_line();
    locality_in_cell_to_the_right();
    person_comma_in_locality();
    origin_after_name();
    emit_spans();
  }

 private:
  std::span<const PageWord* const> words() const { return line_.line.words; }

  void collect(std::size_t start, std::size_t end, bool fillers, bool doubt) {
    line_.domicile_spans.push_back({start, end, fillers, doubt});
  }

  // A. Indications inside the line, each with the locality after it.
  void phrases_inside_line() {
    const std::span<const LineToken> tokens = line_.tokens;
    std::vector<std::string> keys;
    // Forms written for both genders (né(e) le ..., nato/a il ...) name the same indication; a full
    // stop after the word or its colon is a speck on a scan (Heimatort:.) or a sentence's end, and so
    // is a mark before the word (‘Luogo d'origine).
    for (const LineToken& t : tokens) {
      keys.push_back(trim_brackets(without_gender_ending(without_leading_marks(trim_end_ascii(t.text, ".")))));
    }
    for (std::size_t g = 0; g < tokens.size();) {
      const PhraseMatch phrase = match_phrase(keys, tokens, g);
      if (!phrase.matched) {
        ++g;
        continue;
      }
      std::size_t z = phrase.after;
      std::size_t rest = z;
      while (rest < keys.size() && keys[rest].empty()) ++rest;
      if (rest == keys.size() || (rest + 1 == keys.size() && in_list(lists::label_connectors, keys[rest]))) {
        label_ends_line_ = true;
        origin_label_ = origin_label_ || phrase.origin;
      }
      std::size_t fillers = phrase.fillers;
      while (z < keys.size() &&
             (keys[z].empty() || (fillers < MAX_FILLERS && is_lowercase_word_or_number(tokens[z].text)))) {
        if (!keys[z].empty()) ++fillers;
        ++z;
      }
      std::size_t resume = z;
      const LocalityExtent extent = locality_extent(words(), tokens, z);
      if (extent.verdict != LocalityVerdict::None) {
        collect(extent.start, with_parenthesis(tokens, extent.end), fillers > 0,
                extent.verdict == LocalityVerdict::Refused);
        resume = extent.end;
        if (phrase.origin) {
          for (const LocalityExtent& more : locality_list_at(words(), tokens, extent.end)) {
            collect(more.start, more.end, false, more.verdict == LocalityVerdict::Refused);
            resume = more.end;
          }
        }
      }
      g = std::max(g + 1, resume);
    }
  }

  // B. A label that ends the line: the locality in the cell to its right.
  void locality_in_cell_to_the_right() {
    if (!label_ends_line_) return;
    const std::optional<std::size_t> cell = cell_to_the_right(pass_.lines, line_.index);
    if (!cell) return;
    const PageLine& c = pass_.lines[*cell];
    const std::vector<LineToken> tokens = line_tokens(c.words);
    const LocalityExtent first = locality_extent(c.words, tokens, 0);
    if (first.verdict == LocalityVerdict::None) return;
    // Wohnort | Bemerkung over a table: an unknown word beside a header is the next header.
    if (first.verdict == LocalityVerdict::Refused && heads_a_column(line_.index) && heads_a_column(*cell)) return;
    const auto emit = [&](const LocalityExtent& e) {
      pass_.emit(c, tokens, LOCALITA_CELLA_DOMICILIO, e.start, e.end, false, e.verdict == LocalityVerdict::Refused);
    };
    if (origin_label_) {
      for (const LocalityExtent& more : locality_list_at(c.words, tokens, first.end)) emit(more);
    }
    emit(first);
  }

  // A cell without a colon with a cell of the same left edge right below it: the head of a column.
  bool heads_a_column(std::size_t l) const {
    const PageLine& line = pass_.lines[l];
    if (line.words.empty() || line.words.back()->text.ends_with(':')) return false;
    const std::optional<std::size_t> below = next_line_below(pass_.lines, l, true);
    return below && std::abs(line_left(pass_.lines[*below], 0.0) - line_left(line, 0.0)) <= COLUMN_EDGE_TOLERANCE;
  }

  bool form_may_stand_here() const {
    if (pass_.after_comma_in[line_.index].set) return true;
    const std::span<const LineToken> tokens = line_.tokens;
    if (!tokens.empty() && is_link(window_entry(trim_edge_punctuation(tokens[0].text)))) return true;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (tokens[i].text.ends_with(',') && is_link(window_entry(tokens[i + 1].text))) return true;
    }
    return false;
  }

  // C. A person, a comma, "in" or "à" and the place of residence.
  void person_comma_in_locality() {
    if (!form_may_stand_here()) return;
    const AfterCommaMark mark = pass_.after_comma_in[line_.index];
    std::vector<DomicileWindowEntry> window;
    std::optional<std::size_t> other;
    if (mark.set) {
      other = mark.line;
      if (const std::optional<std::size_t> above = next_line_below(pass_.lines, mark.line, false)) {
        append_window(window, line_tokens(pass_.lines[*above].words), WINDOW_TOKENS_PER_LINE);
      }
    } else {
      other = next_line_below(pass_.lines, line_.index, false);
    }
    if (other && *other < pass_.lines.size()) {
      append_window(window, line_tokens(pass_.lines[*other].words), WINDOW_TOKENS_PER_LINE);
    }
    const std::size_t b = window.size();
    // Unless the form runs on from the line above, the line above ends a clause: in a list of owners
    // each line names its own person.
    if (!mark.set && b > 0) window[b - 1].clause_end = true;
    append_window(window, line_.tokens, line_.tokens.size());

    for (std::size_t m = std::max<std::size_t>(b > 0 ? b - 1 : 0, 1); m < window.size(); ++m) {
      if (!is_link(window[m]) || !window[m - 1].comma) continue;
      if (m + 1 == b && !mark.set) continue;
      std::size_t start = m - 1;
      while (start > 0 && !window[start - 1].clause_end) --start;
      const std::size_t length = m - start;
      if (length < MIN_CLAUSE || length > MAX_CLAUSE || !clause_names_person(window, start, m)) continue;
      // The place of origin of the person (von Bern) is as personal as the place of residence.
      const auto clause = std::span<const DomicileWindowEntry>(window).subspan(start, m - start);
      if (start >= b && is_origin_clause(clause)) locality_after_link(start + 1 - b);
      locality_after_link(m + 1 - b);
    }
  }

  // E. The place of origin after a person's name (and birth date) and a comma, whatever follows it:
  // Thomas Muster, geboren am 16. Februar 1978, von Aarau, wohnhaft ...
  void origin_after_name() {
    std::vector<DomicileWindowEntry> window;
    append_window(window, line_.tokens, line_.tokens.size());
    for (std::size_t m = 1; m < window.size(); ++m) {
      if (!window[m - 1].comma || !in_list(lists::origin_particles, window[m].text)) continue;
      std::size_t end = m;
      while (end < window.size() && end - m < MAX_CLAUSE && !window[end].clause_end) ++end;
      if (end == window.size() || !window[end].comma) continue;
      if (clause_names_person(window, m, end + 1)) locality_after_link(m + 1);
    }
  }

  void locality_after_link(std::size_t from) {
    const std::span<const LineToken> tokens = line_.tokens;
    const LocalityExtent extent = locality_extent(words(), tokens, from);
    if (extent.verdict != LocalityVerdict::Accepted || extent.start != from) return;
    const std::size_t end = with_parenthesis(tokens, extent.end);
    const bool known =
        std::ranges::any_of(line_.domicile_spans, [&](const DomicileSpan& s) { return s.start == from; });
    if (!known) collect(from, end, false, false);
  }

  // D. Every collected locality becomes a finding.
  void emit_spans() {
    for (const DomicileSpan& s : line_.domicile_spans) {
      if (s.fillers && uncovered_word_parts(line_.tokens, words(), s.start, s.end) > MAX_UNCOVERED_AFTER_FILLERS) {
        continue;
      }
      pass_.emit(line_.line, line_.tokens, LOCALITA_DOPO_DOMICILIO, s.start, s.end, false, s.doubt);
    }
  }

  AddressPass& pass_;
  AddressLine& line_;
  bool label_ends_line_ = false;
  bool origin_label_ = false;
};

}  // namespace

void apply_domicile_localities(AddressPass& pass, AddressLine& line) { DomicileRule(pass, line).run(); }

}  // namespace quarvelo
