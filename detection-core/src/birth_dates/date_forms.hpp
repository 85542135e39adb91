#pragma once

// Word-level tests of the birth-date detector (private to the detection engine): the cleaning of a
// word, the birth triggers, the words that may stand between a trigger and its date, and the forms a
// date takes. The words are cleaned by trim_date_word first: lower case, no edge punctuation.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarvelo {

// The text without ( ) [ ] " ' « » “ ” , ; : at either end, in full lower case.
std::string trim_date_word(std::string_view text);
// One of the characters trim_date_word takes from the ends of a word.
bool is_date_edge(char32_t c);

struct TriggerMatch {
  bool matched = false;
  std::size_t words = 0;
  friend bool operator==(const TriggerMatch&, const TriggerMatch&) = default;
};
// Whether a birth trigger starts at words[0] (Geburtsdatum, né le, data di nascita, date of birth ...)
// and how many words it takes.
TriggerMatch match_birth_trigger(std::span<const std::string> words);

// né, née, nato, nata ... (and né(e), which the cleaning leaves as "né(e").
bool is_birth_ne_word(std::string_view word);
bool is_place_preposition(std::string_view word);
bool is_date_filler(std::span<const std::string> words, std::size_t index);
// The word without a leading l' or l’ before a digit (l'11 -> 11).
std::string_view strip_digit_elision(std::string_view word);
// The word is one of the connectors as it stands.
bool is_listed_date_connector(std::string_view word);
// Every non-empty piece between "-" and "/" is a connector (und/ort, -ort).
bool is_date_connector(std::string_view word);
// The number of non-empty pieces between "-" and "/".
std::size_t connector_pieces(std::string_view word);
// A date format written out (tt.mm.jjjj, jj/mm/aaaa).
bool is_format_hint(std::string_view word);

std::optional<std::uint32_t> parse_small_number(std::string_view text);
bool is_day_number(std::string_view word);
bool is_month_name(std::string_view word);
bool is_mask_of(std::string_view part, std::span<const std::string_view> placeholders);
bool is_masked_part(std::string_view word);
// At least two characters, all of * . _ x … (a masked day: xx., __).
bool is_mask_run(std::string_view word);
bool is_dotted_date(std::string_view word);
bool is_date_word(std::string_view word);
// Four digits from 1850 to 2099, trailing full stops aside.
bool is_year_word(std::string_view word);

}  // namespace quarvelo
