// Strips, unread ink and box growth: the geometry of the ink re-reads, on images drawn in code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "ink_test_support.hpp"
#include "ocr_inchiostro/ink.hpp"
#include "ocr_test_support.hpp"

namespace quarvelo {
namespace {

using testing::Canvas;

InkRegion square(std::uint64_t side, std::uint64_t weight = 1) { return {0, 0, side, side, weight}; }

TEST(BatchRegions, FortyHeaviestAreKept) {
  std::vector<InkRegion> regions;
  for (std::uint64_t w = 1; w <= 41; ++w) regions.push_back({w, 0, 10, 10, 42 - w});  // weights 41 .. 1
  const auto [batches, left_out] = batch_regions(regions);
  EXPECT_EQ(left_out, 1u);
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 40u);
  EXPECT_EQ(batches[0].front().weight, 41u);
  EXPECT_EQ(batches[0].back().weight, 2u);

  // Equal weights keep their order; heavier ones go first.
  const auto ordered = batch_regions({{1, 0, 5, 5, 3}, {2, 0, 5, 5, 7}, {3, 0, 5, 5, 3}});
  ASSERT_EQ(ordered.batches.size(), 1u);
  EXPECT_EQ(ordered.batches[0], (std::vector<InkRegion>{{2, 0, 5, 5, 7}, {1, 0, 5, 5, 3}, {3, 0, 5, 5, 3}}));
}

TEST(BatchRegions, StripsStayBelowTheirPixelLimit) {
  struct Case {
    const char* name;
    std::vector<InkRegion> regions;
    std::vector<std::size_t> batch_sizes;
    std::size_t left_out;
  } cases[] = {
      {"3000 square fits (6120 x 6120)", {square(3000)}, {1}, 0},
      {"3200 square does not (6520 x 6520)", {square(3200)}, {}, 1},
      {"nine of 1000 in one strip", std::vector<InkRegion>(9, square(1000)), {9}, 0},
      {"a tenth starts a second", std::vector<InkRegion>(10, square(1000)), {9, 1}, 0},
      {"overflowing sizes are left out", {{0, 0, UINT64_MAX / 2, 1, 5}, {0, 0, 1, UINT64_MAX, 4}, square(10)}, {1}, 2},
      {"nothing", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [batches, left_out] = batch_regions(c.regions);
    std::vector<std::size_t> sizes;
    for (const auto& b : batches) sizes.push_back(b.size());
    EXPECT_EQ(sizes, c.batch_sizes);
    EXPECT_EQ(left_out, c.left_out);
  }
}

TEST(BuildStrip, LayoutOfCropsAndHeader) {
  Canvas page(400, 300, 255);
  const InkRegion middle{200, 150, 30, 10, 1};
  const ReadStrip one = build_strip(page.view(), std::vector{middle});
  EXPECT_EQ(std::string(one.pgm.begin(), one.pgm.begin() + 14), "P5\n180 140\n255");
  EXPECT_EQ(one.pgm.size(), std::string("P5\n180 140\n255\n").size() + 180u * 140u);
  EXPECT_EQ(one.placements, (std::vector<StripPlacement>{{190, 140, 40, 40, 60}}));

  // A region at the page edge loses its margins there; a region outside the page gives no crop.
  const InkRegion corner{4, 0, 6, 6, 1}, outside{500, 500, 5, 5, 1};
  const ReadStrip three = build_strip(page.view(), std::vector{corner, outside, middle});
  EXPECT_EQ(three.placements, (std::vector<StripPlacement>{{0, 0, 40, 40, 32}, {190, 140, 40, 112, 60}}));
  EXPECT_EQ(std::string(three.pgm.begin(), three.pgm.begin() + 14), "P5\n180 212\n255");

  const ReadStrip none = build_strip(page.view(), std::vector{outside});
  EXPECT_TRUE(none.placements.empty());
  EXPECT_EQ(none.pgm.size(), std::string("P5\n80 40\n255\n").size() + 80u * 40u);
}

TEST(BuildStrip, ContrastStretchAndEnlargement) {
  // The left half of a crop at one level, the right half at another: stretched only when the 1st
  // and 99th percentiles differ by more than 20 levels.
  for (const auto& [light, stretched] : {std::pair{120, false}, std::pair{121, true}}) {
    Canvas page(40, 40, 100);
    page.fill(20, 0, 20, 40, static_cast<std::uint8_t>(light));
    const ReadStrip strip = build_strip(page.view(), std::vector{InkRegion{10, 10, 20, 20, 1}});
    const Canvas out = Canvas::from_pgm(strip.pgm);
    EXPECT_EQ(out.at(45, 80), stretched ? 0 : 100) << light;
    EXPECT_EQ(out.at(115, 80), stretched ? 255 : light) << light;
    EXPECT_EQ(out.at(10, 10), 255);  // the strip around the crops is white
  }

  // Bilinear doubling, sampled at the centres of the output pixels: 0 and 200 (stretched to 255).
  Canvas tiny(2, 2, 0);
  tiny.fill(1, 0, 1, 2, 200);
  const Canvas out = Canvas::from_pgm(build_strip(tiny.view(), std::vector{InkRegion{0, 0, 2, 2, 1}}).pgm);
  for (std::uint64_t row = 40; row < 44; ++row) {
    EXPECT_EQ(out.row_values(row, 40, 4), (std::vector<int>{0, 64, 191, 255})) << row;
  }
}

TEST(ReadStripWords, WordsMapBackToTheirCrops) {
  const std::vector<StripPlacement> placements{{190, 140, 40, 40, 60}, {10, 500, 40, 140, 40}};
  const std::string tsv =
      "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
      "5\t1\t1\t1\t1\t1\t60\t50\t40\t20\t91.5\t Anna \n"  // centre 60: first crop
      "5\t1\t1\t1\t1\t2\t60\t10\t20\t20\t90\tTop\n"       // centre 20 = 40 - 20: still the first crop
      "5\t1\t1\t1\t1\t3\t60\t130\t20\t20\t90\tEdge\n"     // centre 140 = 40 + 60 + 20: not the first
      "5\t1\t1\t1\t1\t4\t60\t240\t20\t20\t90\tFar\n"      // centre 250: no crop
      "5\t1\t1\t1\t1\t5\t60\t50\t40\t20\t59.9\tLow\n"     // refused
      "5\t1\t1\t1\t1\t6\t60\t50\t40\t0\t90\tFlat\n"       // no height
      "4\t1\t1\t1\t1\t0\t60\t50\t40\t20\t90\tLine\n"
      "5\t1\t1\t1\t1\t7\t60\t50\t40\t20\tx\tConf\r\n";  // conf not a number
  const auto words = read_strip_words(tsv, placements, 7);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "Anna");
  EXPECT_DOUBLE_EQ(words[0].confidence, 91.5);
  EXPECT_DOUBLE_EQ(words[0].x, 200);
  EXPECT_DOUBLE_EQ(words[0].y, 145);
  EXPECT_DOUBLE_EQ(words[0].width, 20);
  EXPECT_DOUBLE_EQ(words[0].height, 10);
  EXPECT_EQ(words[0].placement, 7u);
  EXPECT_EQ(words[1].text, "Top");
  EXPECT_EQ(words[1].placement, 7u);
  EXPECT_EQ(words[2].text, "Edge");
  EXPECT_EQ(words[2].placement, 8u);
  EXPECT_DOUBLE_EQ(words[2].y, 500 + (130.0 - 140) / 2);
  EXPECT_TRUE(read_strip_words("", placements, 0).empty());
}

TEST(AcceptRereadText, ConfidenceAndContent) {
  struct Case {
    const char* text;
    double conf;
    bool accepted;
  } cases[] = {
      {"a1", 60, true},   {"7", 84.9, false}, {"7", 85, true},       {"é.", 90, false}, {"Anna", 59.9, false},
      {"..", 99, false},  {"ÄÖ", 60, true},   {"\u0663", 99, false},  // an Arabic-Indic digit is no ASCII digit
      {"Ab", NAN, false},
  };
  for (const auto& c : cases) EXPECT_EQ(accept_reread_text(c.text, c.conf), c.accepted) << c.text << " " << c.conf;
}

TEST(RunStrip, ResolutionIsDoubledWithinLimits) {
  testing::TempDir dir;
  testing::ScopedEnv program(TESSERACT_ENV, testing::write_script(dir, "t", "cat >/dev/null; echo \"$@\"").string());
  const ReadStrip strip{.pgm = {'P', '5'}};
  for (const auto& [dpi, sent] : {std::pair{300u, "600"}, std::pair{36u, "72"}, std::pair{600u, "1200"}}) {
    const auto out = run_strip(strip, dpi);
    ASSERT_TRUE(out) << dpi;
    EXPECT_EQ(*out, fmt::format("stdin stdout -l deu+fra+ita --oem 1 --psm 11 --dpi {} tsv\n", sent));
  }
  for (const auto& [dpi, sent] :
       {std::pair{35u, 70ull}, std::pair{601u, 1202ull}, std::pair{UINT32_MAX, 8589934590ull}}) {
    EXPECT_EQ(run_strip(strip, dpi).error(),
              EngineError::with_text(EngineErrorKind::OcrFailed, fmt::format("risoluzione della rilettura: {}", sent)));
  }
}

TEST(UnreadRegions, ReachAndMassFollowTheResolution) {
  struct Case {
    std::uint32_t dpi;
    InkReach reach;
  } cases[] = {{150, {3, 1, 10}}, {200, {3, 1, 17}}, {300, {5, 1, 40}}, {600, {10, 2, 160}},
               {0, {1, 1, 1}},    {1, {1, 1, 1}},    {90, {2, 1, 3}}};
  for (const auto& c : cases) EXPECT_EQ(ink_reach(c.dpi), c.reach) << c.dpi;
}

TEST(UnreadRegions, MassDarknessAndCoverage) {
  // A block of 40 dark pixels (8 x 5) at 300 dpi is one region; 39 are not enough.
  Canvas page(400, 400, 255);
  page.fill(100, 100, 8, 5, 0);
  EXPECT_EQ(find_unread_regions(page.view(), {}, 300), (std::vector<InkRegion>{{100, 100, 8, 8, 40}}));
  page.fill(107, 104, 1, 1, 255);
  EXPECT_TRUE(find_unread_regions(page.view(), {}, 300).empty());

  // 214 is dark, 215 is not.
  Canvas grey(400, 400, 255);
  grey.fill(100, 100, 8, 5, 214);
  EXPECT_EQ(find_unread_regions(grey.view(), {}, 300).size(), 1u);
  grey.fill(100, 100, 8, 5, 215);
  EXPECT_TRUE(find_unread_regions(grey.view(), {}, 300).empty());

  // Ink within 0.15 x the height of a word box around it is the word's; beyond that it is not.
  const std::vector<PixelBox> word{{120, 100, 50, 20}};  // margin 3 pixels
  Canvas near(400, 400, 255);
  near.fill(110, 100, 7, 6, 0);  // columns 110 .. 116, the box's margin starts at 117
  EXPECT_EQ(find_unread_regions(near.view(), word, 300).size(), 1u);
  near.fill(117, 100, 1, 6, 0);
  near.fill(110, 100, 1, 6, 255);
  EXPECT_TRUE(find_unread_regions(near.view(), word, 300).empty()) << "only 36 pixels stay outside";
}

// Two sparse blobs of ink 8 cells wide, `gap` empty cells apart along a row or a column.
std::size_t regions_with_gap(std::uint64_t gap, bool across) {
  Canvas page(1200, 1200, 255);
  const auto blob = [&](std::uint64_t cx, std::uint64_t cy) {
    for (std::uint64_t x = 0; x < 32; x += 2) page.fill(cx * 4 + x, cy * 4, 1, 4, 0);
  };
  blob(10, 10);
  if (across) {
    blob(10 + 8 + gap, 10);
  } else {
    blob(10, 11 + gap);
  }
  return find_unread_regions(page.view(), {}, 300).size();
}

TEST(UnreadRegions, LettersOfALineJoinLinesStayApart) {
  EXPECT_EQ(regions_with_gap(10, true), 1u);
  EXPECT_EQ(regions_with_gap(11, true), 2u);
  EXPECT_EQ(regions_with_gap(2, false), 1u);
  EXPECT_EQ(regions_with_gap(3, false), 2u);
}

TEST(UnreadRegions, SolidAndOversizedClustersAreNotReRead) {
  Canvas solid(1000, 1000, 255);
  solid.fill(100, 100, 100, 100, 0);
  EXPECT_TRUE(find_unread_regions(solid.view(), {}, 300).empty());

  // A sparse frame around a third of the page: dense enough, but too large.
  Canvas frame(300, 300, 255);
  for (std::uint64_t x = 0; x < 200; x += 3) frame.fill(x, 0, 1, 2, 0), frame.fill(x, 198, 1, 2, 0);
  for (std::uint64_t y = 0; y < 200; y += 3) frame.fill(0, y, 2, 1, 0), frame.fill(198, y, 2, 1, 0);
  EXPECT_TRUE(find_unread_regions(frame.view(), {}, 300).empty());

  // At 0 dpi a single dark pixel is enough.
  Canvas dot(100, 100, 255);
  dot.fill(50, 50, 1, 1, 0);
  EXPECT_TRUE(find_unread_regions(dot.view(), {}, 300).empty());
  EXPECT_EQ(find_unread_regions(dot.view(), {}, 0), (std::vector<InkRegion>{{48, 48, 4, 4, 1}}));
}

TEST(UnreadRegions, PixelsMissingFromTheImageAreWhite) {
  Canvas page(100, 100, 0);
  GreyView view = page.view();
  view.pixels = view.pixels.first(0);
  EXPECT_TRUE(find_unread_regions(view, {}, 300).empty());
  EXPECT_TRUE(find_unread_regions(GreyView{}, {}, 300).empty());
}

TEST(InkThreshold, ContrastAndLevels) {
  Canvas page(100, 20, 100);
  page.fill(50, 0, 50, 20, 139);
  EXPECT_FALSE(ink_threshold(page.view(), {0, 0, 100, 20}, 0.5));
  page.fill(50, 0, 50, 20, 140);
  EXPECT_EQ(ink_threshold(page.view(), {0, 0, 100, 20}, 0.5), 120);

  Canvas text(100, 20, 255);
  text.fill(0, 0, 50, 20, 0);
  EXPECT_EQ(ink_threshold(text.view(), {0, 0, 100, 20}, 0.5), 127);
  EXPECT_EQ(ink_threshold(text.view(), {0, 0, 100, 20}, 0.25), 191);
  EXPECT_FALSE(ink_threshold(text.view(), {0, 0, 40, 20}, 0.5)) << "uniform";
  EXPECT_FALSE(ink_threshold(text.view(), {200, 0, 40, 20}, 0.5)) << "outside the image";
  EXPECT_FALSE(ink_threshold(text.view(), {NAN, 0, 40, 20}, 0.5));
}

// A word 20 pixels high: dark strokes from column 100 to 139, on a page 400 wide.
Canvas word_page() {
  Canvas page(400, 60, 255);
  for (std::uint64_t x = 100; x < 140; x += 4) page.fill(x, 20, 2, 20, 0);
  return page;
}

// A stroke of ink added to the word page, and the box the growth should give.
struct GrowthCase {
  const char* name;
  std::uint64_t x, y, width, height;
  PixelBox grown;
};

template <typename Grow>
void expect_growth(std::initializer_list<GrowthCase> cases, Grow grow) {
  for (const auto& c : cases) {
    Canvas page = word_page();
    page.fill(c.x, c.y, c.width, c.height, 0);
    EXPECT_EQ(grow(page.view(), PixelBox{100, 20, 40, 20}), c.grown) << c.name;
  }
}

TEST(GrowBoxToInk, BridgesSmallGapsWithinReach) {
  // A word 20 high alone in its band: tolerance round(0.3 x 20) = 6 blank columns, reach 30.
  expect_growth({{"six blank columns are bridged", 146, 25, 2, 5, {100, 20, 48, 20}},
                 {"seven are not", 147, 25, 2, 5, {100, 20, 40, 20}},
                 {"at most thirty columns", 140, 25, 60, 5, {100, 20, 70, 20}},
                 {"to the left too", 91, 25, 3, 5, {91, 20, 49, 20}}},
                [](const GreyView& grey, const PixelBox& box) { return grow_box_to_ink(grey, {}, 0, box); });
}

TEST(GrowBoxToInk, StopsAtBandNeighbours) {
  Canvas page = word_page();
  page.fill(140, 25, 25, 3, 0);  // ink on into the neighbour
  const std::vector<PixelBox> boxes{{100, 20, 40, 20}, {150, 20, 30, 20}};
  // Gaps of at least 4: only 10, so the tolerance is round(min(9, 8)) = 8; the neighbour's first
  // column is the limit.
  EXPECT_EQ(grow_box_to_ink(page.view(), boxes, 0, boxes[0]), (PixelBox{100, 20, 50, 20}));

  // A neighbour over the word's centre limits neither side; an index beyond the list skips nothing.
  const std::vector<PixelBox> over{{110, 25, 20, 15}};
  EXPECT_EQ(grow_box_to_ink(page.view(), over, 5, boxes[0]), (PixelBox{100, 20, 65, 20}));
  const std::vector<PixelBox> self{boxes[0]};
  EXPECT_EQ(grow_box_to_ink(page.view(), self, 1, boxes[0]), (PixelBox{100, 20, 65, 20}));
}

TEST(GrowBoxToInk, NegativeLeftEdgeStays) {
  Canvas page(100, 40, 255);
  page.fill(0, 10, 30, 20, 0);
  page.fill(30, 10, 30, 20, 255);
  const PixelBox box{-5, 10, 50, 20};
  const PixelBox grown = grow_box_to_ink(page.view(), {}, 0, box);
  EXPECT_DOUBLE_EQ(grown.x, -5);
  EXPECT_DOUBLE_EQ(grown.width, 50);
}

TEST(GrowBoxVertically, JoinsTouchingInkOnly) {
  // Reach ceil(20 / 4) = 5 rows.
  expect_growth({{"underline directly below", 100, 40, 40, 2, {100, 20, 40, 22}},
                 {"underline after a blank row", 100, 41, 40, 2, {100, 20, 40, 20}},
                 {"at most five rows", 100, 40, 40, 9, {100, 20, 40, 25}},
                 {"upwards too", 100, 17, 40, 3, {100, 17, 40, 23}}},
                grow_box_vertically);

  // Ink below a box that reaches the image's bottom edge is never looked at.
  Canvas bottom(400, 60, 255);
  for (std::uint64_t x = 100; x < 140; x += 4) bottom.fill(x, 40, 2, 20, 0);
  EXPECT_EQ(grow_box_vertically(bottom.view(), {100, 40, 40, 20}), (PixelBox{100, 40, 40, 20}));
  EXPECT_EQ(grow_box_vertically(bottom.view(), {100, 40, 40, 25}), (PixelBox{100, 40, 40, 25}));
}

}  // namespace
}  // namespace quarvelo
