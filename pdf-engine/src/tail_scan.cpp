#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "quarvelo/pdf-engine/tail_check.hpp"

namespace quarvelo {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool is_pdf_white_space(std::uint8_t b) {
  return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

bool bytes_at(Bytes bytes, std::size_t pos, std::string_view word) {
  return pos <= bytes.size() && bytes.size() - pos >= word.size() &&
         std::equal(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
}

// The start of the last occurrence of `word` that starts at or before `last_start`.
std::optional<std::size_t> find_backwards(Bytes bytes, std::string_view word, std::size_t last_start) {
  for (std::size_t pos = last_start + 1; pos-- > 0;) {
    if (bytes_at(bytes, pos, word)) return pos;
  }
  return std::nullopt;
}

std::size_t skip_white_space(Bytes bytes, std::size_t pos) {
  while (pos < bytes.size() && is_pdf_white_space(bytes[pos])) ++pos;
  return pos;
}

std::size_t skip_digits(Bytes bytes, std::size_t pos) {
  while (pos < bytes.size() && is_digit(bytes[pos])) ++pos;
  return pos;
}

// A run of decimal digits at `pos` read as an unsigned 64-bit number; nothing for no digits or an
// overflow.
std::optional<std::uint64_t> read_number(Bytes bytes, std::size_t pos) {
  if (pos >= bytes.size() || !is_digit(bytes[pos])) return std::nullopt;
  std::uint64_t value = 0;
  for (; pos < bytes.size() && is_digit(bytes[pos]); ++pos) {
    const std::uint64_t digit = bytes[pos] - '0';
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "N G obj": the header of the cross-reference stream object.
bool object_header_at(Bytes bytes, std::size_t pos) {
  const std::size_t number_end = skip_digits(bytes, pos);
  if (number_end == pos) return false;
  const std::size_t generation = skip_white_space(bytes, number_end);
  if (generation == number_end || generation >= bytes.size()) return false;
  const std::size_t generation_end = skip_digits(bytes, generation);
  if (generation_end == generation) return false;
  return bytes_at(bytes, skip_white_space(bytes, generation_end), "obj");
}

}  // namespace

bool pdf_tail_truncated(Bytes bytes) {
  const std::size_t n = bytes.size();
  if (n < 5) return true;
  const auto eof = find_backwards(bytes, "%%EOF", n - 5);
  if (!eof) return true;
  if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(*eof + 5), bytes.end(), is_pdf_white_space)) {
    return true;
  }
  if (*eof < 9) return true;
  const auto startxref = find_backwards(bytes, "startxref", *eof - 9);
  if (!startxref) return true;
  const auto offset = read_number(bytes, skip_white_space(bytes, *startxref + 9));
  if (!offset || *offset >= n) return true;
  const std::size_t target = skip_white_space(bytes, static_cast<std::size_t>(*offset));
  return !(bytes_at(bytes, target, "xref") || object_header_at(bytes, target));
}

}  // namespace quarvelo
