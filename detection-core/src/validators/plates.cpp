#include "quarvelo/detection-core/validators.hpp"

#include <algorithm>
#include <span>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// The longest number a plate carries.
constexpr std::size_t MAX_PLATE_DIGITS = 7;

// Exactly one of the 26 codes, as written: CH and lower-case codes are none.
bool is_canton_piece(std::string_view piece) { return std::ranges::find(CANTON_CODES, piece) != CANTON_CODES.end(); }

// The diplomatic number: two digit runs around one full stop.
bool is_dotted_number(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  return is_digit_run(text.substr(0, dot)) && is_digit_run(text.substr(dot + 1));
}

}  // namespace

bool is_digit_run(std::string_view text) { return is_digit_run_between(text, 1); }

std::vector<std::string_view> plate_parts(std::string_view text) {
  return split_runs(text, [](char32_t c) { return c == U'-' || is_white_space(c); });
}

bool parse_plate(std::string_view text) {
  const std::vector<std::string_view> parts = plate_parts(text);
  if (parts.size() < 2 || !is_canton_piece(parts[0]) || parts[1].starts_with('0')) return false;
  if (parts.size() == 2) return is_digit_run_between(parts[1], 1, MAX_PLATE_DIGITS);
  // ZH 518 204: the number in groups of three from the right, as plates are often typed and as
  // OCR reads them off a page.
  std::size_t digits = parts[1].size();
  if (!is_digit_run_between(parts[1], 1, 3)) return false;
  for (std::string_view group : std::span(parts).subspan(2)) {
    if (!is_digit_run_between(group, 3, 3)) return false;
    digits += group.size();
  }
  return digits <= MAX_PLATE_DIGITS;
}

bool is_special_plate(std::string_view text) {
  const std::vector<std::string_view> words = whitespace_spans(text);
  if (words.size() == 3 && words[2] == "U") return is_canton_piece(words[0]) && is_digit_run_between(words[1], 1, 5);
  if (words.size() == 3) {
    const bool diplomatic_mark = words[2] == "CD" || words[2] == "CC" || words[2] == "AT";
    return is_canton_piece(words[0]) && diplomatic_mark && is_dotted_number(words[1]);
  }
  if (words.size() == 2) return words[0] == "M" && is_digit_run_between(words[1], 1, 6);
  return false;
}

}  // namespace quarvelo
