// The rules anchored on a postcode of the line: its locality, the street before it, the address
// complements around it and, for a postcode that opens its line, the street of its table row or
// column.

#include <cmath>
#include <limits>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

using namespace address_reasons;

// Left cells whose left edges lie this close belong to one table column.
constexpr double COLUMN_TOLERANCE = 4.0;
// A column of street cells needs this many postcode rows, 60 % of them with a street and number.
constexpr std::size_t MIN_COLUMN_ROWS = 4;
constexpr std::size_t MAX_COLUMN_CELL_TOKENS = 6;
// A house number on the label line above a year-like postcode starts with at most this many digits.
constexpr std::size_t MAX_HOUSE_NUMBER_DIGITS = 3;
// Complements "c/o Name" stand at most this many tokens before the street.
constexpr std::size_t MAX_CARE_OF_DISTANCE = 4;

bool is_year_like(std::uint32_t n) { return n >= 1900 && n <= 2100; }

double smallest_x0(const PageLine& line) {
  double x = std::numeric_limits<double>::quiet_NaN();
  for (const PageWord* w : line.words) x = std::fmin(x, w->rect.x0);
  return x;
}

// The line above names an address label, or holds a street with a short house number.
bool line_above_opens_address(std::span<const LineToken> above) {
  for (std::size_t i = 0; i < above.size(); ++i) {
    if (in_list(lists::address_block_labels, trim_brackets(above[i].text))) return true;
    if (i == 0) continue;
    const std::string_view t = above[i].text;
    if (is_bare_house_number(t) && leading_digits(trim_edge_punctuation(t)) <= MAX_HOUSE_NUMBER_DIGITS &&
        is_name_word(above[i - 1].text)) {
      return true;
    }
  }
  return false;
}

// A line that opens with a year-like registered postcode (1950 Sion, 2000 Neuchâtel) whose
// locality the register does not confirm: a postcode all the same when a street stands in the cell
// to its left or the line above is an address label or a street line.
void add_year_like_anchor(const AddressPass& pass, AddressLine& line) {
  const std::span<const LineToken> tokens = line.tokens;
  if (tokens.empty()) return;
  const std::optional<std::uint16_t> value = parse_npa(tokens[0].text);
  if (!value || !is_year_like(*value) || !npa_in_register(*value)) return;
  if (ends_with_separator(tokens[0].text) || is_anchor_token(line.anchors, 0)) return;
  bool address_context = street_line_at(pass.lines, line.index).found;
  if (!address_context) {
    if (const std::optional<std::size_t> above = next_line_below(pass.lines, line.index, false)) {
      address_context = line_above_opens_address(line_tokens(pass.lines[*above].words));
    }
  }
  if (!address_context) return;
  if (const std::optional<std::size_t> end = locality_variant_after_npa(line.line, tokens, 1)) {
    line.anchors.push_back({0, *end - 1, true});
  }
}

bool is_separator_token(std::string_view t) { return t == "-" || t == "/" || t == "\u2013" || t == "\u2014"; }

// Slot A: a floor or flat after the locality (8001 Zürich, 3. Stock; 1000 Lausanne - app B).
std::optional<AddressRun> complement_after_locality(const AddressLine& line, std::size_t npa, std::size_t end) {
  const auto words = line.line.words;
  const auto tokens = std::span<const LineToken>(line.tokens);
  if (end > npa + 2 && end - 1 < tokens.size() && is_floor_ordinal(tokens[end - 1].text)) {
    const FloorPhrase phrase = floor_phrase_at(words, tokens, end - 1);
    if (phrase.found) return AddressRun{end - 1, phrase.end};
  }
  if (end >= tokens.size()) return std::nullopt;
  std::size_t g = end;
  if (is_separator_token(tokens[end].text) && !wide_gap_between(words, tokens, end - 1, end)) g = end + 1;
  if (g >= tokens.size() || wide_gap_between(words, tokens, g - 1, g)) return std::nullopt;
  const FloorPhrase phrase = floor_phrase_at(words, tokens, g);
  if (phrase.found) return AddressRun{g, phrase.end};
  return std::nullopt;
}

