#include "quarvelo/detection-core/birth_dates.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "birth_dates/date_forms.hpp"
#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr double GLUE_NEGATIVE_GAP = -0.5;
constexpr double GLUE_FACTOR = 0.15;
constexpr double GLUE_FACTOR_DIGITS = 0.45;
constexpr double BELOW_MIN_LINES = 0.5;
constexpr double BELOW_MAX_LINES = 3.0;
constexpr std::size_t START_ATTEMPTS = 5;
constexpr std::size_t NUMERIC_RUN_WORDS = 6;
constexpr std::size_t FILLER_SEARCH_WORDS = 8;
constexpr std::size_t FURTHER_DATES = 3;
// The longest date before a trailing trigger: 3. Mai 1961, or 12. 04. 1959 in three words.
constexpr std::size_t DATE_WORDS_BEFORE = 4;

// One cleaned word of a line: a token, or two tokens printed as one (12.03. and 1970 with no gap).
struct DateWord {
  std::string text;
  std::size_t line = 0;
  std::size_t first_token = 0;
  std::size_t last_token = 0;
  // The word as printed ended with a comma, which the cleaning took away.
  bool comma_after = false;
};

double height(const PageWord& w) { return w.rect.y1 - w.rect.y0; }
double centre(const PageWord& w) { return (w.rect.y0 + w.rect.y1) / 2; }

bool is_ascii_digit_byte(char ch) { return ch >= '0' && ch <= '9'; }

// The token continues the word before it on the page: the two words touch.
bool glued(const PageLine& line, const std::vector<LineToken>& tokens, std::size_t t) {
  const LineToken& prev = tokens[t - 1];
  const LineToken& cur = tokens[t];
  if (prev.word_index == cur.word_index || prev.word_index >= line.words.size() ||
      cur.word_index >= line.words.size() || cur.token_index != 0) {
    return false;
  }
  const PageWord& a = *line.words[prev.word_index];
  const PageWord& b = *line.words[cur.word_index];
  if (prev.token_index + 1 != count_parts(a.text)) return false;
  if (ends_with_white_space(a.text) || starts_with_white_space(b.text)) return false;
  const double gap = b.rect.x0 - a.rect.x1;
  const double h = std::max(height(a), height(b));
  if (!(gap >= GLUE_NEGATIVE_GAP) || !(h > 0)) return false;
  const bool digits =
      !a.text.empty() && is_ascii_digit_byte(a.text.back()) && !b.text.empty() && is_ascii_digit_byte(b.text.front());
  return gap <= h * (digits ? GLUE_FACTOR_DIGITS : GLUE_FACTOR);
}

std::vector<DateWord> date_words(const PageLine& line, std::size_t l, const std::vector<LineToken>& tokens) {
  std::vector<DateWord> words;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (t > 0 && !words.empty() && glued(line, tokens, t)) {
      words.back().text = trim_date_word(words.back().text + std::string(tokens[t].text));
      words.back().last_token = t;
    } else {
      words.push_back({trim_date_word(tokens[t].text), l, t, t});
    }
    words.back().comma_after = tokens[t].text.ends_with(',');
  }
  return words;
}

// A window position range [start, end).
struct Range {
  std::size_t start = 0, end = 0;
};

class BirthDatesOnPage {
 public:
  BirthDatesOnPage(std::span<const PageLine> lines, std::vector<Detection>& detections)
      : lines_(lines), detections_(detections) {
    for (std::size_t l = 0; l < lines.size(); ++l) {
      tokens_.push_back(line_tokens(lines[l].words));
      words_.push_back(date_words(lines[l], l, tokens_.back()));
    }
  }

  void scan_line(std::size_t i);

 private:
  void build_window(std::size_t i);
  void search_dates(std::size_t start, bool jahrgang);
  void search_date_before(std::size_t trigger);
  std::optional<Range> date_at(std::size_t s, std::size_t& attempts_left) const;
  void emit_birth_date(Range range, bool jahrgang);

  std::string_view word(std::size_t k) const { return k < texts_.size() ? std::string_view(texts_[k]) : ""; }

  std::span<const PageLine> lines_;
  std::vector<Detection>& detections_;
  std::vector<std::vector<LineToken>> tokens_;
  std::vector<std::vector<DateWord>> words_;
  std::set<std::pair<std::size_t, std::size_t>> seen_;
  // The window of the current line: its own words, then those of the cell to the right or the line below.
  std::vector<const DateWord*> window_;
  std::vector<std::string> texts_;
  std::optional<std::size_t> cell_;
};

