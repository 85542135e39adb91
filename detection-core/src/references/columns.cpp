#include "references/reference_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr std::array<std::string_view, 9> COLUMN_HEADER_KEYS{"obj-nr",    "obj.-nr",        "objektnr",
                                                             "objekt-nr", "objektnummer",   "mietobjekt-nr",
                                                             "referenz-", "referenznummer", "referenz-nummer"};
// A header row needs this many tokens to be the head of a table rather than a line of text.
constexpr std::size_t MIN_HEADER_ROW_TOKENS = 4;
constexpr std::size_t MAX_LINES_VISITED = 160;
constexpr std::size_t MAX_COLUMN_VALUES = 40;
// Rows without a value (a sub-header, a blank row) passed over below the header before the column ends.
constexpr std::size_t MAX_EMPTY_ROWS = 2;

double height_of(const PageLine& line) {
  if (line.words.empty()) return 0;
  double top = INFINITY, bottom = -INFINITY;
  for (const PageWord* w : line.words) {
    top = std::fmin(top, w->rect.y0);
    bottom = std::fmax(bottom, w->rect.y1);
  }
  return bottom - top;
}

// Control characters and the soft hyphen stand for the hyphen a header was printed with.
std::string header_key(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    const bool hyphen_like = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD;
    append_utf8(out, hyphen_like ? U'-' : c);
  }
  return reference_label_key(out);
}

// The horizontal extent of a token's boxes.
std::optional<std::pair<double, double>> token_extent(const ReferencePage& page, const RefToken& t) {
  if (t.line >= page.lines.size() || t.line >= page.line_tokens.size()) return std::nullopt;
  const std::optional<TokenSpan> span =
      span_from_tokens(page.lines[t.line].words, page.line_tokens[t.line], t.first, t.last + 1);
  if (!span || span->rects.empty()) return std::nullopt;
  double x0 = INFINITY, x1 = -INFINITY;
  for (const PageRect& r : span->rects) {
    x0 = std::fmin(x0, r.x0);
    x1 = std::fmax(x1, r.x1);
  }
  return std::pair{x0, x1};
}

// 4711, 1.01.02: four to sixteen digits and full stops, between digits, no two stops together.
bool is_column_value(std::string_view text) {
  const std::string_view v = trim_end_ascii(text, ";,");
  if (v.size() < 4 || v.size() > 16 || !is_ascii_digit(static_cast<unsigned char>(v.front())) ||
      !is_ascii_digit(static_cast<unsigned char>(v.back()))) {
    return false;
  }
  return std::ranges::all_of(v, [](char ch) { return ch == '.' || (ch >= '0' && ch <= '9'); }) &&
         v.find("..") == std::string_view::npos;
}

// The lines below line L on its page, top first.
std::vector<std::size_t> lines_below(std::span<const PageLine> lines, std::size_t l) {
  const double limit = lines[l].y + height_of(lines[l]) / 2;
  std::vector<std::size_t> below;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (page_of_line(lines[i]) == page_of_line(lines[l]) && lines[i].y > limit) below.push_back(i);
  }
  // No NaN reaches the comparator: a NaN position is never greater than the limit.
  std::ranges::stable_sort(below, [&](std::size_t a, std::size_t b) { return lines[a].y < lines[b].y; });
  return below;
}

// Reports the value of the row under the header's extent, line by line; true when the row had one.
bool report_row_value(ReferencePage& page, std::span<const std::vector<RefToken>> ref_lines,
                      const std::vector<std::size_t>& row, std::pair<double, double> header) {
  bool found = false;
  for (std::size_t line : row) {
    if (line >= ref_lines.size()) continue;
    const std::vector<RefToken>& tokens = ref_lines[line];
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (!is_column_value(tokens[k].text)) continue;
      const std::optional<std::pair<double, double>> cell = token_extent(page, tokens[k]);
      if (!cell || !(std::fmax(header.first, cell->first) < std::fmin(header.second, cell->second))) continue;
      push_reference(page, tokens, k, k + 1,
                     ReferenceFinding{REFERENCE_LABEL_REASON, 0.85f, ReferenceKind::NumeroFondo, false});
      found = true;
      break;
    }
  }
  return found;
}

void report_column(ReferencePage& page, std::span<const std::vector<RefToken>> ref_lines, std::size_t l,
                   std::pair<double, double> header) {
  std::vector<bool> visited(page.lines.size(), false);
  std::size_t visited_count = 0, values = 0, empty_rows = 0;
  bool value_seen = false;
  for (std::size_t line : lines_below(page.lines, l)) {
    if (visited[line]) continue;
    if (visited_count > MAX_LINES_VISITED) return;
    const std::vector<std::size_t> row = lines_on_row(page.lines, line);
    for (std::size_t r : row) {
      if (!visited[r]) ++visited_count;
      visited[r] = true;
    }
    if (report_row_value(page, ref_lines, row, header)) {
      value_seen = true;
      if (++values >= MAX_COLUMN_VALUES) return;
    } else {
      if (value_seen || empty_rows >= MAX_EMPTY_ROWS) return;
      ++empty_rows;
    }
  }
}

}  // namespace

std::vector<std::size_t> lines_on_row(std::span<const PageLine> lines, std::size_t r) {
  std::vector<std::size_t> row;
  if (r >= lines.size()) return row;
  const PageLine& given = lines[r];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (page_of_line(lines[i]) != page_of_line(given)) continue;
    const bool same_row =
        given.words.empty() ? lines[i].y == given.y : std::abs(lines[i].y - given.y) <= height_of(given) / 2;
    if (same_row) row.push_back(i);
  }
  return row;
}

void report_column_values(ReferencePage& page, std::span<const std::vector<RefToken>> ref_lines, std::size_t line) {
  if (line >= ref_lines.size() || line >= page.lines.size()) return;
  for (const RefToken& t : ref_lines[line]) {
    if (!in_list(COLUMN_HEADER_KEYS, header_key(t.text))) continue;
    const std::vector<std::size_t> row = lines_on_row(page.lines, line);
    const std::size_t row_tokens = std::accumulate(
        row.begin(), row.end(), std::size_t{0},
        [&](std::size_t sum, std::size_t i) { return sum + (i < ref_lines.size() ? ref_lines[i].size() : 0); });
    if (row_tokens < MIN_HEADER_ROW_TOKENS) continue;
    const std::optional<std::pair<double, double>> header = token_extent(page, t);
    if (header) report_column(page, ref_lines, line, *header);
  }
}

}  // namespace quarvelo
