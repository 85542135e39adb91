#pragma once

// The orientation tag of a photo's EXIF block: the one value the conversion needs from it.

#include <cstdint>
#include <span>

namespace quarvelo::ingresso {

// The orientation (1 to 8) in a TIFF-structured EXIF block (the bytes after "Exif\0\0" in a JPEG's
// APP1 segment, or a PNG's eXIf chunk). 1, no change, when the block is malformed, holds no
// orientation, or holds a value outside 1 to 8: a damaged tag must not cost the user the photo.
std::uint8_t orientamento_exif(std::span<const std::uint8_t> tiff);

}  // namespace quarvelo::ingresso
