#include "quarvelo/detection-core/validators.hpp"

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

bool is_hyphen_like(char32_t c) {
  return c == U'\u2010' || c == U'\u2011' || c == U'\u2012' || c == U'\u2013' || c == U'\u2212';
}

bool holds_hyphen_like(std::string_view text) {
  // Every one of them is encoded with a lead byte of 0xE2: most texts are passed over at once.
  return text.find('\xE2') != std::string_view::npos && any_char(text, is_hyphen_like);
}

std::string with_plain_hyphens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = next_char(text, pos);
    if (is_hyphen_like(c)) {
      out += '-';
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace quarvelo
