/*
 * Turns words into lookup keys, lower-cased, stripped of accents or reduced to the letters a to z,
 * and trims the marks around them. Text beyond ASCII is lower-cased one character at a time by
 * lower_char, and the accent folds work on its output, so fold_latin1 needs to know lower-case
 * letters only. The key functions build new strings, while most trim functions hand back views,
 * which must not outlive the text they came from. No state is kept between calls.
 */
#include "quarvelo/detection-core/text_keys.hpp"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// Calls `emit` with every character of the full lower-case mapping of `c`.
template <class Emit>
void lower_char(char32_t c, Emit&& emit) {
  if (c < 0x80) {
    emit(c >= U'A' && c <= U'Z' ? c + 0x20 : c);
    return;
  }
  // A character above U+FFFF takes a surrogate pair, so src_len ends up as 1 or 2.
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  // Lower-casing can lengthen a character: U+0130 becomes i followed by U+0307.
  UChar dest[8];
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: no Turkish or Lithuanian rules; a lone character has no final-sigma context.
  const int32_t n = u_strToLower(dest, 8, src, src_len, "", &status);
  // On failure the character goes out unchanged, so none is lost. A result that exactly fills dest
  // only raises a warning, and the loop below is bounded by n, so it needs no terminator.
  if (U_FAILURE(status) || n > 8) {
    emit(c);
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 out;
    U16_NEXT_UNSAFE(dest, i, out);
    emit(static_cast<char32_t>(out));
  }
}

template <class Emit>
void for_each_lower(std::string_view text, Emit&& emit) {
  for (std::size_t pos = 0; pos < text.size();) lower_char(next_char(text, pos), emit);
}

// The base letter of an accented letter of U+00E0..U+00FF, or 0 when it has none here.
char fold_latin1(char32_t c, bool fold_y) {
  // Letters without a single base letter, such as æ, ø and þ, give 0, and the caller decides:
  // lower_fold_accents keeps them, locality_key drops them.
  if (c >= 0xE0 && c <= 0xE5) return 'a';
  if (c == 0xE7) return 'c';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c == 0xF1) return 'n';
  if (c >= 0xF2 && c <= 0xF6) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  if (fold_y && (c == 0xFD || c == 0xFF)) return 'y';
  return 0;
}

bool is_ascii(std::string_view text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

bool is_edge_punctuation(char32_t c) {
  switch (c) {
    case U',':
    case U';':
    case U':':
    case U'.':
    case U'!':
    case U'?':
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'"':
    case U'\'':
    case U'\u2018':
    case U'\u2019':
    case U'\u201C':
    case U'\u201D': return true;
    default: return false;
  }
}

// Keeps the full stop on, so "(Dr.)" becomes "Dr.", and also leaves curly quotes in place, unlike
// is_edge_punctuation.
bool is_edge_punctuation_no_dot(char32_t c) {
  switch (c) {
    case U'!':
    case U'"':
    case U'\'':
    case U'(':
    case U')':
    case U',':
    case U':':
    case U';':
    case U'?':
    case U'[':
    case U']': return true;
    default: return false;
  }
}

bool is_bracket(char32_t c) {
  switch (c) {
    case U',':
    case U';':
    case U':':
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'"':
    case U'\'': return true;
    default: return false;
  }
}

}  // namespace

// Takes in more than decimal digits: fractions (½), superscripts (²) and Roman numeral characters
// have a numeric type too.
bool is_numeric(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return is_letter(c) || is_numeric(c);
}

std::string to_lower_full(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Working byte by byte is correct only because each character of an ASCII text is one byte.
  if (is_ascii(text)) {
    for (char ch : text) out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 0x20) : ch);
    return out;
  }
  for_each_lower(text, [&](char32_t c) { append_utf8(out, c); });
  return out;
}

