/*
 * Checks the geometry and joining of single page words before they are grouped into lines.
 * rotate_rect turns PDF user space, with y upwards, into the displayed page, with y downwards;
 * attach_token_rects stores one box per text part. words_from_fragments then merges neighbouring
 * list entries that are pieces of one word, keeping text, outer box and part boxes in step. The
 * joining tests vary gap, height, letters and flags one at a time around a pair that would
 * otherwise join.
 */
#include "quarvelo/detection-core/page_word.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvelo {
namespace {

PageWord word(std::string text, double x0, double y0, double x1, double y1) {
  return PageWord{.text = std::move(text), .rect = {x0, y0, x1, y1}};
}

TEST(RotateRect, MapsUserSpaceToTheDisplayedPage) {
  // On the 595 by 842 page, no rotation flips y: 842 - 720 = 122 and 842 - 700 = 142. One quarter
  // turn swaps the axes, a half turn mirrors x (595 - 200 = 395), and three quarter turns do both
  // with mirrored values.
  const UserRect r{100, 700, 200, 720};
  struct Case {
    std::uint8_t rotation;
    PageRect expected;
  } cases[] = {
      {0, {100, 122, 200, 142}},
      {1, {700, 100, 720, 200}},
      {2, {395, 700, 495, 720}},
      {3, {122, 395, 142, 495}},
  };
  for (const auto& c : cases) {
    // The cast makes the message print a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(rotate_rect(PageGeometry{0, 0, 595, 842, c.rotation}, r), c.expected) << int(c.rotation);
  }
  // The box's origin is subtracted: a page whose box starts at (50, 60).
  EXPECT_EQ(rotate_rect(PageGeometry{50, 60, 645, 902, 0}, UserRect{100, 700, 200, 720}),
            (PageRect{50, 182, 150, 202}));
}

TEST(AttachTokenRects, KeepsBoxesOnlyWhenThereIsOnePerPart) {
  const std::vector<PageRect> two{{0, 0, 1, 1}, {2, 0, 3, 1}};
  EXPECT_EQ(attach_token_rects(word("Hans Weber", 0, 0, 3, 1), two).token_rects, two);
  // Two boxes for one part cannot be matched up, so none are stored.
  EXPECT_TRUE(attach_token_rects(word("Hans", 0, 0, 3, 1), two).token_rects.empty());
  PageWord kept = word("a b", 0, 0, 3, 1);
  kept.token_rects = two;
  // Boxes the word already has win over the ones passed in.
  EXPECT_EQ(attach_token_rects(kept, {{9, 9, 9, 9}}).token_rects, two);
}

TEST(WordsFromFragments, JoinsAndKeepsApartAsTheShapesDemand) {
  // Words are 10 points high; "gap" is B.x0 - A.x1.
  auto pair = [](std::string a, std::string b, double gap, double b_dy = 0) {
    // The first word covers x 0 to 30. b_dy moves the second one down, so 7 leaves just 3 of the
    // 10 points of height in common.
    return std::vector<PageWord>{word(std::move(a), 0, 0, 30, 10),
                                 word(std::move(b), 30 + gap, b_dy, 60 + gap, 10 + b_dy)};
  };
  // The allowed gap depends on the text: 2 points join "Wi" and "nterthur" but not "Winter" and
  // "thur", and a capital after a lower-case letter stops the join at the same gap. An apostrophe
  // may share as little as 3 points of height, where letters may not.
  struct Case {
    const char* name;
    std::vector<PageWord> words;
    std::vector<std::string> texts;
  } cases[] = {
      {"touching halves", pair("Zür", "ich", 0), {"Zürich"}},
      {"long halves, wide gap", pair("Winter", "thur", 2), {"Winter", "thur"}},
      {"short half, same gap", pair("Wi", "nterthur", 2), {"Winterthur"}},
      {"lower meets capital", pair("Jo", "Berg", 2), {"Jo", "Berg"}},
      {"lower meets lower", pair("Jo", "berg", 2), {"Joberg"}},
      {"too far", pair("Jo", "berg", 3.5), {"Jo", "berg"}},
      {"apostrophe, low overlap", pair("dell", "'", 0, 7), {"dell'"}},
      {"apostrophe then letter", pair("\u2019", "Adda", 0), {"\u2019Adda"}},
      {"hyphen meets hyphen", pair("ab-", "-cd", 0), {"ab-", "-cd"}},
      {"comma", pair("Meier", ",", 0.5), {"Meier,"}},
      {"digit does not fit", pair("Weg", "12", 0), {"Weg", "12"}},
      {"letter, low overlap", pair("Zür", "ich", 0, 7), {"Zür", "ich"}},
      {"leading space", pair("Zür", " ich", 0), {"Zür", " ich"}},
  };
  for (auto& c : cases) {
    std::vector<std::string> texts;
    for (const PageWord& w : words_from_fragments(c.words)) texts.push_back(w.text);
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

TEST(WordsFromFragments, MergedWordTakesTheUnionAndFirstWordsFlags) {
  std::vector<PageWord> words{word("Zür", 10, 100, 30, 110), word("ich", 30, 99, 50, 111)};
  words[0].page = 2;
  words[1].page = 2;
  // Set on the first word to show that the merged word does not inherit it: the result below is 0.
  words[0].pieces_boxes = 1;
  const auto out = words_from_fragments(words);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rect, (PageRect{10, 99, 50, 111}));
  EXPECT_EQ(out[0].page, 2u);
  EXPECT_EQ(out[0].pieces_boxes, 0);
  EXPECT_FALSE(out[0].field_name);
  ASSERT_EQ(out[0].token_rects.size(), 1u);
  // The merged text is one part, so its single part box equals the outer box, 99 to 111 in height.
  EXPECT_EQ(out[0].token_rects[0], (PageRect{10, 99, 50, 111}));
}

TEST(WordsFromFragments, SeamBoxesAreUnited) {
  PageWord a = word("Anna Mus", 0, 0, 40, 10);
  a.token_rects = {{0, 0, 20, 10}, {24, 0, 40, 10}};
  PageWord b = word("ter", 40, 0, 55, 10);
  const auto out = words_from_fragments({a, b});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "Anna Muster");
  // The second word has no part boxes, so its own rectangle serves: 24 to 40 and 40 to 55 become
  // 24 to 55. The box of "Anna" is untouched, and there is still one box per part.
  EXPECT_EQ(out[0].token_rects, (std::vector<PageRect>{{0, 0, 20, 10}, {24, 0, 55, 10}}));
}

TEST(WordsFromFragments, NeverJoinsAcrossFieldsPagesOrVisibility) {
  std::vector<PageWord> field{word("Zür", 0, 0, 30, 10), word("ich", 30, 0, 60, 10)};
  field[1].field_name = "Ort";
  std::vector<PageWord> pages = field;
  // Clearing the field name leaves the page number as the sole difference; the third variant
  // likewise differs only in visibility. Without these differences the touching pair would join.
  pages[1].field_name.reset();
  pages[1].page = 1;
  std::vector<PageWord> hidden = pages;
  hidden[1].page = 0;
  hidden[1].visible = 0;
  for (const auto& words : {field, pages, hidden}) EXPECT_EQ(words_from_fragments(words), words);
}

TEST(WordsFromFragments, VerticalLinesSideBySideStayApart) {
  // Two lines of text turned by a quarter turn, one beside the other at an ordinary line pitch: in
  // page space each is a tall, narrow box and the gap between them runs across the lines, not along
  // them. Joining them would glue the end of one line to the start of the next.
  PageWord name = word("Anna Weber", 31, 475, 40, 542);
  name.vertical = 1;
  PageWord street = word("Bahnhofstrasse 1", 45, 451, 54, 541);
  street.vertical = 1;
  PageWord initial = word("Sig. M", 60, 500, 69, 541);
  initial.vertical = 1;
  PageWord surname = word(" Meier", 69, 480, 78, 541);
  surname.vertical = 1;
  // The first pair is 5 points apart, the second touches at x 69. The second also repeats an
  // initial, which must not be dropped here as it is for horizontal words.
  for (const auto& words : {std::vector<PageWord>{name, street}, std::vector<PageWord>{initial, surname}}) {
    std::vector<std::string> texts;
    for (const PageWord& w : words_from_fragments(words)) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{words[0].text, words[1].text}));
  }
}

