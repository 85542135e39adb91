/*
 * Checks how an OCR reading of a drawn page is set against the page's text layer, and what is made
 * of the outcome. The comparison sorts OCR words into confirmed, drawn, split or different, and
 * refers to contradicted text words by their index. The pass stores a result or a failure in the
 * page's raster_result, and the later functions build extra word lists and a summary state from
 * that field and the text words.
 */
#include "analysis/raster_pass.hpp"

#include <gtest/gtest.h>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::word_at;

OcrPage reading(std::vector<PageWord> words, bool incomplete = false) { return OcrPage{std::move(words), incomplete}; }

// Marks a word as invisible text; the comparison counts a mismatch over such a word separately
// from one over visible text.
PageWord hidden(PageWord w) {
  w.visible = 0;
  return w;
}

TEST(CompareWithTextLayer, SameWordsAtTheSamePlacesAreConfirmed) {
  const std::vector<PageWord> text = {word_at("Anna", 10, 10, 40, 22), word_at("Rossi", 45, 10, 80, 22)};
  const auto r =
      compare_with_text_layer(text, reading({word_at("Anna", 11, 10, 40, 22), word_at("ROSSI", 45, 11, 79, 22)}));
  EXPECT_EQ(r.parts_confirmed, 2u);
  EXPECT_TRUE(r.drawn_words.empty());
  EXPECT_TRUE(r.replacement_words.empty());
  EXPECT_TRUE(r.contradicted_words.empty());
}

TEST(CompareWithTextLayer, WordsBesideTheTextLayerAreDrawn) {
  const std::vector<PageWord> text = {word_at("Anna", 10, 10, 40, 22)};
  PageWord two_parts = word_at("Via Roma", 100, 10, 160, 22);
  // Parts are counted by token rectangle, not by word: one for "Bruno" and two for "Via Roma" make
  // three unmatched parts from two drawn words.
  two_parts.token_rects = {{100, 10, 120, 22}, {125, 10, 160, 22}};
  const auto r = compare_with_text_layer(text, reading({word_at("Bruno", 10, 50, 40, 62), two_parts}, true));
  ASSERT_EQ(r.drawn_words.size(), 2u);
  EXPECT_EQ(r.drawn_words[0].text, "Bruno");
  EXPECT_EQ(r.drawn_words[1].text, "Via Roma");
  EXPECT_EQ(r.drawn_words[1].token_rects.size(), 2u);
  EXPECT_EQ(r.parts_unmatched, 3u);
  EXPECT_TRUE(r.ocr_incomplete);
}

TEST(CompareWithTextLayer, OneWordHeldInTwoRunsIsSplitWhenTheGapIsTiny) {
  struct Case {
    double gap;
    bool split;
  };
  // At a gap of 0.5 the two runs are replaced by the whole OCR word, and both of their indices are
  // listed as contradicted. At 1.0 the same reading merely confirms them, so nothing is replaced.
  for (const Case c : {Case{0.5, true}, Case{1.0, false}}) {
    const std::vector<PageWord> text = {word_at("Ros", 10, 10, 30, 22), word_at("si", 30 + c.gap, 10, 45, 22)};
    const auto r = compare_with_text_layer(text, reading({word_at("Rossi", 10, 10, 45, 22)}));
    if (c.split) {
      EXPECT_EQ(r.parts_split, 1u);
      ASSERT_EQ(r.replacement_words.size(), 1u);
      EXPECT_EQ(r.replacement_words[0].text, "Rossi");
      EXPECT_EQ(r.contradicted_words, (std::vector<std::uint64_t>{0, 1}));
    } else {
      EXPECT_EQ(r.parts_confirmed, 1u) << c.gap;
      EXPECT_TRUE(r.replacement_words.empty());
    }
  }
}

TEST(CompareWithTextLayer, ADifferentWordContradictsVisibleOrHiddenText) {
  // One differing letter in the same box is enough: there is no tolerance for near matches here,
  // unlike case, which is ignored.
  const auto ocr = reading({word_at("Rossl", 10, 10, 45, 22)});
  const auto visible = compare_with_text_layer({word_at("Rossi", 10, 10, 45, 22)}, ocr);
  EXPECT_EQ(visible.parts_different, 1u);
  EXPECT_EQ(visible.contradicted_words, std::vector<std::uint64_t>{0});
  const auto under_hidden = compare_with_text_layer({hidden(word_at("Rossi", 10, 10, 45, 22))}, ocr);
  EXPECT_EQ(under_hidden.parts_different_hidden, 1u);
}

