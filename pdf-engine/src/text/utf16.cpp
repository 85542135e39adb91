/*
 * Decodes UTF-16 units to UTF-8; the byte form first joins low and high bytes into units, then
 * uses the same decoder. Only NULs at the end are cut, inner ones stay.
 */
#include "text/utf16.hpp"

#include <vector>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

std::string utf16_to_utf8(std::span<const std::uint16_t> units) {
  std::size_t end = units.size();
  while (end > 0 && units[end - 1] == 0) --end;
  std::string out;
  out.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else {
      // append_utf8 writes U+FFFD for a lone surrogate.
      append_utf8(out, unit);
    }
  }
  return out;
}

std::string utf16le_bytes_to_utf8(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  std::string out = utf16_to_utf8(units);
  // Bytes 41 00 42 give "A" and U+FFFD; a zero odd byte is dropped like a trailing NUL.
  if (bytes.size() % 2 == 1 && bytes.back() != 0) append_utf8(out, REPLACEMENT_CHARACTER);
  return out;
}

}  // namespace quarvelo
