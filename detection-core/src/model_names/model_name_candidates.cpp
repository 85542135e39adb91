/*
 * Turns the name spans a model marked on a page into person-name detections, keeping those that
 * the words of the page confirm. One PageSpans is built for the page and examines the spans in
 * turn: it filters by score and range, splits two joined names, trims and tests each name, then
 * maps its characters to token boxes. Results go to the shared ModelNameRun as counters,
 * detections, indexes of names accepted on shape, and repeat phrases. The order of spans matters,
 * because a detection made for one span is seen by the overlap tests of the next.
 */
#include <algorithm>
#include <optional>

#include "companies/company_words.hpp"
#include "lexicon/text_scan.hpp"
#include "model_names/span_words.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"

namespace quarvelo {
namespace {

constexpr float MIN_SCORE = 0.5f;
// Without a known name, a span needs at least this score as well as a name shape.
constexpr float SHAPE_SCORE = 0.95f;
constexpr std::string_view CONJUNCTIONS_TEXT = "et und e ed";

bool is_ascii_digit_char(char32_t c) { return c >= U'0' && c <= U'9'; }
bool has_letter(std::string_view t) { return any_char(t, is_letter); }
bool has_digit(std::string_view t) { return any_char(t, is_ascii_digit_char); }

// A part of a span: a name range, and whether it came from splitting two names at a conjunction.
struct SpanPart {
  CharRange range;
  // A split part skips the name-word and known-name tests, because examine has already run them on
  // the whole span.
  bool split = false;
};

// The words of the part's test range, without the closing marks a legal form may carry.
std::string_view without_closing(std::string_view word) {
  // Strips one mark per turn, so "AG).," ends as "AG"; a word made only of marks ends empty.
  while (!word.empty()) {
    const char32_t c = last_char(word);
    if (c != U'"' && c != U'\'' && c != U')' && c != U',' && c != U'.' && c != U':' && c != U';' && c != U'\u201C' &&
        c != U'\u201D' && c != U'\u00BB') {
      break;
    }
    word = drop_last_char(word);
  }
  return word;
}

// The largest number of words of a legal form that ends the words (Muster AG, Muster Société anonyme).
std::size_t trailing_legal_form(const std::vector<std::string>& words) {
  std::size_t m = 0;
  for (const LegalForm& form : LEGAL_FORMS()) {
    const std::size_t k = form.words.size();
    // A form longer than the text cannot match, and one no longer than the best so far cannot
    // improve it, so the result does not depend on the list order.
    if (k > words.size() || k <= m) continue;
    bool match = true;
    // Lines the form up with the end of the words: with four words and a two-word form, words 2
    // and 3 are compared with form words 0 and 1. The comparison is exact, so case counts.
    for (std::size_t w = 0; w < k && match; ++w) match = without_closing(words[words.size() - k + w]) == form.words[w];
    if (match) m = k;
  }
  return m;
}

// The name shape a very confident span must have without a known name: capitalised words of letters,
// at least two of more than one letter, authority words at the edges set aside.
bool has_name_shape(const std::vector<std::string>& all_words) {
  // Authority words are set aside only at the edges; one left in the middle fails the shape
  // further down.
  std::size_t first = 0, last = all_words.size();
  while (first < last && is_authority_text(all_words[first])) ++first;
  while (last > first && is_authority_text(all_words[last - 1])) --last;
  std::size_t long_words = 0;
  for (std::size_t k = first; k < last; ++k) {
    const std::string& raw = all_words[k];
    const std::string_view w = trim_end_ascii(raw, ",:;");
    if (w.empty() || !has_letter(w) || has_digit(w) || w.find_first_of("_/") != std::string_view::npos) return false;
    const std::size_t letters = count_letters(w);
    // A full stop is accepted only after a single initial: "J." passes, "Dr." and "J.P." do not.
    if (w.find('.') != std::string_view::npos && !(letters == 1 && w.ends_with('.'))) return false;
    if (is_authority_text(w)) return false;
    const bool particle = SURNAME_PARTICLES().contains(raw);
    const char32_t c = first_char(w);
    // A particle may be in lower case but adds nothing to the count: Anna von Muster has two long
    // words, A. Muster only one and so fails.
    if (!particle && !((c >= U'A' && c <= U'Z') || is_upper(c))) return false;
    if (!particle && letters > 1) ++long_words;
  }
  return long_words >= 2;
}

// Holds references and views, so the page, the lines and the run must outlive it. Span offsets are
// compared directly with token positions, which is right only if page.characters is the same text
// that join_line_tokens builds from these lines.
class PageSpans {
 public:
  PageSpans(const ModelPage& page, std::span<const PageLine> lines, ModelNameRun& run)
      : page_(page), text_(page.characters), lines_(lines), run_(run) {
    std::vector<std::vector<std::string_view>> texts;
    for (const PageLine& line : lines) {
      tokens_.push_back(line_tokens(line.words));
      std::vector<std::string_view> line_texts;
      for (const LineToken& t : tokens_.back()) line_texts.push_back(t.text);
      texts.push_back(std::move(line_texts));
    }
    // The joined tokens are the ones kept in tokens_, so the line and token index of a position
    // address tokens_ directly.
    positions_ = join_line_tokens(texts).positions;
  }

