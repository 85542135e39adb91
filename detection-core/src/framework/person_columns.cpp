#include "quarvelo/detection-core/person_columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "birth_dates/date_forms.hpp"
#include "generated/word_lists.hpp"
#include "indirizzi/address_builder.hpp"
#include "indirizzi/address_reasons.hpp"
#include "indirizzi/token_text.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/motivi.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

enum class ColumnKind : std::uint8_t { Name, Birth, Locality };

// A table ends where the next row lies more than this many row heights below the last one.
constexpr double ROW_GAP_LIMIT = 3.0;
// Rows without a cell in the column (a wrapped cell of another column) passed over in a row.
constexpr std::size_t MAX_ROWS_WITHOUT_CELL = 2;
constexpr std::size_t MAX_ROWS = 80;
constexpr std::size_t MAX_NAME_TOKENS = 4;
constexpr std::size_t MAX_HEADER_WORDS = 4;
constexpr std::size_t MAX_LOCALITY_TOKENS = 5;
// A lower-case word inside a place's name: les, sur, bei, di, b.
constexpr std::size_t MAX_PARTICLE_CHARS = 4;
constexpr float NAME_CONFIDENCE = 0.75f;
// A row with a cell that does not hold its datum stays in the table with at least this many cells
// that do, and more of them than of the others.
constexpr std::size_t MIN_HOLDING_CELLS = 2;
// The first row, with no whole row above it, stays in the table with one misread cell when at least
// this many of its cells hold their data: the header and most of the row vouch for the table.
constexpr std::size_t MIN_HOLDING_FIRST_ROW = 3;
// A date in figures: day, month, year; 1.2.61 up to 01.02.1961.
constexpr std::size_t DATE_GROUPS = 3;
constexpr std::size_t MIN_DATE_DIGITS = 4;
constexpr std::size_t MAX_DATE_DIGITS = 8;
// The slope of a row on a page scanned up to about one degree askew.
constexpr double SCAN_SKEW = 0.02;

struct Column {
  ColumnKind kind;
  double left = 0;   // the header's left edge
  double limit = 0;  // the next header's left edge (infinite for the last column)
};

// One token of a row, where it stands.
struct RowToken {
  std::size_t line = 0, token = 0;
  double x0 = 0;
  // Neither letter nor digit: a colon, a dash, or what OCR reads out of dust or a table's rule.
  bool mark = false;
};

// Cells of a column: tokens of one line, from `first` to `last`.
struct Cell {
  std::size_t line = 0, first = 0, last = 0;
};

// A row's cells, those that hold their column's datum and those that do not.
struct RowCells {
  std::vector<std::pair<Cell, ColumnKind>> holding, failing;
};

enum class RowVerdict : std::uint8_t { OfTheTable, Wrapped, EndsTable };

double line_height(const PageLine& line) {
  double top = INFINITY, bottom = -INFINITY;
  for (const PageWord* w : line.words) {
    top = std::fmin(top, w->rect.y0);
    bottom = std::fmax(bottom, w->rect.y1);
  }
  return line.words.empty() ? 0 : bottom - top;
}

// A header as the lists hold it: folded, without its colon, and without what OCR read out of a speck
// just before it (.Cognome, ‘Data di nascita).
std::string header_word(std::string_view token) {
  return lower_fold_accents(trim_end_ascii(without_leading_marks(token), ":"));
}

// The kind of the header made of the `n` words, folded and joined by "+" (date+de+naissance).
std::optional<ColumnKind> header_kind(std::string_view key) {
  if (in_list(lists::person_column_headers, key)) return ColumnKind::Name;
  if (in_list(lists::birth_column_headers, key)) return ColumnKind::Birth;
  if (in_list(lists::locality_column_headers, key)) return ColumnKind::Locality;
  return std::nullopt;
}

