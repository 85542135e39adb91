/*
 * Checks how a page word is split into parts, how words are put together from parts, and how text
 * becomes a key for comparison. A word with exactly one box per blank-separated part splits into
 * those parts; otherwise it stays whole. The walk applies this splitting across a list and pairs
 * each part with its word's index. Joining goes the other way and keeps the pieces' boxes, so the
 * result can be split again.
 */
#include "quarvelo/pdf-engine/word_parts.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvelo {
namespace {

PageWord word(std::string text, std::vector<PageRect> token_rects, PageRect rect = {0, 0, 100, 10}) {
  return PageWord{.text = std::move(text), .token_rects = std::move(token_rects), .rect = rect};
}

TEST(WordParts, OwnBoxesOnlyWhenThereIsOnePerPart) {
  const PageRect hans{0, 0, 40, 10}, weber{45, 0, 100, 10}, extra{101, 0, 110, 10};
  const auto two = word_parts(word("Hans Weber", {hans, weber}));
  EXPECT_EQ(two, (std::vector<WordPart>{{"Hans", hans, 1}, {"Weber", weber, 1}}));

  // Zero or three boxes cannot be paired with two parts, so the whole text, leading blank
  // included, comes back with the word's own rectangle and its visible value of 0.
  for (const auto& boxes : {std::vector<PageRect>{}, std::vector<PageRect>{hans, weber, extra}}) {
    PageWord w = word(" Hans Weber", boxes, {0, 0, 110, 10});
    w.visible = 0;
    EXPECT_EQ(word_parts(w), (std::vector<WordPart>{{" Hans Weber", {0, 0, 110, 10}, 0}})) << boxes.size();
  }
}

TEST(WordParts, WalkSkipsBlankPartsAndKeepsWordIndices) {
  const std::vector<PageWord> words{word(" ", {}), word("A B", {{0, 0, 1, 1}, {2, 0, 3, 1}}), word("", {}),
                                    word("C", {})};
  WordPartWalk walk(words);
  std::vector<std::pair<std::size_t, std::string>> seen;
  while (auto part = next_word_part(walk)) seen.emplace_back(part->first, part->second.text);
  // "C" reports 3, its place in the list, although only two parts came before it: the blank words
  // at 0 and 2 yield nothing but still count.
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{{1, "A"}, {1, "B"}, {3, "C"}}));
  EXPECT_FALSE(next_word_part(walk));

  WordPartWalk empty(std::span<const PageWord>{});
  EXPECT_FALSE(next_word_part(empty));
}

TEST(WordParts, MatchKeyKeepsLettersAndDigitsLowerCased) {
  struct Case {
    const char* in;
    const char* key;
  } cases[] = {
      {"", ""},
      {"Bäckerei-Süd", "bäckereisüd"},
      {"CH-8004", "ch8004"},
      {"Straße 12", "straße12"},
      {"\u0130", "i\u0307"},                // capital I with dot: two characters
      {"ÉCOLE", "école"},                   // accents kept
      {"x\u00B2 \u2163", "x\u00B2\u2173"},  // other and letter numbers count, lower-cased where they have a case
      {"a.b@c_d", "abcd"},
      {"\xFF\xFEok", "ok"},        // undecodable bytes are no letters
      {"\u00AA\u00A9", "\u00AA"},  // feminine ordinal is a letter, the copyright sign not
  };
  for (const auto& c : cases) EXPECT_EQ(match_key(c.in), c.key) << c.in;
}

TEST(WordParts, WordFromPieces) {
  const WordPart anna{"Anna", {10, 20, 30, 30}, 1}, muster{"Muster", {32, 19, 60, 31}, 0};
  const std::vector<std::reference_wrapper<const WordPart>> two{anna, muster};
  const auto joined = word_from_pieces(two, 3, 1);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->text, "Anna Muster");
  // The hull of both boxes: left min(10, 32), top min(20, 19), right max(30, 60), bottom max(30,
  // 31).
  EXPECT_EQ(joined->rect, (PageRect{10, 19, 60, 31}));
  EXPECT_EQ(joined->token_rects, (std::vector<PageRect>{anna.box, muster.box}));
  EXPECT_EQ(joined->pieces_boxes, 1);
  EXPECT_EQ(joined->page, 3u);
  EXPECT_EQ(joined->visible, 1);  // a word put together is always visible
  EXPECT_EQ(joined->vertical, 1);
  EXPECT_FALSE(joined->field_name);

  // A single piece keeps its inner blank and gets no part boxes; its rectangle already says it
  // all.
  const WordPart phrase{"a b", {0, 0, 5, 5}, 1};
  const std::vector<std::reference_wrapper<const WordPart>> one{phrase};
  const auto single = word_from_pieces(one, 0, 0);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->text, "a b");
  EXPECT_TRUE(single->token_rects.empty());
  EXPECT_EQ(single->pieces_boxes, 0);

  EXPECT_FALSE(word_from_pieces({}, 0, 0));
}

// Comparisons with NaN are false, so argument order decides: std::min(1.0, NAN) gives 1,
// std::min(NAN, 1.0) gives NaN. Here the number comes first.
TEST(WordParts, WordFromPiecesNeverLetsNanReplaceANumber) {
  const WordPart a{"a", {1, 2, 3, 4}, 1}, b{"b", {NAN, NAN, NAN, NAN}, 1};
  const std::vector<std::reference_wrapper<const WordPart>> pieces{a, b};
  EXPECT_EQ(word_from_pieces(pieces, 0, 0)->rect, (PageRect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace quarvelo
