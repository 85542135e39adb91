#include "quarvelo/detection-core/identifiers.hpp"

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

bool is_identifier_edge(char32_t c) {
  switch (c) {
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'{':
    case U'}':
    case U'"':
    case U'\'':
    case U'.':
    case U'\u2018':
    case U'\u2019':
    case U'\u201C':
    case U'\u201D': return true;
    default: return false;
  }
}

}  // namespace

std::vector<PartRange> part_ranges(std::string_view text) {
  std::vector<PartRange> parts;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t here = pos;
    const bool space = is_white_space(next_char(text, pos));
    if (space && start != std::string_view::npos) {
      parts.push_back({start, here});
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = here;
    }
  }
  if (start != std::string_view::npos) parts.push_back({start, text.size()});
  return parts;
}

std::string_view trim_identifier_edges(std::string_view text) { return trim_chars(text, is_identifier_edge); }

}  // namespace quarvelo
