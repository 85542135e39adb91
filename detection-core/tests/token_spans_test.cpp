#include "quarvelo/detection-core/token_spans.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::word_at;

}  // namespace

// Readable failures for the records compared below.
void PrintTo(const PageRect& r, std::ostream* os) {
  *os << "[" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << "]";
}
void PrintTo(const TokenSpan& s, std::ostream* os) {
  *os << "{\"" << s.text << "\", " << ::testing::PrintToString(s.rects) << (s.visible ? ", visible}" : ", hidden}");
}

namespace {

PageWord with_parts(PageWord word, std::vector<PageRect> parts) {
  word.token_rects = std::move(parts);
  return word;
}

std::vector<const PageWord*> refs(const std::vector<PageWord>& words) {
  std::vector<const PageWord*> out;
  for (const PageWord& w : words) out.push_back(&w);
  return out;
}

TEST(WordTextBox, PartBoxesWidenOnlyBeyondAFifthOfTheHeight) {
  struct Case {
    const char* name;
    PageWord word;
    PageRect box;
  } cases[] = {
      {"parts 3 points right of a 10-point word widen it",
       with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, 0, 20, 10}, {25, 0, 53, 10}}),
       {0, 0, 53, 10}},
      {"1 point beyond keeps the rect",
       with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, 0, 20, 10}, {25, 0, 51, 10}}),
       {0, 0, 50, 10}},
      {"left edge widens too",
       with_parts(word_at("Anna Muster", 10, 0, 50, 10), {{5, 0, 20, 10}, {25, 0, 50, 10}}),
       {5, 0, 50, 10}},
      {"narrower parts never narrow it",
       with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{10, 2, 20, 8}, {25, 2, 40, 8}}),
       {0, 0, 50, 10}},
      {"parts never change the height",
       with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, -5, 20, 15}, {25, -5, 50, 15}}),
       {0, 0, 50, 10}},
      {"two parts and three boxes keep the rect",
       with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, 0, 20, 10}, {25, 0, 60, 10}, {61, 0, 90, 10}}),
       {0, 0, 50, 10}},
      {"no parts at all", word_at("   ", 0, 0, 50, 10), {0, 0, 50, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(word_text_box(c.word), c.box) << c.name;
}

TEST(SpanFromTokens, TextBoxesAndVisibility) {
  std::vector<PageWord> words{
      with_parts(word_at("Dr. Anna", 0, 0, 40, 10), {{0, 0, 15, 10}, {18, 0, 40, 10}}),
      word_at("Muster", 45, 0, 80, 10),
      word_at("Bern", 85, 0, 110, 10),
  };
  const auto line = refs(words);
  const auto tokens = line_tokens(line);
  ASSERT_EQ(tokens.size(), 4u);

  struct Case {
    const char* name;
    std::size_t start, end;
    std::optional<TokenSpan> span;
  } cases[] = {
      {"empty range", 1, 1, std::nullopt},
      {"end before start", 2, 1, std::nullopt},
      {"end beyond the last token", 2, 5, std::nullopt},
      {"second part only of a two-part word", 1, 2, TokenSpan{{{18, 0, 40, 10}}, "Anna", true}},
      {"both parts: the whole word's box", 0, 2, TokenSpan{{{0, 0, 40, 10}}, "Dr. Anna", true}},
      {"one box per word touched", 1, 4,
       TokenSpan{{{18, 0, 40, 10}, {45, 0, 80, 10}, {85, 0, 110, 10}}, "Anna Muster Bern", true}},
  };
  for (const auto& c : cases) EXPECT_EQ(span_from_tokens(line, tokens, c.start, c.end), c.span) << c.name;
}

TEST(SpanFromTokens, UnusableOrOutOfRangeParts) {
  // Two parts, one box: the word's rect stands for any part of it.
  std::vector<PageWord> words{with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, 0, 20, 10}})};
  const auto line = refs(words);
  const auto tokens = line_tokens(line);
  EXPECT_EQ(span_from_tokens(line, tokens, 1, 2)->rects, (std::vector<PageRect>{{0, 0, 50, 10}}));

  // A token whose word index is not a word of the line gives nothing.
  const std::vector<LineToken> stray{{"Anna", 0, 0}, {"Muster", 3, 0}};
  EXPECT_FALSE(span_from_tokens(line, stray, 0, 2));
  EXPECT_TRUE(token_boxes(line, stray, 0, 2).empty());

  // A token index past the word's parts takes the rect.
  const std::vector<LineToken> past{{"Muster", 0, 5}};
  EXPECT_EQ(span_from_tokens(line, past, 0, 1)->rects, (std::vector<PageRect>{{0, 0, 50, 10}}));
}

