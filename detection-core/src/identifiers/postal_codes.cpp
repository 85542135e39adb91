#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "identifiers/pass_one.hpp"
#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_localities.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/year_context.hpp"

namespace quarvelo {
namespace {

// Words before a postcode that put it in an address (à 1000 Lausanne, in 8001 Zürich).
constexpr std::array<std::string_view, 5> POSTCODE_PREPOSITIONS{"a", "\u00E0", "in", "en", "au"};
// A locality name takes at most this many parts after its postcode.
constexpr std::size_t LOCALITY_PARTS = 3;
// The words of a post-office box, before its number (Postfach 1523, case postale 45, CP 12).
constexpr std::array<std::string_view, 5> BOX_WORDS{"postfach", "pf", "cp", "c.p.", "bp"};
constexpr std::array<std::string_view, 3> BOX_NOUNS{"case", "casella", "boîte"};

struct WordInLine {
  std::size_t line = 0;
  std::size_t word = 0;
};

std::optional<WordInLine> find_word(std::span<const PageLine> lines, const PageWord& word) {
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (std::size_t w = 0; w < lines[l].words.size(); ++w) {
      if (lines[l].words[w] == &word) return WordInLine{l, w};
    }
  }
  return std::nullopt;
}

std::string joined(std::span<const std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) {
    if (!text.empty()) text += ' ';
    text += p;
  }
  return text;
}

// The postcode as written in the candidate: an upper-case CH- dropped, an optional '+', digits.
std::optional<std::uint16_t> candidate_number(std::string_view candidate) {
  if (candidate.size() > 2 && candidate.starts_with("CH-")) candidate.remove_prefix(3);
  if (candidate.starts_with('+')) candidate.remove_prefix(1);
  const std::optional<std::uint32_t> value = parse_ascii_digits(candidate, 0xFFFF);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// The address rules read the postcode at token t with a locality of their own (a variant anchor).
bool address_anchor_at(const PageLine& line, std::span<const LineToken> tokens, std::size_t t) {
  const std::vector<NpaAnchor> anchors = npa_locality_at(line, tokens);
  return std::ranges::any_of(anchors, [t](const NpaAnchor& a) { return a.npa_token == t && a.variant; });
}

// The parts after part t name a locality: the code's own from the register, or any locality.
bool locality_after(std::span<const std::string_view> parts, std::size_t t, std::string_view candidate) {
  const std::span<const std::string_view> after = parts.subspan(t + 1);
  for (std::size_t k = 1; k <= LOCALITY_PARTS && k <= after.size(); ++k) {
    if (is_locality(joined(after.first(k)))) return true;
  }
  const std::optional<std::uint16_t> number = candidate_number(candidate);
  return number && match_npa_locality(*number, after.first(std::min(after.size(), LOCALITY_PARTS))).matched;
}

bool accepted_before_year_test(std::span<const PageLine> lines, std::size_t l, std::span<const std::string_view> parts,
                               std::size_t t, std::string_view candidate) {
  if (locality_after(parts, t, candidate)) return true;
  const std::optional<std::uint16_t> number = candidate_number(candidate);
  if (!number) return false;

  const PageLine& line = lines[l];
  const std::vector<LineToken> tokens = line_tokens(line.words);
  if (t > 0 && t - 1 < tokens.size()) {
    const std::string_view previous = tokens[t - 1].text;
    if ((is_bare_house_number(previous) || in_list(POSTCODE_PREPOSITIONS, trim_brackets(previous))) &&
        address_anchor_at(line, tokens, t)) {
      return true;
    }
  } else if (street_line_at(lines, l).found && address_anchor_at(line, tokens, t)) {
    return true;
  }
  if (t + 1 == parts.size()) {
    const bool after_house_number = t > 0 && is_house_number(parts[t - 1]);
    const bool ends_with_separator = parts[t].ends_with(',') || parts[t].ends_with(';');
    return locality_for_npa(lines, l, *number, after_house_number, ends_with_separator).kind != LocalityHitKind::None;
  }
  return false;
}

}  // namespace

bool follows_post_office_box(std::span<const std::string_view> parts, std::size_t first) {
  if (first == 0 || first > parts.size()) return false;
  const std::string word = trim_brackets(parts[first - 1]);
  if (in_list(BOX_WORDS, word)) return true;
  return word == "postale" && first >= 2 && in_list(BOX_NOUNS, trim_brackets(parts[first - 2]));
}

bool postcode_accepted(std::span<const PageLine> lines, const PageWord& word, std::size_t i, std::size_t n,
                       std::string_view candidate) {
  const std::optional<WordInLine> at = find_word(lines, word);
  if (!at || n == 0) return false;
  const PageLine& line = lines[at->line];
  if (at->word >= line.token_counts.size()) return false;
  std::size_t first = i;
  for (std::size_t w = 0; w < at->word; ++w) first += line.token_counts[w];
  const std::size_t t = first + n - 1;
  const std::vector<std::string_view> parts = whitespace_spans(line.text);
  if (t >= parts.size()) return false;
  // Postfach 1523: the box's number, a postcode only when a locality follows it on its line.
  if (follows_post_office_box(parts, first) && !locality_after(parts, t, candidate)) return false;
  if (!accepted_before_year_test(lines, at->line, parts, t, candidate)) return false;
  // A number between year words (von 1998 bis 2004) is a year, not a postcode.
  const std::optional<std::string_view> before = first > 0 ? std::optional(parts[first - 1]) : std::nullopt;
  const std::vector<std::string_view> word_parts = whitespace_spans(word.text);
  const std::string_view as_written = i < word_parts.size() ? word_parts[i] : parts[first];
  const std::span<const std::string_view> after = std::span(parts).subspan(t + 1);
  return !is_year_context(before, as_written, after.first(std::min<std::size_t>(after.size(), 4)));
}

}  // namespace quarvelo
