/*
 * Checks how redaction rectangles in points become black pixel boxes in an RGB raster.
 * riquadri_da_dipingere works out the boxes from a view of the pixels, and dipingi_redazioni
 * paints them and returns how many there were. Boxes on one line share their rows, while boxes on
 * consecutive lines are separated by a white gap unless the gap would expose ink. The last two
 * tests exercise the line grouping and the ink check directly.
 */
#include "quarvelo/export/dipingi_redazioni.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quarvelo {
namespace {

// A white raster of width x height pixels.
struct Raster {
  Raster(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgb(std::size_t{w} * h * 3, 255) {}
  RasterRgb view() const { return {rgb, width, height}; }
  void ink_row(std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
    for (std::uint32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) rgb[(std::size_t{y} * width + x) * 3 + c] = 0;
  }
  bool black(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = (std::size_t{y} * width + x) * 3;
    return rgb[at] == 0 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
  }
  // Painting changes rgb, and painted pixels look like ink afterwards, so tests that also inspect
  // the boxes compute them before calling this.
  std::uint64_t paint(double page_width, double page_height, double scale, std::uint64_t margin,
                      const std::vector<DocumentRect>& rects) {
    return dipingi_redazioni(rgb, width, height, page_width, page_height, scale, margin, rects);
  }
  std::uint32_t width, height;
  std::vector<std::uint8_t> rgb;
};

TEST(DipingiRedazioni, RectangleBecomesAPixelBoxWithItsMargin) {
  const double scale = 150.0 / 72.0;
  Raster raster(625, 625);
  const auto boxes = riquadri_da_dipingere(raster.view(), 300, 300, scale, 3, {{{100, 100, 110, 110}}});
  ASSERT_EQ(boxes.size(), 1u);
  // The first four numbers are the box with its margin, ends excluded; the last two are the rows
  // of the rectangle itself. 100 points fall at pixel 208.3 and 110 at 229.2, hence rows 208 to
  // 230.
  EXPECT_EQ(boxes[0], (Riquadro{204, 204, 234, 234, 208, 230}));

  EXPECT_EQ(raster.paint(300, 300, scale, 3, {{100, 100, 110, 110}}), 1u);
  std::size_t black = 0;
  for (std::uint32_t y = 0; y < raster.height; ++y)
    for (std::uint32_t x = 0; x < raster.width; ++x) {
      const bool inside = x >= 204 && x < 234 && y >= 204 && y < 234;
      EXPECT_EQ(raster.black(x, y), inside) << x << "," << y;
      black += raster.black(x, y);
    }
  EXPECT_EQ(black, 30u * 30u);
}

TEST(DipingiRedazioni, RectangleBeyondTheRightEdge) {
  // When the page's width in pixels is whole, nothing is left to paint; otherwise the last,
  // partly covered column is.
  Raster whole(300, 100);
  EXPECT_EQ(whole.paint(300, 100, 1.0, 2, {{310, 10, 330, 20}}), 0u);
  Raster partial(301, 100);
  // At scale 1, a width of 300.5 points reaches halfway into column 300, so the box is pulled back
  // to that single column.
  EXPECT_EQ(partial.paint(300.5, 100, 1.0, 2, {{310, 10, 330, 20}}), 1u);
  EXPECT_TRUE(partial.black(300, 15));
  EXPECT_FALSE(partial.black(299, 15));
}

TEST(DipingiRedazioni, BoxesOfOneLineShareTheirRows) {
  Raster raster(300, 200);
  // Side by side, the second 1 pixel taller after rounding.
  const auto boxes =
      riquadri_da_dipingere(raster.view(), 300, 200, 1.0, 2, {{{50, 100, 90, 110}, {92, 100, 130, 110.5}}});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].y0, boxes[1].y0);
  EXPECT_EQ(boxes[0].y1, boxes[1].y1);
  // 110.5 rounds up to 111 and the margin of 2 makes 113. Alone, the first box would have ended at
  // 112.
  EXPECT_EQ(boxes[0].y1, 113u);
}

TEST(DipingiRedazioni, ConsecutiveLinesAreCutApartByTheMargin) {
  for (std::uint64_t margin : {2u, 3u}) {
    Raster raster(300, 200);
    EXPECT_EQ(raster.paint(300, 200, 1.0, margin, {{100, 100, 200, 110}, {100, 114, 200, 124}}), 2u);
    std::uint32_t free_rows = 0;
    for (std::uint32_t y = 98; y < 126; ++y) free_rows += raster.black(150, y) ? 0 : 1;
    // With margin 2 the boxes would be rows 98 to 112 and 112 to 126, touching each other; with
    // margin 3 they would overlap. The white gap has to fit in the four rows, 110 to 113, between
    // the two texts.
    EXPECT_EQ(free_rows, margin);
    EXPECT_TRUE(raster.black(150, 100));
    EXPECT_TRUE(raster.black(150, 109)) << "the upper line's text rows stay covered";
    EXPECT_TRUE(raster.black(150, 114)) << "the lower line's text rows stay covered";
  }
}