TEST(WordsFromFragments, DoubledInitialIsDropped) {
  PageWord a = word("Sig. M", 0, 0, 40, 10);
  a.token_rects = {{0, 0, 25, 10}, {30, 0, 40, 10}};
  const auto out = words_from_fragments({a, word(" Meier", 40, 0, 80, 10)});
  ASSERT_EQ(out.size(), 2u);
  // The "M" goes because " Meier" starts with it again, but the blank before it stays.
  EXPECT_EQ(out[0].text, "Sig. ");
  EXPECT_EQ(out[0].rect, a.rect);
  // One part is left in the text, so the two part boxes collapse into one that still covers the
  // dropped letter.
  EXPECT_EQ(out[0].token_rects, (std::vector<PageRect>{{0, 0, 40, 10}}));
  EXPECT_EQ(out[1].text, " Meier");

  // Fewer than three letters after the initial: nothing changes.
  const std::vector<PageWord> short_name{word("Sig. M", 0, 0, 40, 10), word(" Mo", 40, 0, 60, 10)};
  EXPECT_EQ(words_from_fragments(short_name), short_name);
}

TEST(WordsFromFragments, ShortListsComeBackUnchanged) {
  EXPECT_TRUE(words_from_fragments({}).empty());
  const std::vector<PageWord> one{word("Zür", 0, 0, 30, 10)};
  EXPECT_EQ(words_from_fragments(one), one);
}

TEST(WordPredicates, ApostrophesCountsAndLetters) {
  EXPECT_TRUE(is_apostrophe("'"));
  EXPECT_TRUE(is_apostrophe("\u2019 "));
  EXPECT_FALSE(is_apostrophe(" '"));
  EXPECT_FALSE(is_apostrophe("''"));
  // Characters are counted, not bytes: "Zürich" takes 7 bytes in UTF-8.
  EXPECT_EQ(trimmed_char_count("  Zürich "), 6u);
  // 3 letters in "Rue" and 4 in "Übel"; digits, blank and hyphen do not count.
  EXPECT_EQ(count_letters("Rue 12-Übel"), 7u);
}

TEST(RectUnion, NanNeverReplacesANumber) {
  const PageRect held{1, 2, 3, 4};
  const PageRect nan{NAN, NAN, NAN, NAN};
  // Comparisons with NaN are false, so the outcome of a minimum or maximum depends on argument
  // order. The held rectangle goes first and must come back unchanged.
  EXPECT_EQ(rect_union(held, nan), held);
}

}  // namespace
}  // namespace quarvelo
