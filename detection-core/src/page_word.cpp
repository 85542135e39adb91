/*
 * Repairs a page's words where the text layer drew them in pieces, and supplies the rectangle and
 * text helpers this needs. The repair runs twice over neighbours in the order given: first a lone
 * capital that the next word repeats is cut off, then pieces that touch are merged. Both passes
 * compare only adjacent words, so the input order decides what can be repaired. Throughout, a
 * word's token boxes are kept in step with its white-space-separated parts, and boxes whose number
 * does not fit are not attached.
 */
#include "quarvelo/detection-core/page_word.hpp"

#include <algorithm>
#include <cmath>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

double height(const PageRect& r) { return r.y1 - r.y0; }

// Negative when the rectangles lie apart vertically, so words of positive height then fail the
// overlap tests without a special case.
double vertical_overlap(const PageRect& a, const PageRect& b) { return std::min(a.y1, b.y1) - std::max(a.y0, b.y0); }

// A to Z, or an upper-case character from U+00C0 upward.
bool is_capital(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_upper(c)); }

bool is_letter_or_hyphen(char32_t c) { return c == U'-' || is_letter(c); }

// The join tests measure gaps along x and overlaps along y, which is across the lines of text that
// runs vertically: two such lines side by side would pass them. Vertical words are never repaired.
bool same_stream(const PageWord& a, const PageWord& b) {
  // Equal page and visibility matter beyond the test itself: merge_run copies both from the first
  // word of a run and relies on the others agreeing.
  return a.page == b.page && !a.field_name && !b.field_name && a.visible == b.visible && !a.vertical && !b.vertical;
}

// Finds a capital drawn once at the end of one word and again at the start of the next. "Herr M"
// followed by " Muster" qualifies: the last part is the single capital M, the next word begins
// with M and has at least three letters, and the white space comes from the second word. The first
// word needs two parts, so a capital standing alone is never removed.
bool is_doubled_initial(const PageWord& a, const PageWord& b) {
  if (!same_stream(a, b)) return false;
  if (a.text.empty() || ends_with_white_space(a.text)) return false;
  if (b.text.empty() || !starts_with_white_space(b.text)) return false;
  const auto a_parts = whitespace_spans(a.text);
  if (a_parts.size() < 2) return false;
  const std::u32string initial = decode_utf8(a_parts.back());
  if (initial.size() != 1 || !is_capital(initial.front())) return false;
  const auto b_parts = whitespace_spans(b.text);
  if (b_parts.empty() || first_char(b_parts.front()) != initial.front() || count_letters(b_parts.front()) < 3) {
    return false;
  }
  const double ha = height(a.rect), hb = height(b.rect);
  if (!(std::max(ha, hb) > 0)) return false;
  const double gap = b.rect.x0 - a.rect.x1;
  // The gap limits are absolute, not scaled by height: the second word may start up to 2 units
  // inside the first, but at most 0.2 after it.
  return gap >= -2 && gap <= 0.2 && vertical_overlap(a.rect, b.rect) >= 0.5 * std::min(ha, hb);
}

// The word without its doubled initial: the trailing non-white-space run goes, the space before it stays.
PageWord without_initial(const PageWord& a) {
  // next_char moves pos past the character it reads, so cut ends just behind the last white space.
  // For "Herr M" it is 5, which leaves "Herr ".
  std::size_t cut = 0;
  for (std::size_t pos = 0; pos < a.text.size();) {
    if (is_white_space(next_char(a.text, pos))) cut = pos;
  }
  PageWord repaired{.text = a.text.substr(0, cut), .rect = a.rect, .page = a.page, .visible = a.visible};
  const std::size_t parts = count_parts(a.text);
  // The box of the cut letter is folded into the box before it, so the count drops by one with the
  // text while the covered area stays the same. If the boxes did not fit the parts, the repaired
  // word gets none.
  if (parts >= 2 && a.token_rects.size() == parts) {
    std::vector<PageRect> boxes(a.token_rects.begin(), a.token_rects.end() - 1);
    boxes.back() = rect_union(boxes.back(), a.token_rects.back());
    repaired = attach_token_rects(std::move(repaired), std::move(boxes));
  }
  return repaired;
}

