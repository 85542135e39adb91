#pragma once

// The register of Swiss postcodes (NPA) and localities compiled into the detection engine, from the
// official directory of Swiss localities (Source: Federal Office of Topography swisstopo), and the
// lookups on it. Constant data: read from any thread, nothing to build.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// A locality name as the register stores it: 1 to 5 words in locality_key form (st, gallen).
using LocalityWords = std::span<const std::string_view>;

struct NpaRegisterEntry {
  std::uint64_t code = 0;
  // The localities served by the postcode, in register order.
  std::span<const LocalityWords> localities;
};

// The assigned postcodes, strictly ascending (1000 .. 9658; 1001, 1200, 8000 are not assigned).
extern const std::span<const std::uint16_t> NPA_CODES;
// One entry per postcode, in the order of NPA_CODES.
extern const std::span<const NpaRegisterEntry> NPA_REGISTER;
// The whole official names in key form, separators dropped, sorted by bytes, distinct; a name
// that several cantons carry only with the canton code appended (buchsag, buchszh).
extern const std::span<const std::string_view> LOCALITY_NAMES;
// The bare keys of names that LOCALITY_NAMES holds only with a qualifier (buchs, wil), sorted.
extern const std::span<const std::string_view> AMBIGUOUS_LOCALITY_NAMES;
// The large towns as the other national languages and English write them (genf, ginevra, geneva).
extern const std::span<const std::string_view> CITY_EXONYMS;
// AG, AI, ..., ZH, in their fixed order.
extern const std::span<const std::string_view> CANTON_CODES;

// The outcome of matching words against a locality: whether they match and how many of them (or
// of the locality's words, as each function says) were used.
struct WordMatch {
  bool matched = false;
  std::size_t count = 0;
  friend bool operator==(const WordMatch&, const WordMatch&) = default;
};

bool npa_in_register(std::uint16_t code);
// The register entry of a postcode, or null.
const NpaRegisterEntry* npa_register_entry(std::uint16_t code);

// Whether the words after a postcode (at most three are looked at) name one of its localities,
// starting with a capital; count is the number of words the longest matching name takes, with a
// trailing canton code.
WordMatch match_npa_locality(std::uint16_t code, std::span<const std::string_view> words);
// Whether up to three trimmed words begin like the locality; count is the number of words taken.
WordMatch match_locality_entry(std::span<const std::string_view> words, LocalityWords locality);

// The number written in a token: edge punctuation trimmed, an upper-case "CH-" dropped, an optional
// '+', then ASCII digits whose value fits 0..65535 ("0042" is 42). Whether it is a postcode is
// asked separately.
std::optional<std::uint16_t> parse_npa(std::string_view text);
// The trimmed text is exactly a canton abbreviation (ZH; not Zh or zh).
bool is_canton_code(std::string_view text);
// The n tokens after the postcode token, joined by blanks, name a locality.
bool npa_followed_by_locality(std::span<const LineToken> tokens, std::size_t npa_index, std::size_t n);
// The first n tokens of a cell, joined by blanks, name a locality.
bool names_locality(std::span<const LineToken> tokens, std::size_t n);
// `text` is a canton abbreviation that is not cut off from the token before it by a wide gap.
bool close_canton_code(const PageLine& line, std::span<const LineToken> tokens, std::size_t index,
                       std::string_view text);

// The key of the text is in LOCALITY_NAMES or is one of CITY_EXONYMS.
bool in_locality_list(std::string_view text);
// in_locality_list, or the key is one of AMBIGUOUS_LOCALITY_NAMES. The text may hold several words.
bool is_locality(std::string_view text);

}  // namespace quarvelo
