#pragma once

// Tests on words, tokens and lines that the address rules share: postcodes, house numbers, street
// lines, addressees and authorities, the words after a postcode.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// The lines of a postal address are short (Avenue du Général-Guisan 12, Case postale 45, 1009 Pully):
// a line of more tokens is running text, whatever a date or a year in it looks like.
inline constexpr std::size_t MAX_ADDRESS_LINE_TOKENS = 9;

// An optional upper-case "CH-", then ASCII digits only (leading zeros allowed) whose value lies in
// 1000..9658. Digit runs of any length are read without overflow.
bool parse_postcode(std::string_view text);
// The postcode a token of a line holds: edge punctuation trimmed, every leading "CH-" and then every
// leading "ch-" removed, what is left passing parse_postcode. None otherwise.
std::optional<std::string_view> postcode_in_token(std::string_view token);
// The trimmed word is made only of ASCII digits, letters, '-' and '/', with 1 to 4 digits and at
// most 3 other characters (12, 12a, 3-5, 12/1, 17bis).
bool is_house_number(std::string_view word);
// The trimmed word holds a letter, is no house number and no label abbreviation (Tel., Seite).
bool is_name_word(std::string_view word);
// A word with a letter followed, later, by a house number with no house number between them.
bool has_street_and_number(std::string_view text);
// Where the street part of a line starts: the token after the nearest ',' or ';' before the first
// street word that a house number follows. None when no comma precedes it.
std::optional<std::size_t> street_part_start(std::span<const LineToken> tokens);
// The text names no addressee or person (an authority, a post-office box, ...).
bool is_impersonal_text(std::string_view text);
// The text holds a salutation (Herrn, Madame, Egregio), a care-of marker (c/o, z.Hd., attn.) or an
// authority word (Gemeinde, Steueramt): the part of an address line that names the addressee or
// the office rather than the place. Unlike is_impersonal_text, a care-of or salutation part naming
// a person ("c/o Meier", "Frau Keller") holds here.
bool is_salutation_line(std::string_view text);
// The words after the first postcode of the text, trimmed and lower-cased, letters only.
std::vector<std::string> locality_words_after_postcode(std::string_view text);
// Among the first n tokens of the text, those that start with a capital and of which one
// '-'-separated part, lower-cased, is one of the words.
std::vector<std::size_t> positions_of_listed_words(std::string_view text, std::size_t n,
                                                   std::span<const std::string_view> words);

}  // namespace quarvelo
