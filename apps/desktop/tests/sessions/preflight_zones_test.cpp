/*
 * Checks the preflight's geometry on synthetic data, with no PDF involved. The tests follow the
 * order of the work: a text box is measured on a raster for uniform colour, neighbouring boxes are
 * joined into zones, and the zones worth flagging are selected. Joining is also compared on random
 * boxes with a slow but simple reference, which must reach the same grouping.
 */
#include "sessions/preflight_zones.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace quarvelo {
namespace {

// A white RGB image, three bytes a pixel and row after row without padding.
struct Canvas {
  std::uint32_t width, height;
  std::vector<std::uint8_t> rgb;
  Canvas(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgb(std::size_t{w} * h * 3, 255) {}
  // The right and bottom edges are exclusive, and the rectangle must lie within the image, as the
  // pixels are written directly.
  void fill(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, std::uint8_t r, std::uint8_t g,
            std::uint8_t b) {
    for (std::uint32_t y = y0; y < y1; ++y) {
      for (std::uint32_t x = x0; x < x1; ++x) {
        std::uint8_t* p = &rgb[(std::size_t{y} * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
  }
  RasterRgb view() const { return {rgb, width, height}; }
};

TEST(MeasureBox, FlatColourIsUniformAndDarkWhenLumaBelow128) {
  Canvas c(100, 100);
  c.fill(10, 10, 50, 20, 20, 20, 20);
  const auto dark = measure_box(c.view(), 1.0, {10, 10, 50, 20});
  ASSERT_TRUE(dark);
  EXPECT_TRUE(dark->dark);
  EXPECT_DOUBLE_EQ(dark->red, 20);
  // White is uniform but light.
  const auto white = measure_box(c.view(), 1.0, {60, 60, 90, 70});
  ASSERT_TRUE(white);
  EXPECT_FALSE(white->dark);
  // Drawn text (a mix of dark and light pixels) is not uniform.
  EXPECT_FALSE(measure_box(c.view(), 1.0, {40, 10, 60, 20}));
  // Three pixels or fewer are not measured; boxes are clamped to the image.
  EXPECT_FALSE(measure_box(c.view(), 1.0, {10, 10, 13, 11}));
  // Clamping leaves the 5 x 5 white pixels of the bottom right corner, enough to measure.
  EXPECT_TRUE(measure_box(c.view(), 1.0, {95, 95, 500, 500}));
  // The scale turns points into pixels.
  EXPECT_TRUE(measure_box(c.view(), 2.0, {5, 5, 25, 10})->dark);
}

// Despite the name, dark follows from the colour: (150, 0, 0) has luma 44.85 and is dark, white
// has 255 and is not.
UniformBox dark_box(PageRect r, std::uint8_t red = 0, std::uint8_t green = 0, std::uint8_t blue = 0) {
  UniformBox b;
  b.rect = r;
  b.red = red;
  b.green = green;
  b.blue = blue;
  b.luma = 0.299 * red + 0.587 * green + 0.114 * blue;
  b.dark = b.luma < 128;
  return b;
}

TEST(ZonesOfPage, BoxesThreePointsApartJoinFivePointsApartDoNot) {
  // Each box grows by 2 points on every side before the comparison. With a gap of 3 the edges
  // reach 22 and 21 and overlap; with a gap of 5 they reach 22 and 23 and do not.
  const auto near = zones_of_page({dark_box({0, 0, 20, 10}), dark_box({23, 0, 43, 10})}, 4);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].rect, (PageRect{0, 0, 43, 10}));
  EXPECT_EQ(near[0].boxes, 2u);
  EXPECT_EQ(near[0].dark_boxes, 2);
  EXPECT_EQ(near[0].page, 4u);
  // The margin is applied to the joined rectangle, not added up per box: 0 to 43 becomes -2 to 45.
  EXPECT_EQ(near[0].expanded, (PageRect{-2, -2, 45, 12}));
  EXPECT_EQ(zones_of_page({dark_box({0, 0, 20, 10}), dark_box({25, 0, 45, 10})}, 0).size(), 2u);
}

TEST(SelectPreflightZones, GreyFromTenPointsAnyColourFromForty) {
  std::vector<PreflightZone> zones;
  const auto add = [&](UniformBox b, PageIndex page) {
    auto z = zones_of_page({b}, page);
    zones.push_back(z[0]);
  };
  add(dark_box({0, 50, 25, 60}, 40, 40, 40), 1);     // grey, 25 wide: flagged
  add(dark_box({0, 10, 25, 20}, 150, 0, 0), 0);      // dark red, 25 wide: not flagged
  add(dark_box({0, 30, 45, 40}, 150, 0, 0), 0);      // dark red, 45 wide: flagged
  add(dark_box({0, 5, 200, 15}, 255, 255, 255), 0);  // white: never
  add(dark_box({0, 0, 9, 10}, 0, 0, 0), 0);          // black but narrower than 10
  const auto flagged = select_preflight_zones(zones);
  ASSERT_EQ(flagged.size(), 2u);
  // The result points into zones, so that vector must stay alive and unchanged while it is used.
  // The red zone was added later but comes first, because it is on page 0 and the grey one on page
  // 1.
  EXPECT_EQ(flagged[0], &zones[2]);
  EXPECT_EQ(flagged[1], &zones[0]);
}

// Joining pair after pair, restarting after every join: the partition the near-linear joining must
// reach.
std::set<std::set<std::size_t>> partition_by_restarting_scan(const std::vector<UniformBox>& boxes) {
  struct Group {
    PageRect expanded;
    PageRect rect;
    std::set<std::size_t> members;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PageRect& r = boxes[i].rect;
    groups.push_back({{r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2}, r, {i}});
  }
  // A joined rectangle can reach a group that neither part touched, so the scan starts over after
  // a join. It ends because a join leaves one group fewer.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < groups.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < groups.size() && !joined; ++j) {
        const PageRect& a = groups[i].expanded;
        const PageRect& b = groups[j].expanded;
        // Strict comparisons: rectangles that merely touch stay apart.
        if (!(a.x0 < b.x1 && a.y0 < b.y1 && b.x0 < a.x1 && b.y0 < a.y1)) continue;
        Group g;
        g.rect = {std::min(groups[i].rect.x0, groups[j].rect.x0), std::min(groups[i].rect.y0, groups[j].rect.y0),
                  std::max(groups[i].rect.x1, groups[j].rect.x1), std::max(groups[i].rect.y1, groups[j].rect.y1)};
        g.expanded = {g.rect.x0 - 2, g.rect.y0 - 2, g.rect.x1 + 2, g.rect.y1 + 2};
        g.members = groups[i].members;
        g.members.insert(groups[j].members.begin(), groups[j].members.end());
        // The later index goes first, since erasing i would shift j. The references a and b are no
        // longer valid from here on, which is why g is complete before this.
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
        groups.push_back(g);
        joined = true;
      }
    }
  }
  std::set<std::set<std::size_t>> out;
  for (const Group& g : groups) out.insert(g.members);
  return out;
}

TEST(ZonesOfPage, ReachesThePartitionOfThePairByPairJoining) {
  // The fixed seed repeats the same boxes on each run, so a failing round can be reproduced by its
  // number.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(0, 300), width(1, 40), height(1, 12), huge(0, 1);
  for (int round = 0; round < 200; ++round) {
    std::vector<UniformBox> boxes;
    const int count = 1 + round % 60;
    for (int i = 0; i < count; ++i) {
      const double x = pos(rng), y = pos(rng);
      // Now and then a very wide box, which the joining compares with every zone.
      const double w = huge(rng) < 0.03 ? 9000 : width(rng);
      boxes.push_back(dark_box({x, y, x + w, y + height(rng)}));
    }
    const auto zones = zones_of_page(boxes, 0);
    std::set<std::set<std::size_t>> got;
    std::uint64_t total = 0;
    for (const auto& z : zones) total += z.boxes;
    // No box may be lost or counted twice.
    EXPECT_EQ(total, boxes.size());
    // The boxes of each zone are recovered by which boxes its rectangle holds and its count.
    std::vector<bool> used(boxes.size(), false);
    for (const auto& z : zones) {
      std::set<std::size_t> members;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PageRect& r = boxes[i].rect;
        // Containment is enough to find the members, because finished zones don't overlap: a box
        // inside one zone's rectangle can't belong to another.
        if (!used[i] && r.x0 >= z.rect.x0 && r.x1 <= z.rect.x1 && r.y0 >= z.rect.y0 && r.y1 <= z.rect.y1) {
          members.insert(i);
        }
      }
      ASSERT_EQ(members.size(), z.boxes);
      for (std::size_t i : members) used[i] = true;
      got.insert(members);
    }
    // Sets of sets compare the grouping alone, whatever order the two methods produce their zones
    // in.
    EXPECT_EQ(got, partition_by_restarting_scan(boxes)) << "round " << round;
  }
}

}  // namespace
}  // namespace quarvelo
