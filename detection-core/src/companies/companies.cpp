/*
 * Finds company names by their legal form and turns them into findings. For each line, candidates
 * are gathered as token ranges: forms after the name, forms before it, and forms inside a single
 * printed word. A second pass lets a candidate take in the line above or below, and a last pass
 * merges overlapping ranges and writes the findings. The passes share the candidate list of each
 * line, so they must run in that order. Doubtful names are reported too, but marked for
 * confirmation.
 */
#include "quarvelo/detection-core/companies.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "companies/company_words.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// Reaching this count ends the backward scan, and the fifth name word is still part of the name.
constexpr std::size_t MAX_NAME_WORDS_BACKWARDS = 5;
constexpr std::size_t MAX_NAME_WORDS_FORWARDS = 4;
// With more tokens than this before the form, the printed word is not judged on its own;
// trailing_forms then falls back to name_before_form.
constexpr std::size_t MAX_WORD_TOKENS_BEFORE_FORM = 8;
// Words that may stand inside a foundation's name written as one word (Stiftung für Kunst).
constexpr std::array<std::string_view, 11> INNER_CONNECTORS{"sur", "sous", "\u00E0", "en", "im", "am",
                                                            "zur", "zum",  "vom",    "of", "the"};
// Both apostrophes are listed because tokens are compared as printed. The prefix is cut so that
// the capital can be looked for behind it, as in l'Enfance.
constexpr std::array<std::string_view, 6> ELIDED_PREFIXES{"l'", "d'", "L'", "D'", "l\u2019", "d\u2019"};

// The neighbouring line that supplies the rest of the name, if there is one.
enum class Extension { None, Above, Below };

// A possible company on one line. The range covers the form and whatever part of the name stands
// on this line.
struct CompanyCandidate {
  // Token positions on the candidate's own line, with end one past the last: Muster AG at the
  // start of a line is 0 and 2.
  std::size_t start = 0, end = 0;
  // Fewer than two makes the finding doubtful in build.
  std::size_t name_words = 0;
  // Set when the shape of the name gives reason for doubt; merging keeps it once it is set.
  bool irregular = false;
  Extension extension = Extension::None;
  // Has a meaning only when extension is not None.
  std::size_t other_line = 0;
};

bool ends_with_separator(std::string_view t) { return t.ends_with(',') || t.ends_with(':') || t.ends_with(';'); }

// Used on the line above a form: one set wholly in capitals fails and lends no name.
bool has_lower_case(std::string_view text) {
  return any_char(text, [](char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); });
}

// An upper-case letter after the first character (deRham, l'Oréal written without a capital first).
bool has_inner_capital_or_hyphen(std::string_view t) {
  return t.find('-') != std::string_view::npos || any_char(drop_first_char(t), is_upper);
}

bool begins_with_letter(std::string_view word) { return is_letter(first_char(trim_quotes(word))); }

// Picks out the one form that needs ag_is_not_a_company. AG, with a comma counts, while Ag and
// A.G. do not.
bool is_two_letter_ag(std::string_view token) {
  return trim_trailing_punctuation(token).size() == 2 && token.starts_with("AG");
}

// Holds the tokens and candidates of one page, both indexed by line. It keeps a view of the lines
// and a reference to the findings, so both must outlive it.
class CompaniesOnPage {
 public:
  CompaniesOnPage(std::span<const PageLine> lines, std::vector<Detection>& detections)
      : lines_(lines), detections_(detections), candidates_(lines.size()) {
    for (const PageLine& line : lines) tokens_.push_back(line_tokens(line.words));
  }

  // The last step must come last, because it leaves out what the two before it already cover.
  void collect(std::size_t l) {
    trailing_forms(l);
    leading_forms(l);
    leading_forms_inside_words(l);
  }
  void two_line_names(std::size_t l);
  void build(std::size_t l);

