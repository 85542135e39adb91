/*
 * Reads codes, boxes and segment ranges from PDFium and turns its refusals into absent values.
 * page_chars reads the whole page and repairs the codes, while segment_chars returns indices only,
 * for which the caller fetches codes and boxes and runs the repair itself.
 */
#include "text/text_page.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace quarvelo {
namespace {

using pdfium::api;

constexpr int NOT_FOUND = -1;
constexpr int SEARCH_ERROR = -3;

std::optional<int> char_at(pdfium::FPDF_TEXTPAGE text_page, float x, float y, float x_tolerance, float y_tolerance) {
  const int index = api().FPDFText_GetCharIndexAtPos(text_page, x, y, x_tolerance, y_tolerance);
  // Any negative answer counts as no character, not just the two named codes.
  if (index == NOT_FOUND || index == SEARCH_ERROR || index < 0) return std::nullopt;
  return index;
}

std::optional<UserRect> tight_char_box(pdfium::FPDF_TEXTPAGE text_page, int index) {
  double left = 0, right = 0, bottom = 0, top = 0;
  // This call fills left, right, bottom, top, an order that differs from the one
  // normalised_user_rect takes.
  if (!api().FPDFText_GetCharBox(text_page, index, &left, &right, &bottom, &top)) return std::nullopt;
  // Narrowed to float like the segment rectangles, so that equal edges stay equal in the inclusive
  // touch test.
  return normalised_user_rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                              static_cast<float>(top));
}

}  // namespace

std::optional<char32_t> char_code(pdfium::FPDF_TEXTPAGE text_page, int index) {
  return scalar_or_absent(api().FPDFText_GetUnicode(text_page, index));
}

std::optional<UserRect> loose_char_box(pdfium::FPDF_TEXTPAGE text_page, int index) {
  pdfium::FS_RECTF box{};
  if (!api().FPDFText_GetLooseCharBox(text_page, index, &box)) return std::nullopt;
  return normalised_user_rect(box.left, box.top, box.right, box.bottom);
}

std::vector<PageChar> page_chars(pdfium::FPDF_TEXTPAGE text_page) {
  const int count = api().FPDFText_CountChars(text_page);
  if (count < 1) return {};
  // All codes are collected before the repair, which has to see the neighbours of each run.
  CodeList codes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) codes[static_cast<std::size_t>(i)] = char_code(text_page, i);
  codes = repair_ligature_codes(codes);
  std::vector<PageChar> chars(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    PageChar& ch = chars[static_cast<std::size_t>(i)];
    ch.loose_box = loose_char_box(text_page, i);
    ch.tight_box = tight_char_box(text_page, i);
    ch.code = codes[static_cast<std::size_t>(i)];
  }
  return chars;
}

std::expected<std::vector<int>, NoCharacters> segment_chars(pdfium::FPDF_TEXTPAGE text_page, const SegmentRect& rect) {
  // Each edge is probed at mid-height with half the segment's size as tolerance. A segment from 10
  // to 110 across and 700 to 712 up is probed at (10, 706) and (110, 706) with tolerances 50 and
  // 6.
  const float half_width = (rect.right - rect.left) * 0.5f;
  const float half_height = (rect.top - rect.bottom) * 0.5f;
  const float centre_y = rect.bottom + half_height;
  const auto start = char_at(text_page, rect.left, centre_y, half_width, half_height);
  const auto end = char_at(text_page, rect.right, centre_y, half_width, half_height);
  if (!start && !end) return std::unexpected(NoCharacters{});
  // When only one edge finds a character, it serves as both ends.
  int first = start ? *start : *end;
  int last = end ? *end : *start;
  // Text that runs right to left on the page (a line turned upside down) puts its first character
  // at the right edge; its characters are still those between the two edges.
  if (last < first) std::swap(first, last);
  // The character after the last one belongs to the list. Counted in 64 bits: an index near
  // INT_MAX must not wrap.
  std::vector<int> indices;
  // Hits at 12 and 15 give 12 to 16; a single hit at 12 gives 12 and 13. The extra index is not
  // checked against the page's character count, so readers of the list must accept a refusal for
  // it.
  for (std::int64_t i = first; i <= std::int64_t{last} + 1 && i <= INT32_MAX; ++i) {
    indices.push_back(static_cast<int>(i));
  }
  return indices;
}

}  // namespace quarvelo
