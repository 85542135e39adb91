#include "quarvelo/detection-core/references.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"
#include "references/reference_rules.hpp"

namespace quarvelo {
namespace {

// A label is looked for at most this many tokens before a number.
constexpr std::size_t LABEL_LOOKBACK = 8;
// A label's value may continue on the next cell or line with at most this many tokens.
constexpr std::size_t CONTINUATION_TOKENS = 12;
// Value positions tried after a label (fillers in between).
constexpr std::size_t VALUE_POSITIONS = 5;
// Specks passed over between a label's cell and its value's.
constexpr std::size_t MAX_SPECKS = 2;

constexpr std::array<std::string_view, 5> DATE_WORDS{"vom", "du", "del", "dal", "datiert"};
constexpr std::array<std::string_view, 4> ACCOUNT_WORDS{"compte", "postfinance", "depot", "conto"};

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_separator(char ch) { return ch == '-' || ch == '.' || ch == '/'; }
bool is_numeric_piece(std::string_view t) {
  return !t.empty() && std::ranges::all_of(t, [](char ch) { return is_digit(ch) || is_separator(ch); });
}
bool holds_separator(std::string_view t) { return std::ranges::any_of(t, is_separator); }

std::string_view without_closing(std::string_view text) { return trim_end_ascii(text, "),:;"); }

bool is_code_word(std::string_view text) {
  const std::string_view t = without_closing(text);
  return !t.empty() &&
         all_chars(t, [](char32_t c) { return is_alphanumeric(c) || c == U'-' || c == U'.' || c == U'/'; });
}

double height(const PageWord& w) { return w.rect.y1 - w.rect.y0; }
double centre(const PageWord& w) { return (w.rect.y0 + w.rect.y1) / 2; }

// The token views of one line while it is read.
struct LineView {
  const PageLine& line;
  const std::vector<LineToken>& tokens;