TEST(DipingiRedazioni, CutThatWouldUncoverInkIsNotMade) {
  Raster raster(300, 200);
  // An underline below the upper line, inside the margins between the two boxes.
  for (std::uint32_t y = 110; y < 113; ++y) raster.ink_row(y, 90, 210);
  const std::vector<DocumentRect> rects{{100, 100, 200, 110}, {100, 114, 200, 124}};
  const auto boxes = riquadri_da_dipingere(raster.view(), 300, 200, 1.0, 2, rects);
  ASSERT_EQ(boxes.size(), 2u);
  // Both boxes keep their full margins and meet at row 112: 110 + 2 above, 114 - 2 below. A gap
  // here would have left part of the underline showing.
  EXPECT_EQ(boxes[0].y1, 112u);
  EXPECT_EQ(boxes[1].y0, 112u);
  raster.paint(300, 200, 1.0, 2, rects);
  for (std::uint32_t y = 98; y < 126; ++y) EXPECT_TRUE(raster.black(150, y)) << y;
}

TEST(DipingiRedazioni, NestedBoxesCountAndNothingIsPaintedOutsideTheRaster) {
  Raster raster(100, 80);
  const std::vector<DocumentRect> rects{{10, 20, 60, 40}, {20, 25, 30, 30}, {-50, -50, 500, 5}, {NAN, 60, 20, 70}};
  // The nested rectangle adds no black pixel but still counts. The third one is clipped to the
  // raster's sides and ends at 5 + 2 = 7, so row 6 is its last.
  EXPECT_EQ(raster.paint(100, 80, 1.0, 2, rects), 4u);
  EXPECT_EQ(raster.rgb.size(), 100u * 80u * 3u);
  EXPECT_TRUE(raster.black(0, 0));
  EXPECT_TRUE(raster.black(99, 6));
  EXPECT_FALSE(raster.black(99, 7));
  EXPECT_TRUE(raster.black(0, 65)) << "an unknown left edge paints from the page's edge";
}

TEST(DipingiRedazioni, LineGroupsGrowBreadthFirst) {
  const std::vector<Riquadro> boxes{
      {0, 10, 10, 20, 12, 18},  {30, 10, 40, 20, 12, 18}, {10, 10, 20, 20, 12, 18},
      {20, 10, 30, 20, 12, 18}, {10, 11, 20, 20, 12, 18}, {50, 10, 60, 20, 12, 18},
  };
  // Indexes come in the order they are reached: box 0 touches 2, which touches 3, which touches 1.
  // Box 4 overlaps the chain but starts at row 11 instead of 10, and box 5 lies 10 pixels beyond
  // box 1, so both stay out.
  EXPECT_EQ(raggruppa_riga(boxes, 0), (std::vector<std::size_t>{0, 2, 3, 1}));
  EXPECT_EQ(raggruppa_riga(boxes, 5), (std::vector<std::size_t>{5}));
  EXPECT_TRUE(raggruppa_riga(boxes, 6).empty());
}

TEST(DipingiRedazioni, InkBandRules) {
  Raster raster(50, 50);
  raster.ink_row(21, 0, 50);
  const std::vector<Riquadro> standing{{10, 10, 20, 24, 12, 20}};
  const std::vector<std::size_t> upper{0};
  // Moves the box's lower end from 24 up to trial_y1 and asks whether the rows given up hold ink.
  // Ink is on row 21: ending at 22 gives up rows 22 and 23, both white, while ending at 21 gives
  // up the inked row too.
  const auto band = [&](std::uint64_t trial_y1) {
    std::vector<Riquadro> trial = standing;
    trial[0].y1 = trial_y1;
    return banda_con_inchiostro(standing, trial, upper, 0, raster.view());
  };
  EXPECT_FALSE(band(24)) << "an empty band holds no ink";
  EXPECT_FALSE(band(22));
  EXPECT_TRUE(band(21));
  // Whatever cannot be examined counts as ink, so a doubtful cut is refused and the box stays
  // whole.
  EXPECT_TRUE(banda_con_inchiostro(standing, standing, upper, 1, raster.view())) << "index outside the lists";
  const std::vector<Riquadro> outside{{45, 10, 60, 30, 12, 20}};
  std::vector<Riquadro> shorter = outside;
  shorter[0].y1 = 25;
  EXPECT_TRUE(banda_con_inchiostro(outside, shorter, upper, 0, raster.view())) << "pixels outside the raster";
}

}  // namespace
}  // namespace quarvelo
