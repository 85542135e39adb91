#pragma once

// Grey page images drawn in code for the ink re-read tests.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ocr_inchiostro/ink.hpp"

namespace quarvelo::testing {

class Canvas {
 public:
  Canvas(std::uint64_t width, std::uint64_t height, std::uint8_t value)
      : width_(width), height_(height), pixels_(width * height, value) {}

  // Reads a binary PGM as written by the OCR code.
  static Canvas from_pgm(const std::vector<std::uint8_t>& pgm) {
    const std::string text(pgm.begin(), pgm.begin() + std::min<std::size_t>(pgm.size(), 40));
    std::uint64_t w = 0, h = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "P5\n%lu %lu\n255\n%n", &w, &h, &consumed) != 2) throw std::runtime_error("no PGM");
    Canvas canvas(w, h, 255);
    std::copy(pgm.end() - static_cast<std::ptrdiff_t>(w * h), pgm.end(), canvas.pixels_.begin());
    return canvas;
  }

  void fill(std::uint64_t x, std::uint64_t y, std::uint64_t w, std::uint64_t h, std::uint8_t value) {
    for (std::uint64_t r = y; r < y + h && r < height_; ++r) {
      for (std::uint64_t c = x; c < x + w && c < width_; ++c) pixels_[r * width_ + c] = value;
    }
  }
  int at(std::uint64_t x, std::uint64_t y) const { return pixels_[y * width_ + x]; }
  std::vector<int> row_values(std::uint64_t y, std::uint64_t x, std::uint64_t n) const {
    std::vector<int> out;
    for (std::uint64_t c = x; c < x + n; ++c) out.push_back(at(c, y));
    return out;
  }
  GreyView view() const { return {pixels_, width_, height_}; }

 private:
  std::uint64_t width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace quarvelo::testing
