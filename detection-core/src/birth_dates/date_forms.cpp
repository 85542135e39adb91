/*
 * Sorts the words around a birth date by form: trigger, filler, connector, format hint, day,
 * month, year, masked part or whole numeric date. The functions keep no state; the trigger and
 * filler tests read a list of words, the others one word or part. Words must come cleaned by
 * trim_date_word, because the literals are compared in lower case and without edge quotes. A
 * numeric date goes from is_date_word to is_dotted_date, which splits it and hands the parts to
 * the number and mask tests; a year written first is handled in is_date_word itself.
 */
#include "birth_dates/date_forms.hpp"

#include <algorithm>
#include <array>

#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// The position of a part decides its meaning, as jj is also a masked year: jj.03.1970 has a masked
// day, 12.03.jj a masked year.
constexpr std::array<std::string_view, 3> DAY_PLACEHOLDERS{"tt", "dd", "jj"};
constexpr std::array<std::string_view, 1> MONTH_PLACEHOLDERS{"mm"};
constexpr std::array<std::string_view, 7> MASKED_YEARS{"jj", "yy", "aa", "jjjj", "yyyy", "aaaa", "xxxx"};
constexpr std::array<std::string_view, 8> ONE_WORD_TRIGGERS{"geb.",   "born",    "geb",      "dob",
                                                            "d.o.b.", "geboren", "jahrgang", "birthdate"};
// Written as né(e): the cleaning takes its closing parenthesis away.
constexpr std::string_view NE_E = "n\u00E9(e";

// The full stop and the ellipsis count here, so xx. and ... are mask runs; is_mask_of leaves both
// out.
bool is_mask_char(char32_t c) { return c == U'*' || c == U'.' || c == U'_' || c == U'x' || c == U'\u2026'; }

bool all_digits(std::string_view t) { return !t.empty() && all_chars(t, is_ascii_digit); }

// A number of 1 or 2 digits from `low` to `high`.
bool small_value_in(std::string_view t, std::uint32_t low, std::uint32_t high) {
  // The length is checked before the value, so 05 passes as 5 while 005 does not.
  if (t.size() > 2) return false;
  const auto v = parse_small_number(t);
  return v && *v >= low && *v <= high;
}

bool is_year_value(std::string_view t) {
  if (t.size() != 4) return false;
  const auto v = parse_small_number(t);
  return v && *v >= 1850 && *v <= 2099;
}

std::string_view without_trailing_stops(std::string_view word) { return trim_end_ascii(word, "."); }

bool is_separator(char ch) { return ch == '-' || ch == '.' || ch == '/'; }

// Calls each for the non-empty stretches between "-" and "/". The loop runs one step past the end
// so that the last piece is handed over too: und/ort gives und and ort, -ort gives ort, a lone "-"
// gives nothing.
template <class Each>
void for_each_piece(std::string_view word, Each each) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != '-' && word[i] != '/') continue;
    if (i > start) each(word.substr(start, i - start));
    start = i + 1;
  }
}

}  // namespace

// The full stop is no edge character: geb. and 12. keep theirs, and the tests for days, months and
// years take it off themselves.
bool is_date_edge(char32_t c) {
  switch (c) {
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'"':
    case U'\'':
    case U'\u00AB':
    case U'\u00BB':
    case U'\u2018':
    case U'\u2019':
    case U'\u201A':
    case U'\u201C':
    case U'\u201D':
    case U'\u201E':
    case U'\u2039':
    case U'\u203A':
    case U',':
    case U';':
    case U':': return true;
    default: return false;
  }
}

std::string trim_date_word(std::string_view text) { return to_lower_full(trim_chars(text, is_date_edge)); }

