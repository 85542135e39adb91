// The OCR of whole pages with the real Tesseract, on pages written and rendered by the tests.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "ocr_test_support.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {
namespace {

using testing::PageSpec;
using testing::ScopedEnv;
using testing::TextRun;

// Tesseract as installed on the system, whatever the developer's environment says.
class OcrPageTest : public ::testing::Test {
 protected:
  ScopedEnv program_{TESSERACT_ENV, std::nullopt};
  ScopedEnv data_{TESSDATA_ENV, std::nullopt};
};

const PageWord* find_word(const std::vector<PageWord>& words, std::string_view text) {
  const auto it = std::find_if(words.begin(), words.end(), [&](const PageWord& w) { return w.text == text; });
  return it == words.end() ? nullptr : &*it;
}

std::string all_texts(const std::vector<PageWord>& words) {
  std::string out;
  for (const auto& w : words) out += "[" + w.text + "] ";
  return out;
}

// The box of a line of 12 pt text whose baseline is at `baseline` (PDF user space, y upward) on a
// page `height` points high, starting at `x`: it starts there and lies around the baseline.
void expect_on_line(const PageRect& box, double x, double baseline, double height) {
  const double top = height - baseline - 12, bottom = height - baseline + 4;
  EXPECT_NEAR(box.x0, x, 5);
  EXPECT_GT(box.y0, top);
  EXPECT_LT(box.y1, bottom);
  EXPECT_LT(box.x0, box.x1);
}

TEST_F(OcrPageTest, CleanPageWithRepairsOfTypicalMisreadings) {
  const PageSpec page{
      .media = {0, 0, 360, 160},
      .runs = {TextRun{.text = "Herr Hans Muster", .x = 20, .y = 130},
               TextRun{.text = "Bahnhofstrasse 4b", .x = 20, .y = 110}, TextRun{.text = "8001Zürich", .x = 20, .y = 90},
               TextRun{.text = "hans.muster @example.ch", .x = 20, .y = 70},
               TextRun{.text = "8000,0lten", .x = 20, .y = 50}}};
  const OcrImage image = testing::ocr_image_of(page, 300);
  const auto result = ocr_page(image);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_FALSE(result->incomplete);
  const auto& words = result->words;
  SCOPED_TRACE(all_texts(words));

  const PageWord* name = find_word(words, "Herr Hans Muster");
  ASSERT_TRUE(name);
  ASSERT_EQ(name->token_rects.size(), 3u);
  expect_on_line(name->rect, 20, 130, 160);
  EXPECT_LT(name->token_rects[0].x1, name->token_rects[1].x0);
  EXPECT_LT(name->token_rects[1].x1, name->token_rects[2].x0);
  EXPECT_EQ(name->page, 0u);
  EXPECT_EQ(name->pieces_boxes, 1);

  const PageWord* street = find_word(words, "Bahnhofstrasse 4b");
  ASSERT_TRUE(street);
  expect_on_line(street->rect, 20, 110, 160);

  // The postcode glued to the locality is split, with a box of its own.
  const PageWord* town = find_word(words, "8001 Zürich");
  ASSERT_TRUE(town);
  ASSERT_EQ(town->token_rects.size(), 2u);
  expect_on_line(town->rect, 20, 90, 160);
  EXPECT_LE(town->token_rects[0].x1, town->token_rects[1].x0);

  // Tesseract cuts the address before the at sign; the words are joined again.
  const PageWord* mail = find_word(words, "hans.muster@example.ch");
  ASSERT_TRUE(mail);
  expect_on_line(mail->rect, 20, 70, 160);

  // The locality's initial O read as a zero is repaired.
  const PageWord* olten = find_word(words, "8000, Olten");
  ASSERT_TRUE(olten);
  expect_on_line(olten->rect, 20, 50, 160);
}

TEST_F(OcrPageTest, FaintTextAndStampAreReadAgain) {
  PageSpec page{.media = {0, 0, 360, 160}, .runs = {TextRun{.text = "Herr Hans Muster", .x = 20, .y = 130}}};
  page.extra_content =
      "BT /F1 12 Tf 0.82 g 20 100 Td (Anna Beispiel, Rosenweg 7) Tj ET\n"
      "q 0.8 0 0 RG 2 w 220 20 120 40 re S Q BT /F1 14 Tf 0.8 0 0 rg 230 35 Td (ERHALTEN) Tj ET\n";
  const OcrImage image = testing::ocr_image_of(page, 300);

  // The first reading of the page misses the faint line.
  const auto first = run_tesseract(image.pgm, 300, PSM_PAGE);
  ASSERT_TRUE(first) << first.error().message();
  ASSERT_EQ(first->find("Beispiel"), std::string::npos) << "the page no longer shows what this test is about";

  const auto result = ocr_page(image);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_FALSE(result->incomplete);
  SCOPED_TRACE(all_texts(result->words));
  const PageWord* faint = find_word(result->words, "Anna Beispiel, Rosenweg 7");
  ASSERT_TRUE(faint);
  expect_on_line(faint->rect, 20, 100, 160);
  EXPECT_EQ(faint->token_rects.size(), 4u);
  const PageWord* stamp = find_word(result->words, "ERHALTEN");
  ASSERT_TRUE(stamp);
  EXPECT_NEAR(stamp->rect.x0, 230, 6);
  ASSERT_TRUE(find_word(result->words, "Herr Hans Muster"));
}

// Small, faint text rendered at a low resolution: Tesseract's first reading of the long number and
// of the e-mail address is poor; the second pass reads them again at twice the resolution.
TEST_F(OcrPageTest, BadFirstReadingsAreReplaced) {
  struct Case {
    std::uint32_t dpi;
    double size, grey;
    std::string line, expected;
  } cases[] = {
      {100, 7, 0.7, "AHV 756.1234.5678.97", "756.1234.5678.97"},
      {80, 9, 0.5, "info@muster.ch", "info@muster.ch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    PageSpec page{.media = {0, 0, 300, 120}, .runs = {TextRun{.text = "Konto", .x = 10, .y = 100, .size = 10}}};
    page.extra_content =
        fmt::format("BT /F1 {} Tf {} g 10 65 Td {} Tj ET\n", c.size, c.grey, testing::pdf_literal(c.line));
    const OcrImage image = testing::ocr_image_of(page, c.dpi);

    const auto first = run_tesseract(image.pgm, c.dpi, PSM_PAGE);
    ASSERT_TRUE(first) << first.error().message();
    ASSERT_EQ(first->find(c.expected), std::string::npos) << "the first reading is already right:\n" << *first;

    const auto result = ocr_page(image);
    ASSERT_TRUE(result) << result.error().message();
    SCOPED_TRACE(all_texts(result->words));
    const auto it = std::find_if(result->words.begin(), result->words.end(),
                                 [&](const PageWord& w) { return w.text.ends_with(c.expected); });
    ASSERT_NE(it, result->words.end());
    EXPECT_GT(it->rect.y0, 120 - 65 - 12);
    EXPECT_LT(it->rect.y1, 120 - 65 + 4);
  }
}

TEST_F(OcrPageTest, BadImages) {
  // An empty image starts no process.
  {
    ScopedEnv missing(TESSERACT_ENV, "/nonexistent/tesseract");
    const auto empty = ocr_page(rgb_to_pgm(PageRaster{.width = 0, .height = 100}, 595, 842, 0, 300));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->words.empty());
    EXPECT_FALSE(empty->incomplete);
    const auto missing_program =
        ocr_page(rgb_to_pgm(PageRaster{.rgb = {0, 0, 0}, .width = 1, .height = 1}, 1, 1, 0, 300));
    ASSERT_FALSE(missing_program);
    EXPECT_EQ(missing_program.error().kind, EngineErrorKind::OcrUnavailable);
  }
  // A single white pixel has no words.
  const auto dot = ocr_page(rgb_to_pgm(PageRaster{.rgb = {255, 255, 255}, .width = 1, .height = 1}, 1, 1, 0, 300));
  ASSERT_TRUE(dot) << dot.error().message();
  EXPECT_TRUE(dot->words.empty());

  // Fewer pixels than the header announces, and a page far too large for Tesseract: its refusal.
  for (const auto& [width, height] : {std::pair{400u, 300u}, std::pair{100000u, 100000u}}) {
    const auto broken = ocr_page(rgb_to_pgm(
        PageRaster{.rgb = std::vector<std::uint8_t>(300, 0), .width = width, .height = height}, 595, 842, 0, 300));
    ASSERT_FALSE(broken) << width;
    EXPECT_EQ(broken.error().kind, EngineErrorKind::OcrFailed);
    EXPECT_TRUE(broken.error().text.starts_with("uscita 1: ")) << broken.error().text;
  }
}

TEST_F(OcrPageTest, GarbageFromTheProgram) {
  testing::TempDir dir;
  const OcrImage image = rgb_to_pgm(
      PageRaster{.rgb = std::vector<std::uint8_t>(3 * 50 * 40, 255), .width = 50, .height = 40}, 50, 40, 0, 300);
  struct Case {
    const char* output;
    std::optional<std::string> error;
    std::size_t words;
  } cases[] = {
      {"\\001\\002 garbage", "uscita senza intestazione TSV", 0},
      {"level\\tx\\n5\\t1\\t1\\n5\\tx\\ty\\tz\\ta\\tb\\tc\\td\\te\\tf\\tg\\th\\n5\\t1\\t1\\t1\\t1\\t1\\t1\\t1\\t5\\t5\\"
       "t9\\tok\\n",
       std::nullopt, 1},
  };
  for (const auto& c : cases) {
    ScopedEnv env(
        TESSERACT_ENV,
        testing::write_script(dir, "tesseract", fmt::format("cat >/dev/null; printf '{}'", c.output)).string());
    const auto result = ocr_page(image);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), EngineError::with_text(EngineErrorKind::OcrFailed, *c.error));
    } else {
      ASSERT_TRUE(result) << result.error().message();
      EXPECT_EQ(result->words.size(), c.words);
    }
  }
}

}  // namespace
}  // namespace quarvelo
