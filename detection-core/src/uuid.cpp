/*
 * Makes random version 4 UUIDs and converts between sixteen bytes and the 36-character text form.
 * parse takes hex digits of either case and to_string writes lower case, so a round trip also
 * normalises the text. parse checks the form only and accepts any version.
 */
#include "quarvelo/detection-core/uuid.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace quarvelo {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_hyphen_position(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

void fill_random(std::uint8_t* out, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    // The call may be interrupted by a signal or deliver fewer bytes than asked for, so the loop
    // goes on from what is filled.
    const ssize_t got = getrandom(out + filled, size - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes also count as failure; otherwise the loop could run without end.
    if (got <= 0) {
      std::fputs("quarvelo: the system's random source failed; cannot make identifiers\n", stderr);
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string Uuid::to_string() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0F]);
  }
  return out;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid id;
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_hyphen_position(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int v = hex_value(text[i]);
    if (v < 0) return std::nullopt;
    auto& byte = id.bytes[nibble / 2];
    // The first digit of a pair sets the upper half and the second is added to it: "3f" gives 30,
    // then 3F.
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? v << 4 : byte | v);
    ++nibble;
  }
  return id;
}

Uuid random_uuid_v4() {
  Uuid id;
  fill_random(id.bytes.data(), id.bytes.size());
  // The version goes into the upper half of byte 6 and the variant into the top two bits of byte
  // 8, which leaves 122 random bits.
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
  return id;
}

}  // namespace quarvelo
