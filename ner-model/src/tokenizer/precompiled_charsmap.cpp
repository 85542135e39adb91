/*
 * Parses a character-rewriting table packed as a double-array trie, applies it to UTF-8 text, and
 * decodes base64. parse splits the bytes into trie units and one block of replacement strings, and
 * refuses an empty trie because every lookup starts from the first unit. normalize asks
 * longest_rule at each position, then either emits the replacement or copies one character. The
 * views longest_rule returns point into the map's own replacement block, so they must not outlive
 * it.
 */
#include "tokenizer/precompiled_charsmap.hpp"

#include <cstring>

#include "utf8.hpp"

namespace quarvelo::ner {
namespace {

// The unit layout of a darts-clone double array.
bool unit_has_leaf(std::uint32_t unit) { return ((unit >> 8) & 1) == 1; }
std::uint32_t unit_value(std::uint32_t unit) { return unit & ((1U << 31) - 1); }
// The top bit stays in the label, so a value unit, which has it set, never equals a text byte and
// is not followed as a transition.
std::uint32_t unit_label(std::uint32_t unit) { return unit & ((1U << 31) | 0xFF); }
// Bit 9 selects the scale: when set, (1 << 9) >> 6 gives a shift of 8, otherwise the shift is 0.
std::uint32_t unit_offset(std::uint32_t unit) { return (unit >> 10) << ((unit & (1U << 9)) >> 6); }

}  // namespace

std::expected<PrecompiledCharsmap, std::string> PrecompiledCharsmap::parse(std::string_view bytes) {
  if (bytes.size() < 4) return std::unexpected("precompiled_charsmap troppo corto");
  std::uint32_t trie_size = 0;
  for (int i = 3; i >= 0; --i) trie_size = (trie_size << 8) | static_cast<unsigned char>(bytes[i]);
  if (trie_size % 4 != 0 || trie_size > bytes.size() - 4) {
    return std::unexpected("precompiled_charsmap: dimensione del trie non valida");
  }
  PrecompiledCharsmap map;
  map.units_.resize(trie_size / 4);
  for (std::size_t u = 0; u < map.units_.size(); ++u) {
    std::uint32_t unit = 0;
    for (int i = 3; i >= 0; --i) unit = (unit << 8) | static_cast<unsigned char>(bytes[4 + u * 4 + i]);
    map.units_[u] = unit;
  }
  map.replacements_ = std::string(bytes.substr(4 + trie_size));
  if (map.units_.empty()) return std::unexpected("precompiled_charsmap: trie vuoto");
  return map;
}

std::pair<std::size_t, std::string_view> PrecompiledCharsmap::longest_rule(std::string_view text) const {
  std::size_t longest = 0;
  std::uint32_t value = 0;
  std::size_t pos = unit_offset(units_[0]);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto label = static_cast<unsigned char>(text[i]);
    pos ^= label;
    if (pos >= units_.size()) break;
    const std::uint32_t unit = units_[pos];
    if (unit_label(unit) != label) break;
    pos ^= unit_offset(unit);
    if (pos >= units_.size()) break;
    // The bytes so far form a whole rule, but the walk goes on: a longer rule may replace it, and
    // a later mismatch keeps the last one found.
    if (unit_has_leaf(unit)) {
      longest = i + 1;
      value = unit_value(units_[pos]);
    }
  }
  if (longest == 0 || value >= replacements_.size()) return {0, {}};
  const char* start = replacements_.data() + value;
  const std::size_t available = replacements_.size() - value;
  const void* nul = std::memchr(start, '\0', available);
  // A replacement without a closing NUL runs to the end of the block. An empty one is valid and
  // makes normalize delete the matched bytes.
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : available;
  return {longest, std::string_view(start, length)};
}

std::string PrecompiledCharsmap::normalize(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto [consumed, replacement] = longest_rule(text);
    if (consumed > 0) {
      out.append(replacement);
      text.remove_prefix(consumed);
      continue;
    }
    const std::size_t length = utf8_char_length(text);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::expected<std::string, std::string> decode_base64(std::string_view text) {
  auto value_of = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const int v = value_of(c);
    if (v < 0) return std::unexpected("base64 non valido");
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      // "TWE" gives 19, 22 and 4: after 12 bits 0x4D is written and 4 bits stay, after 18 bits
      // 0x61 is written and the last 2 bits are dropped.
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

}  // namespace quarvelo::ner
