#include <algorithm>
#include <array>

#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Academic abbreviations that continue a title (Dr. med., lic. iur., Dr. h.c.).
constexpr std::array<std::string_view, 5> TITLE_CONTINUATIONS{"phil", "iur", "med", "oec", "h.c"};
constexpr std::array<std::string_view, 3> FRENCH_HONORIFICS{"M.", "Mme", "Mlle"};
// Words that announce a cited author.
constexpr std::array<std::string_view, 8> CITATION_LEADS{"in:",  "siehe", "ders.", "dies.",
                                                         "vgl.", "cfr.",  "voir",  "auch"};
// Commentaries and codes written before a hyphenated author (BSK ZGB -Morvelin).
constexpr std::array<std::string_view, 15> COMMENTARY_ABBREVIATIONS{
    "bk", "zk", "or", "sk", "cr", "cc", "bsk", "zgb", "zpo", "bgg", "dike", "komm", "stgb", "schkg", "kommentar"};
// What follows a list of authors in a citation (N 12, S. 4, Rz. 3, a.a.O.).
constexpr std::array<std::string_view, 11> CITATION_TAILS{"n",     "s.",     "rz.",     "art.",    "komm",     "dike",
                                                          "hrsg.", "a.a.o.", "a.a.o.,", "[hrsg.]", "kommentar"};

// A first name of the lists written in mixed case (Anna, not ANNA).
bool is_listed_first_name(std::string_view w) {
  return is_capitalized_name_word(w) && is_first_name_any_case(w) && !is_upper_case_word(w);
}

// The word beside a first name can be its surname: no common noun, no word of a sentence (Anna.Sie).
bool can_be_surname_beside_first_name(std::string_view w) {
  return !looks_like_common_noun(w) && !is_stop_word(to_lower_full(w));
}

// A first name this short before a full stop is too often a word of its own.
constexpr std::size_t MIN_FIRST_NAME_BEFORE_A_STOP = 3;

class LineRules {
 public:
  LineRules(LineWords words, LineTokens tokens) : words_(words), tokens_(tokens), n_(tokens.size()) {}

  void names_after_titles();
  void surname_comma_first_name();
  void runs_with_initials_or_first_names();
  void upper_case_surname_pairs();
  void names_merged_at_a_stop();
  bool first_name_with_a_stop_before_surname(std::size_t i) const;
  void author_lists();
  void cited_authors();

  std::vector<NameCandidate> take() { return std::move(found_); }

 private:
  std::string_view text(std::size_t i) const { return tokens_[i].text; }
  bool cap(std::size_t i) const { return is_capitalized_name_word(text(i)); }
  bool initial(std::size_t i) const { return is_name_initial(text(i)); }
  bool gap(std::size_t a, std::size_t b) const { return has_large_gap(words_, tokens_, a, b); }
  // A capitalised first name written in mixed case.
  bool plain_first_name(std::size_t i) const {
    return cap(i) && is_first_name_any_case(text(i)) && !is_upper_case_word(text(i));
  }
  void add(std::size_t start, std::size_t end, NameReason reason) { found_.push_back({start, end, reason}); }
  void first_name_run(std::size_t start, std::size_t end);

  bool title_accepts(std::size_t j, const NameRun& run) const;
  void initial_groups(std::size_t p, const NameRun& run);
  void first_name_windows(const std::vector<std::size_t>& caps);
  std::size_t author_chain_end(std::size_t i) const;
  bool plausible_author(std::size_t i) const;
  bool cited(std::size_t i, std::size_t end) const;

  LineWords words_;
  LineTokens tokens_;
  std::size_t n_;
  std::vector<NameCandidate> found_;
};

// The token with a trailing run of capitals cut off when a lower-case letter stands before it
// (MadameOLVISSE reads as Madame).
std::string_view without_glued_capitals(std::string_view t) {
  std::size_t cut = t.size();
  for (std::size_t pos = 0; pos < t.size();) {
    const std::size_t here = pos;
    const char32_t c = next_char(t, pos);
    if (is_upper(c)) {
      if (cut == t.size()) cut = here;
    } else {
      cut = t.size();
    }
  }
  const std::string_view head = t.substr(0, cut);
  return any_char(head, [](char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); }) ? head : t;
}

bool LineRules::title_accepts(std::size_t j, const NameRun& run) const {
  if (initial(j)) return run.name_words >= 1 && run.end > j;
  const std::string_view t = trim_edge_punctuation(text(j));
  const std::size_t length = char_count(t);
  if (length < 2 || (length == 2 && is_upper_case_word(text(j)))) return false;
  if (in_list(lists::salutations_after_title, to_lower_full(without_glued_capitals(t)))) return false;
  return run.name_words > 0 && run.end > j;
}

