/*
 * Reads and writes UTF-8 and classifies characters, with ICU supplying the Unicode properties. All
 * decoding goes through next_char, which answers a broken sequence with REPLACEMENT_CHARACTER and
 * moves on by one byte, so loops over damaged text still end and pick up the next good character.
 * drop_last_char finds the last character by stepping back and then decoding forward, and
 * last_char builds on it. The drop functions return views into the caller's text, which must
 * outlive them.
 */
#include "quarvelo/detection-core/unicode.hpp"

#include <unicode/uchar.h>

namespace quarvelo {

// The caller must make sure that pos is below text.size(); it is not tested here. On return pos
// has moved by one to four bytes.
char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  // The last byte of the sequence must lie inside the text; a two-byte lead at the very end is a
  // broken sequence.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
    // Only the lead byte is given up, so C3 41 reads as a replacement followed by the letter A.
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return REPLACEMENT_CHARACTER;
    }
    // Each continuation byte adds six bits: C3 BC gives 3 shifted by six plus 3C, which is FC, the
    // letter ü.
    c = (c << 6) | (b & 0x3F);
  }
  // A value below min was written with more bytes than it needs: C0 AF would give 2F, a second
  // spelling of the slash. Surrogates and values above 10FFFF are no characters either.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_char(text, pos));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  // Replacing what UTF-8 cannot carry keeps the output well formed for any input value.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT_CHARACTER;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// Well-formed text comes back unchanged, but replacements can change the length, so byte offsets
// into the input need not fit the result.
std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) append_utf8(out, next_char(text, pos));
  return out;
}

bool is_white_space(char32_t c) {
  // ASCII is answered here: most text is ASCII, and the property lookup is the detectors' hottest call.
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}
// This is the Alphabetic property, which is wider than the letter categories and also takes in
// letter-like numbers such as the Roman numeral characters.
bool is_letter(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }
bool is_upper(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }
bool is_lower(char32_t c) { return u_isULowercase(static_cast<UChar32>(c)); }

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) next_char(text, pos);
  return n;
}

std::string_view trim_white_space(std::string_view text) { return trim_chars(text, is_white_space); }

std::string_view trim_end_white_space(std::string_view text) {
  // The end moves only past characters that are not white space, so inner spaces stay and a text
  // of white space alone becomes empty.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!is_white_space(next_char(text, pos))) end = pos;
  }
  return text.substr(0, end);
}

std::vector<std::string_view> whitespace_spans(std::string_view text) { return split_runs(text, is_white_space); }

// token_rects_usable compares this count with a word's part boxes, so a change to the white-space
// rule also changes which boxes are used.
std::size_t count_parts(std::string_view text) { return whitespace_spans(text).size(); }

bool starts_with_white_space(std::string_view text) { return !text.empty() && is_white_space(first_char(text)); }
bool ends_with_white_space(std::string_view text) { return !text.empty() && is_white_space(last_char(text)); }

char32_t first_char(std::string_view text) {
  if (text.empty()) return REPLACEMENT_CHARACTER;
  std::size_t pos = 0;
  return next_char(text, pos);
}

std::string_view drop_first_char(std::string_view text) {
  if (text.empty()) return text;
  std::size_t pos = 0;
  next_char(text, pos);
  return text.substr(pos);
}

std::string_view drop_last_char(std::string_view text) {
  if (text.empty()) return text;
  // Step back over continuation bytes to the start of the last sequence (at most three); a
  // sequence that does not decode whole is a single byte.
  std::size_t start = text.size() - 1;
  for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++k) --start;
  std::size_t pos = start;
  next_char(text, pos);
  // If the sequence found ends exactly at the end of the text, it is dropped whole: 61 C3 A9
  // leaves 61. In 61 A9 the step back reaches 61, which decodes to one byte and stops short, so
  // only A9 goes.
  return text.substr(0, pos == text.size() ? start : text.size() - 1);
}

char32_t last_char(std::string_view text) {
  if (text.empty()) return REPLACEMENT_CHARACTER;
  const std::string_view rest = drop_last_char(text);
  // The length of the text without its last character is where that character starts, so last_char
  // and drop_last_char agree on broken input too.
  std::size_t pos = rest.size();
  return next_char(text, pos);
}

}  // namespace quarvelo