 private:
  std::span<const LineToken> tokens(std::size_t l) const { return tokens_[l]; }
  bool column_gap(std::size_t l, std::size_t a, std::size_t b) const {
    return has_column_gap(lines_[l], tokens(l), a, b);
  }
  // The first and last token of the word that holds token i.
  std::pair<std::size_t, std::size_t> word_of(std::size_t l, std::size_t i) const {
    const auto t = tokens(l);
    std::size_t first = i, last = i;
    while (first > 0 && t[first - 1].word_index == t[i].word_index) --first;
    while (last + 1 < t.size() && t[last + 1].word_index == t[i].word_index) ++last;
    // Both positions are inclusive, so a range over the word ends at last + 1.
    return {first, last};
  }

  void trailing_forms(std::size_t l);
  std::optional<CompanyCandidate> name_before_form(std::size_t l, std::size_t i, std::size_t end) const;
  std::optional<CompanyCandidate> name_inside_word(std::size_t l, std::size_t i) const;
  void leading_forms(std::size_t l);
  void leading_forms_inside_words(std::size_t l);

  std::span<const PageLine> lines_;
  std::vector<Detection>& detections_;
  std::vector<std::vector<LineToken>> tokens_;
  // Filled by collect, extended by two_line_names and read by build.
  std::vector<std::vector<CompanyCandidate>> candidates_;
};

// The backward scan from a trailing form at token i: at most five name words, up to a comma, a column,
// a sentence end, another form or a stop word.
std::optional<CompanyCandidate> CompaniesOnPage::name_before_form(std::size_t l, std::size_t i, std::size_t end) const {
  if (i == 0) return std::nullopt;
  const auto t = tokens(l);
  std::size_t c = 0;
  std::size_t j = i - 1;
  std::size_t start = 0;
  bool lower_case_inside = false;
  while (true) {
    const std::string_view tok = t[j].text;
    // Any of these closes the name, and the token itself stays outside. The earlier legal form
    // matters in Muster AG Beispiel GmbH: the second name begins after AG.
    bool boundary =
        ends_with_separator(tok) || column_gap(l, j, j + 1) || ends_sentence(tok) || is_single_word_legal_form(tok);
    const NameWordClass cls = classify_name_word(tok);
    // Studio legale Ferrandi: a lower-case word of company names goes on to the capitalised words
    // before it; it counts as no name word.
    if (!boundary && cls == NameWordClass::Stop && j > 0 && is_company_lowercase_word(tok)) {
      // Remembered because such a name is reported as irregular even when it has two or more name
      // words.
      lower_case_inside = true;
      --j;
      continue;
    }
    if (!boundary && cls == NameWordClass::Stop) {
      // Banque de la Muster: a determiner after a preposition stays inside the name.
      const bool contracted = in_company_determiners(lower_quote_trimmed(tok)) && j >= 1 &&
                              in_contraction_prepositions(lower_quote_trimmed(t[j - 1].text)) &&
                              !ends_with_separator(t[j - 1].text) && !column_gap(l, j - 1, j);
      if (contracted) {
        --j;
        continue;
      }
      boundary = true;
    }
    if (boundary) {
      start = j + 1;
      break;
    }
    // Only name words use up the limit; connectors are walked over for free.
    if (cls == NameWordClass::NameWord) ++c;
    // The position is unsigned, so it is tested before it is lowered; at the first token the scan
    // ends there.
    if (j > 0 && c < MAX_NAME_WORDS_BACKWARDS) {
      --j;
      continue;
    }
    start = j;
    break;
  }
  // Leading connectors and numbers go (12 Muster AG).
  while (start < i) {
    const NameWordClass cls = classify_name_word(t[start].text);
    std::string_view bare = trim_quotes(t[start].text);
    while (!bare.empty() && (bare.back() == '"' || bare.back() == '\'' || bare.back() == ')')) bare.remove_suffix(1);
    if (cls == NameWordClass::Connector || is_company_lowercase_word(t[start].text)) {
      ++start;
    } else if (cls == NameWordClass::NameWord && is_ascii_digit(first_char(bare))) {
      ++start;
      // The number had been counted as a name word and is taken back out. For 12 Muster AG the
      // count goes from 2 to 1, which makes the candidate irregular. Numbers further inside the
      // name stay.
      c = c > 0 ? c - 1 : 0;
    } else {
      break;
    }
  }
  // Muster und AG: a connector right before the form leaves no name.
  if (i > start && classify_name_word(t[i - 1].text) == NameWordClass::Connector) return std::nullopt;
  // At least one name word must begin with a letter, so figures and signs alone make no company.
  bool lettered = false;
  for (std::size_t k = start; k < i; ++k) {
    lettered = lettered || (classify_name_word(t[k].text) == NameWordClass::NameWord && begins_with_letter(t[k].text));
  }
  if (start >= i || !lettered || c == 0) return std::nullopt;
  return CompanyCandidate{start, end, c, c < 2 || lower_case_inside};
}

