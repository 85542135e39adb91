/*
 * Chooses the rectangle that covers an identifier found inside one word, whose text may hold
 * several white-space separated parts with one box each in token_rects. token_range_box covers
 * just the parts it is given, while pass_one_box may widen the range to neighbouring parts, using
 * is_value_label_token to decide where the outermost labels end. Part indexes and box indexes must
 * correspond, so both compare the counts first and fall back to the whole word rectangle when they
 * differ.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "generated/word_lists.hpp"
#include "identifiers/pass_one.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"

namespace quarvelo {
namespace {

// Neighbouring parts farther apart than this many median part heights are not covered with a value.
constexpr double NEIGHBOUR_GAP_HEIGHTS = 5;

// Punctuation around a label word (Tel.:, (IBAN)).
constexpr std::u32string_view LABEL_EDGES = U",;:.!?()[]\"'";

bool is_lower_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0xAA && is_lower(c)); }
bool is_word_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xAA && is_letter(c)) || c == U'\'' ||
         c == U'-' || c == U'\u2019';
}

bool holds_letter_or_digit(std::string_view text) { return any_char(text, is_alphanumeric); }

PageRect union_of(std::span<const PageRect> boxes, std::size_t first, std::size_t last) {
  PageRect r = boxes[first];
  for (std::size_t k = first + 1; k <= last; ++k) r = rect_union(r, boxes[k]);
  return r;
}

// The median height of the part boxes (the element at index P/2 in total order, NaN last).
double median_height(std::span<const PageRect> boxes) {
  std::vector<double> heights;
  heights.reserve(boxes.size());
  for (const PageRect& b : boxes) heights.push_back(b.y1 - b.y0);
  std::ranges::sort(heights, [](double a, double b) {
    // NaN needs its own rule because plain < on NaN is not a strict weak ordering, which std::sort
    // requires.
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return a < b;
  });
  // Boxes must not be empty. With an even count this takes the upper of the two middle heights:
  // index 2 of 4.
  return heights[heights.size() / 2];
}

bool usable_part_boxes(const PageWord& word, std::size_t parts) { return word.token_rects.size() == parts; }

}  // namespace

bool is_value_label_token(std::string_view text, std::span<const PartRange> parts, std::size_t index, bool trailing) {
  if (index >= parts.size()) return true;
  const std::string_view part = part_text(text, parts[index]);
  if (!holds_letter_or_digit(part)) return true;
  const std::string_view trimmed = trim_chars(part, [](char32_t c) { return in_char_set(c, LABEL_EDGES); });
  const std::string lower = to_lower_full(trimmed);
  if (in_list(lists::value_label_words, lower)) return true;
  if (trimmed.empty() || !is_lower_letter(first_char(trimmed))) return false;
  if (!all_chars(trimmed, is_word_char)) return false;
  // A lower-case stop word counts as label text before a value only; after the value it can be
  // covered with it.
  return !trailing && is_stop_word(lower);
}

PageRect token_range_box(const PageWord& word, std::size_t first, std::size_t last) {
  const std::size_t parts = count_parts(word.text);
  if (first == 0 && last + 1 >= parts) return word_text_box(word);
  if (usable_part_boxes(word, parts) && first <= last && last < parts) return union_of(word.token_rects, first, last);
  return word.rect;
}

PageRect pass_one_box(const PageWord& word, std::span<const PartRange> parts, std::size_t i, std::size_t n) {
  const std::size_t count = parts.size();
  if (n == 0 || i + n > count || !usable_part_boxes(word, count)) return word.rect;
  const std::span<const PageRect> boxes = word.token_rects;
  const std::size_t e = i + n - 1;
  // When pieces_boxes is set, the window keeps exactly its own boxes and is never widened.
  if (word.pieces_boxes != 0) return union_of(boxes, i, e);

  const auto holds = [&](std::size_t k) { return holds_letter_or_digit(part_text(word.text, parts[k])); };
  std::size_t s = e;
  for (std::size_t k = i; k <= e; ++k) {
    if (holds(k)) {
      s = k;
      break;
    }
  }
  std::size_t e2 = s;
  // The unsigned countdown visits e down to s, both included, and cannot wrap below zero.
  for (std::size_t k = e + 1; k-- > s;) {
    if (holds(k)) {
      e2 = k;
      break;
    }
  }
  // Labels are skipped only from the outside inwards: a label between a and s is still covered.
  std::size_t a = s;
  for (std::size_t k = 0; k <= s; ++k) {
    if (!is_value_label_token(word.text, parts, k, false)) {
      a = k;
      break;
    }
  }
  std::size_t b = e2;
  for (std::size_t k = count; k-- > e2;) {
    if (!is_value_label_token(word.text, parts, k, true)) {
      b = k;
      break;
    }
  }
  std::size_t left = a, right = b;
  const double median = median_height(boxes);
  // Without a usable median the range stays a to b, with no gap limit. Otherwise it restarts at
  // the value and grows outwards: with median height 10, a neighbour 50 away is taken, and one 51
  // away stops the growth on that side.
  if (median > 0 && std::isfinite(median)) {
    const double limit = NEIGHBOUR_GAP_HEIGHTS * median;
    left = s;
    while (left > a && boxes[left].x0 - boxes[left - 1].x1 <= limit) --left;
    right = e2;
    while (right < b && boxes[right + 1].x0 - boxes[right].x1 <= limit) ++right;
  }
  if (left == 0 && right == count - 1) return word_text_box(word);
  if (left <= right && right < count) return union_of(boxes, left, right);
  return word.rect;
}

}  // namespace quarvelo