  void examine(const NerSpan& span);

 private:
  void examine_part(SpanPart part, float score);
  bool place(CharRange name, std::vector<PageRect>& rects, std::string& text, std::vector<TokenBox>& boxes,
             bool& visible, PageIndex& page);
  void record_phrase(CharRange test, CharRange name, float score);
  std::vector<std::string> words_of(CharRange range) const {
    std::vector<std::string> words;
    for (const CharRange& w : word_ranges(text_, range)) words.push_back(text_of(text_, w));
    return words;
  }

  const ModelPage& page_;
  std::u32string_view text_;
  std::span<const PageLine> lines_;
  ModelNameRun& run_;
  std::vector<std::vector<LineToken>> tokens_;
  std::vector<TokenPosition> positions_;
};

void PageSpans::examine(const NerSpan& span) {
  // The negated comparison also turns away a NaN score. Spans stopped here are not counted as
  // considered.
  if (!(span.score >= MIN_SCORE)) return;
  ModelNameStats& stats = run_.stats;
  ++stats.spans_considered;
  if (!(span.start < span.end && span.end <= text_.size())) {
    ++stats.spans_bad_range;
    return;
  }
  const std::optional<CharRange> trimmed = trim_span_words(text_, {span.start, span.end}, true);
  if (!trimmed) {
    ++stats.empty_after_trim;
    return;
  }
  // Anna Muster und Peter Kolmer: two names, each of at least two words.
  const WordSet conjunctions = word_set_from_text(CONJUNCTIONS_TEXT);
  const std::vector<CharRange> words = word_ranges(text_, *trimmed);
  // The bounds leave two words before the conjunction and two after it: with five words only i = 2
  // is tried, with four none. The first conjunction that fits ends the search, so a second one
  // stays inside the second part.
  for (std::size_t i = 2; i + 3 <= words.size(); ++i) {
    if (!conjunctions.contains(lower_alnum_key(text_of(text_, words[i])))) continue;
    const std::string whole = text_of(text_, *trimmed);
    if (!has_name_like_word(whole)) {
      ++stats.no_name_like_word;
      return;
    }
    // One known name anywhere in the span confirms both halves.
    if (!has_known_name(whole, page_.surnames)) {
      ++stats.unconfirmed;
      return;
    }
    examine_part({{words.front().start, words[i - 1].end}, true}, span.score);
    examine_part({{words[i + 1].start, words.back().end}, true}, span.score);
    return;
  }
  // One name: the part is the whole span, so that a single surname can keep the office title or role
  // noun before it for the tests (trimming it again gives the same name range).
  examine_part({{span.start, span.end}, false}, span.score);
}

// Works with two ranges: name is what gets reported, test is what the label, legal-form and
// known-name checks read. Each call raises exactly one outcome counter, so a split span can raise
// two while it is considered once.
void PageSpans::examine_part(SpanPart part, float score) {
  ModelNameStats& stats = run_.stats;
  const std::optional<CharRange> named = trim_span_words(text_, part.range, true);
  if (!named) {
    ++stats.empty_after_trim;
    return;
  }
  CharRange name = *named;
  // A single surname keeps its office title or role noun for the tests (Gemeinderat Muster).
  CharRange test = name;
  bool widened = false;
  if (word_ranges(text_, name).size() == 1) {
    // Trimming without the role test removes no more than the first trim did, so this range
    // contains the name. It replaces test only if it brings at least one more word.
    const std::optional<CharRange> wide = trim_span_words(text_, part.range, false);
    if (wide && word_ranges(text_, *wide).size() >= 2) {
      test = *wide;
      widened = true;
    }
  }

  std::vector<CharRange> test_words = word_ranges(text_, test);
  std::size_t label_keys = 0;
  bool only_labels = true;
  for (const CharRange& w : test_words) {
    const std::string key = folded_alnum_key(text_of(text_, w));
    // Words without a usable key or with a digit are passed over, so a label followed by a number
    // still counts as labels only. If no word is left to judge, the range is not rejected here.
    if (key.empty() || has_digit(key)) continue;
    ++label_keys;
    only_labels = only_labels && NAME_LABELS().contains(key);
  }
  if (label_keys > 0 && only_labels) {
    ++stats.labels_only;
    return;
  }

  bool company_suspect = false;
  const std::size_t m = trailing_legal_form(words_of(test));
  if (m > 0) {
    // The text is nothing but the legal form, so no name remains.
    if (test_words.size() <= m) {
      ++stats.legal_form_rejected;
      return;
    }
    const CharRange& last = test_words[test_words.size() - m - 1];
    test.end = last.end;
    test_words.resize(test_words.size() - m);
    // For Anna Muster AG, m is 1 and both ranges now end after Muster. The minimum keeps a name
    // that already ends earlier from growing.
    name.end = std::min(name.end, last.end);
    // Only a suspicion so far: the name is dropped below if its boxes meet a company detection,
    // and may stand otherwise.
    company_suspect = true;
  }

  bool on_shape = false;
  if (!part.split) {
    const std::string t = text_of(text_, test);
    if (!has_name_like_word(t)) {
      ++stats.no_name_like_word;
      return;
    }
    if (!has_known_name(t, page_.surnames)) {
      // The shape is judged on the name and needs two long words, so a single surname cannot pass
      // this way, whatever its score.
      if (!(score >= SHAPE_SCORE) || !has_name_shape(words_of(name))) {
        ++stats.unconfirmed;
        return;
      }
      on_shape = true;
    }
  }

  std::vector<PageRect> rects;
  std::string text;
  std::vector<TokenBox> boxes;
  bool visible = false;
  PageIndex page = 0;
  const bool placed = place(name, rects, text, boxes, visible, page);
  bool dropped_as_company = false;
  if (!placed) {
    ++stats.no_boxes;
  } else if (company_suspect &&
             overlaps_kind_on_page(boxes, EntityKindValue::NomeAzienda, page, page_.existing, run_.detections)) {
    ++stats.legal_form_rejected;
    dropped_as_company = true;
  } else if (overlaps_kind_on_page(boxes, EntityKindValue::NomePersona, page, page_.existing, run_.detections)) {
    ++stats.already_covered;
  } else {
    std::string reason(MODEL_NAME_REASON);
    if (!visible) reason += REASON_INVISIBLE;
    // The value needs its own copy, because text is moved into the detection in the next
    // statement.
    std::string value = text;
    run_.detections.push_back(new_detection(EntityKindValue::NomePersona, page, std::move(rects), std::move(text),
                                            std::move(value), std::min(score, 1.0f),
                                            std::string(MODEL_NAME_REASON_CODE), std::move(reason), visible));
    ++stats.created;
    // Stored as an index into run_.detections, so inserting or erasing before it would make it
    // point at another detection.
    if (on_shape) run_.shape_accepted.push_back(run_.detections.size() - 1);
  }
  // The phrase is recorded even if the name had no boxes or was already covered; only the company
  // rejection holds it back.
  if (widened && !dropped_as_company) record_phrase(test, name, score);
}

// The runs of page tokens that the name's characters fall on, their boxes and text. Tokens of digits
// without a letter (a number inside the span) are left out.
bool PageSpans::place(CharRange name, std::vector<PageRect>& rects, std::string& text, std::vector<TokenBox>& boxes,
                      bool& visible, PageIndex& page) {
  struct Run {
    std::size_t line, first, end;
  };
  std::vector<Run> runs;
  for (const TokenPosition& p : positions_) {
    // Both ranges exclude their end, so a token that merely touches the name is not taken: name 5
    // to 10 meets token 9 to 12 but not 10 to 14.
    if (!(name.start < p.end && p.start < name.end)) continue;
    if (p.line_index < tokens_.size() && p.token_index < tokens_[p.line_index].size()) {
      const std::string_view t = tokens_[p.line_index][p.token_index].text;
      if (has_digit(t) && !has_letter(t)) continue;
    }
    // A run grows only by the next token of the same line. A skipped number or a line change
    // starts a new one: tokens 3, 4 and 6 give the runs 3 to 5 and 6 to 7.
    if (!runs.empty() && runs.back().line == p.line_index && runs.back().end == p.token_index) {
      ++runs.back().end;
    } else {
      runs.push_back({p.line_index, p.token_index, p.token_index + 1});
    }
  }
  if (runs.empty()) return false;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (run.line >= lines_.size()) return false;
    const auto words = std::span<const PageWord* const>(lines_[run.line].words);
    std::optional<TokenSpan> span = span_from_tokens(words, tokens_[run.line], run.first, run.end);
    std::vector<TokenBox> run_boxes = token_boxes(words, tokens_[run.line], run.first, run.end);
    // A failure here can leave the outputs partly filled, so the caller may use them only after a
    // true result.
    if (!span || run_boxes.empty()) return false;
    if (r == 0) page = words.empty() ? 0 : words.front()->page;
    rects.insert(rects.end(), span->rects.begin(), span->rects.end());
    if (!text.empty()) text += ' ';
    text += span->text;
    boxes.insert(boxes.end(), run_boxes.begin(), run_boxes.end());
    // One visible run is enough to make the whole name visible.
    visible = visible || span->visible;
  }
  return true;
}

void PageSpans::record_phrase(CharRange test, CharRange name, float score) {
  const std::vector<CharRange> ranges = word_ranges(text_, test);
  if (ranges.size() < 2 || ranges.size() > 4) return;
  RepeatPhrase phrase{.score = score};
  for (const CharRange& w : ranges) {
    std::string word = to_lower_full(trim_edge_punctuation(text_of(text_, w)));
    // One unsuitable word discards the whole phrase, since leaving it out would join words that do
    // not stand together.
    if (!has_letter(word) || has_digit(word)) return;
    phrase.words.push_back(std::move(word));
    // Counting the words before the name and those that start before its end gives the name's word
    // indexes, end exclusive: for Gemeinderat Muster with the name Muster, 1 and 2.
    if (w.end <= name.start) ++phrase.name_start;
    if (w.start < name.end) ++phrase.name_end;
  }
  if (phrase.name_start >= phrase.name_end) return;
  if (std::find(run_.repeat_phrases.begin(), run_.repeat_phrases.end(), phrase) == run_.repeat_phrases.end())
    run_.repeat_phrases.push_back(std::move(phrase));
}

}  // namespace

// Where two spans of the page overlap, the first one accepted wins and the later one is counted as
// already covered.
void model_name_candidates(const ModelPage& page, std::span<const PageLine> lines, ModelNameRun& run) {
  PageSpans spans(page, lines, run);
  for (const NerSpan& span : page.result.spans) spans.examine(span);
}

}  // namespace quarvelo
