#include "references/reference_rules.hpp"

#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

constexpr std::array<std::string_view, 7> CURRENCY_WORDS{"$", "fr", "chf", "sfr", "eur", "usd", "\u20AC"};
// Findings with check digits are sure enough to stand beside a currency word (a payment reference
// printed next to the amount).
constexpr float AMOUNT_TEST_BELOW = 0.99f;

// Brackets, quotes and separators around the text of a finding.
constexpr std::u32string_view TEXT_EDGES = U"()[]\u00AB\u00BB,;:\"'";
bool is_text_edge(char32_t c) { return in_char_set(c, TEXT_EDGES) || is_white_space(c); }

bool is_amount_beside(std::span<const RefToken> tokens, std::size_t start, std::size_t end) {
  if (start > 0 && is_currency_word(tokens[start - 1].key)) return true;
  // A run that ends with a colon is a label's end, not an amount's.
  if (end > start && tokens[end - 1].text.ends_with(':')) return false;
  return end < tokens.size() && is_currency_word(tokens[end].key);
}

// The run is an identifier that the identifier pass reports (IBAN, AVS, UID, EGRID, phone number).
bool is_other_identifier(std::span<const RefToken> tokens, std::size_t start, std::size_t end) {
  std::string joined;
  for (std::size_t k = start; k < end; ++k) {
    const std::optional<std::string_view> core = reference_core(tokens[k].text);
    if (!core) continue;
    if (!joined.empty()) joined += ' ';
    joined += *core;
  }
  const std::string compact = remove_white_space(joined);
  return is_foreign_iban(compact) || is_avs13(joined) || check_uid(joined) || is_egrid(compact) ||
         phone_from_token(joined).has_value();
}

bool strictly_overlap(const PageRect& a, const PageRect& b) {
  return a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0;
}

bool lies_on_birth_date(std::span<const Detection> detections, PageIndex page, std::span<const PageRect> rects) {
  return std::ranges::any_of(detections, [&](const Detection& d) {
    if (d.kind != EntityKind(EntityKindValue::DataNascita) || d.page != page) return false;
    return std::ranges::any_of(d.rects, [&](const PageRect& a) {
      return std::ranges::any_of(rects, [&](const PageRect& b) { return strictly_overlap(a, b); });
    });
  });
}

void push_group(ReferencePage& page, std::span<const RefToken> group, const ReferenceFinding& finding,
                float confidence) {
  const std::size_t line = group.front().line;
  if (page.emitted.contains({line, group.front().first})) return;
  page.emitted.insert({line, group.front().first});
  if (line >= page.lines.size() || line >= page.line_tokens.size()) return;
  const PageLine& l = page.lines[line];
  const std::optional<TokenSpan> span =
      span_from_tokens(l.words, page.line_tokens[line], group.front().first, group.back().last + 1);
  if (!span) return;
  const PageIndex page_index = l.words.empty() ? 0 : l.words.front()->page;
  if (lies_on_birth_date(page.detections, page_index, span->rects)) return;
  // The tokens' own texts: pieces that the text layer drew apart and the detector glued back stay
  // glued (5A_123/2021, not "5A_123/ 2021"), so the same number always has the same value.
  std::string joined;
  for (const RefToken& t : group) {
    if (!joined.empty()) joined += ' ';
    joined += t.text;
  }
  const std::string text(trim_chars(joined, is_text_edge));
  std::string reason(finding.reason);
  if (finding.doubt) reason += REFERENCE_DOUBT_SUFFIX;
  if (!span->visible) reason += REASON_INVISIBLE;
  Detection d = new_detection(entity_kind_of(finding.kind), page_index, span->rects, text, text, confidence,
                              ReasonCode(REFERENCE_REASON_CODE), std::move(reason), span->visible);
  d.needs_confirmation = finding.doubt;
  page.detections.push_back(std::move(d));
}

}  // namespace

bool is_currency_word(std::string_view key) { return in_list(CURRENCY_WORDS, key); }

void push_reference(ReferencePage& page, std::span<const RefToken> tokens, std::size_t start, std::size_t end,
                    const ReferenceFinding& finding) {
  if (start > end || end > tokens.size()) return;
  if (finding.confidence < AMOUNT_TEST_BELOW && is_amount_beside(tokens, start, end)) return;
  if (is_other_identifier(tokens, start, end)) return;
  const float confidence = std::min(finding.confidence, 1.0f);
  // A value that continues in the next cell or line gives one finding per line.
  for (std::size_t g = start; g < end;) {
    std::size_t h = g + 1;
    while (h < end && tokens[h].line == tokens[g].line) ++h;
    push_group(page, tokens.subspan(g, h - g), finding, confidence);
    g = h;
  }
}

}  // namespace quarvelo