  bool touch(std::size_t a, std::size_t b, double factor) const {
    if (a >= tokens.size() || b >= tokens.size()) return false;
    return tokens_touch(line.words, tokens[a].word_index, tokens[a].token_index, tokens[b].word_index,
                        tokens[b].token_index, factor);
  }
  bool covers(const RefToken& t) const { return t.first < tokens.size() && t.last < tokens.size(); }
};

void join(RefToken& into, const RefToken& next) {
  into = make_ref_token(into.text + next.text, into.line, into.first, next.last);
}

// The token as the rules read it: a hyphen typed as a non-breaking hyphen or an en dash
// (C‑12345/2019) is the hyphen of the number's form.
std::string rule_text(std::string_view text) {
  return holds_hyphen_like(text) ? with_plain_hyphens(text) : std::string(text);
}

// Words that the text layer cut in the middle are put together again.
std::vector<RefToken> glued_tokens(const LineView& view, std::size_t line) {
  std::vector<RefToken> out;
  for (std::size_t k = 0; k < view.tokens.size(); ++k) {
    const std::string text = rule_text(view.tokens[k].text);
    RefToken t = make_ref_token(text, line, k, k);
    if (k > 0 && !out.empty() && view.touch(k - 1, k, 0.15)) {
      join(out.back(), t);
    } else {
      out.push_back(std::move(t));
    }
  }
  return out;
}

// The text that would form the letter-dot case shape when P and C are joined (123456A.2021).
std::optional<std::string> letter_dot_lookahead(const std::vector<RefToken>& in, std::size_t c_index,
                                                const RefToken& p) {
  const RefToken& c = in[c_index];
  const bool p_digits = is_digit_run_between(p.text, 1), c_digits = is_digit_run_between(c.text, 1);
  if (c_digits && !p_digits) return p.text + c.text;
  if (p_digits && !c_digits) {
    if (c_index + 1 < in.size() && is_digit_run_between(in[c_index + 1].text, 1))
      return p.text + c.text + in[c_index + 1].text;
    return std::nullopt;
  }
  if (p_digits && c_digits) {
    std::string joined = p.text + c.text;
    for (std::size_t k = c_index + 1; k < in.size(); ++k) {
      joined += in[k].text;
      if (!is_digit_run_between(in[k].text, 1)) return joined;
    }
  }
  return std::nullopt;
}

// Nr., N°, no.: the word that announces a number is never part of it.
bool is_number_word(std::string_view key) {
  static constexpr std::array<std::string_view, 9> WORDS{"nr",  "no",     "n",      "n°",    "nº",
                                                         "num", "nummer", "numero", "numéro"};
  return in_list(WORDS, key);
}

bool joins_number(const std::vector<RefToken>& in, std::size_t c_index, const RefToken& p) {
  const RefToken& c = in[c_index];
  if (is_number_word(p.key)) return false;
  const bool both_numeric =
      is_numeric_piece(p.text) && is_numeric_piece(c.text) && (holds_separator(p.text) || holds_separator(c.text));
  if (is_code_word(p.text) && is_code_word(c.text)) {
    const bool p_not_only_number =
        !std::ranges::all_of(p.text, [](char ch) { return is_digit(ch) || is_separator(ch); });
    const bool separated = (!p.text.empty() && is_separator(p.text.back())) ||
                           (!c.text.empty() && is_separator(c.text.front())) || both_numeric;
    if ((p_not_only_number || has_ascii_digit(c.text)) && separated) return true;
  }
  if (both_numeric) return true;
  const std::optional<std::string> shape = letter_dot_lookahead(in, c_index, p);
  return shape && is_letter_dot_case(without_closing(*shape));
}

// Pieces of one number printed apart (12- 345, AB 12.3) become one token.
std::vector<RefToken> number_tokens(const LineView& view, const std::vector<RefToken>& in) {
  std::vector<RefToken> out;
  for (std::size_t k = 0; k < in.size(); ++k) {
    if (!out.empty() && view.covers(out.back()) && view.covers(in[k]) &&
        view.touch(out.back().last, in[k].first, 0.6) && joins_number(in, k, out.back())) {
      join(out.back(), in[k]);
    } else {
      out.push_back(in[k]);
    }
  }
  return out;
}

// A case number printed in touching numeric pieces (12.2021. 123) becomes one token.
std::vector<RefToken> case_tokens(const LineView& view, const std::vector<RefToken>& in) {
  std::vector<RefToken> out;
  for (std::size_t k = 0; k < in.size();) {
    std::size_t until = k;
    if (is_numeric_piece(in[k].text)) {
      std::string running = in[k].text;
      for (std::size_t j = k + 1; j < in.size(); ++j) {
        if (!view.covers(in[j]) || !is_numeric_piece(in[j].text) || !view.touch(in[j - 1].last, in[j].first, 0.25)) {
          break;
        }
        running += in[j].text;
        if (case_number_form(running) != CaseForm::None) until = j;
      }
    }
    RefToken t = in[k];
    for (std::size_t j = k + 1; j <= until; ++j) join(t, in[j]);
    out.push_back(std::move(t));
    k = until + 1;
  }
  return out;
}

std::vector<RefToken> reference_tokens_of(const LineView& view, std::size_t line) {
  return case_tokens(view, number_tokens(view, glued_tokens(view, line)));
}

// Line `b` continues line `l`'s last cell: it starts within the line's extent and lies half to three
// line heights lower.
bool continues_below(std::span<const PageLine> lines, std::size_t l, std::size_t b) {
  if (b >= lines.size() || lines[l].words.empty() || lines[b].words.empty()) return false;
  const PageWord& top = *lines[l].words.front();
  const PageWord& next = *lines[b].words.front();
  if (top.page != next.page) return false;
  double right = -INFINITY, left = INFINITY;
  for (const PageWord* w : lines[l].words) {
    right = std::fmax(right, w->rect.x1);
    left = std::fmin(left, w->rect.x0);
  }
  const double h = std::fmax(height(top), height(next));
  const double d = centre(next) - centre(top);
  return next.rect.x0 <= right && next.rect.x0 >= left - h && d > 0.5 * h && d <= 3.0 * h;
}

// A cell of one character that is no digit: a speck OCR read between a label's cell and its value's.
bool is_speck(std::span<const RefToken> cell) {
  return cell.size() == 1 && char_count(cell[0].text) == 1 && !has_ascii_digit(cell[0].text);
}

// The line below that continues line `l`. Specks that OCR read as lines of their own between the two
// (dust beside the end of a wrapped line) are passed over when the line after them continues `l`.
std::optional<std::size_t> continuation_below(std::span<const PageLine> lines,
                                              std::span<const std::vector<RefToken>> ref_lines, std::size_t l) {
  std::size_t b = l + 1;
  for (std::size_t passed = 0; b < lines.size() && passed < MAX_SPECKS && is_speck(ref_lines[b]); ++passed) ++b;
  if (b != l + 1 && continues_below(lines, l, b)) return b;
  return continues_below(lines, l, l + 1) ? std::optional<std::size_t>(l + 1) : std::nullopt;
}

// The next cell of the row, past specks.
std::optional<std::size_t> value_cell(std::span<const PageLine> lines, std::span<const std::vector<RefToken>> ref_lines,
                                      std::size_t l) {
  std::optional<std::size_t> next = cell_to_the_right(lines, l);
  for (std::size_t passed = 0; next && is_speck(ref_lines[*next]) && passed < MAX_SPECKS; ++passed) {
    next = cell_to_the_right(lines, *next);
  }
  return next;
}

std::vector<RefToken> extended_tokens(std::span<const PageLine> lines, std::span<const std::vector<RefToken>> ref_lines,
                                      std::size_t l) {
  std::vector<RefToken> e = ref_lines[l];
  std::optional<std::size_t> next = value_cell(lines, ref_lines, l);
  if (!next) next = continuation_below(lines, ref_lines, l);
  // A paragraph may wrap a label over two lines and put its value on a third (a favore / del n. /
  // 3308): the continuation goes on below a continuation line until it has taken its tokens.
  for (std::size_t taken = 0; next && taken < CONTINUATION_TOKENS; next = continuation_below(lines, ref_lines, *next)) {
    const std::vector<RefToken>& more = ref_lines[*next];
    const std::size_t count = std::min(more.size(), CONTINUATION_TOKENS - taken);
    e.insert(e.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(count));
    taken += count;
    if (count == 0) break;
  }
  return e;
}

std::optional<std::string_view> core_of(std::span<const RefToken> tokens, std::size_t k) {
  return k < tokens.size() ? reference_core(tokens[k].text) : std::nullopt;
}

// 80-123456-3: two digits, up to six, the check digit, tested over nine digits.
bool is_postal_account(std::string_view core) {
  if (!is_postal_account_form(core) || is_numeric_date(core)) return false;
  const std::size_t a = core.find('-'), b = core.rfind('-');
  const std::string_view middle = core.substr(a + 1, b - a - 1);
  const std::string nine = std::string(core.substr(0, a)) + std::string(6 - middle.size(), '0') + std::string(middle) +
                           std::string(core.substr(b + 1));
  return mod10_recursive_ok(nine);
}

// 1'234.50 or 1'200.-: an amount rather than an account number.
bool is_amount(std::string_view core) {
  std::string c;
  for (std::size_t pos = 0; pos < core.size();) {
    const std::size_t start = pos;
    if (!is_apostrophe_char(next_char(core, pos))) c.append(core.substr(start, pos - start));
  }
  for (std::string_view tail : {std::string_view(".-"), std::string_view(".\u2013")}) {
    if (c.ends_with(tail) && is_digit_run_between(std::string_view(c).substr(0, c.size() - tail.size()), 1))
      return true;
  }
  const std::size_t mark = c.find_last_of(",.");
  return mark != std::string::npos && is_digit_run_between(std::string_view(c).substr(mark + 1), 2, 2) &&
         is_digit_run_between(std::string_view(c).substr(0, mark), 0);
}

class ReferenceDetector {
 public:
  ReferenceDetector(ReferencePage& page, std::span<const std::vector<RefToken>> ref_lines)
      : page_(page), ref_lines_(ref_lines) {}

