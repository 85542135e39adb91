#pragma once

// Shape and checksum tests of the structured identifiers: IBANs, AVS numbers (13-digit and old
// 11-digit), EGRIDs, payment cards, Swiss vehicle plates and Swiss phone numbers. Pure functions of
// their text; every one answers for a text of any length and content (a text too short, too long or
// holding other characters is simply no identifier). White space is the Unicode White_Space set;
// ASCII upper case raises a to z only.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

// ---- Hyphens ----

// U+2010 hyphen, U+2011 non-breaking hyphen, U+2012 figure dash, U+2013 en dash and U+2212 minus
// sign: what word processors and OCR put where an identifier is written with a hyphen
// (CHE‑109.487.407). Every test below that reads a hyphen reads them as one.
bool is_hyphen_like(char32_t c);
bool holds_hyphen_like(std::string_view text);
// The text with each of them replaced by '-'.
std::string with_plain_hyphens(std::string_view text);

// ---- Account and registration numbers ----

struct IbanLength {
  std::string_view country;
  std::size_t length = 0;
};
// The IBAN length of each country that has one (83 rows).
extern const std::span<const IbanLength> IBAN_LENGTHS;

// A Swiss IBAN: 21 characters beginning with CH, check digits and IID digits, mod-97 remainder 1.
bool is_ch_iban(std::string_view text);
// An IBAN of any country of IBAN_LENGTHS (Switzerland included), of that country's length.
bool is_foreign_iban(std::string_view text);
// The ISO 13616 MOD 97-10 remainder (0 to 96); none when a character is neither an ASCII letter nor
// an ASCII digit.
std::optional<int> iban_mod97(std::string_view text);
// A 13-digit AVS number (756 ...) whose EAN-13 check digit is right; dots and white space between
// the digits are allowed.
bool is_avs13(std::string_view text);
// The old 11-digit AVS form ddd?dd?ddd?ddd, the separator being the first non-digit, which must be
// one of `separators` and is the same throughout.
bool is_old_avs(std::string_view text, std::string_view separators);
// A land-register identifier: CH (upper case) and 12 digits, the last two the mod-97 check number;
// white space between the groups is allowed.
bool is_egrid(std::string_view text);

std::string digits_only(std::string_view text);
std::string remove_dots(std::string_view text);
std::string ascii_upper(std::string_view text);
// The text without its white-space characters.
std::string remove_white_space(std::string_view text);

// ---- Payment cards ----

// The character counts of the pieces between white space and '-', empty pieces skipped.
std::vector<std::size_t> card_group_lengths(std::string_view text);
// The card's digits when the text is a payment-card number: printed grouping, digits only, the
// prefix and length of a known card range, and a right Luhn sum.
std::optional<std::string> card_number(std::string_view text);

// ---- Swiss vehicle plates ----

// The pieces between white space and '-', empty pieces skipped.
std::vector<std::string_view> plate_parts(std::string_view text);
// Canton code and 1 to 7 digits (ZH 123456, BE-1234), or the number typed in groups of three from
// the right (ZH 518 204); a plate number never begins with 0.
bool parse_plate(std::string_view text);
// A trade plate (ZH 12345 U), a diplomatic plate (GE 12.345 CD) or a military plate (M 123456).
bool is_special_plate(std::string_view text);
bool is_digit_run(std::string_view text);

// ---- Swiss phone numbers ----

// The number in the form "+41" and nine digits when the text is a Swiss phone number, also when
// written with full stops (044.123.45.67) or a slash after the area code (044/123.45.67).
std::optional<std::string> phone_from_token(std::string_view text);
// The core test, on a text whose digit groups are separated by white space, '-' or '/'.
std::optional<std::string> validate_phone(std::string_view text);
// The pieces between white space and '.', empty pieces included.
std::vector<std::string_view> phone_pieces(std::string_view text);
bool all_digit_pieces(std::span<const std::string_view> pieces);

}  // namespace quarvelo
