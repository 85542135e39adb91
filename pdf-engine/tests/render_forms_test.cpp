// What rendering draws beyond the page content: filled form fields always, annotations only on
// request.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "quarvelo/pdf-engine/render.hpp"

namespace quarvelo {
namespace {

using testing::Box;
using testing::DocumentLayout;
using testing::FieldKind;
using testing::PageLayout;

class RenderFormsTest : public EngineTest {};

// Dark pixels inside a user-space box of an unrotated A4 page rendered at 72 dpi.
std::size_t ink_in(const PageRaster& raster, const Box& box) {
  std::size_t ink = 0;
  // User space counts y upwards and the raster counts rows downwards. At 72 dpi a point is a
  // pixel, so a box from y 700 to 720 covers rows 122 to 141. The box must not reach above 842 or
  // below 0, as a negative double has no defined conversion to unsigned.
  const auto top = static_cast<std::uint32_t>(842 - box.y1), bottom = static_cast<std::uint32_t>(842 - box.y0);
  for (std::uint32_t y = top; y < bottom && y < raster.height; ++y)
    for (auto x = static_cast<std::uint32_t>(box.x0); x < box.x1 && x < raster.width; ++x)
      if (raster.rgb[(std::size_t{y} * raster.width + x) * 3] < 128) ++ink;
  // The count rests on the first of each pixel's three bytes, which is enough for dark print on
  // white paper.
  return ink;
}

TEST_F(RenderFormsTest, FilledFieldsAreDrawnWithOrWithoutAnnotations) {
  const Box text_box{100, 700, 300, 720}, list_box{100, 600, 200, 640};
  const auto document = open_layout(
      DocumentLayout{.pages = {PageLayout{
                         .fields = {{.kind = FieldKind::Text, .name = "Name", .rect = text_box, .value = "Anna Weber"},
                                    {.kind = FieldKind::Combo,
                                     .name = "Ort",
                                     .rect = list_box,
                                     .options = {"Bern", "Basel"},
                                     .selected = {1}}}}}});
  // Both settings must show the values: the flag governs annotations and must not switch off form
  // fields.
  for (bool with_annotations : {false, true}) {
    SCOPED_TRACE(with_annotations);
    auto raster = render_pdf_page(document, 0, 72, with_annotations);
    ASSERT_TRUE(raster) << raster.error().message();
    EXPECT_GT(ink_in(*raster, text_box), 30u);
    EXPECT_GT(ink_in(*raster, list_box), 30u);
  }
}

TEST_F(RenderFormsTest, AnnotationsOnlyWhenAskedFor) {
  const Box note{100, 600, 300, 630};
  const auto document = open_layout(
      DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Seitentext", .y = 750}},
                                          .annotations = {{.contents = "Tel. 079 000 00 00", .rect = note}}}}});
  auto plain = render_pdf_page(document, 0, 72, false);
  auto annotated = render_pdf_page(document, 0, 72, true);
  ASSERT_TRUE(plain && annotated);
  // The page text lies well above this box, so ink here could come only from the annotation.
  EXPECT_EQ(ink_in(*plain, note), 0u);
  EXPECT_GT(ink_in(*annotated, note), 30u);
  // The page content is the same in both.
  const Box page_text{72, 740, 200, 765};
  // Equal counts alone would also hold for two empty pages; the check after this one rules that
  // out.
  EXPECT_EQ(ink_in(*plain, page_text), ink_in(*annotated, page_text));
  EXPECT_GT(ink_in(*plain, page_text), 30u);
}

}  // namespace
}  // namespace quarvelo
