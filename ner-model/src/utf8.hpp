#pragma once

#include <cstddef>
#include <string_view>

namespace quarvelo::ner {

// The length of the well-formed UTF-8 character at the start of `text` (not empty), or 0 when it is
// malformed (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_char_length(std::string_view text);

bool is_valid_utf8(std::string_view text);

}  // namespace quarvelo::ner
