/*
 * Checks how a rectangle given in points is turned into pixels of an RGB raster, and how the share
 * of dark pixels inside it is computed. The conversion, indice_pixel, has its own table of
 * ordinary and extreme coordinates. quota_scura is then run on small rasters that start white and
 * are painted by row or by pixel, so each expected share can be counted by hand. An empty area and
 * a buffer that is too short must come back as errors, not as a share of 0 or 1.
 */
#include "self_check/misura_pixel.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace quarvelo::verifica {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

PageRaster bianco(std::uint32_t w, std::uint32_t h) {
  // Three bytes a pixel. Widening w first keeps the product from being computed in 32 bits.
  return PageRaster{std::vector<std::uint8_t>(std::size_t{w} * h * 3, 255), w, h};
}

// Rows follow each other without padding. The index is not checked, so callers must stay inside
// width and height.
void colora(PageRaster& r, std::uint32_t riga, std::uint32_t colonna, std::array<std::uint8_t, 3> rgb) {
  const std::size_t i = (std::size_t{riga} * r.width + colonna) * 3;
  r.rgb[i] = rgb[0];
  r.rgb[i + 1] = rgb[1];
  r.rgb[i + 2] = rgb[2];
}

// Row `a` itself is not painted: 300 to 302 darkens rows 300 and 301.
void colora_righe(PageRaster& r, std::uint32_t da, std::uint32_t a, std::array<std::uint8_t, 3> rgb) {
  for (std::uint32_t y = da; y < a; ++y) {
    for (std::uint32_t x = 0; x < r.width; ++x) colora(r, y, x, rgb);
  }
}

TEST(MisuraPixel, PixelIndexOfACoordinate) {
  const std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
  // The index is points * dpi / 72 with the fraction cut: 0.47 * 150 / 72 = 0.98 gives 0. NaN and
  // negative values give 0, and values past the 64-bit range stop at MAX. 1e19 still fits unsigned
  // but not signed 64 bits, so a signed intermediate value would break it.
  const struct {
    double punti;
    std::uint32_t dpi;
    std::uint64_t atteso;
  } casi[] = {
      {144, 150, 300},
      {145, 150, 302},
      {0.47, 150, 0},
      {72, 72, 72},
      {-5, 150, 0},
      {-0.0, 150, 0},
      {NaN, 150, 0},
      {-NaN, 150, 0},
      {INF, 150, MAX},
      {-INF, 150, 0},
      {1e300, 150, MAX},
      {1.9e19, 72, MAX},
      {1e19, 72, 10000000000000000000u},
  };
  for (const auto& c : casi) EXPECT_EQ(indice_pixel(c.punti, c.dpi), c.atteso) << c.punti << " @ " << c.dpi;
}

// A pixel is dark when all three channels are below 40; one channel at 40 is enough to make it
// light.
TEST(MisuraPixel, BlackWhiteAndTheDarknessThreshold) {
  PageRaster r = bianco(150, 150);
  const PageRect tutto{0, 0, 72, 72};
  EXPECT_EQ(quota_scura(r, tutto, 150).value(), 0.0);
  colora_righe(r, 0, 150, {0, 0, 0});
  EXPECT_EQ(quota_scura(r, tutto, 150).value(), 1.0);

  // One pixel of each kind in a 1 x 1 pixel area (0.48 points at 150 dpi).
  const struct {
    std::array<std::uint8_t, 3> rgb;
    double quota;
  } pixel[] = {{{39, 39, 39}, 1.0}, {{40, 0, 0}, 0.0}, {{0, 40, 0}, 0.0}, {{0, 0, 40}, 0.0}, {{0, 39, 0}, 1.0}};
  for (const auto& p : pixel) {
    PageRaster uno = bianco(10, 10);
    colora(uno, 5, 5, p.rgb);
    const double punto = 72.0 / 150.0;
    EXPECT_EQ(quota_scura(uno, {5 * punto, 5 * punto, 6 * punto, 6 * punto}, 150).value(), p.quota)
        << int(p.rgb[0]) << "," << int(p.rgb[1]) << "," << int(p.rgb[2]);
  }
}

