/*
 * Cuts TSV text into lines and tab-separated fields and reads the level 5 rows as word boxes or
 * line keys. Split lines, fields and the text of a WordRow are views into the caller's text, which
 * must outlive them, while a LineKey holds copies. A row that word_row accepts also has a key in
 * row_line_key, which asks for less.
 */
#include "ocr/tsv_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::tsv {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Blank lines are kept, so an index into the result is the line's position in the text.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::vector<std::string_view> fields(std::string_view line, std::size_t max) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (out.size() + 1 < max) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) break;
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  // The rest is added even when it is empty, so the result has at least one field and callers may
  // read f[0] unchecked.
  out.push_back(line.substr(start));
  return out;
}

std::optional<double> number(std::string_view field) {
  field = trim_white_space(field);
  if (field.starts_with('+')) field.remove_prefix(1);
  if (field.empty() || field.starts_with('+')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // A value out of range and leftover characters both reject the field: in 12px the reading stops
  // at the p.
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

std::optional<double> finite_number(std::string_view field) {
  auto value = number(field);
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string shortest(double value) {
  char buffer[64];
  // Without a format argument to_chars picks the shorter notation, so 100000 becomes 1e+05, which
  // number() reads back.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

double round_half_away(double value) { return std::round(value); }

std::optional<WordRow> word_row(std::string_view line, bool need_conf) {
  const auto f = fields(line);
  if (f.size() != FIELD_COUNT || f[0] != "5") return std::nullopt;
  const auto x = finite_number(f[LEFT]);
  const auto y = finite_number(f[TOP]);
  const auto w = finite_number(f[WIDTH]);
  const auto h = finite_number(f[HEIGHT]);
  if (!x || !y || !w || !h) return std::nullopt;
  WordRow row{.box = {*x, *y, *w, *h}};
  if (need_conf) {
    const auto conf = finite_number(f[CONF]);
    if (!conf) return std::nullopt;
    row.conf = *conf;
  }
  row.text = trim_white_space(f[TEXT]);
  if (row.text.empty() || !(*w > 0) || !(*h > 0)) return std::nullopt;
  return row;
}

std::optional<LineKey> row_line_key(std::string_view line) {
  const auto f = fields(line);
  if (f.size() < 5 || f[0] != "5") return std::nullopt;
  return LineKey{std::string(f[2]), std::string(f[3]), std::string(f[4])};
}

bool in_band(const PixelBox& a, const PixelBox& b) {
  // Boxes from 10 to 30 and from 22 to 32 overlap by 8, which is at least half the smaller height
  // of 10, so they share a band.
  const double overlap = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return overlap >= 0.5 * std::min(a.height, b.height);
}

double horizontal_overlap(const PixelBox& a, const PixelBox& b) {
  return std::min(a.right(), b.right()) - std::max(a.x, b.x);
}

}  // namespace quarvelo::tsv