void BirthDatesOnPage::build_window(std::size_t i) {
  window_.clear();
  for (const DateWord& w : words_[i]) window_.push_back(&w);
  cell_ = cell_to_the_right(lines_, i);
  std::optional<std::size_t> extra = cell_;
  if (!extra && i + 1 < lines_.size() && !lines_[i].words.empty() && !lines_[i + 1].words.empty()) {
    const PageWord& a = *lines_[i].words.front();
    const PageWord& b = *lines_[i + 1].words.front();
    const double h = std::max(height(a), height(b));
    const double d = std::abs(centre(b) - centre(a));
    if (a.page == b.page && d > BELOW_MIN_LINES * h && d <= BELOW_MAX_LINES * h) extra = i + 1;
  }
  if (extra)
    for (const DateWord& w : words_[*extra]) window_.push_back(&w);
  texts_.clear();
  for (const DateWord* w : window_) texts_.push_back(w->text);
}

void BirthDatesOnPage::scan_line(std::size_t i) {
  build_window(i);
  const std::size_t own = words_[i].size();
  for (std::size_t j = 0; j < own; ++j) {
    TriggerMatch trigger = match_birth_trigger(std::span<const std::string>(texts_).subspan(j));
    if (in_list(lists::birth_trailing_triggers, texts_[j])) search_date_before(j);
    const bool ne = is_birth_ne_word(texts_[j]);
    if (!trigger.matched && !ne) continue;
    const std::size_t k = trigger.matched ? trigger.words : 1;
    const std::size_t m = j + k;
    std::optional<std::size_t> start;
    if (m < texts_.size() && is_place_preposition(texts_[m])) {
      // A place of birth comes first (né à Lausanne le ...): the date follows a filler.
      for (std::size_t f = m + 1; f <= m + FILLER_SEARCH_WORDS && f < texts_.size(); ++f) {
        if (!is_date_filler(texts_, f)) continue;
        start = strip_digit_elision(texts_[f]) != texts_[f] ? f : f + 1;
        break;
      }
    }
    // A lone née before a name announces a maiden name, not a date.
    if (!start && (k >= 2 || !ne)) start = m;
    if (start) search_dates(*start, texts_[j] == "jahrgang");
  }
  // The trigger may open the paragraph's next line (Sie sind am 15.06.2001 / geboren und ...).
  if (!cell_ && texts_.size() > own && in_list(lists::birth_trailing_triggers, texts_[own])) search_date_before(own);
}

std::optional<Range> BirthDatesOnPage::date_at(std::size_t s, std::size_t& attempts_left) const {
  const std::string_view first = strip_digit_elision(word(s));
  const auto rest = [&](std::size_t r) { return r == 0 ? first : word(s + r); };

  // A numeric date, perhaps written in several words (12. 03. 1970).
  std::string joined;
  std::size_t longest = 0;
  for (std::size_t n = 0; n < NUMERIC_RUN_WORDS && s + n < texts_.size(); ++n) {
    const std::string_view w = rest(n);
    if (w.empty() || !all_chars(w, [](char32_t c) {
          return is_ascii_digit(c) || std::u32string_view(U"-./_adjmtxy").find(c) != std::u32string_view::npos;
        })) {
      break;
    }
    // A scan reads the full stop before the year as a comma (25.04, 1966): the stop goes back in.
    if (n > 0 && window_[s + n - 1]->comma_after && is_ascii_digit(w.front()) && !joined.empty() &&
        is_ascii_digit(static_cast<unsigned char>(joined.back()))) {
      joined += '.';
    }
    joined += w;
    if (is_date_word(joined)) longest = n + 1;
  }
  if (longest > 0) return Range{s, s + longest};

  // Day, month, year (12. März 1970, 1er mai 1970, 3 avril 1968).
  const std::string_view d = rest(0);
  // A scan reads the 1 of 1er as a small l or a capital I (née le ler novembre 1973).
  if ((d == "ler" || d == "ier") && is_month_name(rest(1))) {
    return is_year_word(rest(2)) ? Range{s, s + 3} : Range{s, s + 2};
  }
  const bool day = is_day_number(d);
  const bool masked_day = d == "tt" || d == "dd" || d == "jj" || is_mask_run(d);
  const bool ordinal = day && (rest(1) == "er" || rest(1) == "\u00E8re" || rest(1) == "\u1D49\u02B3");
  const std::size_t o = ordinal ? 1 : 0;
  const std::string_view month = rest(1 + o), year = rest(2 + o);
  const bool month_name = is_month_name(month);
  const bool month_number = day && d.ends_with('.') && !month.empty() && month.size() <= 4 &&
                            parse_small_number(month).value_or(0) >= 1 && parse_small_number(month).value_or(0) <= 12 &&
                            year.size() == 4 && is_year_word(year);
  const bool good_year = is_year_word(year);
  if (day && (month_name || month_number)) {
    if (good_year || (month_name && is_masked_part(year))) return Range{s, s + 3 + o};
    return Range{s, s + 2 + o};
  }
  const bool skip_now = masked_day && month_name;
  if (skip_now && good_year) return Range{s + 1, s + 3};  // the masked day is no part of the date

  if (!skip_now) {
    // Month, day, year (March 12, 1970).
    if (is_month_name(rest(0)) && is_day_number(rest(1)) && rest(2).size() == 4 && is_year_word(rest(2)))
      return Range{s, s + 3};
    // A year alone, perhaps after masked parts (Jahrgang 1970, nato nel 1970, xx.xx. 1970).
    std::size_t r = 0;
    if (is_mask_run(rest(0))) r = is_mask_run(rest(1)) ? 2 : 1;
    if (is_year_word(rest(r))) return Range{s + r, s + r + 1};
  }

  // Nothing here: pass over a connector or a format hint and try the next word.
  const std::string_view w = word(s);
  // A lone colon or bracket (Date de naissance : ...) is cleaned to nothing: it is passed over too.
  if (w.empty() && s < texts_.size()) return std::nullopt;
  if (is_listed_date_connector(w) || is_format_hint(w)) return std::nullopt;
  if (is_date_connector(w)) {
    const std::size_t extra = connector_pieces(w) - 1;
    attempts_left = attempts_left > extra ? attempts_left - extra : 0;
    return std::nullopt;
  }
  attempts_left = 0;
  return std::nullopt;
}

