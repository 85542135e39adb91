// Two layouts that put an address on several lines or cells: a postcode that closes its line (its
// locality in the next cell or on the next line, its street in the cell to the left), and the
// street line above a postcode line in a letter head.

#include <cmath>
#include <limits>
#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

using namespace address_reasons;

// The box spanned by a line's words; NaN coordinates are passed over.
PageRect line_box(const PageLine& line) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  PageRect box{NaN, NaN, NaN, NaN};
  for (const PageWord* w : line.words) box = rect_union(box, w->rect);
  return box;
}

bool overlaps_strictly(const PageRect& a, const PageRect& b) {
  return a.x1 > b.x0 && a.x0 < b.x1 && a.y1 > b.y0 && a.y0 < b.y1;
}

// The line above the street line names a person, or lies on an address or a name already found:
// the street line is then part of an address block.
bool names_addressee(const AddressPass& pass, const PageLine& line) {
  if (line_names_person(line.words)) return true;
  if (line.words.empty()) return false;
  const PageRect box = line_box(line);
  const PageIndex page = line.words.front()->page;
  for (const Detection& d : pass.detections) {
    const bool kind =
        d.kind == EntityKind(EntityKindValue::Indirizzo) || d.kind == EntityKind(EntityKindValue::NomePersona);
    if (!kind || d.page != page) continue;
    for (const PageRect& r : d.rects)
      if (overlaps_strictly(box, r)) return true;
  }
  return false;
}

// A line that may name a place: 1 to 4 capitalised or particle words, no digit.
bool looks_like_place(std::span<const LineToken> tokens) {
  if (tokens.empty() || tokens.size() > 4) return false;
  const std::string_view first = trim_edge_punctuation(tokens[0].text);
  if (first.empty() || !is_upper(first_char(first))) return false;
  return std::ranges::all_of(tokens, [](const LineToken& t) {
    return t.text.find_first_of("@:") == std::string_view::npos &&
           !any_char(t.text, [](char32_t c) { return is_ascii_digit(c) || is_numeric(c); }) &&
           (can_begin_street_name(t.text) || is_locality_particle(t.text));
  });
}

// A street or hamlet line without a house number: a place line opened by a street particle or
// holding a street word.
bool looks_like_street_without_number(std::span<const LineToken> tokens) {
  if (!looks_like_place(tokens)) return false;
  const bool street_word = std::ranges::any_of(
      tokens, [](const LineToken& t) { return is_street_word(t.text) || has_street_suffix(t.text); });
  return street_word || in_list(lists::street_above_openers, trim_brackets(tokens[0].text));
}

// c/o Familie Meier, z.Hd. Anna Muster: a line that names who receives the mail for the addressee.
bool is_care_of_line(std::span<const LineToken> tokens) {
  return tokens.size() >= 2 && in_list(lists::addressee_markers, to_lower_full(without_leading_marks(tokens[0].text)));
}

// The care-of line above a street line (c/o Familie Meier) is part of the same address.
void emit_care_of_above(AddressPass& pass, std::size_t street_line) {
  const std::optional<std::size_t> up = aligned_line_above(pass.lines, street_line, *pass.line_pitch);
  if (!up) return;
  const PageLine& line = pass.lines[*up];
  const std::vector<LineToken> tokens = line_tokens(line.words);
  if (is_care_of_line(tokens)) pass.emit(line, tokens, COMPLEMENTO_INDIRIZZO, 0, tokens.size(), false, false);
}

std::string joined_first_tokens(std::span<const LineToken> tokens, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n && i < tokens.size(); ++i) {
    if (i > 0) text.push_back(' ');
    text += tokens[i].text;
  }
  return text;
}

}  // namespace

