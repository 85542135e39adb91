/*
 * Decides which words of a text can belong to a person's name and which are titles, roles, offices
 * or abbreviations around it. Words are looked up mostly through keys, lower-cased and without
 * marks, and for some tests without accents. Trimming cuts a range into words and peels them off
 * both edges while the edge test holds; that test looks behind an elided article and into dotted
 * or compound titles. The remaining tests look for a capitalised word, a known name or an
 * authority. The functions keep no state between calls.
 */
#include "model_names/span_words.hpp"

#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

constexpr std::array<std::string_view, 8> ELIDED_ARTICLES{"l", "d", "un", "all", "dell", "dall", "nell", "sull"};
// Matched as endings of the lower-cased text, so "amt" also covers a compound such as Steueramt.
constexpr std::array<std::string_view, 11> AUTHORITY_ENDINGS{
    "vorstand",      "pflichtige", "pflichtiger", "pflichtigen", "pflichtiges", "beh\u00F6rde",
    "beh\u00F6rden", "kommission", "verwaltung",  "gericht",     "amt"};

// A letter of a key: an ASCII letter, or alphabetic from U+00AA on.
bool is_key_letter(char32_t c) { return c < 0x80 ? is_letter(c) : c >= 0xAA && is_letter(c); }
bool is_key_alnum(char32_t c) {
  if (c < 0x80) return is_alphanumeric(c);
  return c >= 0xAA && is_alphanumeric(c);
}

bool is_capital(char32_t c) { return (c >= U'A' && c <= U'Z') || is_upper(c); }
bool is_abbreviation_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDD); }

// The cast is needed where char is signed: the UTF-8 byte 0xC3 would otherwise be negative and
// never reach 0x80.
bool has_non_ascii(std::string_view text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  return false;
}

std::string key_of(std::string_view word, bool folded) {
  return folded ? folded_alnum_key(word) : lower_alnum_key(word);
}

// After an elided article a role word does not count, only an office title or a title. An accented
// word without such an article is also tried against the combined list.
bool passes_title_test(const std::string& key, bool elided, bool accented) {
  return OFFICE_TITLES().contains(key) || TITLE_WORDS().contains(key) || (!elided && ROLE_WORDS().contains(key)) ||
         (accented && !elided && TITLE_ROLE_OFFICE_WORDS().contains(key));
}

}  // namespace

std::string lower_alnum_key(std::string_view word) {
  std::string key;
  key.reserve(word.size());
  for (std::size_t pos = 0; pos < word.size();) {
    const std::size_t from = pos;
    const char32_t c = next_char(word, pos);
    if (c < 0x80) {
      if (is_key_alnum(c)) key.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c + 0x20 : c));
    } else if (c <= 0xBF) {
      if (is_key_alnum(c)) append_utf8(key, c);
    } else {
      // The lower-case form can be more than one character (U+0130 becomes i and a combining dot),
      // so each resulting character is tested again.
      for (char32_t l : decode_utf8(to_lower_full(word.substr(from, pos - from))))
        if (is_key_alnum(l)) append_utf8(key, l);
    }
  }
  return key;
}

std::string folded_alnum_key(std::string_view word) { return lower_fold_accents(lower_alnum_key(word)); }

