#pragma once

// Reading and writing the rows of Tesseract's TSV text: the lines, their tab-separated fields, the
// numbers in them and the word rows (level 5).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::tsv {

// The columns of a row, in Tesseract's order.
inline constexpr std::size_t FIELD_COUNT = 12;
inline constexpr std::size_t LEFT = 6, TOP = 7, WIDTH = 8, HEIGHT = 9, CONF = 10, TEXT = 11;

// The lines of a text: split at line feeds, a carriage return before a line feed removed; a line
// feed at the very end opens no further line.
std::vector<std::string_view> lines(std::string_view text);
// At most `max` fields split at tabs; the last keeps any further tabs.
std::vector<std::string_view> fields(std::string_view line, std::size_t max = FIELD_COUNT);

// A field trimmed of white space and read as a decimal number (a leading "+" allowed); nothing when
// the whole field is not one number. "nan" and "inf" read as such.
std::optional<double> number(std::string_view field);
// The same, but only finite values count as numbers: boxes and confidences that are NaN or infinite
// would otherwise reach comparisons and sorts.
std::optional<double> finite_number(std::string_view field);

// The shortest decimal text that reads back as the same value; integral values have no decimal point.
std::string shortest(double value);
// Rounds halves away from zero.
double round_half_away(double value);

// A box in pixels of a page image.
struct PixelBox {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// A valid word row: 12 fields, level "5", a finite box with width and height above 0 and a text that
// is not empty after trimming; with `need_conf` the confidence must be a finite number too.
struct WordRow {
  PixelBox box;
  double conf = 0;
  std::string_view text;  // trimmed
};
std::optional<WordRow> word_row(std::string_view line, bool need_conf);

// The block, paragraph and line fields of a word row, as texts.
struct LineKey {
  std::string block, par, line;
  friend bool operator==(const LineKey&, const LineKey&) = default;
  friend auto operator<=>(const LineKey&, const LineKey&) = default;
};
// Fields 2, 3 and 4 of a row whose level is "5" and that has at least 5 fields.
std::optional<LineKey> row_line_key(std::string_view line);

// Two boxes lie in one band when they overlap vertically by at least half the smaller height.
bool in_band(const PixelBox& a, const PixelBox& b);
// The horizontal overlap of two boxes (negative when they are apart).
double horizontal_overlap(const PixelBox& a, const PixelBox& b);

}  // namespace quarvelo::tsv
