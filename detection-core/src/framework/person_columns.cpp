#include "quarvelo/detection-core/person_columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "birth_dates/date_forms.hpp"
#include "generated/word_lists.hpp"
#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/motivi.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

enum class ColumnKind : std::uint8_t { Name, Birth };

// A table ends where the next row lies more than this many row heights below the last one.
constexpr double ROW_GAP_LIMIT = 3.0;
// Rows without a cell in the column (a wrapped cell of another column) passed over in a row.
constexpr std::size_t MAX_ROWS_WITHOUT_CELL = 2;
constexpr std::size_t MAX_ROWS = 80;
constexpr std::size_t MAX_NAME_TOKENS = 4;
constexpr float NAME_CONFIDENCE = 0.75f;

struct Column {
  ColumnKind kind;
  double left = 0;   // the header cell's left edge
  double limit = 0;  // the next header cell's left edge (infinite for the last column)
};

double line_height(const PageLine& line) {
  double top = INFINITY, bottom = -INFINITY;
  for (const PageWord* w : line.words) {
    top = std::fmin(top, w->rect.y0);
    bottom = std::fmax(bottom, w->rect.y1);
  }
  return line.words.empty() ? 0 : bottom - top;
}

double left_of(const PageLine& line) { return line_left(line, 0.0); }

// The header's tokens folded and joined by "+", colons dropped (Date de naissance: -> date+de+naissance).
std::string header_key(const PageLine& line) {
  std::string key;
  for (const LineToken& t : line_tokens(line.words)) {
    const std::string_view text = trim_end_ascii(t.text, ":");
    if (text.empty()) continue;
    if (!key.empty()) key += '+';
    key += lower_fold_accents(text);
  }
  return key;
}

std::optional<ColumnKind> header_kind(const PageLine& line) {
  if (line.words.empty() || line.words.size() > 5) return std::nullopt;
  const std::string key = header_key(line);
  if (in_list(lists::person_column_headers, key)) return ColumnKind::Name;
  if (in_list(lists::birth_column_headers, key)) return ColumnKind::Birth;
  return std::nullopt;
}

bool ends_with_colon(const PageLine& line) {
  return !line.words.empty() && trim_end_ascii(line.words.back()->text, " ").ends_with(':');
}

// The lines of the row of line r (same page, centres within half the line's height), left to right.
std::vector<std::size_t> row_of(std::span<const PageLine> lines, std::size_t r) {
  std::vector<std::size_t> row;
  const double tolerance = line_height(lines[r]) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (page_of_line(lines[i]) == page_of_line(lines[r]) && std::abs(lines[i].y - lines[r].y) <= tolerance)
      row.push_back(i);
  }
  std::ranges::stable_sort(row, [&](std::size_t a, std::size_t b) { return left_of(lines[a]) < left_of(lines[b]); });
  return row;
}

// The columns a header row declares: at least two headers of people's data among cells without a
// colon (a row of labels and values is a form, not the head of a table).
std::vector<Column> header_columns(std::span<const PageLine> lines, const std::vector<std::size_t>& row) {
  std::vector<Column> columns;
  if (row.size() < 2) return columns;
  for (std::size_t k = 0; k < row.size(); ++k) {
    const PageLine& cell = lines[row[k]];
    if (ends_with_colon(cell)) return {};
    const std::optional<ColumnKind> kind = header_kind(cell);
    if (!kind) continue;
    const double limit = k + 1 < row.size() ? left_of(lines[row[k + 1]]) : std::numeric_limits<double>::infinity();
    columns.push_back({*kind, left_of(cell), limit});
  }
  if (columns.size() < 2) columns.clear();
  return columns;
}

bool is_name_cell(const std::vector<LineToken>& tokens) {
  if (tokens.empty() || tokens.size() > MAX_NAME_TOKENS) return false;
  std::size_t capitalised = 0;
  for (const LineToken& t : tokens) {
    const std::string_view text = trim_end_ascii(t.text, ",");
    if (is_capitalized_name_word(text)) {
      ++capitalised;
    } else if (!is_name_particle(text) && !is_name_initial(text)) {
      return false;
    }
  }
  return capitalised > 0;
}

bool is_date_cell(const std::vector<LineToken>& tokens) {
  std::vector<std::string> words;
  for (const LineToken& t : tokens) words.push_back(trim_date_word(t.text));
  if (words.size() == 1) return is_date_word(words[0]);
  if (words.size() == 3) return is_day_number(words[0]) && is_month_name(words[1]) && is_year_word(words[2]);
  return false;
}