TEST(MisuraPixel, OneRowBoundariesAt150Dpi) {
  // y 144 to 145 points: rows 300 and 301 only (302.08 is cut to 302, which is not included).
  PageRaster r = bianco(20, 400);
  colora_righe(r, 300, 302, {0, 0, 0});
  EXPECT_EQ(quota_scura(r, {0, 144, 9.6, 145}, 150).value(), 1.0);
  // The dark rows touch the area on both sides, so rounding an edge outwards would raise the share
  // above 0.
  PageRaster fuori = bianco(20, 400);
  colora_righe(fuori, 299, 300, {0, 0, 0});
  colora_righe(fuori, 302, 303, {0, 0, 0});
  EXPECT_EQ(quota_scura(fuori, {0, 144, 9.6, 145}, 150).value(), 0.0);
  // Half the rows of an area dark.
  PageRaster meta = bianco(20, 400);
  colora_righe(meta, 300, 301, {0, 0, 0});
  EXPECT_EQ(quota_scura(meta, {0, 144, 9.6, 145}, 150).value(), 0.5);
}

TEST(MisuraPixel, AreasOutsideTheRasterAndOddCoordinates) {
  PageRaster r = bianco(100, 200);  // 48 x 96 points at 150 dpi
  colora_righe(r, 0, 200, {0, 0, 0});
  // 47.9 points is column 99.79, cut to 99, and the end is held to 100, which leaves one column.
  // 48 points is already column 100, past the last one.
  const struct {
    PageRect area;
    std::optional<double> quota;  // none: "area di misura vuota"
  } casi[] = {
      {{48, 0, 60, 10}, std::nullopt},                             // right of the page
      {{47.9, 0, 60, 10}, 1.0},                                    // its last column
      {{0, 96, 10, 100}, std::nullopt},                            // below the page
      {{0, 500, 10, 400}, std::nullopt},                           // inverted, below
      {{10, 10, 5, 20}, std::nullopt},                             // inverted columns
      {{10, 10, 10, 20}, std::nullopt},                            // no width
      {{-10, -10, 1, 1}, 1.0},                                     // held to the page
      {{NaN, NaN, 10, 10}, 1.0},                                   // NaN starts count as 0
      {{0, 0, NaN, 10}, std::nullopt},                             // a NaN end is 0
      {{0, 0, 10, NaN}, std::nullopt},   {{0, 0, INF, INF}, 1.0},  // held to the raster
      {{0, 0, 1e300, 1e300}, 1.0},       {{1e300, 1e300, INF, INF}, std::nullopt},
      {{-INF, -INF, INF, INF}, 1.0},     {{-1e308, 0, -1e307, 10}, std::nullopt},
  };
  for (const auto& c : casi) {
    const auto quota = quota_scura(r, c.area, 150);
    if (c.quota) {
      // ASSERT leaves the test before the empty result could be dereferenced.
      ASSERT_TRUE(quota) << c.area.x0 << " " << c.area.y0 << " " << c.area.x1 << " " << c.area.y1;
      EXPECT_EQ(*quota, *c.quota);
    } else {
      ASSERT_FALSE(quota) << c.area.x0 << " " << c.area.y0 << " " << c.area.x1 << " " << c.area.y1;
      EXPECT_EQ(quota.error(), "area di misura vuota");
    }
  }
}

TEST(MisuraPixel, ARasterShorterThanItsSizeIsReported) {
  PageRaster r = bianco(100, 200);
  // The full raster needs 100 * 200 * 3 = 60000 bytes and now has 59999. 95 points end at row 197,
  // which needs only 59100.
  r.rgb.resize(r.rgb.size() - 1);
  EXPECT_EQ(quota_scura(r, {0, 0, 48, 96}, 150).error(), "pixel fuori dal buffer");
  // An area that stops before the missing bytes is measured.
  EXPECT_EQ(quota_scura(r, {0, 0, 48, 95}, 150).value(), 0.0);
  // Width times height times 3 does not fit in 64 bits here, so a size check that wraps around
  // could miss the empty buffer.
  PageRaster vuoto{{}, 4294967295u, 4294967295u};
  EXPECT_EQ(quota_scura(vuoto, {0, 0, INF, INF}, 150).error(), "pixel fuori dal buffer");
}

}  // namespace
}  // namespace quarvelo::verifica
