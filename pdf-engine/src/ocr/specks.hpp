#pragma once

// Dust on a scanned page: tiny dark dots with no other ink near them. Tesseract reads such a dot
// as a mark of the word beside it ("+ 26.10.1997", "Name:") or stretches the word's box over it,
// which cuts dates, names and table cells apart from what the page says.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quarvelo {

// The level below which a pixel is ink, chosen between the page's paper and its print (Otsu's
// method over the histogram); nothing when the image holds too little contrast to tell them apart.
std::optional<std::uint8_t> ink_level(std::span<const std::uint8_t> pixels);

// Paints over the dust of a grey page image (0 black, 255 white, rows top to bottom): every dark
// dot no larger than half a millimetre with no other ink within a millimetre, unless a small mark
// stands right above or below it (the other dot of a colon, the tail of a semicolon) or it stands
// on the baseline of a letter just before it (a full stop). The dot and the pixel ring around it
// take the paper's grey there. Returns the number of dots removed. Bytes beyond width x height
// are left alone; an image too small for its sizes is left unchanged.
std::size_t remove_specks(std::span<std::uint8_t> pixels, std::uint64_t width, std::uint64_t height, std::uint32_t dpi);

}  // namespace quarvelo