// Rule A: the name after a title or honorific (Herr Dr. med. Hans Tervalm, Mme Olvisse).
void LineRules::names_after_titles() {
  std::size_t i = 0;
  while (i < n_) {
    const bool name_before = i > 0 && cap(i - 1) && !ends_with_closing(text(i - 1));
    if (!is_title_word(text(i)) || (text(i) == "M." && name_before)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool found = false;
    while (j < n_) {
      const bool continues = is_title_word(text(j)) || in_list(TITLE_CONTINUATIONS, lower_key(text(j)));
      if (!continues || gap(j - 1, j)) {
        found = true;
        break;
      }
      ++j;
    }
    // A title closed by a comma or a colon (Herr, ...) is followed by no name.
    const std::string_view title = text(i);
    if (!found || (!title.empty() && title.back() != '.' && ends_with_closing(title))) {
      i = j;
      continue;
    }
    const NameRun run = gap(j - 1, j) ? NameRun{.end = j} : read_name_run(words_, tokens_, j, 3);
    if (!title_accepts(j, run)) {
      i = j;
      continue;
    }
    const bool honorific_only =
        std::all_of(tokens_.begin() + static_cast<std::ptrdiff_t>(i), tokens_.begin() + static_cast<std::ptrdiff_t>(j),
                    [](const LineToken& t) { return in_list(FRENCH_HONORIFICS, t.text); });
    add(honorific_only ? i : j, run.end, NameReason::AfterTitle);
    i = run.end;
  }
}

// Rule B: surname, comma, first name (Tervalm, Hans).
void LineRules::surname_comma_first_name() {
  for (std::size_t i = 0; i + 1 < n_; ++i) {
    if (!text(i).ends_with(',') || !cap(i)) continue;
    if (!plain_first_name(i + 1) || gap(i, i + 1)) continue;
    // Hans Tervalm, Peter: the comma separates two names of a list.
    if (i > 0 && plain_first_name(i - 1) && !ends_with_closing(text(i - 1)) && !gap(i - 1, i)) continue;
    // Tervalm, Hans Kolmer: a surname after the first name belongs to another name, unless a column
    // lies between them.
    if (!ends_with_closing(text(i + 1)) && i + 2 < n_ && cap(i + 2) &&
        (!is_first_name_any_case(text(i + 2)) || is_upper_case_word(text(i + 2))) && !gap(i + 1, i + 2)) {
      continue;
    }
    const bool double_surname =
        i > 0 && cap(i - 1) && !ends_with_closing(text(i - 1)) && !opens_aside(text(i)) && !gap(i - 1, i);
    add(double_surname ? i - 1 : i, i + 2, NameReason::SurnameCommaFirstName);
  }
}

void LineRules::initial_groups(std::size_t p, const NameRun& run) {
  std::size_t k = p;
  while (k < run.end) {
    if (!initial(k)) {
      ++k;
      continue;
    }
    const std::size_t a = k;
    std::size_t b = k;
    while (b + 1 < run.end && initial(b + 1)) ++b;
    const std::size_t m = b + 1;
    const bool before = a > p && cap(a - 1) && !ends_with_closing(text(a - 1));
    const bool usable = m < run.end && m < n_ && cap(m);
    if (!usable) {
      if (before) add(a - 1, m, NameReason::WithInitial);  // Tervalm H.
    } else {
      const std::string_view after = text(m);
      // B. Mit Eingabe vom ..., C. Le témoin ...: a paragraph letter before a function word is no initial.
      if (!before && is_stop_word(to_lower_full(trim_edge_punctuation(after)))) {
        k = m;
        continue;
      }
      const bool name =
          !looks_like_common_noun(after) && (!is_upper_case_word(after) || count_letters(strip_elision(after)) >= 4);
      // I. Zivilkammer, A. Sachverhalt: a numbering before a common noun, no name.
      if (!name && !before) {
        k = m;
        continue;
      }
      if (name || looks_like_common_noun(text(a - 1))) {
        add(a, b + 2, NameReason::WithInitial);  // H. Tervalm
      } else {
        // The doubtful word after the initials becomes a candidate of its own.
        add(a - 1, m, NameReason::WithInitial);
        add(m, m + 1, NameReason::WithInitial);
      }
    }
    k = m;
  }
}

void LineRules::first_name_windows(const std::vector<std::size_t>& caps) {
  std::size_t k = 0;
  while (k < caps.size()) {
    if (!plain_first_name(caps[k])) {
      ++k;
      continue;
    }
    std::optional<TokenRange> window;
    std::size_t step = 3;
    if (caps.size() - k == 4) {
      window = TokenRange{caps[k], caps[k + 3] + 1};
      step = 4;
    } else if (k + 2 < caps.size()) {
      window = TokenRange{caps[k], caps[k + 2] + 1};
    } else if (k + 1 < caps.size()) {
      window = TokenRange{caps[k], caps[k + 1] + 1};
    } else if (k > 0) {
      window = TokenRange{caps[k - 1], caps[k] + 1};
    }
    if (window) add(window->start, window->end, NameReason::FirstNameInRun);
    k += step;
  }
}

// A run of two or three capitalised words with a first name, without the words at its edges that
// name no one: a capitalised function word opening a sentence (Auch Anna Tervalm) or a common noun
// (Anna Tervalm Verwaltung).
void LineRules::first_name_run(std::size_t start, std::size_t end) {
  const auto names_no_one = [&](std::size_t k) {
    if (plain_first_name(k)) return false;
    return looks_like_common_noun(text(k)) || is_stop_word(to_lower_full(trim_edge_punctuation(text(k))));
  };
  while (start < end && names_no_one(start)) ++start;
  while (end > start && names_no_one(end - 1)) --end;
  std::size_t caps = 0;
  bool first_name = false;
  for (std::size_t k = start; k < end; ++k) {
    caps += cap(k) ? 1 : 0;
    first_name = first_name || plain_first_name(k);
  }
  if (caps >= 2 && first_name) add(start, end, NameReason::FirstNameInRun);
}

// Rule C: capitalised runs with an initial or a first name.
void LineRules::runs_with_initials_or_first_names() {
  std::size_t p = 0;
  while (p < n_) {
    if (!cap(p) && !initial(p)) {
      ++p;
      continue;
    }
    const NameRun run = read_name_run(words_, tokens_, p, NO_NAME_WORD_LIMIT);
    std::vector<std::size_t> caps;
    for (std::size_t k = p; k < run.end; ++k)
      if (cap(k)) caps.push_back(k);
    if (run.initials > 0) initial_groups(p, run);
    if (caps.size() == 2 || caps.size() == 3) {
      first_name_run(p, run.end);
    } else if (caps.size() >= 4) {
      first_name_windows(caps);
    }
    p = std::max(p + 1, run.end);
  }
}

// Rule D: WEBER Thomas, KELLER Anna, MEIER Hans.
void LineRules::upper_case_surname_pairs() {
  for (std::size_t r : upper_surname_pairs(tokens_)) add(r, r + 2, NameReason::FirstNameInRun);
}

// Rule F: a surname and a first name that a scan merged at a full stop read for the blank
// (Vuilleumier.Pierre), and a first name with a speck read as a full stop right before its surname
// (Ueli. Zellweger).
void LineRules::names_merged_at_a_stop() {
  for (std::size_t i = 0; i < n_; ++i) {
    if (is_merged_name(text(i))) {
      add(i, i + 1, NameReason::FirstNameInRun);
    } else if (i + 1 < n_ && first_name_with_a_stop_before_surname(i)) {
      add(i, i + 2, NameReason::FirstNameInRun);
    }
  }
}

bool LineRules::first_name_with_a_stop_before_surname(std::size_t i) const {
  const std::string_view first = text(i);
  if (!first.ends_with('.') || first.ends_with("..")) return false;
  const std::string_view name = first.substr(0, first.size() - 1);
  if (char_count(name) < MIN_FIRST_NAME_BEFORE_A_STOP || !is_listed_first_name(name)) return false;
  // The surname ends its clause: a sentence that starts after the first name goes on (Anna. Gestern kam ...).
  const std::string_view after = text(i + 1);
  if (i + 2 < n_ && after.find_last_of(",.;:)") != after.size() - 1) return false;
  const std::string_view next = trim_edge_punctuation(after);
  const std::string_view run[] = {next};
  return !gap(i, i + 1) && is_capitalized_name_word(next) && !is_first_name_any_case(next) &&
         can_be_surname_beside_first_name(next) && lookup_locality(std::span<const std::string_view>(run)) == 0;
}

// Rule E: authors with initials in a list of publications replace the overlapping runs.
void LineRules::author_lists() {
  const std::vector<TokenRange> spans = surname_initial_spans(words_, tokens_);
  const auto in_span = [&](std::size_t k) {
    return std::any_of(spans.begin(), spans.end(), [&](const TokenRange& s) { return k >= s.start && k < s.end; });
  };
  std::vector<NameCandidate> kept, pieces;
  for (const NameCandidate& c : found_) {
    const bool replaceable = c.reason == NameReason::FirstNameInRun || c.reason == NameReason::WithInitial;
    const bool overlaps = std::any_of(spans.begin(), spans.end(),
                                      [&](const TokenRange& s) { return c.start < s.end && s.start < c.end; });
    if (!replaceable || !overlaps) {
      kept.push_back(c);
      continue;
    }
    // What the author spans leave of the candidate stays, in pieces that hold a letter or digit.
    for (std::size_t k = c.start; k < c.end;) {
      if (in_span(k)) {
        ++k;
        continue;
      }
      std::size_t e = k;
      bool alnum = false;
      for (; e < c.end && !in_span(e); ++e) alnum = alnum || any_char(text(e), is_alphanumeric);
      if (alnum) pieces.push_back({k, e, c.reason});
      k = e;
    }
  }
  kept.insert(kept.end(), pieces.begin(), pieces.end());
  for (const TokenRange& s : spans) kept.push_back({s.start, s.end, NameReason::AuthorWithInitial});
  found_ = std::move(kept);
}

// Fennrich/Pradin/Kolmer: up to four tokens joined by a final "/" without a column between them.
std::size_t LineRules::author_chain_end(std::size_t i) const {
  std::size_t end = i + 1;
  while (end < n_ && end - i < 4 && text(end - 1).ends_with('/') && !gap(end - 1, end)) ++end;
  return end;
}

bool LineRules::plausible_author(std::size_t i) const {
  std::string_view t = text(i);
  while (!t.empty() && (t.front() == '-' || t.front() == '(')) t.remove_prefix(1);
  t = trim_end_ascii(t, "),/;");
  for (std::size_t from = 0; from <= t.size();) {
    const std::size_t slash = std::min(t.find('/', from), t.size());
    const std::string_view piece = t.substr(from, slash - from);
    from = slash + 1;
    if (count_letters(piece) < 3 || !is_upper(first_char(piece))) return false;
    if (!any_char(piece, [](char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); })) return false;
    if (!all_chars(piece, [](char32_t c) { return c == U'-' || c == U'\'' || is_letter(c); })) return false;
    const std::string lower = to_lower_full(piece);
    if (ROLE_NOUNS().contains(lower) || COMPANY_FORM_WORDS().contains(lower)) return false;
  }
  return true;
}