// MusterAG written as tokens of one word: the tokens before the form, judged on their own.
std::optional<CompanyCandidate> CompaniesOnPage::name_inside_word(std::size_t l, std::size_t i) const {
  const auto t = tokens(l);
  const auto [ws, we] = word_of(l, i);
  // Nothing can be found when the form opens the printed word.
  if (ws >= i || i - ws > MAX_WORD_TOKENS_BEFORE_FORM) return std::nullopt;
  for (std::size_t k = ws; k < i; ++k)
    if (is_single_word_legal_form(t[k].text)) return std::nullopt;
  std::size_t c = 0;
  bool lower_case = false;
  for (std::size_t k = ws; k < i; ++k) {
    if (is_name_boundary(t[k].text)) return std::nullopt;
    const std::string l_word = lower_quote_trimmed(t[k].text);
    // Connectors pass without being counted, so they cannot make up a name by themselves.
    if (in_name_connectors(l_word)) continue;
    if (in_company_determiners(l_word)) {
      // A determiner is accepted at the start of the word or after a preposition; anywhere else it
      // ends the attempt.
      if (k == ws || in_contraction_prepositions(lower_quote_trimmed(t[k - 1].text))) continue;
      return std::nullopt;
    }
    if (in_company_stop_words(l_word) || in_company_verbs(l_word)) return std::nullopt;
    const std::string_view q = trim_quotes(t[k].text);
    const char32_t first = first_char(q);
    // Capitals and figures count as name words. A token like deRham counts too but makes the name
    // irregular, while a plain lower-case token means running text and rejects the word.
    if (is_upper(first) || is_ascii_digit(first)) {
      ++c;
    } else if (has_inner_capital_or_hyphen(q)) {
      ++c;
      lower_case = true;
    } else {
      return std::nullopt;
    }
  }
  // A word that starts without a capital is accepted only when a single token stands before the
  // form and has an inner capital or hyphen. deRham AG passes; la Muster AG has two tokens before
  // the form and is left to the backward scan.
  const bool ok = starts_without_capital(t[ws].text)
                      ? c == 1 && i - ws == 1 && has_inner_capital_or_hyphen(trim_quotes(t[ws].text))
                      : c >= 1;
  if (!ok) return std::nullopt;
  return CompanyCandidate{ws, we + 1, c, lower_case || c < 2};
}

// Step A: legal forms after the name.
void CompaniesOnPage::trailing_forms(std::size_t l) {
  const auto t = tokens(l);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const LegalFormMatch form = legal_form_at(t, i);
    if (!form.found) continue;
    // Art. 12 AG: a number before the form.
    if (i > 0 && is_number_like(t[i - 1].text)) continue;
    // One past the form, which may take several tokens.
    std::size_t end = i + form.words;
    // Both words must be there and no column may begin before the first. In Muster AG in
    // Liquidation the form sits at 1, and end moves from 2 to 4.
    if (end + 1 < t.size()) {
      const std::string in = to_lower_full(t[end].text);
      const std::string what = to_lower_full(trim_trailing_punctuation(t[end + 1].text));
      if ((in == "in" || in == "en") && (what == "liquidation" || what == "liquidazione") &&
          !column_gap(l, end - 1, end)) {
        end += 2;
      }
    }
    std::optional<CompanyCandidate> candidate;
    // The name inside the word is tried only when the form closes that word; otherwise, or when it
    // finds nothing, the backward scan takes over.
    if (end == word_of(l, i).second + 1) candidate = name_inside_word(l, i);
    if (!candidate) candidate = name_before_form(l, i, end);
    if (!candidate) continue;
    candidate->end = end;
    // Asked last, since the check needs the start and word count found by the scan.
    if (is_two_letter_ag(t[i].text) && ag_is_not_a_company(t, candidate->start, i, candidate->name_words)) continue;
    candidates_[l].push_back(*candidate);
  }
}

