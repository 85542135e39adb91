#include "quarvelo/detection-core/address_streets.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// The segment before a postcode holds at most this many tokens; the street's name words reach at
// most this many tokens before the postcode.
constexpr std::size_t MAX_SEGMENT_TOKENS = 7;
constexpr std::size_t MAX_STREET_REACH = 6;

bool is_street_token(std::string_view text) { return is_street_word(text) || has_street_suffix(text); }

// A preposition that belongs to the street name before its street word (Am Bahnhofplatz).
bool is_street_preposition(std::string_view text) {
  const std::string key = to_lower_full(trim_edge_punctuation(text));
  return key == "zum" || key == "zur" || key == "auf" || key == "bei" || key == "an" || key == "am" || key == "im" ||
         key == "in";
}

// Scans read the digit 1 of a house number as the letter l or I (Bergstrasse la 6438 Ibach for 1a):
// a short token of such letters and digits, at most one lower-case letter after them, reads as that
// number. Only right after a street word is it taken so: elsewhere "la" is the article.
bool reads_as_house_number(std::string_view text) {
  constexpr std::size_t MAX_NUMBER_CHARS = 4;
  const std::string_view t = trim_edge_punctuation(text);
  if (t.empty() || t.size() > MAX_NUMBER_CHARS) return false;
  std::size_t i = 0;
  bool misread = false;
  for (; i < t.size() && (is_ascii_digit(t[i]) || t[i] == 'l' || t[i] == 'I'); ++i)
    misread = misread || !is_ascii_digit(t[i]);
  const std::size_t rest = t.size() - i;
  return misread && i > 0 && (rest == 0 || (rest == 1 && t[i] >= 'a' && t[i] <= 'z'));
}

bool house_number_before_postcode(std::span<const LineToken> tokens, std::size_t npa) {
  const std::string_view number = tokens[npa - 1].text;
  if (is_bare_house_number(number)) return true;
  return npa >= 2 && reads_as_house_number(number) && is_street_token(tokens[npa - 2].text);
}

// Where the run of tokens that may belong to the street before token `npa` starts: it stops at a
// comma that no house number touches and at a table-column gap, and holds at most 7 tokens.
std::size_t segment_start(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t npa) {
  std::size_t start = npa;
  while (start > 0 && npa - start < MAX_SEGMENT_TOKENS) {
    const std::string_view before = token_text(tokens, start - 1);
    const std::string_view at = token_text(tokens, start);
    const bool comma_cut = ends_with_separator(before) && !is_bare_house_number(before) && !is_bare_house_number(at);
    if (comma_cut || wide_gap_between(words, tokens, start - 1, start)) break;
    --start;
  }
  return start;
}

// NaN until a word gives a number: a line without usable edges compares false with everything.
struct LineBox {
  double left = std::numeric_limits<double>::quiet_NaN();
  double right = std::numeric_limits<double>::quiet_NaN();
  double centre = 0;
  double height = 0;
};

LineBox box_of(const PageLine& line) {
  LineBox box;
  double centres = 0;
  for (const PageWord* w : line.words) {
    box.left = std::fmin(box.left, w->rect.x0);
    box.right = std::fmax(box.right, w->rect.x1);
    box.height = std::fmax(box.height, w->rect.y1 - w->rect.y0);
    centres += (w->rect.y0 + w->rect.y1) / 2;
  }
  box.centre = line.words.empty() ? 0 : centres / static_cast<double>(line.words.size());
  return box;
}

}  // namespace

