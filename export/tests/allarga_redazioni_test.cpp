#include "quarvelo/export/allarga_redazioni.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quarvelo {
namespace {

constexpr double PAGE_WIDTH = 595;
constexpr double PAGE_HEIGHT = 842;

// A white page at 72 dpi (one pixel per point), where tests can draw dark vertical rules.
class Page {
 public:
  Page() : rgb_(static_cast<std::size_t>(PAGE_WIDTH * PAGE_HEIGHT * 3), 255) {}
  void rule(std::uint32_t column, std::uint32_t top, std::uint32_t bottom) {
    for (std::uint32_t y = top; y < bottom; ++y)
      for (int c = 0; c < 3; ++c) rgb_[(y * static_cast<std::size_t>(PAGE_WIDTH) + column) * 3 + c] = 0;
  }
  RasterRgb view() const {
    return {rgb_, static_cast<std::uint32_t>(PAGE_WIDTH), static_cast<std::uint32_t>(PAGE_HEIGHT)};
  }

 private:
  std::vector<std::uint8_t> rgb_;
};

Redaction automatic(DocumentRect rect, RedactionOrigin origin = RedactionOrigin::Automatica) {
  return Redaction{.rect = rect, .origin = origin};
}

DocumentRect grow_one(const Redaction& redaction, const std::vector<DocumentRect>& boxes, bool privacy = false,
                      const Page& page = Page()) {
  const std::vector<Redaction> redactions{redaction};
  const auto out = allarga_redazioni(redactions, boxes, page.view(), 1.0, PAGE_WIDTH, privacy);
  EXPECT_EQ(out.size(), 1u);
  return out.empty() ? DocumentRect{} : out.front();
}

constexpr DocumentRect NAME{100, 100, 140, 112};

TEST(AllargaRedazioni, PageWithoutWordsAndHandMadeRedactionsStayAsTheyAre) {
  EXPECT_EQ(grow_one(automatic(NAME), {}), NAME);
  // A hand-made redaction that cuts a word in half, with room to grow all around.
  const std::vector<DocumentRect> words{{90, 100, 150, 112}, {200, 100, 240, 112}};
  const DocumentRect half{90, 100, 120, 112};
  EXPECT_EQ(grow_one(automatic(half, RedactionOrigin::ManualeArea), words), half);
  EXPECT_EQ(grow_one(automatic(half, RedactionOrigin::ManualeTesto), words), half);
  const DocumentRect empty{100, 100, 100, 112};
  EXPECT_EQ(grow_one(automatic(empty), words), empty);
}

TEST(AllargaRedazioni, BarRunsUpToTheNextVisibleWord) {
  const std::vector<DocumentRect> line{NAME, {150, 100, 180, 112}, {190, 100, 220, 112}, {260, 100, 300, 112}};
  EXPECT_EQ(grow_one(automatic(NAME), line), (DocumentRect{100, 100, 146, 112}));
  // Redact everywhere grows like any automatic redaction.
  EXPECT_EQ(grow_one(automatic(NAME, RedactionOrigin::Ovunque), line), (DocumentRect{100, 100, 146, 112}));
  // With maximum privacy it runs over the words that follow closely, up to the first gap of 24
  // points or more.
  EXPECT_EQ(grow_one(automatic(NAME), line, true), (DocumentRect{100, 100, 256, 112}));
  // A word 30 points further stops it 4 points before, in both modes.
  const std::vector<DocumentRect> far{NAME, {170, 100, 200, 112}};
  EXPECT_EQ(grow_one(automatic(NAME), far), (DocumentRect{100, 100, 166, 112}));
  EXPECT_EQ(grow_one(automatic(NAME), far, true), (DocumentRect{100, 100, 166, 112}));
}

TEST(AllargaRedazioni, NameAtTheEndOfAParagraphLineReachesTheColumnEdge) {
  const DocumentRect datum{155, 120, 220, 132};
  std::vector<DocumentRect> paragraph{
      {72, 100, 150, 112},  {155, 100, 250, 112},
      {255, 100, 400, 112},                        // line above
      {72, 120, 150, 132},  datum,                 // the datum ends its line
      {72, 140, 200, 152},  {205, 140, 380, 152},  // line below
  };
  EXPECT_EQ(grow_one(automatic(datum), paragraph), (DocumentRect{155, 120, 400, 132}));
  // Never closer than 20 points to the page's right edge.
  paragraph[2].x1 = 590;
  EXPECT_EQ(grow_one(automatic(datum), paragraph), (DocumentRect{155, 120, PAGE_WIDTH - 20, 132}));
}

TEST(AllargaRedazioni, LoneLineEndsThirtySixPointsBeforeTheEdge) {
  const DocumentRect datum{155, 120, 220, 132};
  EXPECT_EQ(grow_one(automatic(datum), {{72, 120, 150, 132}, datum}), (DocumentRect{155, 120, PAGE_WIDTH - 36, 132}));
  // A datum that already ends further right stays as it is.
  const DocumentRect late{500, 120, 570, 132};
  EXPECT_EQ(grow_one(automatic(late), {{72, 120, 150, 132}, late}), late);
}

TEST(AllargaRedazioni, DarkVerticalRuleStopsTheBar) {
  const DocumentRect datum{155, 120, 220, 132};
  Page table;
  table.rule(270, 90, 160);
  EXPECT_EQ(grow_one(automatic(datum), {{72, 120, 150, 132}, datum}, false, table), (DocumentRect{155, 120, 266, 132}));
  // A dark column inside a word of the line (a letter's stem) is not a rule.
  Page stem;
  stem.rule(240, 90, 160);
  const DocumentRect second{230, 120, 260, 132};
  const std::vector<Redaction> both{automatic(datum), automatic(second)};
  const std::vector<DocumentRect> words{{72, 120, 150, 132}, datum, second};
  const auto out = allarga_redazioni(both, words, stem.view(), 1.0, PAGE_WIDTH, false);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (DocumentRect{155, 120, PAGE_WIDTH - 36, 132}));
}