  void examine_line(std::size_t l) {
    const std::vector<RefToken>& r = ref_lines_[l];
    const std::vector<RefToken> e = extended_tokens(page_.lines, ref_lines_, l);
    // The label at each position, looked up once: the label-ahead rule asks for up to eight of them.
    labels_.clear();
    for (std::size_t s = 0; s < r.size(); ++s) labels_.push_back(find_reference_label(r, s));
    for (std::size_t i = 0; i < r.size(); ++i) position_rules(r, e, i);
    for (std::size_t b = 0; b < r.size(); ++b) label_walk(e, b);
    report_column_values(page_, ref_lines_, l);
  }

 private:
  void emit(std::span<const RefToken> tokens, std::size_t start, std::size_t end, std::string_view reason,
            float confidence, ReferenceKind kind, bool doubt) {
    push_reference(page_, tokens, start, end, ReferenceFinding{reason, confidence, kind, doubt});
  }

  void position_rules(const std::vector<RefToken>& r, const std::vector<RefToken>& e, std::size_t i) {
    check_digit_rule(r, i) || postal_account_rule(r, i) || label_ahead(r, i) || date_word_rule(r, i) ||
        account_word_rule(r, e, i) || three_token_case_rule(r, i) || case_number_rule(r, i);
  }

  bool check_digit_rule(const std::vector<RefToken>& r, std::size_t i) {
    // Inside a longer run of digits the groups are not a reference of their own.
    if (i > 0) {
      const std::optional<std::string_view> before = core_of(r, i - 1);
      if (before && is_digit_run_between(*before, 1, 27)) return false;
    }
    const std::optional<CheckDigitMatch> m = check_digit_reference(r, i, true);
    if (!m) return false;
    emit(r, i, i + m->count, REFERENCE_CHECK_REASON, 1.0f, ReferenceKind::RiferimentoPagamento, m->extended);
    return true;
  }

