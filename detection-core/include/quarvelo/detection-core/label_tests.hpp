#pragma once

// Tests that several detectors share: a label that asks for a person's name (Cognome:, Nom de
// famille :), a word that may start a name, function words, and the Swiss company number (UID).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarvelo {

// The tokens end with a label that asks for a person's name (a lone ':' stands for the colon of the
// token before it).
bool is_name_label(std::span<const std::string_view> tokens);
// The token at index end - 1 - a, trimmed and folded; none when a >= end.
std::optional<std::string> folded_token_before(std::span<const std::string_view> tokens, std::size_t end,
                                               std::size_t a);
// The word may start a person's name: no colon at its end, a capitalised name word, no common noun,
// no stop word.
bool can_start_name(std::string_view word);
// One of the stop words or short particles; the caller lower-cases first.
bool is_stop_word(std::string_view lower_word);
// The white-space tokens joined without separator, a trailing register or VAT word (HR, TVA, IVA,
// MWST, HR/TVA, HR/IVA, HR/MWST, exact case) left out when there are at least two tokens.
std::string strip_vat_suffix(std::string_view text);
// A Swiss company identification number: CHE, an optional '-', nine digits with any dots among
// them, the last one the modulus-11 check digit; a trailing register or VAT word is allowed.
bool check_uid(std::string_view text);

}  // namespace quarvelo