void BirthDatesOnPage::search_dates(std::size_t start, bool jahrgang) {
  std::size_t attempts_left = START_ATTEMPTS;
  for (std::size_t s = start; attempts_left > 0 && s < texts_.size(); ++s) {
    --attempts_left;
    const std::optional<Range> date = date_at(s, attempts_left);
    if (!date) continue;
    emit_birth_date(*date, jahrgang);
    // Further dates of the same line or cell (12.03.1970, 14.05.1972).
    std::size_t e = date->end;
    const std::size_t date_line = window_[e - 1]->line;
    for (std::size_t more = 0; more < FURTHER_DATES && e < texts_.size() && is_date_word(texts_[e]); ++more, ++e) {
      const std::size_t line = window_[e]->line;
      if (line != date_line && (!cell_ || line != *cell_)) break;
      emit_birth_date({e, e + 1}, jahrgang);
    }
    return;
  }
}

// A date that ends right before the trigger (am 12.04.1959 geboren).
void BirthDatesOnPage::search_date_before(std::size_t trigger) {
  // The longest date first: 3. Mai 1961 rather than its year alone.
  for (std::size_t back = std::min(DATE_WORDS_BEFORE, trigger); back >= 1; --back) {
    std::size_t attempts = 1;
    const std::optional<Range> date = date_at(trigger - back, attempts);
    if (date && date->start == trigger - back && date->end == trigger) {
      emit_birth_date(*date, false);
      return;
    }
  }
}

std::string birth_date_value(std::string_view text) {
  // Only plain punctuation goes from the value; typographic quotes stay.
  std::string_view v = trim_chars(
      text, [](char32_t c) { return is_white_space(c) || (is_date_edge(c) && c != U'\u201C' && c != U'\u201D'); });
  // 12.03.1970. at the end of a sentence.
  if (v.size() > 1 && v.ends_with('.') && is_ascii_digit_byte(v[v.size() - 2])) v.remove_suffix(1);
  return std::string(v);
}

void BirthDatesOnPage::emit_birth_date(Range range, bool jahrgang) {
  if (range.end > window_.size() || range.end < range.start) return;
  for (std::size_t a = range.start; a < range.end;) {
    std::size_t b = a + 1;
    while (b < range.end && window_[b]->line == window_[a]->line) ++b;
    const std::size_t l = window_[a]->line;
    const std::size_t p = window_[a]->first_token, q = window_[b - 1]->last_token;
    a = b;
    if (l >= lines_.size() || !seen_.insert({l, p}).second) continue;
    std::optional<TokenSpan> span = span_from_tokens(lines_[l].words, tokens_[l], p, q + 1);
    if (!span) continue;
    std::string value = birth_date_value(span->text);
    std::string reason(BIRTH_DATE_REASON);
    if (jahrgang) reason += BIRTH_DATE_JAHRGANG_SUFFIX;
    if (!span->visible) reason += REASON_INVISIBLE;
    const PageIndex page = lines_[l].words.empty() ? 0 : lines_[l].words.front()->page;
    std::string normalized = value;
    detections_.push_back(new_detection(EntityKindValue::DataNascita, page, std::move(span->rects), std::move(value),
                                        std::move(normalized), BIRTH_DATE_CONFIDENCE,
                                        std::string(BIRTH_DATE_REASON_CODE), std::move(reason), span->visible));
  }
}

}  // namespace

void detect_birth_dates(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  BirthDatesOnPage page(lines, detections);
  for (std::size_t i = 0; i < lines.size(); ++i) page.scan_line(i);
}

}  // namespace quarvelo
