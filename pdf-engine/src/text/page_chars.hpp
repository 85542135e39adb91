#pragma once

// The character grain of a text page: characters with their boxes and repaired codes, and the
// measurements made on them. Everything here is plain data; reading the characters from PDFium is in
// text_page.hpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// One optional Unicode scalar per character; absent where PDFium gave no valid scalar.
using CodeList = std::vector<std::optional<char32_t>>;

// One character of a text page; its index in the page's list is PDFium's character index.
struct PageChar {
  std::optional<UserRect> loose_box;
  std::optional<UserRect> tight_box;
  std::optional<char32_t> code;
  friend bool operator==(const PageChar&, const PageChar&) = default;
};

// A value PDFium gives for a character code, kept only when it is a Unicode scalar.
std::optional<char32_t> scalar_or_absent(std::uint32_t value);

// Below U+0020 and not one of tab, line feed, vertical tab, form feed, carriage return.
bool is_control_char(char32_t c);
// An ASCII letter, or an alphabetic character from U+00C0 to U+024F.
bool is_latin_letter(char32_t c);

// Some fonts map the glyphs of f, i and l to U+6600, U+6900 and U+6C00; a run of those codes next
// to a Latin letter is turned back into the letters.
CodeList repair_ligature_codes(const CodeList& codes);

// Indices (in order) of the characters whose tight box touches or overlaps `rect`, edges included.
std::vector<std::size_t> chars_touching_rect(const std::vector<PageChar>& chars, const UserRect& rect);

// Whether character `index` is drawn twice: one of the characters at `others` (itself left out) has
// the same code and a tight box over its own, overlapping by at least half of the narrower width and
// half of the lower height. Letters that merely touch, or another letter reaching into its box, are
// no copy of it.
bool drawn_twice(const std::vector<PageChar>& chars, std::size_t index, const std::vector<std::size_t>& others);

// The text the characters at `indices` spell: an absent code reads as a space, control characters
// are dropped, indices past the end are skipped.
std::string text_of_chars(const std::vector<PageChar>& chars, const std::vector<std::size_t>& indices);

// The text without its control characters.
std::string without_control_chars(std::string_view text);

// One box per white-space part of `text`, measured on the characters' loose boxes (in reading
// order); empty when the characters do not spell the parts exactly or one of them has no box.
std::vector<UserRect> part_boxes(const std::vector<PageChar>& chars, std::string_view text);

// The union of two user-space boxes; a NaN coordinate never replaces a number already held.
UserRect user_rect_union(const UserRect& a, const UserRect& b);
// Normalised so that x0 <= x1 and y0 <= y1, keeping the number where one of a pair is NaN.
UserRect normalised_user_rect(double x_a, double y_a, double x_b, double y_b);

}  // namespace quarvelo
