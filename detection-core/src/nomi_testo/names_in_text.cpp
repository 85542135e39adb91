/*
 * Finds names of persons in the lines of a document and appends them to the caller's detections.
 * detect_names_in_text splits each line into tokens once and then runs the passes of NamesOnPage
 * in a fixed order. The author-list and citation passes emit nothing: they only record marks that
 * line_rules reads, so they must run before it. Candidates of the line rules go through
 * emit_name_candidates, which settles overlaps, while the role and label passes push single names
 * directly. The role pass also looks at the detections gathered so far, so it depends on running
 * after the line rules.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "lexicon/text_scan.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Words of a bibliography line (pp., Hrsg., vol.).
constexpr std::array<std::string_view, 8> BIBLIOGRAPHY_WORDS{"s.",  "in:",  "pp.",   "ed.",
                                                             "éd.", "vol.", "hrsg.", "[hrsg.]"};
// Words of legal citations; a page with four of them cites doctrine and case law.
constexpr std::array<std::string_view, 11> CITATION_WORDS{"bge",  "dtf",  "vgl",   "cfr",    "bsk",      "bger",
                                                          "komm", "dike", "a.a.o", "consid", "kommentar"};
constexpr std::array<std::string_view, 10> LEADING_ARTICLES{"i",  "l",   "il",  "la",  "lo",
                                                            "le", "der", "die", "das", "les"};
// Compared with the whole token, so a hyphen inside a double name does not count as a dash.
constexpr std::array<std::string_view, 3> DASHES{"\u2013", "\u2014", "-"};
constexpr std::size_t CITATION_PAGE_WORDS = 4;
constexpr std::size_t PUBLICATION_LIST_LINES = 3;
// A line of this many tokens at most beside another line on its row is a cell of a table.
constexpr std::size_t TABLE_CELL_TOKENS = 4;

// Rue Jean-Jacques Rousseau, Via Giuseppe Motta: a person's name right after a street word names the
// street.
bool names_a_street(LineTokens tokens, const NameCandidate& c) {
  // The upper bound on c.start keeps the index c.start - 1 inside the line.
  return c.start > 0 && c.start <= tokens.size() && is_street_word(tokens[c.start - 1].text);
}

// A line belongs to the page of its first word; a line without words falls to page 0.
PageIndex page_of(const PageLine& line) { return line.words.empty() ? 0 : line.words.front()->page; }

// What the author-list reading makes of one line.
struct PublicationLine {
  std::size_t spans = 0;
  // Spans followed by a comma or semicolon; set to 0 when nothing else on the line supports an
  // author list.
  std::size_t closers = 0;
  bool initial_first = false;
};

class NamesOnPage {
 public:
  // Only a view of the lines and a reference to the detections are kept, so both must outlive this
  // object.
  NamesOnPage(std::span<const PageLine> lines, std::vector<Detection>& detections)
      : lines_(lines), detections_(detections) {
    tokens_.reserve(lines.size());
    for (const PageLine& line : lines) tokens_.push_back(line_tokens(line.words));
  }

  void names_across_line_breaks();
  void publication_lists();
  void citation_pages();
  void line_rules();
  void role_labels();
  void labels_at_line_end();

 private:
  LineTokens tokens(std::size_t l) const { return tokens_[l]; }
  bool straddle_accepted(LineTokens joined, std::size_t n_a, std::size_t s) const;
  void push_role_name(std::size_t l, std::size_t index);
  std::optional<std::size_t> cell_on_row(std::size_t l, double& gap) const;
  bool is_table_cell(std::size_t l) const;
  void label_name_from(std::size_t label_line, std::size_t label, bool colon, std::size_t l, bool cell);

  std::span<const PageLine> lines_;
  std::vector<Detection>& detections_;
  // One entry for each line, at the same index as in lines_; unchanged after the constructor.
  std::vector<std::vector<LineToken>> tokens_;
  // Empty until publication_lists has run, and line_rules indexes it by line.
  std::vector<bool> publication_list_;
  std::set<PageIndex> citation_pages_;
};

// A straddling candidate of two joined lines stands when the part on the first line reads as the start
// of a name.
bool NamesOnPage::straddle_accepted(LineTokens joined, std::size_t n_a, std::size_t s) const {
  // The caller guarantees s < n_a < joined.size(), so this part holds at least one token and
  // joined[n_a] exists.
  const auto on_a = joined.subspan(s, n_a - s);
  const std::string_view first_b = joined[n_a].text;
  // First reading: the part consists of first names, titles, initials and particles, with at least
  // one first name or title among them. A lone particle or initial is not enough.
  bool ok = std::all_of(on_a.begin(), on_a.end(),
                        [](const LineToken& t) {
                          return is_mixed_case_first_name(t.text) || is_title_word(t.text) || is_name_initial(t.text) ||
                                 is_name_particle(t.text);
                        }) &&
            std::any_of(on_a.begin(), on_a.end(),
                        [](const LineToken& t) { return is_mixed_case_first_name(t.text) || is_title_word(t.text); });
  // Second reading: a surname in capitals ends the first line and a first name opens the next, as
  // in TERVALM / Hans.
  ok = ok || (std::all_of(on_a.begin(), on_a.end(), [](const LineToken& t) { return is_upper_case_word(t.text); }) &&
              is_mixed_case_first_name(first_b));
  // The weaker signs below are tried only for a single token on the first line; a longer part has
  // to pass one of the two readings above.
  if (n_a - s != 1 || ok) return ok;
  // Each entry is the index where a pair of surname and first name starts, so finding s means the
  // pair runs across the line break.
  const std::vector<std::size_t> pairs = upper_surname_pairs(joined);
  if (is_upper_case_word(joined[s].text) && std::find(pairs.begin(), pairs.end(), s) != pairs.end()) return true;
  // A list of names separated by dashes: Anna Tervalm – Hans Kolmer – Peter / Pradin.
  if (s < 2 || !in_list(DASHES, joined[s - 1].text)) return false;
  const auto a_tokens = joined.first(n_a);
  const auto dashes =
      std::count_if(a_tokens.begin(), a_tokens.end(), [](const LineToken& t) { return in_list(DASHES, t.text); });
  // One dash could be mere punctuation; two on the first line suggest a list.
  if (dashes < 2) return false;
  bool name_pair = false;
  // Looks for a full name earlier on the line as proof that the list holds persons. In Anna
  // Tervalm – Hans Kolmer – Pradin / Peter, s is 6 and n_a is 7, and the pair is found at q = 0.
  for (std::size_t q = 0; q + 1 < s && !name_pair; ++q) {
    const std::string_view a = joined[q].text, b = joined[q + 1].text;
    name_pair = is_capitalized_name_word(a) && is_capitalized_name_word(b) && !ends_with_closing(a) &&
                (is_mixed_case_first_name(a) || is_mixed_case_first_name(b));
  }
  // On this path the first word of the second line must itself be a first name.
  return name_pair && is_capitalized_name_word(joined[s].text) && is_mixed_case_first_name(first_b);
}

// Pass 1: a name that starts at the end of one line and goes on at the start of the next.
void NamesOnPage::names_across_line_breaks() {
  for (std::size_t a = 0; a < lines_.size(); ++a) {
    const std::optional<std::size_t> b = line_below(lines_, a);
    if (!b || tokens(a).empty() || tokens(*b).empty()) continue;
    const std::string_view last = tokens(a).back().text;
    // A closing mark after the last word ends the name there; a title stays open even with its
    // full stop.
    const bool open_end = is_title_word(last) || (is_capitalized_name_word(last) && !ends_with_closing(last));
    if (!open_end || !is_capitalized_name_word(tokens(*b).front().text)) continue;
    // Cells of a column hold one datum per row: Sandra above Maria are two people, not one name.
    if (is_table_cell(a) && is_table_cell(*b)) continue;
    const std::size_t n_a = tokens(a).size();
    // A line that ends with a whole name is not joined.
    bool complete = false;
    // Both flags are false because the author-list and citation marks are not computed yet at this
    // point.
    for (const NameCandidate& c : title_and_citation_names(lines_[a].words, tokens(a), false, false)) {
      // Only a candidate that reaches the end of the line can show that the name is finished
      // there. It needs two capitalised words: Hans Tervalm is whole, a lone Hans is not.
      if (c.start >= c.end || c.end != n_a) continue;
      const auto run = tokens(a).subspan(c.start, c.end - c.start);
      complete = complete || std::count_if(run.begin(), run.end(),
                                           [](const LineToken& t) { return is_capitalized_name_word(t.text); }) >= 2;
    }
    if (complete) continue;
    // The vector is copied because make_line takes it over; the line in lines_ must stay as it is
    // for the later passes.
    std::vector<const PageWord*> joined_words = lines_[a].words;
    joined_words.insert(joined_words.end(), lines_[*b].words.begin(), lines_[*b].words.end());
    const PageLine joined = make_line(std::move(joined_words));
    const std::vector<LineToken> j_tokens = line_tokens(joined.words);
    std::vector<NameCandidate> kept;
    for (const NameCandidate& c : title_and_citation_names(joined.words, j_tokens, false, false)) {
      // Keeps candidates with tokens on both sides of the break. Those that lie within one line
      // are left to line_rules, which would otherwise report them a second time.
      if (c.start < n_a && n_a < c.end && n_a < j_tokens.size() && straddle_accepted(j_tokens, n_a, c.start))
        kept.push_back(c);
    }
    emit_name_candidates(joined.words, j_tokens, std::move(kept), detections_);
  }
}

// Passes 2 and 3: lines of author lists (Pradin G., Kolmer C., 2019).
void NamesOnPage::publication_lists() {
  std::vector<PublicationLine> records;
  // Counts, for each page, the lines with at least one closer. The final decision needs the count
  // of the whole page, hence the second loop over the lines.
  std::unordered_map<PageIndex, std::size_t> closing_lines;
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const LineTokens t = tokens(l);
    const std::vector<TokenRange> spans = surname_initial_spans(lines_[l].words, t);
    std::size_t closers = 0;
    bool context = false;
    std::set<std::string_view> firsts;
    for (const TokenRange& s : spans) {
      const std::string_view last = t[s.end - 1].text;
      // The separator may also be split off and open the next token.
      const bool after = s.end < t.size() && (t[s.end].text.starts_with(',') || t[s.end].text.starts_with(';'));
      if (last.ends_with(',') || last.ends_with(';') || after) ++closers;
      // A year counts right after the span or after a comma that stands as its own token.
      if (s.end < t.size() && (is_year_token(t[s.end].text) ||
                               (t[s.end].text == "," && s.end + 1 < t.size() && is_year_token(t[s.end + 1].text)))) {
        context = true;
      }
      // Collects the distinct first tokens, so one author repeated on the line does not pass for a
      // list.
      firsts.insert(t[s.start].text);
    }
    context = context || std::any_of(t.begin(), t.end(), [](const LineToken& token) {
                return in_list(BIBLIOGRAPHY_WORDS, to_lower_full(trim_end_ascii(token.text, ",;")));
              });
    // Closers count only with a year, a bibliography word or two different authors. Pradin G.,
    // Kolmer C., 2019 has two spans, each closed by a comma, and so gives closers = 2.
    PublicationLine record{spans.size(), context || firsts.size() >= 2 ? closers : 0,
                           !t.empty() && is_initial_token(t.front().text)};
    if (record.closers != 0) ++closing_lines[page_of(lines_[l])];
    records.push_back(record);
  }
  publication_list_.assign(lines_.size(), false);
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const PublicationLine& r = records[l];
    // A line without closers of its own still joins the list when it holds a span, does not open
    // with an initial and its page has at least three closing lines.
    publication_list_[l] = r.closers != 0 || (r.spans >= 1 && !r.initial_first &&
                                              closing_lines[page_of(lines_[l])] >= PUBLICATION_LIST_LINES);
  }
}

// Pass 4: pages that cite doctrine and case law.
void NamesOnPage::citation_pages() {
  std::unordered_map<PageIndex, std::size_t> words;
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    // Counts occurrences, not different words: the same citation word four times on a page is
    // enough.
    for (const LineToken& t : tokens(l))
      if (in_list(CITATION_WORDS, alnum_key(t.text))) ++words[page_of(lines_[l])];
  }
  for (const auto& [page, count] : words)
    if (count >= CITATION_PAGE_WORDS) citation_pages_.insert(page);
}

// Pass 5: the rules of each line, and names after labels within it.
void NamesOnPage::line_rules() {
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const LineWords words = lines_[l].words;
    const LineTokens t = tokens(l);
    // A line of one token is read only if that token is a first name or a merged name; an empty
    // line is skipped too, since none_of holds for it.
    if (t.size() < 2 && std::none_of(t.begin(), t.end(), [](const LineToken& token) {
          return is_first_name_any_case(token.text) || is_merged_name(token.text);
        }))
      continue;
    const bool citation = citation_pages_.contains(page_of(lines_[l]));
    // Label names found below join the same list, so that emit_name_candidates resolves overlaps
    // between them and the rules.
    std::vector<NameCandidate> candidates = title_and_citation_names(words, t, publication_list_[l], citation);
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (is_name_label_at(t, i)) {
        // A label recognised by is_name_label_at skips the layout checks that a bare label must
        // pass.
        if (auto c = name_after_label(words, t, i + 1)) candidates.push_back(*c);
        continue;
      }
      // A bare label needs a value on the same line, set apart by a wide space; without that space
      // it reads as running text. The size test comes first because the others use i + 1.
      if (i + 1 >= t.size() || !is_bare_name_label_at(words, t, i) || !tokens_far_apart(words, t, i, i + 1)) continue;
      if (is_combined_name_label(t, i) && !near_other_form_labels(lines_, l, t, i)) continue;
      const std::optional<NameCandidate> c = name_after_label(words, t, i + 1);
      if (!c || !label_candidate_ok(words, t, c->start, c->end)) continue;
      // The boxes of the label and of the first token of the value show whether the label heads a
      // column of numbers. If either box is missing, the candidate is dropped.
      const std::vector<TokenBox> label = token_boxes(words, t, i, i + 1);
      const std::vector<TokenBox> value = token_boxes(words, t, c->start, c->start + 1);
      if (label.empty() || value.empty()) continue;
      if (!label_over_number_column(lines_, l, label[0].rect.x0, label[0].rect.x1, l, value[0].rect.x0,
                                    value[0].rect.x1)) {
        candidates.push_back(*c);
      }
    }
    emit_name_candidates(words, t, std::move(candidates), detections_);
  }
}

void NamesOnPage::push_role_name(std::size_t l, std::size_t index) {
  const std::optional<NameCandidate> c = name_after_role(lines_[l].words, tokens(l), index);
  // line_rules may have found this name already, so a range covered by an earlier name detection
  // is not pushed again.
  if (c && !covered_by_name_detection(lines_[l].words, tokens(l), c->start, c->end, detections_))
    push_name_detection(lines_[l].words, tokens(l), *c, detections_);
}

// Pass 6: a role label at the start of a line (1. Istante:, Gesuchsteller:).
void NamesOnPage::role_labels() {
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const LineTokens t = tokens(l);
    std::size_t k = 0;
    while (k < std::min<std::size_t>(6, t.size()) && !t[k].text.ends_with(':')) ++k;
    // k is the first token ending in a colon; it has to be among the first six tokens.
    if (k >= std::min<std::size_t>(6, t.size())) continue;
    std::size_t m = 0;
    // Accepts 1. and 2) as numbering. A token made only of the trimmed marks leaves an empty
    // number and is rejected, because all_chars alone may not rule it out.
    const auto numbering_or_article = [](std::string_view token) {
      const std::string_view number = trim_end_ascii(token, ").");
      return (!number.empty() && all_chars(number, is_ascii_digit)) || in_list(LEADING_ARTICLES, folded_key(token));
    };
    while (m < k && numbering_or_article(t[m].text)) ++m;
    // The label runs from m to k inclusive and may have four tokens at most. In 1. Istante: k and
    // m are both 1, so its length is 1 and Istante is looked up.
    if (k + 1 - m > 4 || !PARTY_ROLE_WORDS().contains(folded_key(t[m].text))) continue;
    // With text after the colon only this line is tried, even when no name can be read there.
    if (k + 1 < t.size()) {
      push_role_name(l, k + 1);
      continue;
    }
    // The colon ends the line: the name stands below, or in the next cell of the row.
    for (const std::optional<std::size_t> next : {line_below(lines_, l), cell_to_the_right(lines_, l)}) {
      // The line below has precedence over the cell to the right. The first of them that yields a
      // name ends the search, even if push_role_name then finds it already covered.
      if (!next || !name_after_role(lines_[*next].words, tokens(*next), 0)) continue;
      push_role_name(*next, 0);
      break;
    }
  }
}

// The nearest line on the row of line l that starts right of its end; `gap` receives the distance.
std::optional<std::size_t> NamesOnPage::cell_on_row(std::size_t l, double& gap) const {
  const LineExtent here = line_extent(lines_[l]);
  std::optional<std::size_t> best;
  for (std::size_t o = 0; o < lines_.size(); ++o) {
    if (o == l || lines_[o].words.empty() || page_of(lines_[o]) != page_of(lines_[l])) continue;
    const LineExtent other = line_extent(lines_[o]);
    const double g = other.left - here.right;
    // Lines share a row when their y values differ by at most half the greater height: 7 for
    // heights 10 and 14.
    const bool on_row = std::abs(lines_[o].y - lines_[l].y) <= 0.5 * std::max(here.height(), other.height());
    // A negative distance means that the other line starts before this one ends. On equal
    // distances the earlier line stays, and gap is written only when a cell is found.
    if (on_row && g >= 0 && (!best || g < gap)) {
      best = o;
      gap = g;
    }
  }
  return best;
}

bool NamesOnPage::is_table_cell(std::size_t l) const {
  // The test for words also keeps line_extent from being asked about an empty line.
  if (tokens(l).size() > TABLE_CELL_TOKENS || lines_[l].words.empty()) return false;
  const LineExtent here = line_extent(lines_[l]);
  for (std::size_t o = 0; o < lines_.size(); ++o) {
    if (o == l || lines_[o].words.empty() || page_of(lines_[o]) != page_of(lines_[l])) continue;
    const LineExtent other = line_extent(lines_[o]);
    // Unlike cell_on_row, a neighbour on either side is enough, so the last cell of a row counts
    // as well.
    if (std::abs(lines_[o].y - lines_[l].y) <= 0.5 * std::max(here.height(), other.height())) return true;
  }
  return false;
}

// Reads the name of a label that ends line `label_line` at token `label` from line l (a cell of the
// row, or the line below).
void NamesOnPage::label_name_from(std::size_t label_line, std::size_t label, bool colon, std::size_t l, bool cell) {
  const LineWords words = lines_[l].words;
  const LineTokens t = tokens(l);
  const std::optional<NameCandidate> c = name_after_label(words, t, 0);
  if (!c) return;
  // Only a colon label with its value in a cell of the same row is trusted without this check; a
  // bare label or a value from the line below needs it.
  if (!colon || !cell) {
    if (!label_candidate_ok(words, t, c->start, c->end)) return;
  }
  // The column test concerns only bare labels beside a cell. A missing box does not reject the
  // name here, in contrast to line_rules.
  if (!colon && cell) {
    const std::vector<TokenBox> label_box = token_boxes(lines_[label_line].words, tokens(label_line), label, label + 1);
    const std::vector<TokenBox> value_box = token_boxes(words, t, c->start, c->start + 1);
    if (!label_box.empty() && !value_box.empty() &&
        label_over_number_column(lines_, label_line, label_box[0].rect.x0, label_box[0].rect.x1, l,
                                 value_box[0].rect.x0, value_box[0].rect.x1)) {
      return;
    }
  }
  // This path does not pass through emit_name_candidates, so the company form check has to be made
  // here.
  if (is_legal_form_at(t, c->start, c->end)) return;
  push_name_detection(words, t, *c, detections_);
}

// Pass 7: a name label that ends its line (Name:, Cognome ........) takes the value from the next
// cell of the row, else from the line below.
void NamesOnPage::labels_at_line_end() {
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const LineTokens t = tokens(l);
    // Cuts filler off the end: for Cognome ........ end becomes 1 and last 0.
    std::size_t end = t.size();
    while (end > 0 && is_filler_token(t[end - 1].text)) --end;
    if (end == 0) continue;
    const std::size_t last = end - 1;
    const bool colon = is_name_label_at(t, last);
    // Without a colon the label must lie among the first four tokens, and a combined label also
    // needs other form labels nearby.
    if (!colon && (last > 3 || !is_bare_name_label_at(lines_[l].words, t, last) ||
                   (is_combined_name_label(t, last) && !near_other_form_labels(lines_, l, t, last)))) {
      continue;
    }
    double gap = 0;
    const std::optional<std::size_t> cell = cell_on_row(l, gap);
    if (!cell) {
      // A label further along the line, even with a colon, is not paired with the line below.
      if (last > 3) continue;
      const LineExtent here = line_extent(lines_[l]);
      const std::optional<std::size_t> below = nearest_line_below(lines_, l, here.left, here.right, 1.5);
      if (below) label_name_from(l, last, colon, *below, false);
      continue;
    }
    // A bare label beside a cell at word distance is a word of running text.
    if (!colon && gap <= 2 * std::max(line_extent(lines_[l]).height(), line_extent(lines_[*cell]).height())) continue;
    label_name_from(l, last, colon, *cell, true);
  }
}

}  // namespace

std::optional<std::size_t> line_below(std::span<const PageLine> lines, std::size_t index) {
  if (index + 1 >= lines.size()) return std::nullopt;
  const LineExtent here = line_extent(lines[index]);
  const double h = here.height();
  // Written as a negation so that a height that is not a number is refused as well as zero.
  if (!(h > 0)) return std::nullopt;
  for (std::size_t m = index + 1; m < lines.size(); ++m) {
    const double dy = lines[m].y - lines[index].y;
    // Ends the search at the first line too far down, so a nearer line stored after it is not
    // found; the result depends on the lines being ordered from top to bottom.
    if (dy > 2 * h) return std::nullopt;
    // Skips lines of the same row and lines higher up. With a height of 10, distances from 6 to 20
    // are accepted.
    if (!(dy >= 0.6 * h)) continue;
    const LineExtent other = line_extent(lines[m]);
    // The two lines must overlap horizontally; touching edges count.
    if (other.left <= here.right && other.right >= here.left) return m;
  }
  return std::nullopt;
}

void emit_name_candidates(LineWords words, LineTokens tokens, std::vector<NameCandidate> candidates,
                          std::vector<Detection>& detections) {
  // At the same start the longer candidate comes first and so wins; the reason only breaks ties
  // between equal ranges.
  std::sort(candidates.begin(), candidates.end(), [](const NameCandidate& a, const NameCandidate& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end > b.end;
    return a.reason < b.reason;
  });
  std::size_t last_end = 0;
  for (const NameCandidate& c : candidates) {
    // A rejected candidate leaves last_end alone, so a shorter or later one over the same tokens
    // can still be taken. After 2 to 4 is pushed, 3 to 5 is dropped, but 4 to 6 passes because end
    // is exclusive.
    if (c.start < last_end || is_legal_form_at(tokens, c.start, c.end) || names_a_street(tokens, c)) continue;
    push_name_detection(words, tokens, c, detections);
    last_end = c.end;
  }
}

void detect_names_in_text(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  NamesOnPage page(lines, detections);
  page.names_across_line_breaks();
  page.publication_lists();
  page.citation_pages();
  page.line_rules();
  page.role_labels();
  page.labels_at_line_end();
}

}  // namespace quarvelo