// Step B: Stiftung, Verein ... followed by the name.
void CompaniesOnPage::leading_forms(std::size_t l) {
  const auto t = tokens(l);
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    // A form followed directly by a comma, colon or semicolon, as in Verein:, introduces no name.
    if (!is_leading_legal_form(t[i].text) || ends_with_separator(t[i].text)) continue;
    std::size_t c = 0, end = i + 1;
    bool rejected = false;
    for (std::size_t g = i + 1; g < t.size() && c <= MAX_NAME_WORDS_FORWARDS; ++g) {
      // A new column ends the name, and rejects it when no name word has come yet.
      if (column_gap(l, g - 1, g)) {
        rejected = c == 0;
        break;
      }
      const NameWordClass cls = classify_name_word(t[g].text);
      // A stop word ends a name already begun. A connector does no harm inside a name, but right
      // after the form it rejects the candidate.
      if (cls == NameWordClass::Stop || (cls == NameWordClass::Connector && c == 0)) {
        rejected = c == 0;
        break;
      }
      if (cls == NameWordClass::NameWord) {
        ++c;
        // The end moves only with name words, so a connector at the tail stays out: Stiftung
        // Muster und ends after Muster.
        end = g + 1;
      }
      // Tested after the token was counted, so the word carrying the comma or full stop still
      // belongs to the name.
      if (ends_with_separator(t[g].text) || ends_sentence(t[g].text)) break;
    }
    if (rejected || c == 0 || !begins_with_letter(t[i + 1].text)) continue;
    candidates_[l].push_back({i, end, c, c == 1});
  }
}

// Step C: a leading form inside one word of several tokens (Stiftung für Kunst drawn as one word).
void CompaniesOnPage::leading_forms_inside_words(std::size_t l) {
  const auto t = tokens(l);
  std::vector<CompanyCandidate> found;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!is_leading_legal_form(t[i].text)) continue;
    const auto [ws, we] = word_of(l, i);
    // At most two tokens may precede the form, at least one must follow it, and the word may hold
    // no more than seven. Longer ones are left alone.
    if (i - ws > 2 || i >= we || we + 1 - ws > 7) continue;
    bool ok = true;
    // What stands before the form must be capitalised name words without a boundary.
    for (std::size_t k = ws; k < i && ok; ++k) {
      ok = classify_name_word(t[k].text) == NameWordClass::NameWord && !starts_without_capital(t[k].text) &&
           !is_name_boundary(t[k].text);
    }
    for (std::size_t k = i + 1; k <= we && ok; ++k) {
      if (is_name_boundary(t[k].text)) {
        ok = false;
        break;
      }
      const std::string l_word = lower_quote_trimmed(t[k].text);
      if (in_name_connectors(l_word) || in_company_determiners(l_word) || in_list(INNER_CONNECTORS, l_word)) continue;
      std::string_view rest = trim_quotes(t[k].text);
      for (std::string_view prefix : ELIDED_PREFIXES) {
        if (rest.starts_with(prefix)) {
          rest.remove_prefix(prefix.size());
          break;
        }
      }
      // Past the connectors and determiners, each token must begin with a capital or a figure once
      // its elided prefix is gone. One ordinary lower-case word therefore rejects the whole.
      ok = !rest.empty() && (is_upper(first_char(rest)) || is_ascii_digit(first_char(rest)));
    }
    if (!ok || classify_name_word(t[we].text) == NameWordClass::Connector || !begins_with_letter(t[i + 1].text))
      continue;
    // The count is that of the tokens besides the form, connectors included: Stiftung für Kunst
    // gives the range 0 to 3 and the count 2. The candidate is marked irregular whatever the
    // count.
    found.push_back({ws, we + 1, we - ws, true});
  }
  for (const CompanyCandidate& c : found) {
    // Only a range lying wholly inside an existing candidate is left out; a partial overlap is
    // added and merged later in build.
    const bool contained = std::any_of(candidates_[l].begin(), candidates_[l].end(),
                                       [&](const CompanyCandidate& o) { return o.start <= c.start && c.end <= o.end; });
    if (!contained) candidates_[l].push_back(c);
  }
}

