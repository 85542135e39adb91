/*
 * Turns a run of line tokens into the text and page boxes of a detection, and measures how far
 * boxes found earlier already cover a token. Tokens lead to their words through word_of; the boxes
 * of a word's parts are used only when token_rects_usable says their number fits the text, and the
 * word's whole box stands in otherwise. overlaps_kind_on_page collects the boxes of two detection
 * lists and puts each token to overlap_fraction. Token ranges include start and exclude end, and a
 * bad range or word index gives an empty result, not a partial one.
 */
#include "quarvelo/detection-core/token_spans.hpp"

#include <algorithm>
#include <compare>
#include <limits>
#include <utility>

namespace quarvelo {
namespace {

// The word of a token, or null when the token's word index is not a word of the line.
const PageWord* word_of(std::span<const PageWord* const> words, const LineToken& token) {
  return token.word_index < words.size() ? words[token.word_index] : nullptr;
}

// Needs first <= last and last below the number of part boxes; run_box_in_word tests both before
// calling.
PageRect union_of_parts(const PageWord& word, std::size_t first, std::size_t last) {
  PageRect box = word.token_rects[first];
  for (std::size_t k = first + 1; k <= last; ++k) {
    const PageRect& r = word.token_rects[k];
    box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
  }
  return box;
}

// The box of the parts first..last of one word touched by a run.
PageRect run_box_in_word(const PageWord& word, std::size_t first, std::size_t last) {
  const std::size_t parts = count_parts(word.text);
  // A run over the whole word takes the text box, which may reach beyond the word's own box. For a
  // word of two parts, 0 to 1 ends here, while 1 to 1 gets the second part's box.
  if (first == 0 && last + 1 == parts) return word_text_box(word);
  if (!token_rects_usable(word) || last >= parts || first > last) return word.rect;
  return union_of_parts(word, first, last);
}

// The lower and upper edges of a box along one axis.
struct Edges {
  double lo = 0, hi = 0;
};
Edges along_x(const PageRect& r) { return {r.x0, r.x1}; }
Edges along_y(const PageRect& r) { return {r.y0, r.y1}; }

}  // namespace

bool token_rects_usable(const PageWord& word) { return word.token_rects.size() == count_parts(word.text); }

PageRect word_text_box(const PageWord& word) {
  const PageRect& r = word.rect;
  if (!token_rects_usable(word)) return r;
  // A word without parts and without part boxes counts as usable; lo and hi then keep these
  // extremes, neither test below passes and the word's own edges stand.
  double lo = std::numeric_limits<double>::max();
  double hi = -lo;
  for (const PageRect& part : word.token_rects) {
    lo = std::min(lo, part.x0);
    hi = std::max(hi, part.x1);
  }
  // The box only grows, and only sideways, when the parts stick out by more than a fifth of its
  // height. With height 10 the limit is 2: a part starting 3 to the left moves the edge, one
  // starting 1 to the left does not.
  const double t = 0.2 * (r.y1 - r.y0);
  const double left = r.x0 - lo > t ? lo : r.x0;
  const double right = hi - r.x1 > t ? hi : r.x1;
  return {std::min(left, right), std::min(r.y0, r.y1), std::max(left, right), std::max(r.y0, r.y1)};
}

std::optional<TokenSpan> span_from_tokens(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                          std::size_t start, std::size_t end) {
  if (end < start || end > tokens.size() || start == end) return std::nullopt;
  const auto run = tokens.subspan(start, end - start);
  TokenSpan span;
  for (const LineToken& token : run) {
    if (!span.text.empty()) span.text += ' ';
    span.text += token.text;
  }
  for (std::size_t i = 0; i < run.size(); ++i) {
    // Consecutive tokens of one word give that word one box.
    if (i > 0 && run[i].word_index == run[i - 1].word_index) continue;
    const PageWord* word = word_of(words, run[i]);
    if (word == nullptr) return std::nullopt;
    // The parts are gathered over the whole run, and last is simply the last one seen. Token
    // indexes should therefore rise within a word; if first ends up above last, run_box_in_word
    // returns the whole word box.
    std::optional<std::size_t> first, last;
    for (const LineToken& token : run) {
      if (token.word_index != run[i].word_index) continue;
      if (!first) first = token.token_index;
      last = token.token_index;
    }
    span.rects.push_back(run_box_in_word(*word, *first, *last));
    // One visible word is enough to make the whole span visible.
    if (word->visible) span.visible = true;
  }
  return span;
}

// Gives one box per token in token order, so box i belongs to token start + i. One token without a
// word empties the whole result, which keeps that pairing intact.
std::vector<TokenBox> token_boxes(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                  std::size_t start, std::size_t end) {
  if (end < start || end > tokens.size()) return {};
  std::vector<TokenBox> boxes;
  boxes.reserve(end - start);
  for (const LineToken& token : tokens.subspan(start, end - start)) {
    const PageWord* word = word_of(words, token);
    if (word == nullptr) return {};
    const bool own_box = token_rects_usable(*word) && token.token_index < word->token_rects.size();
    boxes.push_back({own_box ? word->token_rects[token.token_index] : word->rect, word->vertical != 0});
  }
  return boxes;
}

// The share of the token's length, along its reading direction, that the union of the boxes
// covers, from 0 to 1. Vertical tokens swap the two axes.
double overlap_fraction(const TokenBox& token, std::span<const PageRect> boxes) {
  const auto along = token.vertical ? along_y : along_x;
  const auto across = token.vertical ? along_x : along_y;
  const Edges t = along(token.rect), t_cross = across(token.rect);
  const double ext = t.hi - t.lo;
  // A token without length counts as covered, even with no boxes, and also avoids the division by
  // zero at the end.
  if (ext <= 0) return 1.0;
  if (boxes.empty()) return 0.0;

  std::vector<Edges> intervals;
  for (const PageRect& box : boxes) {
    const Edges b_cross = across(box);
    // The overlap across the line must reach half of the smaller height. Between heights 0 to 10
    // and 6 to 16 it is 4, below 5, and the box is skipped; 4 to 14 gives 6 and counts. The test d
    // > 0 keeps out boxes of no height.
    const double d = std::min(b_cross.hi, t_cross.hi) - std::max(b_cross.lo, t_cross.lo);
    // Only a box on the same text line counts.
    if (!(d > 0 && d >= 0.5 * std::min(b_cross.hi - b_cross.lo, t_cross.hi - t_cross.lo))) continue;
    const Edges b = along(box);
    const Edges shared{std::max(b.lo, t.lo), std::min(b.hi, t.hi)};
    if (shared.lo < shared.hi) intervals.push_back(shared);
  }
  std::sort(intervals.begin(), intervals.end(),
            [](const Edges& a, const Edges& b) { return std::strong_order(a.lo, b.lo) < 0; });
  // Overlapping boxes are counted once: sum the length of the union.
  double covered = 0;
  // Sorting by start lets one pass merge the intervals. On a token from 0 to 10, the intervals 0
  // to 4, 3 to 6 and 8 to 10 become 0 to 6 and 8 to 10, so 8 of 10 is covered.
  std::optional<Edges> current;
  for (const Edges& e : intervals) {
    if (current && e.lo <= current->hi) {
      current->hi = std::max(current->hi, e.hi);
      continue;
    }
    if (current) covered += current->hi - current->lo;
    current = e;
  }
  if (current) covered += current->hi - current->lo;
  return covered / ext;
}

bool overlaps_kind_on_page(std::span<const TokenBox> token_boxes, const EntityKind& kind, PageIndex page,
                           std::span<const Detection> before, std::span<const Detection> made) {
  // all_of is true for an empty list, so without this test no tokens at all would count as
  // covered.
  if (token_boxes.empty()) return false;
  std::vector<PageRect> rects;
  // The boxes of both lists are pooled, so a token covered partly by one detection and partly by
  // another can still reach the fraction.
  for (const auto list : {before, made}) {
    for (const Detection& d : list) {
      if (d.kind == kind && d.page == page) rects.insert(rects.end(), d.rects.begin(), d.rects.end());
    }
  }
  return std::all_of(token_boxes.begin(), token_boxes.end(),
                     [&](const TokenBox& box) { return overlap_fraction(box, rects) >= ALREADY_COVERED_FRACTION; });
}

}  // namespace quarvelo
