#pragma once

// How the analysis decides to read a page: by OCR when its text layer is thin, at a resolution that
// makes the longer side of the page about 3600 pixels, and which renders it decodes QR codes on.

#include <cstdint>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// Fewer than 10 letters or digits in all the words: the text layer cannot be relied on.
bool page_text_is_thin(const std::vector<PageWord>& words);

// 259200 / the longer side (72 x 3600), between 72 and 300 dpi; 300 for a page without a positive
// size; 0 (refused by the caller) when the size is not a number.
std::uint32_t ocr_resolution(double width, double height);

// The resolutions the page is rendered at for QR decoding: 150 and 300, each lowered to the OCR
// resolution, without repeats and only within 72..1200.
std::vector<std::uint32_t> qr_resolutions(std::uint32_t ocr_dpi);

// No word holds a character other than white space.
bool page_is_blank(const std::vector<PageWord>& words);

}  // namespace quarvelo