  bool postal_account_rule(const std::vector<RefToken>& r, std::size_t i) {
    const std::optional<std::string_view> core = core_of(r, i);
    if (!core || !is_postal_account(*core)) return false;
    emit(r, i, i + 1, REFERENCE_CHECK_REASON, 1.0f, ReferenceKind::ContoBancario, false);
    return true;
  }

  // The value of a label a few tokens before is reported by the label walk, not here.
  bool label_ahead(const std::vector<RefToken>& r, std::size_t i) const {
    for (std::size_t s = i > LABEL_LOOKBACK ? i - LABEL_LOOKBACK : 0; s < i; ++s) {
      const LabelMatch& label = labels_[s];
      if (!label.kind) continue;
      std::size_t p = s + label.length;
      while (p < i && is_label_filler(*label.kind, r[p].key)) ++p;
      if (p == i && value_after_label(std::span(r).subspan(i), label.flags)) return true;
    }
    return false;
  }

  bool date_word_rule(const std::vector<RefToken>& r, std::size_t i) {
    const std::optional<std::string_view> core = core_of(r, i);
    if (!core || std::ranges::count_if(*core, is_digit) < 6 || i + 2 >= r.size()) return false;
    if (!std::ranges::all_of(
            *core, [](char ch) { return is_digit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); })) {
      return false;
    }
    const std::optional<std::string_view> date = core_of(r, i + 2);
    if (!in_list(DATE_WORDS, r[i + 1].key) || !date || !is_numeric_date(*date)) return false;
    emit(r, i, i + 1, REFERENCE_LABEL_REASON, 0.85f, ReferenceKind::NumeroPratica, true);
    return true;
  }

  bool account_word_rule(const std::vector<RefToken>& r, const std::vector<RefToken>& e, std::size_t i) {
    if (i + 1 >= e.size()) return false;
    const std::string& key = e[i + 1].key;
    if (!key.ends_with("konto") && !in_list(ACCOUNT_WORDS, key)) return false;
    const std::optional<std::string_view> core = core_of(r, i);
    if (!core || core->size() < 6 || !has_ascii_digit(*core) || core->find_first_of("-.") == std::string_view::npos) {
      return false;
    }
    const bool plain = std::ranges::all_of(*core, [](char ch) {
      return is_digit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '-' || ch == '.';
    });
    if (!plain || is_numeric_date(*core) || is_amount(*core)) return false;
    emit(r, i, i + 1, REFERENCE_LABEL_REASON, 0.85f, ReferenceKind::ContoBancario, true);
    return true;
  }

