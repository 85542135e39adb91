#pragma once

// Reading characters from a PDFium text page. Every function here runs while the caller holds
// PDFIUM_LOCK and the loaded text page.

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "pdfium/handles.hpp"
#include "pdfium/pdfium_api.hpp"
#include "text/page_chars.hpp"

namespace quarvelo {

using TextPage = pdfium::TextPageHandle;

// Every character of the text page with its loose and tight boxes and its repaired code.
std::vector<PageChar> page_chars(pdfium::FPDF_TEXTPAGE text_page);

// The code PDFium gives for one character, absent when it is not a Unicode scalar.
std::optional<char32_t> char_code(pdfium::FPDF_TEXTPAGE text_page, int index);
// PDFium's loose box of one character, absent when it refuses it.
std::optional<UserRect> loose_char_box(pdfium::FPDF_TEXTPAGE text_page, int index);

// A segment rectangle as PDFium reported it, rounded to single precision.
struct SegmentRect {
  float bottom = 0, left = 0, top = 0, right = 0;
};

struct NoCharacters {};

// The characters of one segment as PDFium locates them at its left and right edges: from the
// character found at one edge to the one after the character found at the other, in index order.
std::expected<std::vector<int>, NoCharacters> segment_chars(pdfium::FPDF_TEXTPAGE text_page, const SegmentRect& rect);

}  // namespace quarvelo