// The word is a header or the first word of one (date of date+de+naissance).
bool starts_header(std::string_view word) {
  const auto starts = [&](std::string_view key) {
    return key.starts_with(word) && (key.size() == word.size() || key[word.size()] == '+');
  };
  return !word.empty() && (std::ranges::any_of(lists::person_column_headers, starts) ||
                           std::ranges::any_of(lists::birth_column_headers, starts));
}

bool is_mark(std::string_view token) {
  return !any_char(token, [](char32_t c) { return is_letter(c) || is_ascii_digit(c); });
}

bool is_name_cell(std::span<const LineToken> tokens) {
  if (tokens.empty() || tokens.size() > MAX_NAME_TOKENS) return false;
  std::size_t capitalised = 0;
  for (const LineToken& t : tokens) {
    const std::string_view text = trim_end_ascii(t.text, ",");
    // OCR reads a speck before a word as an opening quote or a hyphen ('Morel, -Blondel).
    if (is_capitalized_name_word(without_leading_marks(trim_edge_punctuation(text)))) {
      ++capitalised;
    } else if (!is_name_particle(text) && !is_name_initial(text)) {
      return false;
    }
  }
  return capitalised > 0;
}

// A place as a table writes it: capitalised words, perhaps after its postcode (1865 Les Diablerets),
// with particles (Muri bei Bern) and a canton's letters (Rickenbach BL).
bool is_locality_cell(std::span<const LineToken> tokens) {
  if (tokens.empty() || tokens.size() > MAX_LOCALITY_TOKENS) return false;
  std::size_t capitalised = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string_view t = trim_edge_punctuation(tokens[k].text);
    if (k == 0 && parse_postcode(t)) continue;
    if (t.empty() || any_char(t, is_ascii_digit)) return false;
    if (is_upper(first_char(t)) || is_upper(first_char(strip_elision(t)))) {
      ++capitalised;
    } else if (char_count(t) > MAX_PARTICLE_CHARS) {
      return false;
    }
  }
  return capitalised > 0;
}

bool is_date_cell(std::span<const LineToken> tokens) {
  std::vector<std::string> words;
  for (const LineToken& t : tokens) words.push_back(trim_date_word(t.text));
  if (words.size() == 1) return is_date_word(words[0]);
  // A scan reads the full stop before the year as a comma (25.04, 1972).
  if (words.size() == 2 && tokens[0].text.ends_with(',')) return is_date_word(words[0] + "." + words[1]);
  if (words.size() == 3) return is_day_number(words[0]) && is_month_name(words[1]) && is_year_word(words[2]);
  return false;
}

bool cell_holds(std::span<const LineToken> tokens, ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Name: return is_name_cell(tokens);
    case ColumnKind::Birth: return is_date_cell(tokens);
    case ColumnKind::Locality: return is_locality_cell(tokens);
  }
  return false;
}

class PersonColumns {
 public:
  PersonColumns(std::span<const PageLine> lines, std::vector<Detection>& detections)
      : lines_(lines), detections_(detections) {
    for (const PageLine& line : lines) tokens_.push_back(line_tokens(line.words));
  }

  void run() {
    std::vector<bool> row_seen(lines_.size(), false);
    for (std::size_t l = 0; l < lines_.size(); ++l) {
      if (row_seen[l] || !has_header_word(l)) continue;
      const std::vector<std::size_t> row = row_of(l);
      for (std::size_t r : row) row_seen[r] = true;
      const std::vector<Column> columns = header_columns(row);
      if (!columns.empty()) walk_table(l, row, columns);
    }
  }

 private:
  bool has_header_word(std::size_t l) const {
    return std::ranges::any_of(tokens_[l], [](const LineToken& t) { return starts_header(header_word(t.text)); });
  }

