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

TEST(MergePageWords, KeepsUnreplacedTextThenAddedThenRebuilt) {
  const std::vector<PageWord> layer = {word("A", 0), word("B", 30), word("C", 60)};
  const std::vector<PageWord> added = {word("X", 90)};
  const std::vector<PageWord> rebuilt = {word("B'", 30)};
  struct Case {
    const char* name;
    std::vector<std::uint64_t> replaced;
    std::vector<std::string> expected;
  } cases[] = {
      {"one replaced", {1}, {"A", "C", "X", "B'"}},
      {"none replaced", {}, {"A", "B", "C", "X", "B'"}},
      {"beyond the list", {3, UINT64_MAX}, {"A", "B", "C", "X", "B'"}},
      {"all replaced", {2, 0, 1}, {"X", "B'"}},
  };
  for (const auto& c : cases) {
    auto merged = merge_page_words(layer, added, rebuilt, c.replaced);
    ASSERT_TRUE(merged) << c.name;
    EXPECT_EQ(texts(*merged), c.expected) << c.name;
  }
  EXPECT_EQ(texts(layer), (std::vector<std::string>{"A", "B", "C"}));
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
