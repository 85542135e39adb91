/*
 * Covers the choices made before a page is read: whether its text layer is too thin or blank, and
 * at which resolutions it is rendered. The QR cases start from OCR resolutions that the OCR cases
 * yield: 300, 217, 129 and 0.
 */
#include "analysis/page_reading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::word_at;

TEST(PageTextIsThin, NineAlphanumericsAreThinTenAreNot) {
  struct Case {
    std::vector<std::string> texts;
    bool thin;
  };
  const std::vector<Case> cases = {
      {{"Seite", "1234"}, true},                // 9
      {{"Seite", "12345"}, false},              // 10
      {{"Tel", "0441234567"}, false},           // a telephone line: 13
      {{"...", "--", "abcd,", "efgh!"}, true},  // punctuation and 8 letters
      {{"Zürich", "ß²", "é"}, true},            // 8 letters and a superscript digit: 9
      {{}, true},
  };
  // Characters add up over the whole page, not per word, so all words can share one box.
  for (const Case& c : cases) {
    std::vector<PageWord> words;
    for (const auto& t : c.texts) words.push_back(word_at(t, 0, 0, 1, 1));
    EXPECT_EQ(page_text_is_thin(words), c.thin) << ::testing::PrintToString(c.texts);
  }
}

TEST(OcrResolution, LongerSideBecomesAbout3600Pixels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double width, height;
    std::uint32_t dpi;
  };
  // The expected value is 3600 * 72 / longer side, rounded down and held between 72 and 300: 1191
  // points give 217.6, so 217; 842 give 307, so 300; 4000 give 64.8, so 72. One NaN side still
  // yields 300, two yield 0.
  for (const Case c : {Case{595, 842, 300}, Case{842, 1191, 217}, Case{595, 2000, 129}, Case{4000, 10, 72},
                       Case{0, 0, 300}, Case{-5, -1, 300}, Case{nan, 842, 300}, Case{nan, nan, 0},
                       Case{std::numeric_limits<double>::infinity(), 1, 72}}) {
    EXPECT_EQ(ocr_resolution(c.width, c.height), c.dpi) << c.width << " x " << c.height;
  }
}

TEST(QrResolutions, AtMostTwoRendersNeverAboveTheOcrResolution) {
  EXPECT_EQ(qr_resolutions(300), (std::vector<std::uint32_t>{150, 300}));
  EXPECT_EQ(qr_resolutions(217), (std::vector<std::uint32_t>{150, 217}));
  // Below 150 the lower first render drops out and the OCR resolution stands alone.
  EXPECT_EQ(qr_resolutions(129), (std::vector<std::uint32_t>{129}));
  EXPECT_TRUE(qr_resolutions(0).empty());
}

TEST(PageIsBlank, OnlyWhiteSpace) {
  EXPECT_TRUE(page_is_blank({word_at(" \t\u00a0", 0, 0, 1, 1), word_at("\u2003", 0, 0, 1, 1)}));
  EXPECT_FALSE(page_is_blank({word_at(" . ", 0, 0, 1, 1)}));
  EXPECT_TRUE(page_is_blank({}));
}

}  // namespace
}  // namespace quarvelo
