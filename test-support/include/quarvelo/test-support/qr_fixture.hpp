#pragma once

// QR codes for tests: symbols made by Debian's qrencode at test time, painted into RGB images or drawn
// into PDF content streams.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::testing {

// The modules of one QR symbol, without its quiet zone.
struct QrSymbol {
  int size = 0;            // modules per side
  std::vector<bool> dark;  // row by row, top row first
  bool at(int column, int row) const { return dark[static_cast<std::size_t>(row * size + column)]; }
};

// Encodes the payload bytes with qrencode at error-correction level `level` (L, M, Q or H). Throws
// std::runtime_error when qrencode fails or its output cannot be read.
QrSymbol encode_qr(std::string_view payload, char level = 'M');

// An RGB8 image: three bytes per pixel, rows top to bottom.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};
RgbImage white_image(std::uint32_t width, std::uint32_t height);

// Paints the dark modules black, the symbol's top-left corner at pixel (x, y), `module` pixels per
// module; what falls outside the image is cut off.
void paint_qr(RgbImage& image, const QrSymbol& symbol, int x, int y, int module);
// Paints the Swiss cross that a QR bill shows in the middle of its code (7/46 of the symbol's side).
void paint_swiss_cross(RgbImage& image, const QrSymbol& symbol, int x, int y, int module);

// Content-stream operators that fill the dark modules in black, the symbol's lower-left corner at
// (x, y) in user space, `module` points per module.
std::string qr_content(const QrSymbol& symbol, double x, double y, double module);

// The payload of a Swiss QR bill (QR-IBAN, creditor and debtor addresses, amount in CHF, QR reference).
std::string swiss_qr_bill_payload();

}  // namespace quarvelo::testing