void apply_closing_postcode(AddressPass& pass, AddressLine& line) {
  const std::span<const LineToken> tokens = line.tokens;
  if (tokens.empty()) return;
  const std::size_t q = tokens.size() - 1;
  if (is_anchor_token(line.anchors, q) || !parse_postcode(trim_edge_punctuation(tokens[q].text))) return;
  const bool allow_variant_below = q >= 1 && is_bare_house_number(tokens[q - 1].text);
  const std::optional<std::uint16_t> value = parse_npa(tokens[q].text);
  if (!value) return;
  const bool npa_ends_with_separator = ends_with_separator(tokens[q].text);

  const LocalityHit hit =
      locality_for_npa(pass.lines, line.index, *value, allow_variant_below, npa_ends_with_separator);
  if (hit.kind == LocalityHitKind::None || hit.line >= pass.lines.size()) return;
  const PageLine& cell = pass.lines[hit.line];
  const std::vector<LineToken> cell_tokens = line_tokens(cell.words);
  if (hit.kind == LocalityHitKind::Register) {
    remember_locality_keys(pass.anchored_localities, cell.words, cell_tokens, 0, hit.tokens);
    const std::size_t more = locality_continuation(cell.words, cell_tokens, hit.tokens);
    pass.emit(cell, cell_tokens, LOCALITA_CELLA_NPA, 0, hit.tokens + more, true, false);
  } else {
    pass.emit(cell, cell_tokens, LOCALITA_A_CAPO_NPA, 0, hit.tokens, false, false);
  }
  line.closing_postcode_resolved = true;

  if (q != 0 || line.street_found) return;
  const StreetCell street = street_line_at(pass.lines, line.index);
  if (!street.found || street.line >= pass.lines.size()) return;
  const std::size_t count = line_tokens(pass.lines[street.line].words).size();
  pass.emit_on_line(street.line, VIA_RIGA_LOGICA, street.first_token, count, true, false);
  line.skip_line_above = true;
}

void apply_line_above_postcode(AddressPass& pass, AddressLine& line) {
  if (!pass.line_pitch) return;
  const std::optional<std::size_t> above = aligned_line_above(pass.lines, line.index, *pass.line_pitch);
  if (!above) return;
  const PageLine& a = pass.lines[*above];
  const std::vector<LineToken> tokens = line_tokens(a.words);
  if (!npa_locality_at(a, tokens).empty()) return;
  // A sentence that ends above a line opening with a postcode is no street line.
  if (tokens.size() > MAX_ADDRESS_LINE_TOKENS) return;

  if (!has_name_then_house_number(tokens)) {
    const std::optional<std::size_t> above_above = next_line_below(pass.lines, *above, false);
    if (!above_above) return;
    // In doubt unless a name (or an address already found) stands above it; under a name, a place
    // line without a street word is a hamlet (Hinterdorf above 8523 Hagenbuch).
    const PageLine& top = pass.lines[*above_above];
    const bool addressee = names_addressee(pass, top) || is_care_of_line(line_tokens(top.words));
    const bool hamlet = addressee && looks_like_place(tokens) && !line_names_person(a.words);
    if (looks_like_street_without_number(tokens) || hamlet) {
      pass.emit(a, tokens, VIA_SOPRA_NPA_SENZA_CIVICO, 0, tokens.size(), false, !addressee);
      emit_care_of_above(pass, *above);
    }
    return;
  }
  // A salutation or care-of part before a comma is left out of the street (Herrn Muster, Seeweg 3).
  std::size_t start = 0;
  if (const std::optional<std::size_t> h = street_part_start(tokens);
      h && *h > 0 && is_salutation_line(joined_first_tokens(tokens, *h))) {
    start = *h;
  }
  pass.emit(a, tokens, VIA_SOPRA_NPA, start, tokens.size(), true, false);
  emit_care_of_above(pass, *above);
  if (start == 0) return;
  const std::vector<std::string> localities = locality_words_after_postcode(line.line.text);
  const std::vector<std::string_view> keys(localities.begin(), localities.end());
  for (std::size_t p : positions_of_listed_words(a.text, start, keys)) {
    pass.emit(a, tokens, LOCALITA_RIPETUTA, p, p + 1, false, false);
  }
}

}  // namespace quarvelo
