#pragma once

// Character classes and small UTF-8 helpers shared by every detector. Text is UTF-8 throughout;
// "characters" are Unicode scalar values. The classes are the Unicode properties (through ICU):
// White_Space, Alphabetic, Uppercase, Lowercase.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the character starting at byte `pos` and advances `pos` past it. Invalid or truncated
// sequences give U+FFFD and advance by one byte, so a walk never stalls and never cuts a valid
// sequence.
char32_t next_char(std::string_view text, std::size_t& pos);
// All characters of the text.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(std::u32string_view text);
// Replaces every invalid sequence by U+FFFD.
std::string valid_utf8(std::string_view text);

bool is_white_space(char32_t c);
bool is_letter(char32_t c);
bool is_upper(char32_t c);
bool is_lower(char32_t c);

// Number of characters.
std::size_t char_count(std::string_view text);
// The text without the characters for which `in_set` holds at either end, as many as there are.
template <class InSet>
std::string_view trim_chars(std::string_view text, InSet in_set) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!in_set(next_char(text, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    if (!in_set(next_char(text, pos))) end = pos;
  }
  return text.substr(begin, end - begin);
}

// The maximal runs of characters for which `is_separator` is false, in order, as views into the text.
template <class IsSeparator>
std::vector<std::string_view> split_runs(std::string_view text, IsSeparator is_separator) {
  std::vector<std::string_view> runs;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t here = pos;
    const bool separator = is_separator(next_char(text, pos));
    if (separator && start != std::string_view::npos) {
      runs.push_back(text.substr(start, here - start));
      start = std::string_view::npos;
    } else if (!separator && start == std::string_view::npos) {
      start = here;
    }
  }
  if (start != std::string_view::npos) runs.push_back(text.substr(start));
  return runs;
}

// The text without white space at either end (a view into it).
std::string_view trim_white_space(std::string_view text);
// The text without white space at its end.
std::string_view trim_end_white_space(std::string_view text);
// The maximal runs of non-white-space characters, in order, as views into the text.
std::vector<std::string_view> whitespace_spans(std::string_view text);
// Number of white-space parts.
std::size_t count_parts(std::string_view text);

bool starts_with_white_space(std::string_view text);
bool ends_with_white_space(std::string_view text);
// The first and last characters (U+FFFD for an empty text).
char32_t first_char(std::string_view text);
char32_t last_char(std::string_view text);
// The text without its first or last character (whole UTF-8 sequences).
std::string_view drop_first_char(std::string_view text);
std::string_view drop_last_char(std::string_view text);

}  // namespace quarvelo