TEST(CompareWithTextLayer, SubstringsAndPunctuationAreConfirmed) {
  const std::vector<PageWord> text = {word_at("Rechtsanwalt", 10, 10, 100, 22)};
  // "anwalt" is confirmed as a piece of the longer word that covers it. "--" lies where the text
  // layer has nothing, yet counts as confirmed, so stray marks do not become drawn words.
  const auto r =
      compare_with_text_layer(text, reading({word_at("anwalt", 50, 10, 100, 22), word_at("--", 10, 40, 20, 52)}));
  EXPECT_EQ(r.parts_confirmed, 2u);
  EXPECT_TRUE(r.drawn_words.empty());
}

PageWork page_with(std::vector<PageWord> text, RasterOutcome outcome) {
  PageWork page;
  page.text_words = std::move(text);
  page.raster_result = std::move(outcome);
  return page;
}

TEST(DrawnContentPass, WithoutImageFailsOnceAndIsNotRecomputed) {
  PageWork page;
  drawn_content_pass(page);
  // The stored failure marks the page as handled, so it still stands after an image is supplied
  // and the pass runs again.
  ASSERT_TRUE(std::holds_alternative<RasterFailure>(page.raster_result));
  EXPECT_EQ(std::get<RasterFailure>(page.raster_result).text, "resa della pagina fallita");
  page.grey_image = OcrImage{.empty = true};
  drawn_content_pass(page);
  EXPECT_TRUE(std::holds_alternative<RasterFailure>(page.raster_result));
  // A page read by OCR in the first place is left alone.
  PageWork scanned;
  scanned.ocr_input = OcrImage{.empty = true};
  drawn_content_pass(scanned);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scanned.raster_result));
}

TEST(ExtraWordLists, DrawnWordsThenTheMergedReading) {
  const std::vector<PageWord> text = {word_at("Anna", 10, 10, 40, 22), word_at("Rossi", 45, 10, 80, 22)};
  RasterResult r;
  r.drawn_words = {word_at("Bruno", 10, 50, 40, 62)};
  EXPECT_EQ(extra_word_lists(page_with(text, r)),
            (std::vector<std::vector<PageWord>>{{text[0], text[1], r.drawn_words[0]}}));
  r.replacement_words = {word_at("Rossl", 45, 10, 80, 22)};
  // Index 1 points at "Rossi" in the text words. With a replacement present a second list appears,
  // in which "Rossl" takes that position; without one there is a single list, the text words
  // followed by the drawn ones. A failed pass gives no list.
  r.contradicted_words = {1};
  const auto lists = extra_word_lists(page_with(text, r));
  ASSERT_EQ(lists.size(), 2u);
  // The rebuilt word stands where the word it replaces stood, before the drawn words.
  EXPECT_EQ(lists[1], (std::vector<PageWord>{text[0], r.replacement_words[0], r.drawn_words[0]}));
  EXPECT_TRUE(extra_word_lists(page_with(text, RasterFailure{"x"})).empty());
}

TEST(DrawnDataOfPage, StateFollowsTheResult) {
  const std::vector<PageWord> text = {word_at("Anna", 10, 10, 40, 22)};
  EXPECT_EQ(drawn_data_of_page(page_with(text, RasterFailure{"x"})).state, DrawnData::NoResult);
  RasterResult nothing;
  const auto plain = drawn_data_of_page(page_with(text, nothing));
  EXPECT_EQ(plain.state, DrawnData::NothingDrawn);
  EXPECT_FALSE(plain.merged_words.has_value());
  RasterResult drawn;
  PageWord parts = word_at("Via Roma", 100, 10, 160, 22);
  parts.token_rects = {{100, 10, 120, 22}, {125, 10, 160, 22}};
  drawn.drawn_words = {parts};
  drawn.parts_unmatched = 2;
  const auto found = drawn_data_of_page(page_with(text, drawn));
  EXPECT_EQ(found.state, DrawnData::DrawnFound);
  // The boxes are the token rectangles, so one drawn word of two parts gives two boxes and leaves
  // the space between them out.
  EXPECT_EQ(found.word_boxes, parts.token_rects);
  EXPECT_EQ(found.parts_unmatched, 2u);
  // An incomplete reading takes precedence over found words: the same drawn word is still there,
  // but the state changes.
  drawn.ocr_incomplete = true;
  EXPECT_EQ(drawn_data_of_page(page_with(text, drawn)).state, DrawnData::ReadingIncomplete);
}

}  // namespace
}  // namespace quarvelo
