/*
 * Classifies and lower-cases UTF-8 text one character at a time: the string functions step through
 * with next_char, which moves the position on, and pass each character to is_alphanumeric or
 * append_lower.
 */
#include "text_classes.hpp"

#include <unicode/uchar.h>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::text {

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c);
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto category = u_charType(u);
  // Lets in number characters that are not alphabetic, such as "²" (U+00B2, category No).
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

void append_lower(std::string& out, char32_t c) {
  // u_tolower returns a single character, so the combining dot would be lost without this branch.
  if (c == 0x130) {
    out += "i\u0307";
    return;
  }
  append_utf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
}

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) append_lower(out, next_char(text, pos));
  return out;
}

std::size_t count_ascii_digits(std::string_view text) {
  std::size_t n = 0;
  // Counting bytes is enough, because every byte of a multi-byte UTF-8 character is 0x80 or above.
  for (const char c : text) n += (c >= '0' && c <= '9') ? 1 : 0;
  return n;
}

std::size_t count_alphanumeric(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size();) n += is_alphanumeric(next_char(text, pos)) ? 1 : 0;
  return n;
}

bool has_alphanumeric(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (is_alphanumeric(next_char(text, pos))) return true;
  }
  return false;
}

}  // namespace quarvelo::text