TEST(SpanFromTokens, VisibleWhenAnyWordIsVisible) {
  std::vector<PageWord> words{word_at("Anna", 0, 0, 20, 10), word_at("Muster", 25, 0, 60, 10)};
  for (PageWord& w : words) w.visible = 0;
  auto line = refs(words);
  auto tokens = line_tokens(line);
  EXPECT_FALSE(span_from_tokens(line, tokens, 0, 2)->visible);
  words[1].visible = 1;
  EXPECT_TRUE(span_from_tokens(line, tokens, 0, 2)->visible);
}

TEST(TokenBoxes, OwnPartBoxOrWordRectWithTheVerticalFlag) {
  std::vector<PageWord> words{with_parts(word_at("Anna Muster", 0, 0, 50, 10), {{0, 0, 20, 10}, {25, 0, 50, 10}}),
                              word_at("Bern", 60, 0, 80, 10)};
  words[1].vertical = 1;
  const auto line = refs(words);
  const auto tokens = line_tokens(line);
  EXPECT_EQ(token_boxes(line, tokens, 1, 3),
            (std::vector<TokenBox>{{{25, 0, 50, 10}, false}, {{60, 0, 80, 10}, true}}));
  EXPECT_TRUE(token_boxes(line, tokens, 2, 1).empty());
  EXPECT_TRUE(token_boxes(line, tokens, 0, 4).empty());
  EXPECT_TRUE(token_boxes(line, tokens, 3, 3).empty());
}

TEST(OverlapFraction, CoveredShareAlongTheTextDirection) {
  const TokenBox token{{0, 0, 100, 10}, false};
  struct Case {
    const char* name;
    TokenBox token;
    std::vector<PageRect> boxes;
    double fraction;
  } cases[] = {
      {"zero width is covered", {{5, 0, 5, 10}, false}, {}, 1.0},
      {"nothing listed", token, {}, 0.0},
      {"two boxes of 60 % overlapping in the middle count once", token, {{0, 0, 60, 10}, {40, 0, 100, 10}}, 1.0},
      {"half covered", token, {{50, 0, 200, 10}}, 0.5},
      {"a box on the line above adds nothing", token, {{0, -8, 100, 2}}, 0.0},
      {"a box overlapping half the height counts", token, {{0, 5, 100, 15}}, 1.0},
      {"disjoint pieces add up", token, {{0, 0, 10, 10}, {20, 0, 30, 10}, {25, 0, 35, 10}}, 0.25},
      {"a box that only touches adds nothing", token, {{100, 0, 120, 10}}, 0.0},
      {"vertical token is measured along y", {{0, 0, 10, 100}, true}, {{0, 0, 10, 95}}, 0.95},
      {"vertical token: a box beside it does not count", {{0, 0, 10, 100}, true}, {{20, 0, 30, 100}}, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(overlap_fraction(c.token, c.boxes), c.fraction) << c.name;
}

TEST(OverlapFraction, UnreadableCoordinatesNeverCover) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TokenBox token{{0, 0, 100, 10}, false};
  const std::vector<PageRect> boxes{{nan, 0, nan, 10}, {0, nan, 100, nan}};
  EXPECT_DOUBLE_EQ(overlap_fraction(token, boxes), 0.0);
}

Detection name_at(PageRect rect, PageIndex page, EntityKind kind = EntityKindValue::NomePersona) {
  return new_detection(kind, page, {rect}, "Anna", "Anna", 0.9f, "ch_nome_titolo", "nome", true);
}

TEST(OverlapsKindOnPage, EveryTokenCoveredByTheKindOnThePage) {
  const std::vector<TokenBox> tokens{{{0, 0, 100, 10}, false}, {{110, 0, 210, 10}, false}};
  const std::vector<Detection> earlier{name_at({0, 0, 90, 10}, 0)};
  const std::vector<Detection> own{name_at({110, 0, 210, 10}, 0)};
  const std::vector<Detection> elsewhere{name_at({110, 0, 210, 10}, 1),
                                         name_at({110, 0, 210, 10}, 0, EntityKindValue::NomeAzienda)};

  EXPECT_TRUE(overlaps_kind_on_page(tokens, EntityKindValue::NomePersona, 0, earlier, own))
      << "covered at 0.9 exactly, across both lists";
  EXPECT_FALSE(overlaps_kind_on_page(tokens, EntityKindValue::NomePersona, 0, earlier))
      << "the second token is uncovered";
  EXPECT_FALSE(overlaps_kind_on_page(tokens, EntityKindValue::NomePersona, 0, earlier, elsewhere))
      << "another page or another kind never counts";
  EXPECT_FALSE(overlaps_kind_on_page({}, EntityKindValue::NomePersona, 0, earlier, own)) << "no token boxes";
  const std::vector<Detection> short_of{name_at({0, 0, 89, 10}, 0), name_at({110, 0, 210, 10}, 0)};
  EXPECT_FALSE(overlaps_kind_on_page(tokens, EntityKindValue::NomePersona, 0, short_of));
}

}  // namespace
}  // namespace quarvelo