// Slot B: a floor or flat between the street and the postcode (Seeweg 3 2. OG 8001 Zürich).
std::optional<AddressRun> complement_before_npa(const AddressLine& line, std::size_t npa) {
  if (npa < 3) return std::nullopt;
  const FloorPhrase phrase = floor_phrase_at(line.line.words, line.tokens, npa - 2);
  if (!phrase.found || phrase.end != npa || wide_gap_between(line.line.words, line.tokens, npa - 1, npa)) {
    return std::nullopt;
  }
  return AddressRun{npa - 2, npa};
}

// Slot C: "c/o" and a name before the street (c/o Hans Keller Seeweg 3 8001 Zürich).
std::optional<AddressRun> care_of_before_street(const AddressLine& line, std::size_t street) {
  const auto words = line.line.words;
  const auto tokens = std::span<const LineToken>(line.tokens);
  for (std::size_t distance = 2; distance <= MAX_CARE_OF_DISTANCE && distance <= street; ++distance) {
    const std::size_t k = street - distance;
    if (trim_brackets(tokens[k].text) != "c/o") continue;
    bool names = true;
    for (std::size_t i = k + 1; i < street && names; ++i) names = is_name_word(tokens[i].text);
    for (std::size_t i = k; i < street && names; ++i) names = !wide_gap_between(words, tokens, i, i + 1);
    if (names) return AddressRun{k, street};
  }
  return std::nullopt;
}

// The column rule: a left cell without a house number belongs to a column of street cells when at
// least 4 postcode rows share that column and 60 % of them hold a street with a number.
bool street_of_column(AddressPass& pass, const AddressLine& line) {
  const std::optional<std::size_t> cell = cell_to_the_left(pass.lines, line.index);
  if (!cell) return false;
  const PageLine& left = pass.lines[*cell];
  const std::vector<LineToken> tokens = line_tokens(left.words);
  if (tokens.empty() || tokens.size() > MAX_COLUMN_CELL_TOKENS) return false;
  for (const LineToken& t : tokens) {
    if (t.text.find('@') != std::string_view::npos) return false;
    const std::string_view trimmed = trim_edge_punctuation(t.text);
    if (std::ranges::count_if(trimmed, [](char c) { return c >= '0' && c <= '9'; }) > 4) return false;
  }
  if (uncovered_word_parts(tokens, left.words, 0, tokens.size()) != 0 || line_names_person(left.words)) return false;
  const double column = smallest_x0(left);

  std::size_t rows = 0, rows_with_street = 0;
  const PageIndex page = page_of_line(line.line);
  for (std::size_t l = 0; l < pass.lines.size(); ++l) {
    if (page_of_line(pass.lines[l]) != page) continue;
    const std::vector<LineToken> row = line_tokens(pass.lines[l].words);
    if (row.size() < 2 || !parse_postcode(trim_edge_punctuation(row[0].text))) continue;
    const std::optional<std::size_t> row_cell = cell_to_the_left(pass.lines, l);
    if (!row_cell || !(std::abs(smallest_x0(pass.lines[*row_cell]) - column) <= COLUMN_TOLERANCE)) continue;
    ++rows;
    if (street_line_at(pass.lines, l).found) ++rows_with_street;
  }
  if (rows < MIN_COLUMN_ROWS || rows_with_street * 10 < rows * 6) return false;
  pass.emit(left, tokens, VIA_COLONNA, 0, tokens.size(), true, false);
  return true;
}

// The street in the table cell to the left of a line that opens with its postcode, else in the same
// column as the streets of the other postcode rows. Tried once per line; only a street found counts
// as the line's street, so a letter head without a table still gets its street line above.
void street_of_row_or_column(AddressPass& pass, AddressLine& line) {
  line.row_street_tried = true;
  const StreetCell row = street_line_at(pass.lines, line.index);
  if (row.found && row.line < pass.lines.size()) {
    const std::size_t count = line_tokens(pass.lines[row.line].words).size();
    pass.emit_on_line(row.line, VIA_RIGA_LOGICA, row.first_token, count, true, false);
    line.street_found = true;
    return;
  }
  line.street_found = street_of_column(pass, line);
}

