#pragma once

// The word lists of the address rules and the small predicates built on them: can a token be part
// of a locality name, a particle inside one, a floor or flat indication, a house number, the start
// of a street name. Pure functions of the token texts and, where they take words, of the geometry
// of the line's page words.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// Membership of the address rules' own lists, compared with an exact lower-case key. These lists
// belong to the address rules; the name rules keep lists of the same name of their own.
bool is_address_function_word(std::string_view key);
bool is_address_month_name(std::string_view key);
bool is_street_particle(std::string_view key);

// The word may be a locality name or a part of one (Lausanne, Saint-Imier, Biel/Bienne, Zürich/ZH).
bool is_locality_word(std::string_view text);
// A lower-case particle inside a locality name (am, sur, della), not followed by a comma.
bool is_locality_particle(std::string_view text);
// A word for a floor, a staircase or a flat (Stock, Whg., étage, interno).
bool is_floor_word(std::string_view text);
// A floor number: 1 or 2 digits and an ordinal ending (1er, 2e, 3ème, 2°, 5.).
bool is_floor_ordinal(std::string_view text);

struct FloorPhrase {
  bool found = false;
  // The token after the phrase; the start token when nothing is found.
  std::size_t end = 0;
  friend bool operator==(const FloorPhrase&, const FloorPhrase&) = default;
};
// A floor phrase of tokens k and k + 1 (Stock 3, Whg. 12a, app B, 3e étage, 2. OG, 1° piano).
FloorPhrase floor_phrase_at(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t k);

// A lower-case word (letters, apostrophes, hyphens), or a number with , - . / (a date, 3.4.1970).
bool is_lowercase_word_or_number(std::string_view text);
// One of the lower-case words names an origin (origine, Heimatort, Bürger, attinente, cité).
bool has_origin_word(std::span<const std::string> lower_words);
// Some token after the first is a house number following a name word.
bool has_name_then_house_number(std::span<const LineToken> tokens);
// The word may open a street name: a capitalised name word, or a street particle (de, della, l').
bool can_begin_street_name(std::string_view text);

// A word of the citizenship form: its lower-cased text and whether it is capitalised (starts with a
// capital and holds no digit).
struct PlainWordCandidate {
  std::string lower;
  bool capitalised = false;
};
// A lower-case word of more than 3 letters that is no article or preposition (italiano, suisse);
// a capitalised word only when it is "schweizer".
bool is_plain_word(const PlainWordCandidate& word);
// A number with a slash and a year-like part: 1 to 4 digits, '/', 3 or 4 digits (12/345, 3/2021).
bool is_number_slash_year(std::string_view text);
// Token k + 1 is a single letter written close after token k (12 B).
bool single_letter_follows(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t k);
// The token at `index`, whose text is `text`, is a house number close to the token before it.
bool is_close_house_number(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t index,
                           std::string_view text);

// The line names a person: a first name on a one-word line, or a name found after a title or in a
// citation that no company legal form stands beside.
bool line_names_person(std::span<const PageWord* const> words);

}  // namespace quarvelo
