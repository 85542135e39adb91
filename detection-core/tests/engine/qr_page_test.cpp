// QR codes drawn into real PDF pages, rendered by the engine the way the analysis renders them.

#include <gtest/gtest.h>

#include "qr_expectations.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/qr_codes.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "quarvelo/test-support/qr_fixture.hpp"

namespace quarvelo {
namespace {

class QrOnRenderedPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }
  testing::TempDir dir_;
};

TEST_F(QrOnRenderedPages, CodeIsFoundWherePageSpacePutsItOnEveryRotation) {
  const testing::QrSymbol bill = testing::encode_qr(testing::swiss_qr_bill_payload());
  // The bill's code sits near the lower left corner of the payment part, 3 points per module.
  constexpr double X = 60, Y = 80, MODULE = 3;
  const double side = bill.size * MODULE;
  for (int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotate);
    const testing::PageSpec page{
        .rotate = rotate, .runs = {}, .extra_content = testing::qr_content(bill, X, Y, MODULE)};
    auto document = open_pdf_locked(dir_.write("bill.pdf", testing::make_pdf({.pages = {page}})).string());
    ASSERT_TRUE(document) << document.error().message();
    const auto geometry = page_size(*document, 0);
    ASSERT_TRUE(geometry);

    // Two renderings of the page, as the analysis makes them: one code, one finding.
    std::vector<LumaImage> images;
    for (std::uint32_t dpi : {72u, 144u}) {
      const auto raster = render_pdf_page(*document, 0, dpi, false);
      ASSERT_TRUE(raster) << raster.error().message();
      images.push_back(rgb_to_luma(raster->width, raster->height, raster->rgb));
    }
    const auto findings = detect_qr_codes(images, 0, geometry->displayed_width(), geometry->displayed_height());
    ASSERT_EQ(findings.size(), 1u);

    const PageRect symbol = rotate_rect(*geometry, UserRect{X, Y, X + side, Y + side});
    expect_covers_symbol(findings[0], symbol, side * 0.03 + 1 + MODULE);
  }
}

}  // namespace
}  // namespace quarvelo