bool is_joining_punctuation(std::string_view text) {
  const std::string_view t = trim_end_white_space(text);
  return t == "," || t == "." || t == ":" || t == ";";
}

bool within(double value, double low, double high) { return value >= low && value <= high; }

// Decides whether b is the rest of a word that a began. The characters at the seam choose the
// rule, then vertical overlap and horizontal gap must both fit the larger height. White space on
// either side of the seam refuses the join, which also keeps a word shortened by without_initial
// apart from its successor.
bool continues_word(const PageWord& a, const PageWord& b) {
  if (!same_stream(a, b) || a.text.empty() || b.text.empty()) return false;
  const char32_t c = last_char(a.text);
  const char32_t ch = first_char(b.text);
  if (is_white_space(c) || is_white_space(ch)) return false;

  // Relaxed lowers only the required vertical overlap, from 0.5 to 0.3 of the smaller height; the
  // gap limits are unaffected.
  bool relaxed = false;
  if (is_letter_or_hyphen(c) && is_joining_punctuation(b.text)) {
    relaxed = true;
  } else if (is_letter_or_hyphen(c) && is_apostrophe(b.text)) {
    relaxed = true;
  } else if (is_apostrophe(a.text) && is_letter_or_hyphen(ch)) {
    relaxed = true;
  } else if (!(is_letter_or_hyphen(c) && is_letter_or_hyphen(ch) && !(c == U'-' && ch == U'-'))) {
    return false;
  }

  const double ha = height(a.rect), hb = height(b.rect);
  const double h = std::max(ha, hb);
  if (!(h > 0)) return false;
  if (!(vertical_overlap(a.rect, b.rect) >= std::min(ha, hb) * (relaxed ? 0.3 : 0.5))) return false;

  const double gap = b.rect.x0 - a.rect.x1;
  // Two longer pieces, or a lower-case letter before a capital, may well be separate words, so
  // they must stand closer. At height 10 and gap 2, "Mus" and "ter" join (limit 3), but "Must" and
  // "ermann" do not (limit 1.5).
  const bool tight = (is_lower(c) && is_letter(c) && is_capital(ch)) ||
                     (trimmed_char_count(a.text) > 3 && trimmed_char_count(b.text) > 3);
  if (tight) return within(gap, -0.5, 0.15 * h);
  // Token boxes can reach beyond the word's rectangle. Measuring between the outermost edges gives
  // a second, smaller gap that can still pass when the first is too wide.
  const double b_left = b.token_rects.empty() ? b.rect.x0 : std::min(b.token_rects.front().x0, b.rect.x0);
  const double a_right = a.token_rects.empty() ? a.rect.x1 : std::max(a.token_rects.back().x1, a.rect.x1);
  return within(gap, -0.5, 0.3 * h) || within(b_left - a_right, -0.5, 0.3 * h);
}

// One box per part: the word's own boxes when they fit its parts, else its rectangle repeated.
std::vector<PageRect> boxes_per_part(const PageWord& word) {
  const std::size_t parts = count_parts(word.text);
  if (word.token_rects.size() == parts) return word.token_rects;
  return std::vector<PageRect>(parts, word.rect);
}

// Needs a non-empty range, since the first word is read before the loop. At a seam without white
// space the last part so far and the first new part become one, so their boxes are united: "Hans
// Mus" and "ter" bring 2 + 1 boxes and leave 2, matching "Hans Muster".
PageWord merge_run(std::vector<PageWord>::const_iterator first, std::vector<PageWord>::const_iterator last) {
  PageWord merged{.rect = first->rect, .page = first->page, .visible = first->visible};
  std::vector<PageRect> boxes;
  const PageWord* previous = nullptr;
  for (auto it = first; it != last; ++it) {
    merged.text += it->text;
    merged.rect = rect_union(merged.rect, it->rect);
    std::vector<PageRect> own = boxes_per_part(*it);
    const bool seam = !boxes.empty() && previous && !ends_with_white_space(previous->text) &&
                      !starts_with_white_space(it->text) && !own.empty();
    std::size_t from = 0;
    if (seam) {
      boxes.back() = rect_union(boxes.back(), own.front());
      from = 1;
    }
    boxes.insert(boxes.end(), own.begin() + static_cast<std::ptrdiff_t>(from), own.end());
    previous = &*it;
  }
  return attach_token_rects(std::move(merged), std::move(boxes));
}

