// The removal of dust from grey page images drawn in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ocr/specks.hpp"

namespace quarvelo {
namespace {

constexpr std::uint64_t WIDTH = 100, HEIGHT = 80;
constexpr std::uint8_t PAPER = 250;

// A dark square of `side` pixels with its top left corner at (x, y).
void dot(std::vector<std::uint8_t>& image, std::uint64_t x, std::uint64_t y, std::uint64_t side) {
  for (std::uint64_t r = y; r < y + side; ++r) {
    for (std::uint64_t c = x; c < x + side; ++c) image[r * WIDTH + c] = 0;
  }
}

TEST(SpecksTest, ImagesWithoutPrintOrSizeAreLeftAlone) {
  std::vector<std::uint8_t> blank(WIDTH * HEIGHT, PAPER);
  EXPECT_EQ(remove_specks(blank, 100, 80, 300), 0u);
  EXPECT_FALSE(ink_level(blank).has_value());
  std::vector<std::uint8_t> dotted = blank;
  dotted[40 * 100 + 50] = 0;
  const std::vector<std::uint8_t> copy = dotted;
  EXPECT_EQ(remove_specks(dotted, 100, 81, 300), 0u);  // more pixels than the image holds
  EXPECT_EQ(remove_specks(dotted, 100, 80, 0), 0u);    // no resolution
  EXPECT_EQ(remove_specks(dotted, 0, 80, 300), 0u);    // no width
  EXPECT_EQ(remove_specks(std::span(dotted).first(0), 1ull << 40, 1ull << 40, 300), 0u);
  EXPECT_EQ(dotted, copy);
  EXPECT_EQ(remove_specks(dotted, 100, 80, 300), 1u);
  EXPECT_EQ(dotted, blank);
}

// At 300 dpi a dust dot is at most 6 pixels wide and wants 12 pixels of paper around it.
TEST(SpecksTest, ColonsAndSemicolonsStayLoneDotsGo) {
  std::vector<std::uint8_t> image(WIDTH * HEIGHT, PAPER);
  dot(image, 10, 20, 3);  // a colon: two dots 15 pixels apart in one column
  dot(image, 10, 35, 3);
  dot(image, 40, 20, 3);  // a semicolon: a dot above a narrow tail
  for (std::uint64_t r = 35; r < 43; ++r) image[r * WIDTH + 41] = 0;
  dot(image, 70, 30, 3);  // dust
  std::vector<std::uint8_t> expected = image;
  for (std::uint64_t r = 29; r < 34; ++r) {
    for (std::uint64_t c = 69; c < 74; ++c) expected[r * WIDTH + c] = PAPER;
  }
  EXPECT_EQ(remove_specks(image, WIDTH, HEIGHT, 300), 1u);
  EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace quarvelo