// Left edges this close belong to one column, as for the line above a postcode line.
constexpr double ALIGNED_LEFT_EDGES = 6.0;

// A locality whose name a narrow column wraps after its first words (1865 Les / Diablerets): the
// number of tokens of the line below that complete a register locality begun at [start, end).
std::size_t wrapped_locality(const AddressPass& pass, const AddressLine& line, std::size_t start, std::size_t end) {
  constexpr std::size_t MAX_LOCALITY_WORDS = 4;
  if (end != line.tokens.size() || end <= start || end - start >= MAX_LOCALITY_WORDS) return 0;
  if (ends_with_separator(line.tokens[end - 1].text)) return 0;
  const std::optional<std::size_t> below = next_line_below(pass.lines, line.index, true);
  if (!below) return 0;
  const PageLine& next = pass.lines[*below];
  if (std::abs(line_left(next, 0.0) - line_left(line.line, 0.0)) > ALIGNED_LEFT_EDGES) return 0;
  const std::vector<LineToken> next_tokens = line_tokens(next.words);
  std::vector<std::string_view> texts;
  for (std::size_t t = start; t < end; ++t) texts.push_back(line.tokens[t].text);
  for (std::size_t t = 0; t < next_tokens.size() && texts.size() < MAX_LOCALITY_WORDS; ++t)
    texts.push_back(next_tokens[t].text);
  const std::size_t recognised = lookup_locality(std::span<const std::string_view>(texts));
  return recognised > end - start ? recognised - (end - start) : 0;
}

}  // namespace

void collect_line_anchors(AddressPass& pass, AddressLine& line) {
  line.anchors = npa_locality_at(line.line, line.tokens);
  add_year_like_anchor(pass, line);
}

void apply_anchor_rules(AddressPass& pass, AddressLine& line) {
  const auto words = line.line.words;
  const std::span<const LineToken> tokens = line.tokens;
  for (const NpaAnchor& anchor : line.anchors) {
    const std::size_t p = anchor.npa_token;
    const std::size_t k = p + anchor.locality_tokens + 1;
    std::size_t continuation = 0;
    if (!anchor.variant) {
      remember_locality_keys(pass.anchored_localities, words, tokens, p + 1, k);
      continuation = locality_continuation(words, tokens, k);
    }
    const std::size_t end = k + continuation + locality_suffix(words, tokens, k + continuation);
    if (anchor.variant) {
      pass.emit(line.line, tokens, LOCALITA_VARIANTE_NPA, p + 1, end, false, false);
    } else {
      pass.emit(line.line, tokens, LOCALITA_DOPO_NPA, p + 1, end, true, false);
    }
    if (const std::size_t wrapped = wrapped_locality(pass, line, p + 1, end); wrapped > 0) {
      // The register knows the whole name: its end on the line below is as sure as a locality.
      pass.emit_on_line(*next_line_below(pass.lines, line.index, true), LOCALITA_DOPO_NPA, 0, wrapped, true, false);
    }

    const std::optional<std::size_t> street = street_before_npa(words, tokens, p);
    if (street) {
      pass.emit(line.line, tokens, VIA_RIGA_NPA, *street, p, true, false);
      line.street_found = true;
    }

    const std::optional<AddressRun> complements[] = {
        complement_after_locality(line, p, end),
        complement_before_npa(line, p),
        street ? care_of_before_street(line, *street) : std::nullopt,
    };
    for (const std::optional<AddressRun>& c : complements) {
      if (c) pass.emit(line.line, tokens, COMPLEMENTO_INDIRIZZO, c->start, c->end, false, false);
    }

    if (p == 0 && !line.street_found && !line.row_street_tried) street_of_row_or_column(pass, line);
  }
}

}  // namespace quarvelo
