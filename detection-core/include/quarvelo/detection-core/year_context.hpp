#pragma once

// Whether a four-digit number stands as a year rather than as a postcode. Every year from 1900 on
// looks like a Swiss postcode, and many years (1950, 2000, 2019) are registered ones: the address
// rules and the identifier pass ask this before they take such a number for a postcode.

#include <optional>
#include <span>
#include <string_view>

namespace quarvelo {

// True when the number token (as written) is a year: after a month name (März 2019), after a
// period word (seit 1985, dal 2019), before running text (2019 wurde), or closing a clause
// (1950.). `previous` is the token before it, when there is one; of `following` (the tokens after
// it, as written) at most four are read.
bool is_year_context(std::optional<std::string_view> previous, std::string_view number,
                     std::span<const std::string_view> following);

// The text without ( ) [ ] . , ; : and the straight quotation marks at either end; typographic
// quotes stay.
std::string_view trim_quotes_and_punctuation(std::string_view text);
// The first n tokens, each trimmed and lower-cased, joined by blanks, name a locality; a single
// token moreover is no stop word.
bool words_name_locality(std::span<const std::string_view> tokens, std::size_t n);

}  // namespace quarvelo
