#pragma once

// Writes the text of corpus documents onto A4 pages in the embedded DejaVu font and keeps, for every
// labelled piece of text, the box its ink covers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/test-support/detect_corpus.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo::testing::corpus {

// A run of text; `mark` names the datum or look-alike it belongs to (-1: none), `also` a second one
// (a person's name inside a street name: part of the address, and a look-alike of a person).
struct Piece {
  std::string text;
  int mark = -1;
  int also = -1;
};
using Pieces = std::vector<Piece>;

inline Piece txt(std::string text) { return {std::move(text), -1, -1}; }

// One cell of a table row: its left edge and its text.
struct Cell {
  double x = 0;
  Pieces pieces;
};

inline constexpr double PAGE_WIDTH = 595;
inline constexpr double PAGE_HEIGHT = 842;
inline constexpr double LEFT = 70.9;    // 25 mm
inline constexpr double RIGHT = 524.1;  // 20 mm from the right edge
inline constexpr double TOP = 56.7;     // 20 mm
inline constexpr double BOTTOM = 785.3;
inline constexpr double BODY_SIZE = 10;

class CorpusWriter {
 public:
  explicit CorpusWriter(RunStyle style = RunStyle::Line);

  // A new datum of the kind, filled by the pieces placed with its mark.
  int datum(std::string kind);
  // A new look-alike; an empty `forbidden` forbids every kind.
  int look_alike(std::string what, std::vector<std::string> forbidden);
  // A piece that is the whole of a new datum or look-alike.
  Piece d(std::string kind, std::string text) { return {std::move(text), datum(std::move(kind)), -1}; }
  Piece like(std::string what, std::vector<std::string> forbidden, std::string text) {
    return {std::move(text), look_alike(std::move(what), std::move(forbidden)), -1};
  }

  // One line at the cursor, then the cursor moves down by `leading`.
  void line(double x, const Pieces& pieces, double size = BODY_SIZE, double leading = 13);
  // Cells on one baseline at the cursor, then the cursor moves down by `leading`.
  void row(const std::vector<Cell>& cells, double size = BODY_SIZE, double leading = 13);
  // Text wrapped into lines between x and x + width; a labelled piece is never split.
  void paragraph(double x, double width, const Pieces& pieces, double size = BODY_SIZE, double leading = 13);
  // One line with its top at `top` (page space), the cursor left where it is.
  void place(double x, double top, const Pieces& pieces, double size = BODY_SIZE);
  // Right-aligned at `right`.
  void place_right(double right, double top, const Pieces& pieces, double size = BODY_SIZE);

  void space(double points) { cursor_ += points; }
  double cursor() const { return cursor_; }
  void set_cursor(double top) { cursor_ = top; }
  // Starts a new page when fewer than `height` points are left above the bottom margin.
  void keep(double height);
  void new_page();
  // Starts the next document of the file: on a new page (unless nothing is written yet), without the
  // running header of the one before.
  void begin_document();
  // Written at the top of every page after the first of the current document (a running header).
  void set_page_header(std::function<void(CorpusWriter&)> header) { header_ = std::move(header); }
  double text_width(std::string_view text, double size = BODY_SIZE) const { return font_.width(text, size); }

  std::uint32_t page_count() const { return static_cast<std::uint32_t>(layout_.pages.size()); }
  CorpusDocument finish(std::string name);

 private:
  struct Mark {
    bool is_datum = true;
    std::string kind;
    std::vector<std::string> forbidden;
    std::vector<std::string> texts;
    std::vector<TruthBox> boxes;
    // The line (page and baseline) the last box was written on, to extend it with the next piece.
    std::uint32_t last_page = 0;
    double last_baseline = -1;
    std::size_t last_piece = 0;
  };
  void ensure_page();
  void mark_piece(int mark, std::string_view text, double start, double baseline, double size, std::size_t piece);
  void write_line(double x, double top, const Pieces& pieces, double size);
  // The line's text objects in the writer's run style.
  void draw_text(std::string text, double x, double baseline, double size);

  RunStyle style_;
  EmbeddedFont font_;
  DocumentLayout layout_;
  std::vector<Mark> marks_;
  double cursor_ = TOP;
  std::function<void(CorpusWriter&)> header_;
};

}  // namespace quarvelo::testing::corpus