  // A line of its own holding A1 2021 123 or C 12 345: a case number in three pieces.
  bool three_token_case_rule(const std::vector<RefToken>& r, std::size_t i) {
    if (i != 0 || r.size() != 3) return false;
    const std::string_view t0 = r[0].text, t1 = r[1].text, t2 = r[2].text;
    const auto upper = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    const bool short_tail = is_digit_run_between(t2, 1, 3);
    const bool year_form =
        t0.size() == 2 && upper(t0[0]) && is_digit(t0[1]) && is_digit_run_between(t1, 4, 4) && t1.starts_with("20");
    const bool letter_form = t0.size() == 1 && upper(t0[0]) && is_digit_run_between(t1, 2, 2);
    if (!short_tail || !(year_form || letter_form)) return false;
    emit(r, 0, 3, REFERENCE_CASE_REASON, 0.85f, ReferenceKind::NumeroPratica, true);
    return true;
  }

  bool case_number_rule(const std::vector<RefToken>& r, std::size_t i) {
    const CaseForm form = case_number_form(r[i].text);
    if (form == CaseForm::None) return false;
    emit(r, i, i + 1, REFERENCE_CASE_REASON, 0.9f, ReferenceKind::NumeroPratica, form == CaseForm::Doubtful);
    return true;
  }

  void label_walk(const std::vector<RefToken>& e, std::size_t b) {
    const LabelMatch label = find_reference_label(e, b);
    if (!label.kind) return;
    const ReferenceKind kind = *label.kind;
    std::size_t p = b + label.length;
    std::optional<std::size_t> rf_filler;
    for (std::size_t tries = 0; tries < VALUE_POSITIONS; ++tries, ++p) {
      if (const std::optional<CheckDigitMatch> m = check_digit_reference(e, p, false)) {
        emit(e, p, p + m->count, REFERENCE_LABEL_REASON, 0.85f, ReferenceKind::RiferimentoPagamento, m->extended);
        return;
      }
      const std::span<const RefToken> rest = p < e.size() ? std::span(e).subspan(p) : std::span<const RefToken>{};
      if (const std::optional<std::size_t> v = value_after_label(rest, label.flags)) {
        const std::size_t start = (label.flags & label_flags::LABEL_IN_SPAN) != 0 ? b : rf_filler.value_or(p);
        emit(e, start, p + *v, REFERENCE_LABEL_REASON, 0.85f, kind, false);
        if ((label.flags & label_flags::NUMBER_LIST) != 0) continue_label_list(page_, e, p + *v, kind, label.flags);
        return;
      }
      if (p >= e.size() || !is_label_filler(kind, e[p].key)) return;
      // Grundstück Nr. RF 1234: the land-register filler belongs to the number.
      if (kind == ReferenceKind::NumeroFondo && e[p].key == "rf" && !rf_filler) rf_filler = p;
    }
  }

  ReferencePage& page_;
  std::span<const std::vector<RefToken>> ref_lines_;
  std::vector<LabelMatch> labels_;
};

}  // namespace

bool tokens_touch(std::span<const PageWord* const> words, std::size_t a_word, std::size_t a_token, std::size_t b_word,
                  std::size_t b_token, double factor) {
  if (a_word >= words.size() || b_word >= words.size() || a_word == b_word || b_token != 0) return false;
  const PageWord& a = *words[a_word];
  const PageWord& b = *words[b_word];
  const std::size_t a_parts = count_parts(a.text);
  if (a_parts == 0 || a_token != a_parts - 1 || count_parts(b.text) == 0) return false;
  if (ends_with_white_space(a.text) || starts_with_white_space(b.text)) return false;
  const double h = std::fmax(height(a), height(b));
  const double g = b.rect.x0 - a.rect.x1;
  return h > 0 && g >= -0.5 && g <= factor * h;
}

void detect_references(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  std::vector<std::vector<LineToken>> line_tokens_of;
  std::vector<std::vector<RefToken>> ref_lines;
  line_tokens_of.reserve(lines.size());
  ref_lines.reserve(lines.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    line_tokens_of.push_back(line_tokens(lines[l].words));
    ref_lines.push_back(reference_tokens_of(LineView{lines[l], line_tokens_of.back()}, l));
  }
  EmittedStarts emitted;
  ReferencePage page{lines, line_tokens_of, emitted, detections};
  ReferenceDetector detector(page, ref_lines);
  for (std::size_t l = 0; l < lines.size(); ++l) detector.examine_line(l);
}

}  // namespace quarvelo