std::vector<CharRange> word_ranges(std::u32string_view text, CharRange range) {
  std::vector<CharRange> words;
  const std::size_t end = std::min(range.end, text.size());
  // Positions stay offsets into the whole text, not into the range, so callers can compare them
  // with other page offsets. A start at or past the end gives no words.
  std::size_t i = range.start;
  while (i < end) {
    if (is_white_space(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < end && !is_white_space(text[j])) ++j;
    words.push_back({i, j});
    i = j;
  }
  return words;
}

std::string text_of(std::u32string_view text, CharRange range) {
  // A start beyond the text has to be caught first, because substr throws for it.
  if (range.start >= range.end || range.start >= text.size()) return {};
  return encode_utf8(text.substr(range.start, std::min(range.end, text.size()) - range.start));
}

// Peels only the edges: a title between two names stays, and so does punctuation attached to the
// words that remain.
std::optional<CharRange> trim_span_words(std::u32string_view text, CharRange range, bool role_test) {
  const std::vector<CharRange> words = word_ranges(text, range);
  std::size_t first = 0, last = words.size();
  while (first < last && is_span_edge_word(text_of(text, words[first]), false, role_test)) ++first;
  while (last > first && is_span_edge_word(text_of(text, words[last - 1]), true, role_test)) --last;
  if (first == last) return std::nullopt;
  return CharRange{words[first].start, words[last - 1].end};
}

bool is_span_edge_word(std::string_view word, bool at_end, bool role_test) {
  const std::string key = lower_alnum_key(word);
  // A word without any letter, such as a number or a dash, is always peeled.
  if (key.empty() || !any_char(word, is_key_letter)) return true;
  if (TITLE_WORDS().contains(key) || ROLE_WORDS().contains(key) || FUNCTION_WORDS().contains(key)) return true;
  // von before a surname belongs to it; a trailing von does not.
  if (at_end && SURNAME_PARTICLES().contains(key)) return true;
  // Without the role test, words that only the checks below would recognise stay in the range;
  // examine_part uses this to keep the title before a single surname.
  if (!role_test) return false;
  if (is_title_or_role_word(word)) return true;
  const std::string_view rest = strip_elided_article(word);
  return has_non_ascii(rest) && FUNCTION_WORDS_FOLDED().contains(folded_alnum_key(rest));
}

std::string_view strip_elided_article(std::string_view word) {
  const std::size_t straight = word.rfind('\'');
  // The last apostrophe of either kind decides. The result is a view into the word, so the word
  // must outlive it.
  const std::size_t curly = word.rfind("\u2019");
  std::size_t at = std::string_view::npos, length = 0;
  if (straight != std::string_view::npos && (curly == std::string_view::npos || straight > curly)) {
    at = straight;
    length = 1;
  } else if (curly != std::string_view::npos) {
    at = curly;
    // U+2019 takes three bytes in UTF-8, the straight apostrophe one.
    length = 3;
  }
  if (at == std::string_view::npos) return word;
  // Only a listed article is cut: dell'Anna gives Anna, while O'Muster stays whole.
  if (!in_list(ELIDED_ARTICLES, to_lower_full(word.substr(0, at)))) return word;
  return word.substr(at + length);
}

bool is_title_or_role_word(std::string_view word) {
  const std::string_view rest = strip_elided_article(word);
  // A shorter rest is the sign that an article was cut off.
  const bool elided = rest.size() != word.size();
  const bool accented = any_char(rest, [](char32_t c) { return c >= 0x80 && is_letter(c); });
  const std::string key = key_of(rest, accented);
  if (key.empty()) return false;
  if (passes_title_test(key, elided, accented)) return true;
  // A title written with full stops between its parts (Dr.med., lic.iur.).
  std::size_t pieces = 0;
  bool all_titles = true;
  for (std::size_t from = 0; from <= rest.size();) {
    // The minimum turns "not found" into the end of the text, so the last piece is read too and
    // the next start then ends the loop. "Dr.med." gives the pieces dr and med; the empty one
    // after the final stop is skipped.
    const std::size_t dot = std::min(rest.find('.', from), rest.size());
    const std::string piece = key_of(rest.substr(from, dot - from), accented);
    from = dot + 1;
    if (piece.empty()) continue;
    ++pieces;
    all_titles = all_titles && passes_title_test(piece, elided, accented);
  }
  // A single piece has the same key as the whole word, which has just failed, so at least two are
  // needed.
  if (pieces >= 2 && all_titles) return true;
  // Compound role nouns (Sozialvorsteher, Vizegerichtsschreiber).
  if (elided) return false;
  for (const std::string& role : LONG_ROLE_WORDS())
    if (key.size() > role.size() && key.ends_with(role)) return true;
  return false;
}

bool is_abbreviation(std::string_view word) {
  // Decoded first, so that the sizes below count characters and not bytes.
  std::u32string w = decode_utf8(word);
  if (!w.empty() && w.back() == U'.') w.pop_back();
  if (w.size() >= 1 && w.size() <= 3 && std::all_of(w.begin(), w.end(), is_abbreviation_letter)) return true;
  if (w.size() == 3 && w[1] == U'-') return is_abbreviation_letter(w[0]) && is_abbreviation_letter(w[2]);
  // With the final full stop gone, "J.-P." has four characters and passes here; "J-P" passes in
  // the test above.
  if (w.size() == 4 && w[1] == U'.' && w[2] == U'-')
    return is_abbreviation_letter(w[0]) && is_abbreviation_letter(w[3]);
  return false;
}

bool has_name_like_word(std::string_view text) {
  const std::vector<std::string_view> parts = whitespace_spans(text);
  // This also holds for a text without words, which therefore gives false.
  if (std::all_of(parts.begin(), parts.end(), is_placeholder_text)) return false;
  return std::any_of(parts.begin(), parts.end(), [](std::string_view p) {
    return is_capital(first_char(p)) && !is_abbreviation(p) && !is_placeholder_text(p);
  });
}

bool has_known_name(std::string_view text, const SurnameSet& surnames) {
  std::vector<std::string> keys;
  for (std::string_view part : whitespace_spans(text)) {
    std::string key = lower_alnum_key(part);
    // An initial cannot confirm a name as a first name; the surname lookup below has no such
    // length rule.
    if (char_count(key) > 1 && FIRST_NAMES().contains(key)) return true;
    keys.push_back(std::move(key));
  }
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return surnames.contains(k); });
}

bool is_authority_text(std::string_view text) {
  const std::string_view t = trim_chars(text, [](char32_t c) { return !is_alphanumeric(c); });
  const std::string lower = to_lower_full(t);
  for (std::string_view ending : AUTHORITY_ENDINGS)
    if (lower.ends_with(ending)) return true;
  // KESB-Verfahren, IV-Stelle: an office's abbreviation before a hyphen.
  const std::size_t dash = t.find('-');
  if (dash == std::string_view::npos) return false;
  const std::u32string before = decode_utf8(t.substr(0, dash));
  if (before.size() < 2 || before.size() > 3 ||
      !std::all_of(before.begin(), before.end(), [](char32_t c) { return is_letter(c) && is_upper(c); })) {
    return false;
  }
  const std::string_view after = t.substr(dash + 1);
  // A letter must follow the hyphen: IV-Stelle passes, IV-2 does not.
  return !after.empty() && is_letter(first_char(after));
}

}  // namespace quarvelo
