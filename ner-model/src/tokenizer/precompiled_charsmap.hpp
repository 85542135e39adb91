#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::ner {

// The character map that SentencePiece compiles into a model ("precompiled_charsmap"): a
// double-array trie of source sequences whose values point at NUL-terminated replacements.
class PrecompiledCharsmap {
 public:
  // Parses the map from its bytes (a little-endian trie size, the trie units, the replacements).
  static std::expected<PrecompiledCharsmap, std::string> parse(std::string_view bytes);

  // Rewrites `text` as SentencePiece does: at each place the longest source sequence that starts
  // there is replaced; where none does, one character is copied (a malformed byte becomes U+FFFD).
  std::string normalize(std::string_view text) const;

 private:
  // The longest rule at the start of `text`: its length in bytes and its replacement, or length 0.
  std::pair<std::size_t, std::string_view> longest_rule(std::string_view text) const;

  std::vector<std::uint32_t> units_;
  std::string replacements_;
};

// Standard base64 (padding optional); nothing on a malformed input.
std::expected<std::string, std::string> decode_base64(std::string_view text);

}  // namespace quarvelo::ner
