#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quarvelo {

// PDFium hands text out as UTF-16LE. These turn it into UTF-8 with the trailing NUL characters
// removed; an unpaired surrogate (or a dangling odd byte) becomes U+FFFD, so one bad code unit never
// costs the rest of the text and the result is always valid UTF-8.
std::string utf16_to_utf8(std::span<const std::uint16_t> units);
std::string utf16le_bytes_to_utf8(std::span<const std::uint8_t> bytes);

}  // namespace quarvelo
