/*
 * Lays text top-down onto pages and records, for each mark, the boxes its ink covers, so that the
 * PDF and its truth rest on the same measurements. The public writing calls all come down to
 * write_line, which measures each piece, passes its marks to mark_piece and then draws the joined
 * text. Heights run downwards from the page's top edge here and in the boxes; only draw_text turns
 * them over. A mark has to exist before its pieces are placed, and finish comes last because it
 * moves the marks' contents out.
 */
#include "corpus/corpus_writer.hpp"

#include <algorithm>
#include <stdexcept>

namespace quarvelo::testing::corpus {
namespace {

// One unit of a wrapped paragraph: a word of plain text or a whole labelled piece.
struct Unit {
  std::string text;
  int mark = -1;
  int also = -1;
  bool space_before = false;
};

// Blanks are not units but a flag on the unit after them, so runs of blanks shrink to one. "Herr
// ", a labelled "Keller" and ", geb." give Herr, Keller (blank before), a comma (no blank before)
// and geb. (blank before). A labelled piece keeps its inner blanks and stays one unit.
std::vector<Unit> units_of(const Pieces& pieces) {
  std::vector<Unit> units;
  bool pending_space = false;
  for (const Piece& piece : pieces) {
    if (piece.mark >= 0 || piece.also >= 0) {
      units.push_back({piece.text, piece.mark, piece.also, pending_space});
      pending_space = false;
      continue;
    }
    std::string word;
    for (char c : piece.text) {
      if (c == ' ') {
        if (!word.empty()) units.push_back({std::move(word), -1, -1, pending_space});
        // A moved-from string has an unspecified value, so it is emptied before the next word is
        // collected.
        word.clear();
        pending_space = true;
      } else {
        word += c;
      }
    }
    if (!word.empty()) {
      units.push_back({std::move(word), -1, -1, pending_space});
      pending_space = false;
    }
  }
  return units;
}

Pieces pieces_of(const std::vector<Unit>& units, std::size_t first, std::size_t last) {
  Pieces pieces;
  for (std::size_t i = first; i < last; ++i) {
    // The blank is an unmarked piece of its own, and the one before the first unit is dropped
    // because the line starts there.
    if (i > first && units[i].space_before) pieces.push_back(txt(" "));
    pieces.push_back({units[i].text, units[i].mark, units[i].also});
  }
  return pieces;
}

}  // namespace

CorpusWriter::CorpusWriter(RunStyle style) : style_(style) {}

int CorpusWriter::datum(std::string kind) {
  marks_.push_back({.is_datum = true, .kind = std::move(kind)});
  return static_cast<int>(marks_.size()) - 1;
}

int CorpusWriter::look_alike(std::string what, std::vector<std::string> forbidden) {
  marks_.push_back({.is_datum = false, .kind = std::move(what), .forbidden = std::move(forbidden)});
  return static_cast<int>(marks_.size()) - 1;
}

// Gives the first write a page to go to; unlike new_page it runs no header and leaves the cursor
// alone.
void CorpusWriter::ensure_page() {
  if (layout_.pages.empty()) layout_.pages.emplace_back();
}

void CorpusWriter::new_page() {
  layout_.pages.emplace_back();
  // The cursor is reset before the header runs, so the header starts at the top margin and the
  // body goes on wherever the header leaves the cursor.
  cursor_ = TOP;
  if (header_) header_(*this);
}

void CorpusWriter::begin_document() {
  // Cleared first, since new_page would otherwise print the previous document's header on this
  // one's first page.
  header_ = nullptr;
  if (!layout_.pages.empty()) new_page();
  cursor_ = TOP;
}

void CorpusWriter::keep(double height) {
  ensure_page();
  // With the cursor at 780 and a height of 13, 793 passes 785.3 and a page is started. A height
  // larger than a whole page still gets just one break.
  if (cursor_ + height > BOTTOM) new_page();
}

void CorpusWriter::write_line(double x, double top, const Pieces& pieces, double size) {
  ensure_page();
  const double baseline = top + font_.ascent(size);
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    const double start = x + font_.width(text, size);
    mark_piece(piece.mark, piece.text, start, baseline, size, i);
    mark_piece(piece.also, piece.text, start, baseline, size, i);
    text += piece.text;
  }
  draw_text(std::move(text), x, baseline, size);
}