class PersonColumns {
 public:
  PersonColumns(std::span<const PageLine> lines, std::vector<Detection>& detections)
      : lines_(lines), detections_(detections) {
    for (const PageLine& line : lines) tokens_.push_back(line_tokens(line.words));
  }

  void run() {
    std::vector<bool> header_seen(lines_.size(), false);
    for (std::size_t l = 0; l < lines_.size(); ++l) {
      if (header_seen[l] || !header_kind(lines_[l])) continue;
      const std::vector<std::size_t> row = row_of(lines_, l);
      for (std::size_t r : row) header_seen[r] = true;
      const std::vector<Column> columns = header_columns(lines_, row);
      if (!columns.empty()) walk_table(l, columns);
    }
  }

 private:
  // The cell of the column on the row, if the row has one.
  std::optional<std::size_t> cell_in(const std::vector<std::size_t>& row, const Column& column, double tolerance) const {
    for (std::size_t r : row) {
      const double left = left_of(lines_[r]);
      if (left >= column.left - tolerance && left < column.limit - tolerance) return r;
    }
    return std::nullopt;
  }

  bool holds_datum(std::size_t l, ColumnKind kind) const {
    return kind == ColumnKind::Name ? is_name_cell(tokens_[l]) : is_date_cell(tokens_[l]);
  }

  // The rows below the header, top first, down to the end of the table: a row lying far below the
  // one before, or a row with a cell that does not hold its column's datum (a total, a note).
  void walk_table(std::size_t header, const std::vector<Column>& columns) {
    const double h = line_height(lines_[header]);
    if (!(h > 0)) return;
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (page_of_line(lines_[i]) == page_of_line(lines_[header]) && lines_[i].y > lines_[header].y + h / 2)
        below.push_back(i);
    }
    std::ranges::stable_sort(below, [&](std::size_t a, std::size_t b) { return lines_[a].y < lines_[b].y; });
    double last_y = lines_[header].y;
    std::size_t rows = 0, without_cells = 0;
    std::vector<bool> done(lines_.size(), false);
    for (std::size_t line : below) {
      if (done[line]) continue;
      if (lines_[line].y - last_y > ROW_GAP_LIMIT * h || ++rows > MAX_ROWS) return;
      last_y = lines_[line].y;
      const std::vector<std::size_t> row = row_of(lines_, line);
      for (std::size_t r : row) done[r] = true;
      std::vector<std::pair<std::size_t, ColumnKind>> cells;
      for (const Column& column : columns) {
        const std::optional<std::size_t> cell = cell_in(row, column, h);
        if (!cell) continue;
        if (!holds_datum(*cell, column.kind)) return;
        cells.emplace_back(*cell, column.kind);
      }
      // A row with none of the columns' cells is a wrapped cell of another column.
      if (cells.empty()) {
        if (++without_cells > MAX_ROWS_WITHOUT_CELL) return;
        continue;
      }
      without_cells = 0;
      for (const auto& [cell, kind] : cells) report_cell(cell, kind);
    }
  }

  // Reports the cell as a datum of the column's kind unless a finding of that kind covers it.
  void report_cell(std::size_t l, ColumnKind kind) {
    const std::vector<LineToken>& tokens = tokens_[l];
    const EntityKind entity = kind == ColumnKind::Name ? EntityKind{EntityKindValue::NomePersona}
                                                       : EntityKind{EntityKindValue::DataNascita};
    const PageIndex page = page_of_line(lines_[l]);
    const std::vector<TokenBox> boxes = token_boxes(lines_[l].words, tokens, 0, tokens.size());
    if (overlaps_kind_on_page(boxes, entity, page, detections_)) return;
    std::optional<TokenSpan> span = span_from_tokens(lines_[l].words, tokens, 0, tokens.size());
    if (!span) return;
    std::string value(trim_end_ascii(span->text, ",;"));
    const bool name = kind == ColumnKind::Name;
    std::string reason(name ? motivi::NOME_COLONNA_INTESTATA : motivi::DATA_NASCITA_COLONNA);
    if (!span->visible) reason += REASON_INVISIBLE;
    detections_.push_back(new_detection(entity, page, std::move(span->rects), value, value,
                                        name ? NAME_CONFIDENCE : BIRTH_DATE_CONFIDENCE,
                                        std::string(name ? PERSON_COLUMN_NAME_CODE : BIRTH_DATE_REASON_CODE),
                                        std::move(reason), span->visible));
  }

  std::span<const PageLine> lines_;
  std::vector<Detection>& detections_;
  std::vector<std::vector<LineToken>> tokens_;
};

}  // namespace

void detect_person_columns(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  PersonColumns(lines, detections).run();
}

}  // namespace quarvelo
