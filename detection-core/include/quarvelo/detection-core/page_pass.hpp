#pragma once

// The rule-based detection over the text of one page: words repaired, lines built, the line pitch
// measured, complete postal address blocks found, then the address, name, birth-date, reference
// and company detectors in their fixed order over one growing list, and last the boxes of name and
// address findings widened over text pieces that continue their last word. Pure functions: no
// state between calls, no lock, callable from any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/motivi.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// The findings of one page's words: those of the address blocks first, then those of the detectors
// in their order; a later detector sees what the earlier ones found.
std::vector<Detection> detect_page_text(const std::vector<PageWord>& words);

// ---- Address blocks above a postcode line ----

inline constexpr std::string_view BLOCK_NAME_CODE = "ch_nome_blocco_indirizzo";
inline constexpr std::string_view BLOCK_NAME_REASON_REGISTER = motivi::NOME_BLOCCO_REGISTRO;
inline constexpr std::string_view BLOCK_NAME_REASON_RANGE = motivi::NOME_BLOCCO_NOMINALE;
inline constexpr std::string_view REPEATED_LOCALITY_CODE = "ch_localita_ripetuta";
inline constexpr std::string_view REPEATED_LOCALITY_REASON = motivi::LOC_RIPETUTA;
inline constexpr std::string_view ADDRESS_BLOCK_CODE = "ch_blocco_indirizzo";
inline constexpr std::string_view ADDRESS_BLOCK_REASON = motivi::BLOCCO_INDIRIZZO;

// Finds the blocks of lines sharing a left edge that end with a postcode line: the top line as a
// person name (or, for an authority, the locality words it repeats) and the block as one address.
void find_address_blocks(std::span<const PageLine> lines, double line_pitch, std::vector<Detection>& detections);

// The boxes of the line's words from token k on: a word cut by k gives its token boxes from there.
// With no box, the union of all word boxes of the line.
std::vector<PageRect> line_boxes_from_token(const PageLine& line, std::size_t k);
// The white-space tokens of the text from the (n+1)-th on, joined by single spaces.
std::string text_after_tokens(std::string_view text, std::size_t n);
// The line holds a street with its number after a part that names no person (Gemeinde Muster,
// Dorfstrasse 1): that part's token count; none otherwise.
std::optional<std::size_t> impersonal_prefix(const PageLine& line);

// ---- Boxes over adjacent fragments ----

// For each person-name and address finding, follows the text pieces that touch its last word on the
// right on the same line (Mus|ter) and widens its last rectangle over up to three of them.
void extend_to_adjacent_fragments(std::span<const PageWord> words, std::vector<Detection>& detections);
// The box of the first white-space part of a word; none when it cannot be told.
std::optional<PageRect> first_part_box(const PageWord& word);

}  // namespace quarvelo
