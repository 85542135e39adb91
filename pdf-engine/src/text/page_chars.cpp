/*
 * Works on lists of characters with optional codes and boxes: it repairs codes, finds characters
 * by rectangle, detects copies and measures words. Repair comes first, because spelled text and
 * part boxes are compared with text that was repaired the same way. The indices
 * chars_touching_rect returns feed drawn_twice and text_of_chars, so all of them must refer to the
 * same list. No state is kept between calls.
 */
#include "text/page_chars.hpp"

#include <cmath>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr char32_t LIGATURE_F = 0x6600;
constexpr char32_t LIGATURE_I = 0x6900;
constexpr char32_t LIGATURE_L = 0x6C00;

// An absent code is never shifted, so it ends a run and repair_ligature_codes can dereference
// every code inside one.
bool is_shifted_letter(const std::optional<char32_t>& code) {
  return code && (*code == LIGATURE_F || *code == LIGATURE_I || *code == LIGATURE_L);
}

bool latin_neighbour(const std::optional<char32_t>& code) { return code && is_latin_letter(*code); }

// The smaller of two values, keeping the number when the other is NaN.
double min_keep_number(double held, double other) {
  // Every comparison with NaN is false, so without these tests the result would depend on the
  // argument order.
  if (std::isnan(held)) return other;
  if (std::isnan(other)) return held;
  return other < held ? other : held;
}

double max_keep_number(double held, double other) {
  if (std::isnan(held)) return other;
  if (std::isnan(other)) return held;
  return other > held ? other : held;
}

// A NaN coordinate in either box fails its comparison, so such a box touches nothing.
bool touches(const UserRect& r, const UserRect& t) {
  return r.x1 >= t.x0 && r.x0 <= t.x1 && r.y1 >= t.y0 && r.y0 <= t.y1;
}

// A word being measured: its characters' text and the union of their boxes.
struct OpenWord {
  std::string text;
  std::optional<UserRect> box;
  void widen(const UserRect& rect) { box = box ? user_rect_union(*box, rect) : rect; }
};

}  // namespace

std::optional<char32_t> scalar_or_absent(std::uint32_t value) {
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

bool is_control_char(char32_t c) { return c < 0x20 && !(c >= 0x09 && c <= 0x0D); }

bool is_latin_letter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // The range also holds the signs U+00D7 and U+00F7, which are not letters, hence the second
  // test.
  return c >= 0xC0 && c <= 0x24F && is_letter(c);
}

CodeList repair_ligature_codes(const CodeList& codes) {
  CodeList out = codes;
  for (std::size_t start = 0; start < codes.size();) {
    if (!is_shifted_letter(codes[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < codes.size() && is_shifted_letter(codes[end])) ++end;
    // One Latin neighbour on either side is enough: o, U+6600, U+6600, e gives start 1 and end 3
    // and becomes "offe". A run without one stays as it is, since these codes are also genuine
    // Chinese characters.
    const bool before = start > 0 && latin_neighbour(codes[start - 1]);
    const bool after = end < codes.size() && latin_neighbour(codes[end]);
    if (before || after) {
      for (std::size_t i = start; i < end; ++i) {
        out[i] = *codes[i] == LIGATURE_F ? U'f' : *codes[i] == LIGATURE_I ? U'i' : U'l';
      }
    }
    start = end;
  }
  return out;
}

std::vector<std::size_t> chars_touching_rect(const std::vector<PageChar>& chars, const UserRect& rect) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].tight_box && touches(rect, *chars[i].tight_box)) out.push_back(i);
  }
  return out;
}