// Tries the single words first, then the pairs and longer labels. The count returned matters as
// much as the match, because the caller starts looking for the date that many words further on.
TriggerMatch match_birth_trigger(std::span<const std::string> words) {
  // Past the end of the list a word reads as empty, so a label cut off by the end of the window
  // fails to match instead of reading out of range.
  const auto w = [&](std::size_t i) -> std::string_view { return i < words.size() ? words[i] : std::string_view(); };
  const std::string_view w1 = w(0), w2 = w(1), w3 = w(2);
  std::string_view v = w1;
  // Geburtsdatum/-ort and Geburtsdatum/ort are reduced to geburtsdatum; only the next comparison
  // uses the shortened word, the later ones take it as written.
  if (v.ends_with("/-ort")) {
    v.remove_suffix(5);
  } else if (v.ends_with("/ort")) {
    v.remove_suffix(4);
  }
  if (v == "geburtstag" || v == "geburtsdat." || v == "geburtsdatum") return {true, 1};
  if (w1.starts_with("geburtsjahr") || w1.starts_with("geb.-") || w1.starts_with("geb-")) return {true, 1};
  if (in_list(ONE_WORD_TRIGGERS, w1)) return {true, 1};
  const bool ne = w1 == "n\u00E9" || w1 == "nee" || w1 == "n\u00E9e" || w1 == NE_E;
  // A né form counts as a trigger here only together with le or en. Alone it is left to
  // is_birth_ne_word, since a name may follow it.
  if (ne && (w2 == "le" || w2 == "en")) return {true, 2};
  if ((w1 == "nato" || w1 == "nata" || w1 == "nato/a") && (w2 == "il" || w2 == "nel")) return {true, 2};
  // The labels of several words are compared without accents: together their words name a birth
  // date whatever accent a scan puts on a letter (Däta di nascita). A lone né/ne stays as written
  // above, since folded it would meet the negation.
  const std::string f1 = lower_fold_accents(w1), f2 = lower_fold_accents(w2), f3 = lower_fold_accents(w3);
  if ((f1 == "birth" && f2 == "date") || (f1 == "data" && f2 == "nascita") || (f1 == "date" && f2 == "naissance"))
    return {true, 2};
  if (f1 == "date" && f2 == "et" && f3 == "lieu" && w(3) == "de" && lower_fold_accents(w(4)) == "naissance")
    return {true, 5};
  if (f2 == "de" && (f1 == "date" || f1 == "annee") && (f3 == "naissance" || f3 == "naiss.")) return {true, 3};
  if (f2 == "di" && (f1 == "data" || f1 == "anno") && f3 == "nascita") return {true, 3};
  if (f2 == "of" && (f1 == "date" || f1 == "year") && f3 == "birth") return {true, 3};
  return {};
}

bool is_birth_ne_word(std::string_view word) { return in_list(lists::birth_ne_words, word) || word == NE_E; }

bool is_place_preposition(std::string_view word) { return in_list(lists::birth_place_prepositions, word); }

bool is_date_filler(std::span<const std::string> words, std::size_t index) {
  if (index >= words.size()) return false;
  const std::string_view word = words[index];
  return in_list(lists::date_fillers, word) || strip_digit_elision(word) != word;
}

std::string_view strip_digit_elision(std::string_view word) {
  // The typographic and the straight apostrophe are both tried. The length test comes before the
  // digit is read, so a bare l' is left alone, as is l'anno. Callers compare the result with the
  // input to learn whether something was taken off.
  for (std::string_view prefix : {std::string_view("l\u2019"), std::string_view("l'")}) {
    if (word.starts_with(prefix) && word.size() > prefix.size() && word[prefix.size()] >= '0' &&
        word[prefix.size()] <= '9') {
      return word.substr(prefix.size());
    }
  }
  return word;
}

bool is_listed_date_connector(std::string_view word) { return in_list(lists::date_connectors, word); }

bool is_date_connector(std::string_view word) {
  // Both flags are needed: a word such as "-" has no pieces, and without any it would pass as made
  // up of connectors only.
  bool any = false, all = true;
  for_each_piece(word, [&](std::string_view piece) {
    any = true;
    all = all && is_listed_date_connector(piece);
  });
  return any && all;
}

// Returns 0 for a word without pieces. date_at subtracts one from the count, so it must have seen
// is_date_connector succeed before.
std::size_t connector_pieces(std::string_view word) {
  std::size_t n = 0;
  for_each_piece(word, [&](std::string_view) { ++n; });
  return n;
}

// Needs a full stop or slash, at least one letter and no digit: tt.mm.jjjj is a hint, tt alone and
// 12.mm.jjjj are not.
bool is_format_hint(std::string_view word) {
  if (word.find_first_of("./") == std::string_view::npos) return false;
  if (!all_chars(word, [](char32_t c) { return c == U'.' || c == U'/' || is_letter(c); })) return false;
  if (!any_char(word, is_letter)) return false;
  const char first = word.front();
  return first == 'd' || first == 'j' || first == 'm' || first == 't' || first == 'y';
}

std::optional<std::uint32_t> parse_small_number(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  return parse_ascii_digits(text, 9999);
}

