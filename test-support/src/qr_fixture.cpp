/*
 * Creates QR symbols with the external qrencode program and draws them either as pixels or as PDF
 * path operators. encode_qr yields a square grid of dark and light modules without a margin, and
 * the painting functions scale that grid to a position and module size. paint_swiss_cross belongs
 * after paint_qr, since it overwrites the middle of the symbol. The payload function supplies a
 * Swiss QR bill text that can serve as input.
 */
#include "quarvelo/test-support/qr_fixture.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {
namespace {

// Inside single quotes the shell gives no character a special meaning, so just the quote itself
// needs care: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// qrencode's ASCII output: one line per row, "##" for a dark module and two blanks for a light one.
QrSymbol parse_ascii(const std::string& text) {
  QrSymbol symbol;
  std::istringstream lines(text);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // The first row fixes the size, at two characters per module: 42 characters mean 21 modules.
    // Later rows must have the same length.
    if (symbol.size == 0) symbol.size = static_cast<int>(line.size() / 2);
    if (line.size() != static_cast<std::size_t>(symbol.size) * 2) throw std::runtime_error("qrencode: ragged output");
    // The first character of each pair decides, and the modules are stored row by row.
    for (int c = 0; c < symbol.size; ++c) symbol.dark.push_back(line[static_cast<std::size_t>(2 * c)] == '#');
    ++rows;
  }
  if (symbol.size == 0 || rows != symbol.size) throw std::runtime_error("qrencode: no square symbol in its output");
  return symbol;
}

// The right and lower edges are exclusive, so neighbouring modules do not overlap. Clipping to the
// image lets callers pass boxes that reach beyond it.
void fill(RgbImage& image, int x0, int y0, int x1, int y1, std::uint8_t value) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, static_cast<int>(image.width)), y1 = std::min(y1, static_cast<int>(image.height));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // There are three bytes per pixel: in an image 100 wide, pixel (5, 2) starts at (200 + 5) *
      // 3 = 615.
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
      image.rgb[at] = image.rgb[at + 1] = image.rgb[at + 2] = value;
    }
  }
}

}  // namespace

QrSymbol encode_qr(std::string_view payload, char level) {
  // The directory has to live until the command has read the payload from it; it is removed when
  // the function returns.
  const TempDir dir;
  const auto input = dir.write("payload.txt", payload);
  int status = -1;
  // -m 0 turns the quiet zone off, so the caller must leave white space around the symbol. Reading
  // the payload from a file keeps its line breaks out of the command line.
  const std::string out =
      run_command(fmt::format("qrencode -l {} -m 0 -t ASCII -o - -r {}", level, shell_quoted(input.string())), &status);
  if (status != 0) throw std::runtime_error("qrencode failed");
  return parse_ascii(out);
}

RgbImage white_image(std::uint32_t width, std::uint32_t height) {
  // The multiplication starts in size_t, so large dimensions do not wrap in 32 bits.
  return RgbImage{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3, 255)};
}

void paint_qr(RgbImage& image, const QrSymbol& symbol, int x, int y, int module) {
  for (int row = 0; row < symbol.size; ++row) {
    for (int column = 0; column < symbol.size; ++column) {
      // Light modules are skipped, not painted white, so the background must already be light.
      if (!symbol.at(column, row)) continue;
      fill(image, x + column * module, y + row * module, x + (column + 1) * module, y + (row + 1) * module, 0);
    }
  }
}

void paint_swiss_cross(RgbImage& image, const QrSymbol& symbol, int x, int y, int module) {
  const int side = symbol.size * module;
  const int centre_x = x + side / 2, centre_y = y + side / 2;
  // `share` is a fraction of the symbol's side, and the half width is rounded down. With a side of
  // 460 pixels, 7.0 / 46 gives a square of about 70.
  const auto square = [&](double share, std::uint8_t value) {
    const int half = static_cast<int>(side * share / 2);
    fill(image, centre_x - half, centre_y - half, centre_x + half, centre_y + half, value);
  };
  square(7.0 / 46, 255);  // white frame
  square(6.0 / 46, 0);    // black square
  // These are half lengths, as the bars extend from the centre in both directions. The white cross
  // must be drawn last, on top of the black square.
  const int arm = static_cast<int>(side * 3.9 / 46 / 2), bar = static_cast<int>(side * 1.2 / 46 / 2);
  fill(image, centre_x - arm, centre_y - bar, centre_x + arm, centre_y + bar, 255);
  fill(image, centre_x - bar, centre_y - arm, centre_x + bar, centre_y + arm, 255);
}

// All modules go into one path that the final f fills at once, and q and Q keep the black fill
// colour from leaking into later content. With 21 modules of 2 units and y 100, row 0 starts at
// 140 and row 20 at 100.
std::string qr_content(const QrSymbol& symbol, double x, double y, double module) {
  std::string out = "q 0 g\n";
  for (int row = 0; row < symbol.size; ++row) {
    for (int column = 0; column < symbol.size; ++column) {
      if (!symbol.at(column, row)) continue;
      // Row 0 is the top row, so it lies highest in user space.
      out += fmt::format("{} {} {} {} re\n", pdf_number(x + column * module),
                         pdf_number(y + (symbol.size - 1 - row) * module), pdf_number(module), pdf_number(module));
    }
  }
  return out + "f Q\n";
}

// Readers identify the elements by their position, so an empty element still needs its line.
// Removing one of the blank lines would shift everything after it.
std::string swiss_qr_bill_payload() {
  // One element per line, lines separated by CR LF, no separator after the trailer.
  return "SPC\r\n0200\r\n1\r\n"                                                      // type, version, coding
         "CH4431999123000889012\r\n"                                                 // QR-IBAN
         "S\r\nRobert Schneider AG\r\nRue du Lac\r\n1268\r\n2501\r\nBiel\r\nCH\r\n"  // creditor
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"                                              // no ultimate creditor
         "1949.75\r\nCHF\r\n"                                                        // amount, currency
         "S\r\nPia-Maria Rutschmann-Schnyder\r\nGrosse Marktgasse\r\n28\r\n9400\r\nRorschach\r\nCH\r\n"  // debtor
         "QRR\r\n210000000003139471430009017\r\n"  // QR reference with its check digit
         "Auftrag vom 15.06.2020\r\nEPD";          // message, trailer
}

}  // namespace quarvelo::testing
