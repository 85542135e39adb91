#pragma once

// Small character walks shared by the word tests (private to the detection engine).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

// The text without any of the given ASCII characters at its end.
inline std::string_view trim_end_ascii(std::string_view text, std::string_view chars) {
  while (!text.empty() && chars.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

// Whether every character satisfies `pred` (true for an empty text).
template <class Pred>
bool all_chars(std::string_view text, Pred pred) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!pred(next_char(text, pos))) return false;
  return true;
}

template <class Pred>
bool any_char(std::string_view text, Pred pred) {
  for (std::size_t pos = 0; pos < text.size();)
    if (pred(next_char(text, pos))) return true;
  return false;
}

// A run of `min` to `max` ASCII digits and nothing else.
inline bool is_digit_run_between(std::string_view text, std::size_t min, std::size_t max = std::string_view::npos) {
  return text.size() >= min && text.size() <= max &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Whether the character is one of the set's (small fixed sets of punctuation).
inline bool in_char_set(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The digit OCR meant by a letter of the same shape inside a number: O for 0, I and l for 1. Any other
// character stays as it is.
inline char digit_for_lookalike(char ch) {
  switch (ch) {
    case 'O':
    case 'o': return '0';
    case 'I':
    case 'l': return '1';
    default: return ch;
  }
}
inline bool is_apostrophe_char(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// The value of a non-empty run of ASCII digits (leading zeros allowed) when it is at most `limit`;
// none for anything else. Runs of any length are read without overflow.
inline std::optional<std::uint32_t> parse_ascii_digits(std::string_view text, std::uint32_t limit) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// A short fixed list, compared word by word.
template <class List>
bool in_list(const List& list, std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

}  // namespace quarvelo
