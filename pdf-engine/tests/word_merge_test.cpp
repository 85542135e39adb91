#include <gtest/gtest.h>

#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {
namespace {

PageWord word(std::string text, double x) {
  PageWord w;
  w.text = std::move(text);
  w.rect = {x, 10, x + 20, 22};
  return w;
}

std::vector<std::string> texts(const std::vector<PageWord>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

PageWord word_at(std::string text, double x0, double x1, double y) {
  PageWord w;
  w.text = std::move(text);
  w.rect = {x0, y, x1, y + 12};
  return w;
}

TEST(MergePageWords, RebuiltWordsTakeThePlaceOfTheWordsTheyReplace) {
  const std::vector<PageWord> layer = {word("A", 0), word("B", 30), word("C", 60)};
  const std::vector<PageWord> added = {word("X", 90)};
  const std::vector<PageWord> rebuilt = {word("B'", 30)};
  struct Case {
    const char* name;
    std::vector<std::uint64_t> replaced;
    std::vector<std::string> expected;
  } cases[] = {
      {"one replaced", {1}, {"A", "B'", "C", "X"}},
      // B' reads B's ink again: B gives way although no index names it.
      {"none replaced", {}, {"A", "B'", "C", "X"}},
      {"beyond the list", {3, UINT64_MAX}, {"A", "B'", "C", "X"}},
      {"all replaced", {2, 0, 1}, {"B'", "X"}},
      {"replaced word elsewhere", {0}, {"B'", "C", "X"}},
  };
  for (const auto& c : cases) {
    auto merged = merge_page_words(layer, added, rebuilt, c.replaced);
    ASSERT_TRUE(merged) << c.name;
    EXPECT_EQ(texts(*merged), c.expected) << c.name;
  }
  EXPECT_EQ(texts(layer), (std::vector<std::string>{"A", "B", "C"}));
}

// A rules engine reads a line's words in list order: a rebuilt word put after the page's last line
// would cut "ATF 123 Ia 88" into "ATF 123 88" and leave "Ia" alone at the end.
TEST(MergePageWords, KeepsTheLineOrderAroundRebuiltWords) {
  const std::vector<PageWord> layer = {word_at("ATF", 10, 30, 100),  word_at("123", 34, 52, 100),
                                       word_at("I", 56, 58, 100),    word_at("a", 58.5, 63, 100),
                                       word_at("88", 67, 79, 100),   word_at("Weiter", 10, 48, 120),
                                       word_at("Text.", 52, 80, 120)};
  const std::vector<PageWord> rebuilt = {word_at("Ia", 56, 63, 100)};
  const std::vector<PageWord> drawn = {word_at("Stempel", 200, 250, 300)};
  auto merged = merge_page_words(layer, drawn, rebuilt, {2, 3});
  ASSERT_TRUE(merged);
  EXPECT_EQ(texts(*merged), (std::vector<std::string>{"ATF", "123", "Ia", "88", "Weiter", "Text.", "Stempel"}));
  const std::vector<PageWord> two_lines = {word_at("Ia", 56, 63, 100), word_at("Texl.", 52, 80, 120)};
  merged = merge_page_words(layer, {}, two_lines, {3, 6});
  ASSERT_TRUE(merged);
  EXPECT_EQ(texts(*merged), (std::vector<std::string>{"ATF", "123", "Ia", "88", "Weiter", "Texl."}));
}

// OCR read a whole line as one word with one part per word, and contradicts one of them ("Ia" read
// as "la"): the line's other text-layer words give way to it, or "ATF 123 88" would stand beside
// the rebuilt line without the replaced word.
TEST(MergePageWords, ALineReadAsOneWordTakesThePlaceOfTheLinesWords) {
  const std::vector<PageWord> layer = {word_at("Vgl.", 10, 30, 80), word_at("ATF", 10, 30, 100),
                                       word_at("123", 34, 52, 100), word_at("Ia", 56, 63, 100),
                                       word_at("88", 67, 79, 100),  word_at("Weiter", 10, 48, 120)};
  PageWord line = word_at("ATF 123 la 88", 10, 79, 100.5);
  line.token_rects = {{10, 100.5, 30, 112.5}, {34, 100.5, 52, 112.5}, {56, 100.5, 63, 112.5}, {67, 100.5, 79, 112.5}};
  auto merged = merge_page_words(layer, {}, {line}, {3});
  ASSERT_TRUE(merged);
  EXPECT_EQ(texts(*merged), (std::vector<std::string>{"Vgl.", "ATF 123 la 88", "Weiter"}));
  // A part that only grazes a word of the next line leaves that word in place.
  PageWord low = line;
  low.token_rects.back() = {10, 100.5, 48, 121};
  merged = merge_page_words(layer, {}, {low}, {3});
  ASSERT_TRUE(merged);
  EXPECT_EQ(texts(*merged), (std::vector<std::string>{"Vgl.", "ATF 123 la 88", "88", "Weiter"}));
}

TEST(MergePageWords, NothingWithoutRebuiltWords) {
  const std::vector<PageWord> three = {word("X", 0), word("Y", 30), word("Z", 60)};
  EXPECT_FALSE(merge_page_words(three, three, {}, {0, 1}));
  EXPECT_FALSE(merge_page_words({}, {}, {}, {}));
}

TEST(BoxesOfWords, PartBoxesElseTheRectangle) {
  PageWord two = word("Hans Weber", 0);
  two.token_rects = {{0, 10, 8, 22}, {10, 10, 20, 22}};
  const PageWord plain = word("Bern", 40);
  EXPECT_EQ(boxes_of_words({two}, {plain}),
            (std::vector<PageRect>{{0, 10, 8, 22}, {10, 10, 20, 22}, {40, 10, 60, 22}}));
  EXPECT_EQ(boxes_of_words({plain}, {two}).size(), 3u);
  EXPECT_TRUE(boxes_of_words({}, {}).empty());
}

}  // namespace
}  // namespace quarvelo