TEST(AllargaRedazioni, GrowsAtMostThreePointsUpAndDownAndKeepsClearOfWordsAbove) {
  const DocumentRect datum{155, 121, 220, 131};
  const auto vertical = [&](const std::vector<DocumentRect>& words) {
    const DocumentRect out = grow_one(automatic(datum), words);
    EXPECT_EQ(out.x0, datum.x0) << "the left edge never moves";
    return std::pair{out.y0, out.y1};
  };
  // The covered word is taller than the redaction: the bar takes its height, up to 3 points.
  EXPECT_EQ(vertical({{155, 119, 220, 133}}), std::pair(119.0, 133.0));
  EXPECT_EQ(vertical({{155, 110, 220, 140}}), std::pair(118.0, 134.0));
  // A visible word over the bar keeps it 2.5 points away, but never smaller than the redaction.
  EXPECT_EQ(vertical({{155, 110, 220, 140}, {150, 105, 300, 117}}), std::pair(119.5, 134.0));
  EXPECT_EQ(vertical({{155, 110, 220, 140}, {150, 105, 300, 122.5}}), std::pair(121.0, 134.0));
}

TEST(AllargaRedazioni, EachRedactionGrowsFromTheStoredRectangles) {
  // Two names on one line: the first stops before the second (which is covered, so not a visible
  // word) only at the next visible word.
  const DocumentRect first{100, 100, 140, 112};
  const DocumentRect second{150, 100, 190, 112};
  const std::vector<DocumentRect> line{first, second, {230, 100, 260, 112}};
  const std::vector<Redaction> redactions{automatic(first), automatic(second)};
  Page page;
  const auto out = allarga_redazioni(redactions, line, page.view(), 1.0, PAGE_WIDTH, false);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (DocumentRect{100, 100, 226, 112}));
  EXPECT_EQ(out[1], (DocumentRect{150, 100, 226, 112}));
}

TEST(AllargaRedazioni, NotANumberNeverBreaksTheGrowth) {
  const DocumentRect datum{155, 120, 220, 132};
  const std::vector<DocumentRect> words{{NAN, 120, 150, 132}, datum, {72, NAN, 150, 200}, {300, 120, NAN, 132}};
  const DocumentRect out = grow_one(automatic(datum), words);
  EXPECT_EQ(out.x0, datum.x0);
  EXPECT_GE(out.x1, datum.x1);
}

}  // namespace
}  // namespace quarvelo
