// Word boxes must land on the pixels the renderer draws for them, whatever the page's rotation and
// boxes: both use the same page geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "quarvelo/pdf-engine/render.hpp"

namespace quarvelo {
namespace {

using testing::Box;
using testing::DocumentLayout;
using testing::EMBEDDED;
using testing::EmbeddedFont;
using testing::PageLayout;

constexpr std::uint32_t DPI = 144;
constexpr double SCALE = DPI / 72.0;
// How far (in points) ink may stray outside the box of its word: anti-aliasing and glyph overhang.
constexpr double MARGIN = 1.5;

class TextGeometryTest : public EngineTest {};

// A pixel position, saturated to 0 .. limit (NaN gives 0).
std::uint32_t saturated_pixel(double pixel, std::uint32_t limit) {
  if (!(pixel > 0)) return 0;
  if (pixel >= limit) return limit;
  return static_cast<std::uint32_t>(pixel);
}

// The pixels a rectangle in points touches: from the one holding its start to the one holding its end.
std::uint32_t first_pixel(double points, std::uint32_t limit) {
  return saturated_pixel(std::floor(points * SCALE), limit);
}
std::uint32_t end_pixel(double points, std::uint32_t limit) {
  return saturated_pixel(std::ceil(points * SCALE), limit);
}

bool dark(const PageRaster& raster, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * raster.width + x) * 3;
  return raster.rgb[at] < 128 && raster.rgb[at + 1] < 128 && raster.rgb[at + 2] < 128;
}

std::size_t ink_in(const PageRaster& raster, const PageRect& rect) {
  std::size_t ink = 0;
  for (std::uint32_t y = first_pixel(rect.y0, raster.height); y < end_pixel(rect.y1, raster.height); ++y)
    for (std::uint32_t x = first_pixel(rect.x0, raster.width); x < end_pixel(rect.x1, raster.width); ++x)
      if (dark(raster, x, y)) ++ink;
  return ink;
}

bool inside(const PageRect& rect, double x, double y) {
  return x >= rect.x0 - MARGIN && x <= rect.x1 + MARGIN && y >= rect.y0 - MARGIN && y <= rect.y1 + MARGIN;
}

// Dark pixels that no word box (grown by the margin) accounts for.
std::size_t stray_ink(const PageRaster& raster, const std::vector<PageWord>& words) {
  std::size_t stray = 0;
  for (std::uint32_t y = 0; y < raster.height; ++y)
    for (std::uint32_t x = 0; x < raster.width; ++x) {
      if (!dark(raster, x, y)) continue;
      const double px = (x + 0.5) / SCALE, py = (y + 0.5) / SCALE;
      if (std::none_of(words.begin(), words.end(), [&](const PageWord& w) { return inside(w.rect, px, py); })) ++stray;
    }
  return stray;
}

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

TEST_F(TextGeometryTest, WordBoxesCoverTheirInkAtEveryRotationAndPageBox) {
  struct Boxes {
    const char* name;
    Box media;
    std::optional<Box> crop;
  } boxes[] = {
      {"media only", {0, 0, 595, 842}, std::nullopt},
      {"crop inside media", {0, 0, 595, 842}, Box{50, 100, 400, 700}},
      {"crop larger than media", {0, 0, 400, 600}, Box{-50, -80, 500, 700}},
      {"crop across the media edge", {0, 0, 400, 600}, Box{100, 150, 500, 700}},
      {"media away from the origin", {100, 200, 500, 800}, Box{150, 250, 450, 750}},
  };
  EmbeddedFont font;
  for (const auto& b : boxes) {
    // What the page shows: the crop box clipped to the media box.
    const Box shown = b.crop ? intersection(b.media, *b.crop) : b.media;
    const double mid_x = (shown.x0 + shown.x1) / 2, mid_y = (shown.y0 + shown.y1) / 2;
    for (int rotate : {0, 90, 180, 270}) {
      for (bool inherit : {false, true}) {
        SCOPED_TRACE(fmt::format("{}, /Rotate {}, {}", b.name, rotate, inherit ? "inherited" : "own"));
        PageLayout page{.media = b.media,
                        .crop = b.crop,
                        .rotate = rotate,
                        .texts = {{.text = "Anna Weber", .x = shown.x0 + 20, .y = shown.y1 - 40},
                                  {.text = "Bern 3000", .x = mid_x, .y = shown.y0 + 30, .font = EMBEDDED},
                                  {.text = "Seitlich", .x = shown.x1 - 30, .y = mid_y - 20, .angle = 90},
                                  {.text = "Kopf", .x = mid_x, .y = mid_y + 60, .size = 14, .angle = 180}}};
        const auto document = open_layout(DocumentLayout{.pages = {page}, .inherit_boxes = inherit}, &font);
        const auto words = words_of(document);
        ASSERT_EQ(texts_of(words), (std::vector<std::string>{"Anna Weber", "Bern 3000", "Seitlich", "Kopf"}));
        auto raster = render_pdf_page(document, 0, DPI, false);
        ASSERT_TRUE(raster) << raster.error().message();

        const auto geometry = page_size(document, 0);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(raster->width, pixels_for(geometry->displayed_width(), DPI));
        EXPECT_EQ(raster->height, pixels_for(geometry->displayed_height(), DPI));
        for (const PageWord& word : words) {
          SCOPED_TRACE(word.text);
          EXPECT_GT(ink_in(*raster, word.rect), 20u);
          for (const PageRect& part : word.token_rects) EXPECT_GT(ink_in(*raster, part), 10u);
        }
        EXPECT_EQ(stray_ink(*raster, words), 0u);
      }
    }
  }
}

TEST_F(TextGeometryTest, SegmentOnAQuarterTurnedPageMapsAsDocumented) {
  // User space x 100 to 200, y 700 to 712 on a page box 0 0 595 842 turned by 90 degrees lies at
  // page-space x 700 to 712, y 100 to 200.
  const PageRect rect = rotate_rect(PageGeometry{0, 0, 595, 842, 1}, UserRect{100, 700, 200, 712});
  EXPECT_EQ(rect, (PageRect{700, 100, 712, 200}));
}

}  // namespace
}  // namespace quarvelo
