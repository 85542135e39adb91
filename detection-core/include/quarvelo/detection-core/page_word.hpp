#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// The geometry of one page in PDF user space (y upward): the box the page is laid out in and its
// rotation in quarter turns clockwise (0 to 3). The displayed page swaps width and height for
// rotations 1 and 3.
struct PageGeometry {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint8_t rotation = 0;

  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  double displayed_width() const { return rotation % 2 == 1 ? height() : width(); }
  double displayed_height() const { return rotation % 2 == 1 ? width() : height(); }
  friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// A rectangle in PDF user space (y upward), before it is mapped into page space.
struct UserRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const UserRect&, const UserRect&) = default;
};

// A word of a page: page text, OCR text, a filled form field's value or an annotation's text.
struct PageWord {
  // May hold several white-space separated parts (a phrase put together from pieces).
  std::string text;
  // One box per white-space part of `text`, or empty when only the whole word's box is known.
  std::vector<PageRect> token_rects;
  // The name of the filled form field whose value this is; absent for page text.
  std::optional<std::string> field_name;
  PageRect rect;
  PageIndex page = 0;
  // 1 when drawn visibly, 0 for an invisible text render mode.
  std::uint8_t visible = 1;
  // 1 when each per-part box is exact: measured on the part's own characters (a text-layer segment
  // whose characters were located, an OCR phrase) or put together from separately boxed pieces.
  std::uint8_t pieces_boxes = 0;
  // 1 when the text runs vertically on the displayed page.
  std::uint8_t vertical = 0;

  friend bool operator==(const PageWord&, const PageWord&) = default;
};

PageWord set_word_field_name(PageWord word, std::string name);
// The boxes become the word's token_rects only when there is one per white-space part.
PageWord attach_token_rects(PageWord word, std::vector<PageRect> boxes);
// Maps a user-space rectangle into page space (origin top-left of the displayed page, y down).
PageRect rotate_rect(const PageGeometry& page, const UserRect& rect);

// The repaired words of one page, in input order: doubled capital initials dropped and word
// fragments joined. When nothing needs repair the list comes back as it went in.
std::vector<PageWord> words_from_fragments(std::vector<PageWord> words);

bool is_apostrophe(std::string_view text);
std::size_t trimmed_char_count(std::string_view text);
std::size_t count_letters(std::string_view text);

// The union of two rectangles; a NaN coordinate never replaces a number already held.
PageRect rect_union(const PageRect& a, const PageRect& b);

}  // namespace quarvelo