template <typename Pair>
bool any_neighbours(const std::vector<PageWord>& words, Pair pair) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (pair(words[i], words[i + 1])) return true;
  return false;
}

std::vector<PageWord> drop_doubled_initials(std::vector<PageWord> words) {
  if (words.size() < 2 || !any_neighbours(words, is_doubled_initial)) return words;
  std::vector<PageWord> out;
  out.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Tests the original neighbours, not the words already written to out, so one cut cannot
    // influence the next decision.
    const bool doubled = i + 1 < words.size() && is_doubled_initial(words[i], words[i + 1]);
    out.push_back(doubled ? without_initial(words[i]) : words[i]);
  }
  return out;
}

// Each piece is compared with the one directly before it, so a chain such as "Mu", "st", "er"
// becomes a single word. The length tests therefore see the pieces, not the text merged so far.
std::vector<PageWord> join_fragments(std::vector<PageWord> words) {
  if (words.size() < 2 || !any_neighbours(words, continues_word)) return words;
  std::vector<PageWord> out;
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = start + 1;
    while (end < words.size() && continues_word(words[end - 1], words[end])) ++end;
    const auto first = words.cbegin() + static_cast<std::ptrdiff_t>(start);
    if (end - start == 1) {
      out.push_back(words[start]);
    } else {
      out.push_back(merge_run(first, words.cbegin() + static_cast<std::ptrdiff_t>(end)));
    }
    start = end;
  }
  return out;
}

}  // namespace

PageRect rect_union(const PageRect& a, const PageRect& b) {
  return {std::fmin(a.x0, b.x0), std::fmin(a.y0, b.y0), std::fmax(a.x1, b.x1), std::fmax(a.y1, b.y1)};
}

PageWord set_word_field_name(PageWord word, std::string name) {
  word.field_name = std::move(name);
  return word;
}

// The text must be final before this call, because the boxes are counted against its parts. On a
// mismatch the word keeps the boxes it had.
PageWord attach_token_rects(PageWord word, std::vector<PageRect> boxes) {
  if (count_parts(word.text) == boxes.size()) word.token_rects = std::move(boxes);
  return word;
}

PageRect rotate_rect(const PageGeometry& page, const UserRect& rect) {
  auto map = [&page](double x, double y) -> std::pair<double, double> {
    switch (page.rotation % 4) {
      case 1: return {y - page.y0, x - page.x0};
      case 2: return {page.x1 - x, y - page.y0};
      case 3: return {page.y1 - y, page.x1 - x};
      default: return {x - page.x0, page.y1 - y};
    }
  };
  // Two opposite corners are enough for quarter turns, but mapping can reverse their order, so the
  // minimum and maximum are taken again. Unrotated on a page from y 0 to 800, y 700 to 720 becomes
  // 80 to 100.
  const auto [ax, ay] = map(rect.x0, rect.y0);
  const auto [bx, by] = map(rect.x1, rect.y1);
  return {std::fmin(ax, bx), std::fmin(ay, by), std::fmax(ax, bx), std::fmax(ay, by)};
}

std::vector<PageWord> words_from_fragments(std::vector<PageWord> words) {
  return join_fragments(drop_doubled_initials(std::move(words)));
}

bool is_apostrophe(std::string_view text) {
  const std::string_view t = trim_end_white_space(text);
  return t == "'" || t == "\u2019";
}

std::size_t trimmed_char_count(std::string_view text) { return char_count(trim_white_space(text)); }

std::size_t count_letters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size();)
    if (is_letter(next_char(text, pos))) ++n;
  return n;
}

}  // namespace quarvelo