bool drawn_twice(const std::vector<PageChar>& chars, std::size_t index, const std::vector<std::size_t>& others) {
  if (index >= chars.size() || !chars[index].tight_box) return false;
  const PageChar& one = chars[index];
  const UserRect& a = *one.tight_box;
  for (std::size_t other : others) {
    // Two absent codes compare equal, so characters without a code can be copies of each other.
    if (other == index || other >= chars.size() || !chars[other].tight_box || chars[other].code != one.code) continue;
    const UserRect& b = *chars[other].tight_box;
    const double across = std::fmin(a.x1, b.x1) - std::fmax(a.x0, b.x0);
    const double up = std::fmin(a.y1, b.y1) - std::fmax(a.y0, b.y0);
    // Boxes spanning 0 to 10 and 4 to 14 share 6 of 10 and pass across; 0 to 10 and 6 to 16 share
    // 4 and fail. Boxes that lie apart give a negative overlap, which fails even against a zero
    // width.
    if (across >= 0.5 * std::fmin(a.x1 - a.x0, b.x1 - b.x0) && up >= 0.5 * std::fmin(a.y1 - a.y0, b.y1 - b.y0)) {
      return true;
    }
  }
  return false;
}

std::string text_of_chars(const std::vector<PageChar>& chars, const std::vector<std::size_t>& indices) {
  std::string out;
  for (std::size_t index : indices) {
    if (index >= chars.size()) continue;
    const char32_t c = chars[index].code.value_or(U' ');
    if (!is_control_char(c)) append_utf8(out, c);
  }
  return out;
}

std::string without_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // next_char moves pos past one character, so the source bytes from start to pos are copied
    // without being encoded again.
    if (!is_control_char(next_char(text, pos))) out.append(text.substr(start, pos - start));
  }
  return out;
}

// Splits the characters into words at white space and accepts the boxes only if the words equal
// the parts of the text one for one. The extra character at the end of a segment_chars list does
// no harm when it is a space, but a letter there turns "Roma" into "Romax" and yields no boxes.
std::vector<UserRect> part_boxes(const std::vector<PageChar>& chars, std::string_view text) {
  std::vector<std::string> parts;
  for (std::string_view part : whitespace_spans(text)) {
    parts.push_back(without_control_chars(part));
    if (parts.back().empty()) return {};
  }

  std::vector<OpenWord> words;
  std::optional<OpenWord> open;
  auto close = [&] {
    // A moved-from optional still holds a value, so it must be reset before the next word can
    // open.
    if (open) words.push_back(std::move(*open));
    open.reset();
  };
  for (const PageChar& ch : chars) {
    // NUL separates words here although it is also a control character, so this test must precede
    // the control branch.
    if (!ch.code || *ch.code == 0 || is_white_space(*ch.code)) {
      close();
    } else if (is_control_char(*ch.code)) {
      // A control character widens the word without adding text, because the parts were stripped
      // of control characters too.
      if (!ch.loose_box) continue;
      if (!open) open.emplace();
      open->widen(*ch.loose_box);
    } else {
      if (!ch.loose_box) return {};
      if (!open) open.emplace();
      append_utf8(open->text, *ch.code);
      open->widen(*ch.loose_box);
    }
  }
  close();

  if (words.size() != parts.size()) return {};
  std::vector<UserRect> boxes;
  boxes.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].text != parts[i]) return {};
    // The box is present because each word is widened as soon as it is opened.
    boxes.push_back(*words[i].box);
  }
  return boxes;
}

UserRect user_rect_union(const UserRect& a, const UserRect& b) {
  return {min_keep_number(a.x0, b.x0), min_keep_number(a.y0, b.y0), max_keep_number(a.x1, b.x1),
          max_keep_number(a.y1, b.y1)};
}

// The corners may come in any order: (5, 20) and (1, 10) give 1, 10, 5, 20. A coordinate stays NaN
// only if both values of its pair are.
UserRect normalised_user_rect(double x_a, double y_a, double x_b, double y_b) {
  return {min_keep_number(x_a, x_b), min_keep_number(y_a, y_b), max_keep_number(x_a, x_b), max_keep_number(y_a, y_b)};
}

}  // namespace quarvelo
