/*
 * Opens generated PDFs and checks which dark covers over text the preflight reports. Text and
 * rectangles are placed in page coordinates, so a case is decided by where a cover lies, its
 * colour and whether the text under it is visible. The document is opened through the fixture
 * first, and the id it returns is what the preflight takes.
 */
#include "sessions/preflight.hpp"

#include <gtest/gtest.h>

#include "sessions/session_fixture.hpp"

namespace quarvelo {
namespace {

using testing::DocumentLayout;
using testing::FieldKind;
using testing::PageLayout;
using testing::PlacedText;

class PreflightTest : public testing::SessionTest {};

// A filled rectangle in user space (y upward) in the colour r g b (0..1).
std::string filled(double x, double y, double w, double h, const char* rgb = "0 0 0") {
  // The q and Q operators save and restore the graphics state, so the fill colour doesn't leak
  // into content that follows and several rectangles can be joined into one string.
  return std::string("q ") + rgb + " rg " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
         " " + std::to_string(h) + " re f Q\n";
}

TEST_F(PreflightTest, BlackBoxOverAVisibleLineIsFlagged) {
  PageLayout covered{.texts = {{.text = "Anna Rossi wohnt in Bern", .x = 72, .y = 700}},
                     .raw_content = filled(66, 690, 170, 26)};
  // The blank page in front puts the covered one at index 1, which the result must report as page
  // 2, counting from one.
  const Uuid id = open_layout(DocumentLayout{.pages = {PageLayout{}, covered}});
  auto dto = preflight_document(app_, id);
  ASSERT_TRUE(dto);
  EXPECT_TRUE(dto->misura_valida);
  EXPECT_EQ(dto->pagine, 2u);
  EXPECT_EQ(dto->pagine_fallite, 0u);
  ASSERT_EQ(dto->zone_segnalate, 1u);
  EXPECT_EQ(dto->zone[0].page, 2u);
  EXPECT_GE(dto->zone[0].rect.x1 - dto->zone[0].rect.x0, 100);
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(PreflightTest, GreyAndRedCoversOfOneWord) {
  // One word 25 points wide or so: a grey cover is flagged, a dark red one is not.
  const auto page = [](const char* rgb) {
    // Both covers are dark, so colour and width decide. The rectangle is 40 points wide but the
    // word only about 25, which is enough for grey and too little for red.
    return PageLayout{.texts = {{.text = "Rossi", .x = 72, .y = 700}}, .raw_content = filled(70, 695, 40, 18, rgb)};
  };
  const Uuid grey = open_layout(DocumentLayout{.pages = {page("0.2 0.2 0.2")}}, "grigio.pdf");
  const Uuid red = open_layout(DocumentLayout{.pages = {page("0.6 0 0")}}, "rosso.pdf");
  EXPECT_EQ(preflight_document(app_, grey)->zone_segnalate, 1u);
  EXPECT_EQ(preflight_document(app_, red)->zone_segnalate, 0u);
}

TEST_F(PreflightTest, HiddenTextFormValuesAndPlainTextAreNotFlagged) {
  // Render mode 3 draws invisible text, so the first box hides nothing a reader could have seen.
  // The second box lies over the form field, and "Sichtbar" at y 760 is clear of both.
  PageLayout page{
      .texts = {{.text = "Sichtbar", .x = 72, .y = 760},
                {.text = "Unsichtbar unter Schwarz", .x = 72, .y = 700, .render_mode = 3}},
      .fields = {{.kind = FieldKind::Text, .name = "Name", .rect = {300, 600, 500, 620}, .value = "Anna Rossi"}},
      .raw_content = filled(66, 690, 200, 26) + filled(295, 595, 210, 30)};
  const Uuid id = open_layout(DocumentLayout{.pages = {page}});
  auto dto = preflight_document(app_, id);
  ASSERT_TRUE(dto);
  EXPECT_EQ(dto->zone_segnalate, 0u);
}

TEST_F(PreflightTest, PageThatCannotBeRenderedIsCountedAndTheOthersStillMeasured) {
  PageLayout covered{.texts = {{.text = "Anna Rossi wohnt in Bern", .x = 72, .y = 700}},
                     .raw_content = filled(66, 690, 170, 26)};
  // 200 inches a side: even at 72 dpi this would be 14400 x 14400, about 207 million pixels.
  PageLayout huge{.media = {0, 0, 14400, 14400}};
  const Uuid id = open_layout(DocumentLayout{.pages = {huge, covered}});
  auto dto = preflight_document(app_, id);
  ASSERT_TRUE(dto);
  // One failed page makes the measurement as a whole invalid, yet the zone found on the other page
  // is still reported.
  EXPECT_FALSE(dto->misura_valida);
  EXPECT_EQ(dto->pagine_fallite, 1u);
  EXPECT_EQ(dto->zone_segnalate, 1u);
}

TEST_F(PreflightTest, UnknownOrClosedDocument) {
  EXPECT_FALSE(preflight_document(app_, random_uuid_v4()));
  EXPECT_FALSE(measure_preflight(app_, random_uuid_v4(), 150).zones);
}

}  // namespace
}  // namespace quarvelo