std::optional<std::size_t> street_before_npa(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::size_t npa) {
  if (npa == 0 || npa > tokens.size()) return std::nullopt;
  // Letterheads set a mark between the street and the postal line (Am Bach 44 · 6052 Hergiswil NW):
  // the street stands before the mark, and its finding runs up to the postcode across it.
  if (npa > 1 && in_list(lists::address_line_separators, tokens[npa - 1].text) &&
      !wide_gap_between(words, tokens, npa - 2, npa - 1) && !wide_gap_between(words, tokens, npa - 1, npa)) {
    return street_before_npa(words, tokens, npa - 1);
  }
  const std::size_t start = segment_start(words, tokens, npa);
  const std::size_t reach = npa > MAX_STREET_REACH ? npa - MAX_STREET_REACH : 0;

  if (house_number_before_postcode(tokens, npa)) {
    // Name words before the house number, not before the segment nor further than the reach.
    std::size_t first = npa - 1;
    while (first > start && first - 1 >= reach && is_name_word(tokens[first - 1].text)) --first;
    if (first == npa - 1) return std::nullopt;
    // A preposition opens the street's name only when written with its capital (Am Bahnhofplatz 3);
    // in lower case it belongs to the sentence (wohnhaft in Via Borgo 74).
    for (std::size_t i = first; i + 1 < npa; ++i) {
      if (!is_street_token(tokens[i].text)) continue;
      const bool opens = i > 0 && is_street_preposition(tokens[i - 1].text) &&
                         starts_with_upper(trim_edge_punctuation(tokens[i - 1].text));
      return opens ? i - 1 : i;
    }
    // Without a street word, a capitalised word of the sentence and its lower-case words before the
    // name stay out of it (die Wohnung an der Am Bach 39).
    if (starts_with_upper(trim_edge_punctuation(tokens[first].text))) {
      for (std::size_t i = npa - 1; i-- > first + 1;) {
        if (starts_with_upper(trim_edge_punctuation(tokens[i].text))) continue;
        return i + 1 < npa - 1 ? std::optional<std::size_t>(i + 1) : std::nullopt;
      }
    }
    return first;
  }

  // Name words directly before the postcode, after a house number inside the segment.
  std::size_t first = npa;
  while (first > start && is_name_word(tokens[first - 1].text)) --first;
  if (first == npa || first == start) return std::nullopt;
  const std::size_t number = first - 1;
  if (is_bare_house_number(tokens[number].text) && street_token_in_range(tokens, first, npa)) return number;
  return std::nullopt;
}

StreetCell street_line_at(std::span<const PageLine> lines, std::size_t index) {
  const std::optional<std::size_t> cell = cell_to_the_left(lines, index);
  if (!cell) return {};
  const PageLine& line = lines[*cell];
  const std::vector<LineToken> tokens = line_tokens(line.words);
  const std::optional<std::size_t> first = street_before_npa(line.words, tokens, tokens.size());
  if (!first) return {};
  if (leading_digits(trim_edge_punctuation(tokens.back().text)) > 3) return {};
  const std::string_view opening = tokens[*first].text;
  const bool accepted = starts_with_upper(opening) || is_bare_house_number(opening) ||
                        street_token_in_range(tokens, *first, tokens.size());
  if (!accepted || uncovered_word_parts(tokens, line.words, *first, tokens.size()) != 0) return {};
  return {true, *cell, *first};
}

std::optional<std::size_t> cell_to_the_left(std::span<const PageLine> lines, std::size_t index) {
  if (index >= lines.size() || lines[index].words.empty()) return std::nullopt;
  const LineBox here = box_of(lines[index]);
  const PageIndex page = lines[index].words.front()->page;
  std::optional<std::size_t> best;
  double best_right = 0;
  for (std::size_t m = 0; m < lines.size(); ++m) {
    if (m == index || lines[m].words.empty() || lines[m].words.front()->page != page) continue;
    const LineBox other = box_of(lines[m]);
    // Written so that a NaN anywhere makes the line no candidate.
    const bool candidate =
        other.right <= here.left && std::abs(other.centre - here.centre) <= 0.5 * std::fmax(other.height, here.height);
    if (candidate && (!best || other.right >= best_right)) {
      best = m;
      best_right = other.right;
    }
  }
  return best;
}

bool street_token_in_range(std::span<const LineToken> tokens, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end && i < tokens.size(); ++i)
    if (is_street_token(tokens[i].text)) return true;
  return false;
}

std::size_t uncovered_word_parts(std::span<const LineToken> tokens, std::span<const PageWord* const> words,
                                 std::size_t begin, std::size_t end) {
  if (end > tokens.size() || end < begin) return 0;
  std::size_t uncovered = 0;
  for (std::size_t i = begin; i < end;) {
    const std::size_t word = tokens[i].word_index;
    std::size_t inside = 0;
    for (; i < end && tokens[i].word_index == word; ++i) ++inside;
    if (word >= words.size()) continue;
    const std::size_t parts = count_parts(words[word]->text);
    if (words[word]->token_rects.size() != parts && parts > inside) uncovered += parts - inside;
  }
  return uncovered;
}

}  // namespace quarvelo
