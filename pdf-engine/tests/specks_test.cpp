// Dust on scanned pages: the removal of lone dots, and what Tesseract reads with and without it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ocr/specks.hpp"
#include "ocr_test_support.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {
namespace {

using testing::PageSpec;
using testing::ScopedEnv;
using testing::TextRun;

std::span<std::uint8_t> grey_of(OcrImage& image) {
  return std::span(image.pgm).last(static_cast<std::size_t>(image.width * image.height));
}

// A dark square `side` points wide with its lower left corner at (x, y), PDF user space.
std::string dot_at(double x, double y, double side) { return fmt::format("0 g {} {} {} {} re f\n", x, y, side, side); }

// Lines of print full of small marks that belong to the words: full stops, colons (also after a
// blank, as French writes them), i-dots, diacritics, decimal points, hyphens and commas.
PageSpec marks_page(double size) {
  const double step = size * 1.6;
  const std::vector<std::string> lines = {
      "Name: Jean-Luc Müller, geb. 04.10.2005, Zürich.",
      "Nom : Dupré ; Prénom(s) : Anaïs, Noël ; né le 3.5.1961 !",
      "Cognome: Tamò; Nome/i: Niccolò, Lucìa; i. j. ï î ì ë ö ä ü Ö Ä Ü É È À",
      "Total CHF 1'234.50 : 12:30 Uhr ; a. b. c. ; 7.5 % ; z.B. i.V. Nr. 5 ; ... ?",
  };
  PageSpec page{.media = {0, 0, 420, 40 + step * static_cast<double>(lines.size())}};
  double y = page.media.y1 - 20 - size;
  for (const std::string& text : lines) {
    page.runs.push_back(TextRun{.text = text, .x = 15, .y = y, .size = size});
    y -= step;
  }
  return page;
}

TEST(SpecksTest, MarksOfThePrintStay) {
  for (const std::uint32_t dpi : {150u, 200u, 300u}) {
    for (const double size : {7.0, 9.0, 12.0}) {
      SCOPED_TRACE(fmt::format("{} dpi, {} pt", dpi, size));
      OcrImage image = testing::ocr_image_of(marks_page(size), dpi);
      const std::vector<std::uint8_t> before = image.pgm;
      EXPECT_EQ(remove_specks(grey_of(image), image.width, image.height, dpi), 0u);
      EXPECT_TRUE(image.pgm == before);
      for (std::size_t i = 0; i < image.pgm.size(); ++i)
        if (image.pgm[i] != before[i]) {
          const auto k = i - (image.pgm.size() - image.width * image.height);
          fmt::print("DBG {:.1f} {:.1f}\n", (k % image.width) * image.scale_x, (k / image.width) * image.scale_y);
          i += 3;
        }
    }
  }
}

TEST(SpecksTest, LoneDotsGoDotsAtLettersStay) {
  PageSpec page{.media = {0, 0, 300, 120}, .runs = {TextRun{.text = "Geburtsdatum 04.10.2005", .x = 20, .y = 80}}};
  // Three dots in the open, one touching the last letter of the label.
  page.extra_content = dot_at(30, 30, 0.8) + dot_at(150, 40, 0.6) + dot_at(260, 100, 0.8) + dot_at(99.5, 80, 0.8);
  for (const std::uint32_t dpi : {200u, 300u}) {
    SCOPED_TRACE(dpi);
    OcrImage image = testing::ocr_image_of(page, dpi);
    const auto grey = grey_of(image);
    const auto dark = [&] { return std::ranges::count_if(grey, [](std::uint8_t g) { return g < 128; }); };
    const auto ink_before = dark();
    EXPECT_EQ(remove_specks(grey, image.width, image.height, dpi), 3u);
    const auto ink_after = dark();
    EXPECT_LT(ink_after, ink_before);
    // Only the open dots went: a dot is a few pixels, the print thousands.
    EXPECT_GT(ink_after, ink_before * 9 / 10);
    const auto pixel = [&](double x, double y) {
      const auto col = static_cast<std::size_t>(x / image.scale_x), row = static_cast<std::size_t>(y / image.scale_y);
      return grey[row * image.width + col];
    };
    // The dots' places (y downward from the top of the page) are paper now.
    EXPECT_GT(pixel(30.4, 120 - 30.4), 200);
    EXPECT_GT(pixel(260.4, 120 - 100.4), 200);
  }
}

// Tesseract as installed on the system, whatever the developer's environment says.
class SpeckReadingTest : public ::testing::Test {
 protected:
  ScopedEnv program_{TESSERACT_ENV, std::nullopt};
  ScopedEnv data_{TESSDATA_ENV, std::nullopt};
};

// A table row as a scanner gives it: specks of dust in the gaps before the date and the names.
TEST_F(SpeckReadingTest, DustBesideTheWordsIsNotRead) {
  PageSpec page{.media = {0, 0, 360, 100},
                .runs = {TextRun{.text = "Aebischer", .x = 20, .y = 50, .size = 10},
                         TextRun{.text = "Maria", .x = 110, .y = 50, .size = 10},
                         TextRun{.text = "04.10.2005", .x = 190, .y = 50, .size = 10},
                         TextRun{.text = "Konolfingen", .x = 270, .y = 50, .size = 10}}};
  page.extra_content = dot_at(186.5, 50, 0.8) + dot_at(184, 55, 0.8) + dot_at(105, 56, 0.8) + dot_at(166, 50, 0.8);
  const OcrImage image = testing::ocr_image_of(page, 300);

  const auto first = run_tesseract(image.pgm, 300, PSM_PAGE);
  ASSERT_TRUE(first) << first.error().message();
  ASSERT_EQ(first->find("\t04.10.2005\n"), std::string::npos) << "the page no longer shows what this test is about";

  const auto result = ocr_page(image);
  ASSERT_TRUE(result) << result.error().message();
  std::vector<std::string> tokens;
  std::vector<PageRect> boxes;
  for (const PageWord& w : result->words) {
    std::size_t start = 0;
    for (std::size_t k = 0; k < w.token_rects.size(); ++k) {
      const std::size_t end = std::min(w.text.find(' ', start), w.text.size());
      tokens.push_back(w.text.substr(start, end - start));
      boxes.push_back(w.token_rects[k]);
      start = end + 1;
    }
  }
  SCOPED_TRACE(fmt::format("{}", fmt::join(tokens, "|")));
  const std::vector<std::string> expected = {"Aebischer", "Maria", "04.10.2005", "Konolfingen"};
  ASSERT_EQ(tokens, expected);
  // The boxes of the date and the first name start where the print does, as the surname's box
  // (with no dust before it) does, not at the dust before them.
  const double margin = boxes[0].x0 - 20;
  EXPECT_NEAR(boxes[1].x0 - margin, 110, 1.8);
  EXPECT_NEAR(boxes[2].x0 - margin, 190, 1.8);
}

}  // namespace
}  // namespace quarvelo