// Step D: the form on one line, the name on the line above or below.
void CompaniesOnPage::two_line_names(std::size_t l) {
  const auto t = tokens(l);
  const std::optional<std::size_t> above = next_line_below(lines_, l, false);
  const std::optional<std::size_t> below = next_line_below(lines_, l, true);
  const LegalFormMatch form = legal_form_at(t, 0);
  if (form.found && above) {
    const std::size_t k = form.words;
    // The line may hold the form alone, or the form, in or en, and one more word. With other text
    // the name is not sought above in this way.
    const bool form_only =
        t.size() == k || (t.size() == k + 2 && (to_lower_full(t[k].text) == "in" || to_lower_full(t[k].text) == "en"));
    const BareNameLine bare = is_bare_name_line(lines_[*above], tokens(*above));
    if (form_only && has_lower_case(lines_[*above].text) && bare.bare &&
        !(is_two_letter_ag(t[0].text) && ag_is_not_a_company(t, 0, 0, 0))) {
      // The range covers only this line; the name above is added in build, though its word count
      // is stored already.
      candidates_[l].push_back({0, t.size(), bare.name_words, true, Extension::Above, *above});
    }
  }
  if (above) {
    for (CompanyCandidate& c : candidates_[l]) {
      // Only a one-word name at the start of the line can be the tail of a name begun above. The
      // test on extension keeps the candidate added just before from being extended a second time.
      if (c.start != 0 || c.name_words != 1 || c.extension != Extension::None) continue;
      const BareNameLine bare = is_bare_name_line(lines_[*above], tokens(*above));
      // At least two words are asked of the line above, since a single one would be weak evidence
      // that the name continues.
      if (has_lower_case(lines_[*above].text) && bare.bare && bare.name_words >= 2) {
        c.name_words = bare.name_words + 1;
        c.irregular = true;
        c.extension = Extension::Above;
        c.other_line = *above;
      }
      break;
    }
  }
  // A leading form alone on its line takes its name from below. That line must be short, begin
  // with a capital, end in a name word and hold no stop word, separator, further leading form or
  // column gap.
  if (t.size() == 1 && is_leading_legal_form(t[0].text) && below) {
    const auto b = tokens(*below);
    if (b.empty() || b.size() > 5) return;
    const std::string_view first = trim_quotes(b[0].text);
    if (first.empty() || !is_upper(first_char(first))) return;
    for (std::size_t k = 0; k < b.size(); ++k) {
      const std::string_view tok = b[k].text;
      if (classify_name_word(tok) == NameWordClass::Stop || is_leading_legal_form(tok) || ends_with_separator(tok))
        return;
      if (k > 0 && column_gap(*below, k - 1, k)) return;
    }
    if (classify_name_word(b.back().text) != NameWordClass::NameWord) return;
    candidates_[l].push_back({0, 1, b.size(), true, Extension::Below, *below});
  }
}

std::string clean_company_text(std::string text) {
  // «Muster AG». loses its full stop; Muster S.A. keeps it.
  std::string_view v = text;
  std::string_view dots = v;
  while (dots.ends_with('.')) dots.remove_suffix(1);
  // The stop must go first, since the trimming below does not take full stops and would halt at
  // it. «Muster AG». becomes Muster AG, while the A before the last stop of Muster S.A. leaves
  // that name whole.
  if (dots.size() < v.size() && !dots.empty()) {
    const char32_t before = last_char(dots);
    if (before == U'\u00BB' || before == U'"' || before == U'\u201D' || before == U')' || before == U'\'') v = dots;
  }
  v = trim_chars(v, [](char32_t c) {
    switch (c) {
      case U'(':
      case U')':
      case U'[':
      case U']':
      case U'\u00AB':
      case U'\u00BB':
      case U'\u201C':
      case U'\u201D':
      case U'\u201E':
      case U',':
      case U';':
      case U':':
      case U'"':
      case U'\'': return true;
      default: return is_white_space(c);
    }
  });
  return std::string(v);
}