  // The lines of the row of line r: same page, centres within half the line's height, more by the
  // horizontal distance on a page scanned slightly askew.
  std::vector<std::size_t> row_of(std::size_t r) const {
    std::vector<std::size_t> row;
    const double tolerance = line_height(lines_[r]) / 2;
    const double x = line_left(lines_[r], 0.0);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const double skew = SCAN_SKEW * std::abs(line_left(lines_[i], 0.0) - x);
      if (page_of_line(lines_[i]) == page_of_line(lines_[r]) && std::abs(lines_[i].y - lines_[r].y) <= tolerance + skew)
        row.push_back(i);
    }
    return row;
  }

  // The row's tokens, left to right.
  std::vector<RowToken> row_tokens(const std::vector<std::size_t>& row) const {
    std::vector<RowToken> out;
    for (std::size_t l : row) {
      const std::vector<TokenBox> boxes = token_boxes(lines_[l].words, tokens_[l], 0, tokens_[l].size());
      for (std::size_t t = 0; t < boxes.size(); ++t)
        out.push_back({l, t, boxes[t].rect.x0, is_mark(tokens_[l][t].text)});
    }
    std::ranges::stable_sort(out, [](const RowToken& a, const RowToken& b) { return a.x0 < b.x0; });
    return out;
  }

  // The columns a header row declares: at least two headers of people's data, and no label with a
  // colon followed by its value (a row of labels and values is a form, not the head of a table). A
  // colon with nothing, another header or what its header's datum cannot be after it labels no value:
  // on a scan it may be dust beside a header (Prénom :, Geburtsdatum : Beziehung). Marks without
  // letters or digits head no column.
  std::vector<Column> header_columns(const std::vector<std::size_t>& row) const {
    std::vector<RowToken> tokens = row_tokens(row);
    std::vector<bool> colon_before(tokens.size(), false);  // a lone colon stands before the word
    bool colon = false;
    std::size_t kept = 0;
    for (const RowToken& t : tokens) {
      if (t.mark) {
        colon = colon || text_of(t).find(':') != std::string_view::npos;
        continue;
      }
      colon_before[kept] = colon;
      colon = false;
      tokens[kept++] = t;
    }
    tokens.resize(kept);
    std::vector<Column> columns;
    std::vector<double> starts;  // the left edge of every header, known or not
    bool label_open = false;     // the label before ended with a colon
    std::optional<ColumnKind> label_kind;
    for (std::size_t i = 0; i < tokens.size();) {
      std::size_t matched = 0;
      std::optional<ColumnKind> kind;
      std::string key;
      for (std::size_t n = 1; n <= MAX_HEADER_WORDS && i + n <= tokens.size(); ++n) {
        const RowToken& t = tokens[i + n - 1];
        if (n > 1 && (t.line != tokens[i].line || colon_before[i + n - 1])) break;
        key += (n > 1 ? "+" : "") + header_word(text_of(t));
        if (const std::optional<ColumnKind> k = header_kind(key)) {
          kind = k;
          matched = n;
        }
      }
      if (!kind && (label_open || (i > 0 && colon_before[i])) && is_value_of(label_kind, tokens, i)) return {};
      starts.push_back(tokens[i].x0);
      if (kind) columns.push_back({*kind, tokens[i].x0, 0});
      label_kind = kind;
      i += std::max<std::size_t>(matched, 1);
      label_open = text_of(tokens[i - 1]).ends_with(':');
    }
    const bool of_people = std::ranges::any_of(columns, [](const Column& c) { return c.kind != ColumnKind::Locality; });
    if (columns.size() < 2 || !of_people) return {};
    for (Column& c : columns) {
      const auto next = std::ranges::upper_bound(starts, c.left);
      c.limit = next == starts.end() ? INFINITY : *next;
    }
    return columns;
  }

  std::string_view text_of(const RowToken& t) const { return tokens_[t.line][t.token].text; }

  // Whether the words from `i` on its line, up to the next header or colon, can be the value of a
  // label of `kind` (any words can be the value of a label of no known kind).
  bool is_value_of(std::optional<ColumnKind> kind, const std::vector<RowToken>& tokens, std::size_t i) const {
    if (!kind) return true;
    std::size_t end = i + 1;
    while (end < tokens.size() && tokens[end].line == tokens[i].line && tokens[end].token > tokens[end - 1].token &&
           !text_of(tokens[end - 1]).ends_with(':') && !starts_header(header_word(text_of(tokens[end]))))
      ++end;
    const auto words = std::span<const LineToken>(tokens_[tokens[i].line])
                           .subspan(tokens[i].token, tokens[end - 1].token + 1 - tokens[i].token);
    return cell_holds(words, *kind);
  }

  // The column's cell on a row: its tokens of one line that start inside the column.
  std::optional<Cell> cell_in(const std::vector<RowToken>& row, const Column& column, double tolerance) const {
    std::optional<Cell> cell;
    for (const RowToken& t : row) {
      if (t.mark || t.x0 < column.left - tolerance || t.x0 >= column.limit - tolerance) continue;
      if (!cell) {
        cell = Cell{t.line, t.token, t.token};
      } else if (t.line == cell->line) {
        cell->first = std::min(cell->first, t.token);
        cell->last = std::max(cell->last, t.token);
      }
    }
    return cell;
  }

  bool holds_datum(const Cell& cell, ColumnKind kind) const {
    return cell_holds(std::span<const LineToken>(tokens_[cell.line]).subspan(cell.first, cell.last + 1 - cell.first),
                      kind);
  }

  // The rows below the header, top first, down to the end of the table: a row lying far below the
  // one before, or a row with a cell that does not hold its column's datum (a total, a note).
  void walk_table(std::size_t header, const std::vector<std::size_t>& header_row, const std::vector<Column>& columns) {
    const double h = line_height(lines_[header]);
    if (!(h > 0)) return;
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (page_of_line(lines_[i]) == page_of_line(lines_[header]) && lines_[i].y > lines_[header].y + h / 2)
        below.push_back(i);
    }
    std::ranges::stable_sort(below, [&](std::size_t a, std::size_t b) { return lines_[a].y < lines_[b].y; });
    double last_y = lines_[header].y;
    std::size_t rows = 0, without_cells = 0, whole_rows = 0;
    std::vector<bool> done(lines_.size(), false);
    for (std::size_t r : header_row) done[r] = true;
    for (std::size_t line : below) {
      if (done[line]) continue;
      if (lines_[line].y - last_y > ROW_GAP_LIMIT * h || ++rows > MAX_ROWS) return;
      last_y = lines_[line].y;
      // A skewed row reaches the lines of the rows next to it: those already read stay out.
      std::vector<std::size_t> row = row_of(line);
      std::erase_if(row, [&](std::size_t r) { return done[r]; });
      for (std::size_t r : row) done[r] = true;
      const std::vector<RowToken> tokens = row_tokens(row);
      RowCells cells;
      for (const Column& column : columns) {
        if (const std::optional<Cell> cell = cell_in(tokens, column, h)) {
          (holds_datum(*cell, column.kind) ? cells.holding : cells.failing).emplace_back(*cell, column.kind);
        }
      }
      switch (judge(cells, whole_rows)) {
        case RowVerdict::EndsTable: return;
        case RowVerdict::Wrapped:
          if (++without_cells > MAX_ROWS_WITHOUT_CELL) return;
          continue;
        case RowVerdict::OfTheTable: break;
      }
      without_cells = 0;
      if (cells.failing.empty()) ++whole_rows;
      for (const auto& [cell, kind] : cells.holding) report_cell(cell, kind);
    }
  }

  // What a row below the header is: a row of the table, a wrapped line of a cell, or the table's end
  // (a total, a note, the text after the table). On a scanned page one cell of a row of people may be
  // misread ("04.71.1957" for 04.11.1957, a canton's "SO" as "so"): that does not end the table when
  // the other cells of the row hold their data and a row above held all of its; a misread birth date
  // still covers its cell.
  RowVerdict judge(RowCells& cells, std::size_t whole_rows) const {
    if (cells.failing.empty()) return cells.holding.empty() ? RowVerdict::Wrapped : RowVerdict::OfTheTable;
    const auto of_place = [](const auto& c) { return c.second == ColumnKind::Locality; };
    // A line below a place with nothing in the people's columns: the place's cell wrapped.
    if (cells.holding.empty() && std::ranges::all_of(cells.failing, of_place)) return RowVerdict::Wrapped;
    const bool vouched = whole_rows > 0 || (cells.failing.size() == 1 && cells.holding.size() >= MIN_HOLDING_FIRST_ROW);
    if (!vouched || cells.holding.size() < MIN_HOLDING_CELLS || cells.failing.size() >= cells.holding.size())
      return RowVerdict::EndsTable;
    for (const auto& [cell, kind] : cells.failing) {
      if (kind == ColumnKind::Birth && is_date_shaped(cell)) cells.holding.emplace_back(cell, kind);
    }
    return RowVerdict::OfTheTable;
  }

  // One token of digits in three groups split by full stops, hyphens or slashes, as a date is written
  // in figures, whatever the digits say; or the digits of a date whose full stops the scan lost
  // (2110 1957 for 21.10.1957).
  bool is_date_shaped(const Cell& cell) const {
    if (cell.first != cell.last) return digits_without_stops(cell);
    const std::string word = trim_date_word(tokens_[cell.line][cell.first].text);
    std::size_t groups = 1, digits = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
      const char c = word[k];
      if (is_ascii_digit(static_cast<unsigned char>(c))) {
        ++digits;
      } else if ((c == '.' || c == '-' || c == '/') && k > 0 && k + 1 < word.size() &&
                 is_ascii_digit(static_cast<unsigned char>(word[k - 1]))) {
        ++groups;
      } else {
        return false;
      }
    }
    return groups == DATE_GROUPS && digits >= MIN_DATE_DIGITS && digits <= MAX_DATE_DIGITS;
  }

  bool digits_without_stops(const Cell& cell) const {
    std::size_t digits = 0;
    for (std::size_t k = cell.first; k <= cell.last; ++k) {
      const std::string word = trim_date_word(tokens_[cell.line][k].text);
      if (!is_digit_run_between(word, 1)) return false;
      digits += word.size();
    }
    return cell.last + 1 - cell.first <= DATE_GROUPS && digits >= MIN_DATE_DIGITS + 2 && digits <= MAX_DATE_DIGITS;
  }

  // Reports the cell as a datum of the column's kind unless a finding of that kind covers it.
  void report_cell(const Cell& cell, ColumnKind kind) {
    const PageLine& line = lines_[cell.line];
    const std::vector<LineToken>& tokens = tokens_[cell.line];
    if (kind == ColumnKind::Locality) {
      // As a place after a domicile label: the address rules merge it with what covers it already.
      add_address_detection(line.words, tokens,
                            {address_reasons::LOCALITA_CELLA_DOMICILIO, cell.first, cell.last + 1, false, false},
                            detections_);
      return;
    }
    const EntityKind entity =
        kind == ColumnKind::Name ? EntityKind{EntityKindValue::NomePersona} : EntityKind{EntityKindValue::DataNascita};
    const PageIndex page = page_of_line(line);
    const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, cell.first, cell.last + 1);
    if (overlaps_kind_on_page(boxes, entity, page, detections_)) return;
    std::optional<TokenSpan> span = span_from_tokens(line.words, tokens, cell.first, cell.last + 1);
    if (!span) return;
    std::string value(trim_end_ascii(span->text, ",;"));
    const bool name = kind == ColumnKind::Name;
    std::string reason(name ? motivi::NOME_COLONNA_INTESTATA : motivi::DATA_NASCITA_COLONNA);
    if (!span->visible) reason += REASON_INVISIBLE;
    detections_.push_back(new_detection(
        entity, page, std::move(span->rects), value, value, name ? NAME_CONFIDENCE : BIRTH_DATE_CONFIDENCE,
        std::string(name ? PERSON_COLUMN_NAME_CODE : BIRTH_DATE_REASON_CODE), std::move(reason), span->visible));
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
