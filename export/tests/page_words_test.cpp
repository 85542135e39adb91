/*
 * Checks the words read for a page with engine text, for an empty page with stored OCR words and
 * for an index past the end, then lets an export use the same words through page_words_of. The
 * second test exports one finding twice, without and with those words, and samples a pixel between
 * two words to see whether the bar has grown.
 */
#include "quarvelo/export/page_words.hpp"

#include <gtest/gtest.h>

#include "export_fixture.hpp"

namespace quarvelo::testing {
namespace {

class PageWordsTest : public ExportFixture {};

std::vector<std::string> texts(const std::vector<PageWord>& words) {
  std::vector<std::string> out;
  for (const PageWord& w : words) out.push_back(w.text);
  return out;
}

TEST_F(PageWordsTest, EngineWordsThenTheStoredOcrWords) {
  open_source(make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {TextRun{.text = "Anna Muster"}}}, PageSpec{}}}));
  // The OCR words are keyed by page index, here 1: the page without text takes them, while page 0
  // keeps its engine words.
  const OcrWordsByPage ocr{{1, {PageWord{.text = "Hans", .page = 1}, PageWord{.text = "Weber", .page = 1}}}};

  auto first = read_page_words(*document_, ocr, 0);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(texts(*first), (std::vector<std::string>{"Anna Muster"}));

  auto second = read_page_words(*document_, ocr, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(texts(*second), (std::vector<std::string>{"Hans", "Weber"}));

  // Indexes count from 0, so 2 is the first one past a document of two pages.
  EXPECT_EQ(read_page_words(*document_, ocr, 2).error(), EngineError::page_out_of_range(2, 2));
}

TEST_F(PageWordsTest, AutomaticRedactionGrowsUpToTheNextWordTheEngineReads) {
  open_source(make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {TextRun{.text = "Anna", .x = 100, .y = 700},
                                                                TextRun{.text = "Muster", .x = 160, .y = 700}}}}}));
  const OcrWordsByPage none;
  auto words = read_page_words(*document_, none, 0);
  ASSERT_TRUE(words);
  ASSERT_EQ(words->size(), 2u);
  const PageRect name = (*words)[0].rect;
  const PageRect next = (*words)[1].rect;
  const Redaction finding{.id = random_uuid_v4(), .page = 0, .rect = name, .origin = RedactionOrigin::Automatica};
  // A pixel in the gap just before the next word (72 dpi: one pixel per point).
  const auto gap_is_black = [&](const std::filesystem::path& file) {
    const std::vector<std::uint8_t> rgb = exported_image(file, 0);
    // Five points before the next word lies beyond the name and its 2 points of painted margin, so
    // the pixel turns black just when the bar has grown.
    const auto x = static_cast<std::size_t>(next.x0 - 5);
    const auto y = static_cast<std::size_t>((name.y0 + name.y1) / 2);
    // The default page is 595 pixels wide at 72 dpi, with three bytes to a pixel.
    const std::size_t at = (y * 595 + x) * 3;
    return rgb.at(at) == 0 && rgb.at(at + 1) == 0 && rgb.at(at + 2) == 0;
  };
  ASSERT_TRUE(export_to(output("senza.pdf"), {finding}));
  EXPECT_FALSE(gap_is_black(output("senza.pdf")));
  ASSERT_TRUE(export_to(output("con.pdf"), {finding}, 72, {}, page_words_of(*document_, none)));
  EXPECT_TRUE(gap_is_black(output("con.pdf")));
}

}  // namespace
}  // namespace quarvelo::testing