void CorpusWriter::draw_text(std::string text, double x, double baseline, double size) {
  const auto object = [&](std::string shown, double at) {
    // PDF heights grow upwards from the bottom edge: a baseline 100 below the top becomes y = 742.
    layout_.pages.back().texts.push_back(
        {.text = std::move(shown), .x = at, .y = PAGE_HEIGHT - baseline, .size = size, .font = EMBEDDED});
  };
  if (text.empty()) return;
  if (style_ == RunStyle::Line) return object(std::move(text), x);
  // Each word starts where the advances of everything before it in the line end, so that its glyphs
  // stand exactly where the line's single run would draw them.
  for (std::size_t start = text.find_first_not_of(' '); start != std::string::npos;) {
    // For the last word find gives npos, cut here to the text's end; the next search then finds
    // nothing and ends the loop.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    object(text.substr(start, end - start), x + font_.width(std::string_view(text).substr(0, start), size));
    start = text.find_first_not_of(' ', end);
  }
}

void CorpusWriter::mark_piece(int index, std::string_view text, double start, double baseline, double size,
                              std::size_t piece) {
  if (index < 0) return;
  if (index >= static_cast<int>(marks_.size())) throw std::logic_error("unknown mark");
  const auto ink = font_.ink_extent(text, size);
  // A piece that draws nothing, such as a blank, leaves its mark untouched.
  if (!ink) return;
  Mark& mark = marks_[static_cast<std::size_t>(index)];
  const TruthBox box{.page = page_count() - 1,
                     .x0 = start + ink->first,
                     .y0 = baseline - font_.ascent(size),
                     .x1 = start + ink->second,
                     .y1 = baseline - font_.descent(size)};
  // A mark continued by the very next piece of the same line keeps one box and one text.
  if (!mark.boxes.empty() && mark.last_page == box.page && mark.last_baseline == baseline &&
      mark.last_piece + 1 == piece) {
    // The baseline is the same, so only the right edge moves.
    mark.boxes.back().x1 = box.x1;
    mark.texts.back() += text;
  } else {
    mark.boxes.push_back(box);
    mark.texts.emplace_back(text);
  }
  mark.last_page = box.page;
  mark.last_baseline = baseline;
  mark.last_piece = piece;
}

void CorpusWriter::place(double x, double top, const Pieces& pieces, double size) { write_line(x, top, pieces, size); }

void CorpusWriter::place_right(double right, double top, const Pieces& pieces, double size) {
  std::string text;
  for (const Piece& piece : pieces) text += piece.text;
  write_line(right - font_.width(text, size), top, pieces, size);
}

void CorpusWriter::line(double x, const Pieces& pieces, double size, double leading) {
  keep(leading);
  write_line(x, cursor_, pieces, size);
  cursor_ += leading;
}

void CorpusWriter::row(const std::vector<Cell>& cells, double size, double leading) {
  keep(leading);
  for (const Cell& cell : cells) write_line(cell.x, cursor_, cell.pieces, size);
  cursor_ += leading;
}

void CorpusWriter::paragraph(double x, double width, const Pieces& pieces, double size, double leading) {
  const std::vector<Unit> units = units_of(pieces);
  std::size_t first = 0;
  while (first < units.size()) {
    // Words that belong together without a blank (a name and its comma) move as one.
    std::size_t last = first + 1;
    std::string text = units[first].text;
    while (last < units.size()) {
      std::size_t group_end = last + 1;
      while (group_end < units.size() && !units[group_end].space_before) ++group_end;
      std::string longer = text;
      for (std::size_t i = last; i < group_end; ++i) longer += (units[i].space_before ? " " : "") + units[i].text;
      // A group that is too wide goes to the next line whole. Units glued to the line's first one
      // are still taken in below, so a line may run past the width rather than leave a comma to
      // open the next.
      if (font_.width(longer, size) > width) break;
      text = std::move(longer);
      last = group_end;
    }
    while (last < units.size() && !units[last].space_before) ++last;
    line(x, pieces_of(units, first, last), size, leading);
    first = last;
  }
}

CorpusDocument CorpusWriter::finish(std::string name) {
  ensure_page();
  CorpusDocument document{.name = std::move(name), .pdf = make_layout_pdf(layout_, &font_), .pages = page_count()};
  for (Mark& mark : marks_) {
    // A mark that was never drawn is left out, so it cannot count as missed later.
    if (mark.boxes.empty()) continue;
    std::string text;
    for (const std::string& piece : mark.texts) {
      const std::size_t first = piece.find_first_not_of(' '), last = piece.find_last_not_of(' ');
      if (first == std::string::npos) continue;
      // The parts of a datum broken over lines are trimmed and joined by one blank:
      // "Bahnhofstrasse 5, " and "8001 Zürich" give "Bahnhofstrasse 5, 8001 Zürich".
      text += (text.empty() ? "" : " ") + piece.substr(first, last - first + 1);
    }
    if (mark.is_datum) {
      document.data.push_back({std::move(mark.kind), std::move(text), std::move(mark.boxes)});
    } else {
      document.look_alikes.push_back(
          {std::move(mark.kind), std::move(text), std::move(mark.forbidden), std::move(mark.boxes)});
    }
  }
  return document;
}

}  // namespace quarvelo::testing::corpus