std::string lower_fold_accents(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    if (c < 0xC0) {
      // ASCII is lower-cased; U+0080..U+00BF stays as it is.
      append_utf8(out, c >= U'A' && c <= U'Z' ? c + 0x20 : c);
      continue;
    }
    // Lower-casing comes before folding, so É becomes é and then e. Letters beyond U+00FF, such as
    // ő, keep their accent.
    lower_char(c, [&](char32_t l) {
      const char base = fold_latin1(l, true);
      if (base != 0) {
        out.push_back(base);
      } else {
        append_utf8(out, l);
      }
    });
  }
  return out;
}

// Drops whatever is not a letter with a base in a to z, spaces and digits included: "St. Gallen 9"
// becomes "stgallen". Text without such letters gives an empty key.
std::string locality_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_lower(text, [&](char32_t c) {
    if (c >= U'a' && c <= U'z') {
      out.push_back(static_cast<char>(c));
    } else if (const char base = fold_latin1(c, false); base != 0) {
      out.push_back(base);
    }
  });
  return out;
}

std::vector<std::string> locality_words(std::string_view text) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is closed like the others: "Biel/Bienne"
  // gives "biel" and "bienne". Neither separator byte can occur inside a multi-byte UTF-8
  // character.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '-' && text[i] != '/') continue;
    std::string k = locality_key(text.substr(start, i - start));
    if (!k.empty()) keys.push_back(std::move(k));
    start = i + 1;
  }
  return keys;
}

std::string_view trim_edge_punctuation(std::string_view word) { return trim_chars(word, is_edge_punctuation); }

std::string_view trim_edge_punctuation_no_dot(std::string_view word) {
  return trim_chars(word, is_edge_punctuation_no_dot);
}

// The full stop stays on ("Str." gives "str."); is_street_word takes it off itself.
std::string trim_brackets(std::string_view word) { return to_lower_full(trim_chars(word, is_bracket)); }

std::string_view trim_separators(std::string_view text) {
  return trim_chars(text, [](char32_t c) { return c == U',' || c == U';' || c == U':'; });
}

std::string_view without_leading_marks(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();) {
    const std::size_t at = pos;
    if (const char32_t c = next_char(word, pos); is_letter(c) || is_ascii_digit(c)) return word.substr(at);
  }
  // A word with no letter or digit comes back whole, not empty.
  return word;
}

// Cuts one short lower-case ending: "Lehrer/in", "Lehrer(in)" and "Lehrer·in" all give "Lehrer".
// Only the last ending goes, so "Enseignant·e·s" gives "Enseignant·e". When nothing qualifies, the
// word is returned without its outer separators.
std::string_view without_gender_ending(std::string_view word) {
  constexpr std::size_t MAX_ENDING = 3;
  constexpr std::size_t MIN_STEM = 2;
  constexpr std::string_view MIDDLE_DOT = "\u00B7";
  const std::string_view w = trim_separators(word);
  const bool closed = w.ends_with(')');
  const std::string_view body = closed ? w.substr(0, w.size() - 1) : w;
  const std::size_t mark = closed ? body.rfind('(') : body.find_last_of('/');
  const std::size_t dot = closed ? std::string_view::npos : body.rfind(MIDDLE_DOT);
  // The rightmost mark wins. With a closing bracket only the opening bracket counts, since dot is
  // then npos.
  const std::size_t at = dot != std::string_view::npos && (mark == std::string_view::npos || dot > mark) ? dot : mark;
  if (at == std::string_view::npos) return w;
  // The middle dot takes two bytes in UTF-8, the other marks one.
  const std::size_t mark_size = at == dot ? MIDDLE_DOT.size() : 1;
  const std::string_view ending = body.substr(at + mark_size);
  const bool lower = !ending.empty() && ending.size() <= MAX_ENDING &&
                     std::ranges::all_of(ending, [](char c) { return c >= 'a' && c <= 'z'; });
  // The minimum stem keeps short forms such as "c/o" whole, as only one character stands before
  // the slash.
  if (!lower || char_count(body.substr(0, at)) < MIN_STEM) return w;
  return body.substr(0, at);
}

}  // namespace quarvelo