// Step E: candidates of one line merged and turned into findings.
void CompaniesOnPage::build(std::size_t l) {
  std::vector<CompanyCandidate>& list = candidates_[l];
  // The merge compares a candidate only with the last one kept, so the list must be in order of
  // start.
  std::stable_sort(list.begin(), list.end(), [](const CompanyCandidate& a, const CompanyCandidate& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  std::vector<CompanyCandidate> kept;
  for (const CompanyCandidate& c : list) {
    // Ranges that merely touch stay apart: 0 to 2 and 2 to 4 are two companies, 0 to 3 and 1 to 4
    // become 0 to 4.
    if (!kept.empty() && c.start < kept.back().end) {
      CompanyCandidate& k = kept.back();
      k.end = std::max(k.end, c.end);
      // The sum may count a shared word twice. Doubt is not lost that way, because one-word
      // candidates are already irregular and the flag is carried over.
      k.name_words += c.name_words;
      k.irregular = k.irregular || c.irregular;
      // The first extension wins, so a merged candidate takes in at most one neighbouring line.
      if (k.extension == Extension::None) {
        k.extension = c.extension;
        k.other_line = c.other_line;
      }
      continue;
    }
    kept.push_back(c);
  }
  const PageLine& line = lines_[l];
  for (const CompanyCandidate& c : kept) {
    std::optional<TokenSpan> span = span_from_tokens(line.words, tokens(l), c.start, c.end);
    if (!span) continue;
    std::vector<PageRect> rects = std::move(span->rects);
    std::string text = std::move(span->text);
    bool visible = span->visible;
    if (c.extension != Extension::None) {
      const auto other_tokens = tokens(c.other_line);
      std::optional<TokenSpan> other =
          span_from_tokens(lines_[c.other_line].words, other_tokens, 0, other_tokens.size());
      // If the other line yields no span the candidate is dropped, since its name would be
      // incomplete.
      if (!other) continue;
      if (c.extension == Extension::Above) {
        // Text and rectangles are joined in reading order, with the line above in front.
        text = other->text + " " + text;
        rects.insert(rects.begin(), other->rects.begin(), other->rects.end());
      } else {
        text = text + " " + other->text;
        rects.insert(rects.end(), other->rects.begin(), other->rects.end());
      }
      // One visible part is enough; the note on invisible text is added only when both parts are
      // hidden.
      visible = visible || other->visible;
    }
    text = clean_company_text(std::move(text));
    const bool doubt = c.irregular || c.name_words < 2;
    std::string reason(COMPANY_REASON);
    if (doubt) reason += COMPANY_IRREGULAR_SUFFIX;
    if (!visible) reason += REASON_INVISIBLE;
    const PageIndex page = line.words.empty() ? 0 : line.words.front()->page;
    // Copied before the call, which moves text away.
    std::string value = text;
    Detection d = new_detection(EntityKindValue::NomeAzienda, page, std::move(rects), std::move(text), std::move(value),
                                doubt ? COMPANY_DOUBT_CONFIDENCE : COMPANY_CONFIDENCE, std::string(COMPANY_REASON_CODE),
                                std::move(reason), visible);
    d.needs_confirmation = doubt;
    detections_.push_back(std::move(d));
  }
}

}  // namespace

// A candidate must be collected before it can be extended, and extended before build merges and
// reports it. Findings are appended line by line, in order of their start within the line.
void detect_companies(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  CompaniesOnPage page(lines, detections);
  for (std::size_t l = 0; l < lines.size(); ++l) page.collect(l);
  for (std::size_t l = 0; l < lines.size(); ++l) page.two_line_names(l);
  for (std::size_t l = 0; l < lines.size(); ++l) page.build(l);
}

}  // namespace quarvelo
