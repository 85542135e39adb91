#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvelo {

// A 128-bit identifier. Findings, redactions, documents and rules are all named by version-4 UUIDs.
struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Hyphenated lower-case form, e.g. "0f8fad5b-d9cb-469f-a165-70867728950e".
  std::string to_string() const;
  // Accepts the hyphenated form in either case; anything else gives nothing.
  static std::optional<Uuid> parse(std::string_view text);

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

// 16 bytes from the system's random source with the version nibble set to 4 and the RFC 4122
// variant bits (10). A random source that cannot deliver is fatal: the process aborts.
Uuid random_uuid_v4();

}  // namespace quarvelo
