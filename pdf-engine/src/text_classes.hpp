#pragma once

// Character classes of the OCR text repairs and comparisons, on top of the shared Unicode helpers.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarvelo::text {

inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// An ASCII letter or digit, or a character with the Unicode Alphabetic property or of a number
// category (Nd, Nl, No).
bool is_alphanumeric(char32_t c);
// The Unicode lower-case mapping of one character: one character, except U+0130, which gives "i"
// followed by U+0307.
void append_lower(std::string& out, char32_t c);
// The full Unicode lower-casing of a text.
std::string to_lower(std::string_view text);

std::size_t count_ascii_digits(std::string_view text);
std::size_t count_alphanumeric(std::string_view text);
bool has_alphanumeric(std::string_view text);

}  // namespace quarvelo::text