bool LineRules::cited(std::size_t i, std::size_t end) const {
  bool evidence = false;
  if (i > 0) {
    std::string_view before = text(i - 1);
    while (!before.empty() && before.front() == '(') before.remove_prefix(1);
    evidence = in_list(CITATION_LEADS, to_lower_full(before));
  }
  const bool hyphenated = text(i).starts_with('-') || (i > 0 && text(i - 1).ends_with('-'));
  if (!evidence && hyphenated) {
    for (std::size_t back = 1; back <= 3 && back <= i; ++back)
      evidence = evidence || in_list(COMMENTARY_ABBREVIATIONS, alnum_key(text(i - back)));
  }
  const std::string_view last = text(end - 1);
  if (!last.ends_with(',')) return evidence && text(i).starts_with('-') && last.ends_with('/');
  const std::size_t authors = static_cast<std::size_t>(std::count(text(i).begin(), text(i).end(), '/')) + (end - i);
  if (authors >= 2) {
    for (std::size_t after = end; after < end + 3 && after < n_; ++after)
      evidence = evidence || in_list(CITATION_TAILS, to_lower_full(trim_end_ascii(text(after), ";,")));
  }
  return evidence || (end < n_ && alnum_key(text(end)) == "a.a.o");
}

// Rule F: authors cited in a legal note (vgl. Fennrich, a.a.O.; BSK ZGB -Morvelin, Art. 5).
void LineRules::cited_authors() {
  std::size_t i = 0;
  while (i < n_) {
    const std::size_t end = author_chain_end(i);
    bool plausible = true;
    for (std::size_t k = i; k < end && plausible; ++k) plausible = plausible_author(k);
    if (plausible && cited(i, end)) {
      add(i, end, NameReason::CitedAuthor);
      i = end;
    } else {
      ++i;
    }
  }
}

}  // namespace

bool is_merged_name(std::string_view token) {
  const std::string_view t = trim_edge_punctuation(token);
  const std::size_t stop = t.find('.');
  if (stop == std::string_view::npos || t.find('.', stop + 1) != std::string_view::npos) return false;
  const std::string_view a = t.substr(0, stop), b = t.substr(stop + 1);
  if (!is_capitalized_name_word(a) || !is_capitalized_name_word(b)) return false;
  return (is_listed_first_name(a) && can_be_surname_beside_first_name(b)) ||
         (is_listed_first_name(b) && can_be_surname_beside_first_name(a));
}

std::vector<NameCandidate> title_and_citation_names(LineWords words, LineTokens tokens, bool publication_list,
                                                    bool citation) {
  LineRules rules(words, tokens);
  rules.names_after_titles();
  rules.surname_comma_first_name();
  rules.runs_with_initials_or_first_names();
  rules.upper_case_surname_pairs();
  rules.names_merged_at_a_stop();
  if (publication_list) rules.author_lists();
  if (citation && !tokens.empty()) rules.cited_authors();
  return rules.take();
}

}  // namespace quarvelo