bool is_day_number(std::string_view word) {
  const std::string_view w = without_trailing_stops(word);
  std::string_view number = w;
  // A single character cannot be a number with a suffix. Otherwise the first suffix that fits is
  // cut: 21st gives 21 and passes, 32nd gives 32 and fails, and er alone leaves nothing and fails.
  if (char_count(w) > 1) {
    struct Suffix {
      std::string_view text;
      std::size_t more_than_bytes;
    };
    constexpr std::array<Suffix, 9> SUFFIXES{{{"\u00E8re", 3},
                                              {"er", 0},
                                              {"\u1D49\u02B3", 4},
                                              {"st", 0},
                                              {"nd", 0},
                                              {"rd", 0},
                                              {"th", 0},
                                              {"\u00BA", 0},
                                              {"\u00B0", 0}}};
    for (const Suffix& s : SUFFIXES) {
      if (w.size() > s.more_than_bytes && w.ends_with(s.text)) {
        number = w.substr(0, w.size() - s.text.size());
        break;
      }
    }
  }
  return small_value_in(number, 1, 31);
}

bool is_month_name(std::string_view word) { return in_list(lists::month_names, without_trailing_stops(word)); }

// One mask character is enough here, unlike in is_mask_run. The full stop is left out because
// is_dotted_date has already used it as a separator.
bool is_mask_of(std::string_view part, std::span<const std::string_view> placeholders) {
  if (in_list(placeholders, part)) return true;
  if (part.empty()) return false;
  return all_chars(part, [](char32_t c) { return c == U'?' || c == U'_' || c == U'x' || c == U'*'; });
}

bool is_mask_run(std::string_view word) { return char_count(word) >= 2 && all_chars(word, is_mask_char); }

bool is_masked_part(std::string_view word) {
  if (in_list(MASKED_YEARS, word) || is_mask_run(word)) return true;
  // One or two digits followed by mask characters: 19xx and 19.. pass, while 70 has no masked rest
  // and 197x has too many digits.
  std::size_t digits = 0;
  while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
  if (digits < 1 || digits > 2 || digits == word.size()) return false;
  return all_chars(word.substr(digits), [](char32_t c) { return c == U'*' || c == U'.' || c == U'_' || c == U'x'; });
}

bool is_dotted_date(std::string_view word) {
  // The first two separators cut the word and may differ, as in 12.03-1970. Whatever follows the
  // second is the year, further stops included.
  const std::size_t first = std::find_if(word.begin(), word.end(), is_separator) - word.begin();
  if (first >= word.size()) return false;
  const std::size_t second = std::find_if(word.begin() + first + 1, word.end(), is_separator) - word.begin();
  if (second >= word.size()) return false;
  const std::string_view day = word.substr(0, first), month = word.substr(first + 1, second - first - 1),
                         year = word.substr(second + 1);
  const bool day_number = small_value_in(day, 1, 31), month_number = small_value_in(month, 1, 12);
  if (!day_number && !is_mask_of(day, DAY_PLACEHOLDERS)) return false;
  if (!month_number && !is_mask_of(month, MONTH_PLACEHOLDERS)) return false;
  if (all_digits(year) && is_year_value(year)) return true;
  // A two-digit year is taken only beside a real day and month: 12.03.70 passes, xx.03.70 does
  // not.
  if (year.size() == 2 && all_digits(year) && day_number) return month_number;
  // With a masked year a real day or month must remain. 12.mm.jjjj passes, while tt.mm.jjjj is
  // only a format and fails.
  if (is_masked_part(year)) return day_number || month_number;
  return false;
}

bool is_date_word(std::string_view word) {
  // The word is tried as written before its trailing stops go, because they may be the masked
  // year: 12.03... has the year "..", yet stripped to 12.03 it would be no date. The second try
  // serves 12.03.1970. at the end of a sentence.
  if (is_dotted_date(word)) return true;
  const std::string_view w = without_trailing_stops(word);
  if (is_dotted_date(w)) return true;
  // Year first: 1970-03-12, 1970/3/12.
  const char sep = w.find('-') != std::string_view::npos ? '-' : '/';
  const std::size_t a = w.find(sep);
  if (a == std::string_view::npos) return false;
  const std::size_t b = w.find(sep, a + 1);
  // Exactly two separators of one kind are required, so 1970-03-12 passes while 1970-03-12-1 and
  // 1970-03/12 fail.
  if (b == std::string_view::npos || w.find(sep, b + 1) != std::string_view::npos) return false;
  const std::string_view year = w.substr(0, a), month = w.substr(a + 1, b - a - 1), day = w.substr(b + 1);
  return all_digits(year) && is_year_value(year) && all_digits(month) && small_value_in(month, 1, 12) &&
         all_digits(day) && small_value_in(day, 1, 31);
}

bool is_year_word(std::string_view word) {
  const std::string_view w = without_trailing_stops(word);
  return all_digits(w) && is_year_value(w);
}

}  // namespace quarvelo
