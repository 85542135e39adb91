// Post-office boxes with their number (Postfach 123, case postale 45, casella postale 7, CP 12,
// C.P. 12), taken when the box stands inside or beside an address block.

#include <string>

#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

// A box number has at most this many digits.
constexpr std::size_t MAX_BOX_DIGITS = 6;

struct BoxKeyword {
  // The number of tokens of the keyword; 0 when the token opens no keyword.
  std::size_t tokens = 0;
  // CP and C.P.: alone, without a number, they are no box.
  bool abbreviation = false;
};

bool capitals_and_dots(std::string_view text) {
  return !text.empty() && all_chars(text, [](char32_t c) { return c == U'.' || is_upper(c); });
}

BoxKeyword box_keyword_at(std::span<const LineToken> tokens, std::size_t i) {
  const std::string lowered = trim_brackets(tokens[i].text);
  const std::string_view trimmed = trim_edge_punctuation(tokens[i].text);
  if ((lowered == "cp" || lowered == "c.p.") && capitals_and_dots(trimmed)) return {1, true};
  if (lowered == "postfach") return {1, false};
  if ((lowered == "case" || lowered == "casella") && i + 1 < tokens.size() &&
      trim_brackets(tokens[i + 1].text) == "postale") {
    return {2, false};
  }
  return {};
}

bool is_box_number(std::string_view raw) {
  const std::string_view t = trim_edge_punctuation(raw);
  return !t.empty() && t.size() <= MAX_BOX_DIGITS && all_chars(t, is_ascii_digit);
}

// A postcode with its locality on a neighbouring line or cell.
bool neighbour_has_anchor(std::span<const PageLine> lines, std::optional<std::size_t> neighbour) {
  if (!neighbour || *neighbour >= lines.size()) return false;
  const PageLine& line = lines[*neighbour];
  return !npa_locality_at(line, line_tokens(line.words)).empty();
}

bool inside_address_block(std::span<const PageLine> lines, std::size_t index, std::span<const NpaAnchor> anchors) {
  if (!anchors.empty()) return true;
  return neighbour_has_anchor(lines, next_line_below(lines, index, true)) ||
         neighbour_has_anchor(lines, next_line_below(lines, index, false)) ||
         neighbour_has_anchor(lines, cell_to_the_right(lines, index)) ||
         neighbour_has_anchor(lines, cell_to_the_left(lines, index));
}

}  // namespace

std::vector<AddressRun> find_post_office_boxes(std::span<const PageLine> lines, std::size_t index,
                                               std::span<const LineToken> tokens, std::span<const NpaAnchor> anchors) {
  std::vector<AddressRun> boxes;
  const std::size_t n = tokens.size();
  for (std::size_t i = 0; i < n; ++i) {
    const BoxKeyword keyword = box_keyword_at(tokens, i);
    if (keyword.tokens == 0) continue;
    const std::size_t k = i + keyword.tokens;
    if (k < n) {
      // A four-digit postcode right after the keyword is the postcode, not the box number.
      if (is_box_number(tokens[k].text) && !is_anchor_token(anchors, k)) boxes.push_back({i, k + 1});
    } else if (!keyword.abbreviation && !tokens[k - 1].text.ends_with(':')) {
      boxes.push_back({i, k});
    }
  }
  if (boxes.empty() || !inside_address_block(lines, index, anchors)) return {};
  return boxes;
}

}  // namespace quarvelo
