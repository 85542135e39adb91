/*
 * Paints QR symbols into white A4 pictures, runs detection on them and checks that the boxes
 * returned, in page points, lie where the symbols were painted. The fixture tests go from RGB
 * picture through luma() to detect_qr_codes or qr::read_qr_codes, with two symbols encoded once
 * for the suite. Margins, merging and reader failures need exact numbers, so those tests bypass
 * the pictures and hand fixed outlines to qr::qr_result_box or a scripted reader to
 * qr::detect_qr_codes_with. Positions are painted in pixels and compared in points, so the scale
 * of a rendering has to be carried through to the expected box.
 */
#include "quarvelo/detection-core/qr_codes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/qr_reader.hpp"
#include "qr_expectations.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/test-support/qr_fixture.hpp"

namespace quarvelo {
namespace {

using testing::encode_qr;
using testing::QrSymbol;
using testing::RgbImage;

// These have to agree with the 595 and 842 in a4_image: at scale 1 one pixel is then exactly one
// point, which several tests rely on when they compare pixel positions with page limits.
constexpr double A4_WIDTH = 595;
constexpr double A4_HEIGHT = 842;

LumaImage luma(const RgbImage& image) { return rgb_to_luma(image.width, image.height, image.rgb); }

// A rendering of an A4 page at `scale` pixels per point.
RgbImage a4_image(int scale) { return testing::white_image(595 * scale, 842 * scale); }

// Where a painted symbol lies on the page, in points.
PageRect symbol_on_page(const QrSymbol& symbol, int x, int y, int module, int scale) {
  // The side is in pixels until the division. For example, x = 140 at scale 2 gives a left edge of
  // 70 points, and a module of 6 pixels covers 3 points.
  const double side = symbol.size * module;
  return {double(x) / scale, double(y) / scale, (x + side) / scale, (y + side) / scale};
}

// The symbols are shared by the tests of this suite and handed out as const references, so one
// test cannot change what another paints.
class QrCodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bill_ = new QrSymbol(encode_qr(testing::swiss_qr_bill_payload()));
    short_ = new QrSymbol(encode_qr("https://example.ch/r/4711"));
  }
  static void TearDownTestSuite() {
    delete bill_;
    delete short_;
  }
  static const QrSymbol& bill() { return *bill_; }
  static const QrSymbol& other() { return *short_; }

 private:
  static inline QrSymbol* bill_ = nullptr;
  static inline QrSymbol* short_ = nullptr;
};

TEST(RgbToLuma, WeightsAndPixelCount) {
  // Seventeen bytes, one short of the 18 that 3 x 2 pixels need. The expected greys fit the usual
  // weights 0.299, 0.587 and 0.114 with the fraction dropped: red 76.2 gives 76, blue 29.07 gives
  // 29, and green 149.7 gives 149, not 150.
  const std::vector<std::uint8_t> rgb = {255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 7, 7};
  const LumaImage image = rgb_to_luma(3, 2, rgb);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Five whole pixels; the two trailing bytes are dropped, whatever width x height says.
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{255, 76, 29, 149, 0}));
}

TEST_F(QrCodes, SwissQrBillIsCoveredWhole) {
  // The bill's symbol with the Swiss cross over its middle, at 2 pixels per point.
  ASSERT_GE(bill().size, 49);  // the payload needs a large symbol, not a toy one
  constexpr int SCALE = 2, MODULE = 6, X = 140, Y = 1100;
  RgbImage image = a4_image(SCALE);
  testing::paint_qr(image, bill(), X, Y, MODULE);
  testing::paint_swiss_cross(image, bill(), X, Y, MODULE);

  const auto findings = detect_qr_codes({luma(image)}, 4, A4_WIDTH, A4_HEIGHT);
  ASSERT_EQ(findings.size(), 1u);
  const Detection& d = findings[0];
  EXPECT_EQ(d.kind, EntityKind(EntityKindValue::CodiceQr));
  EXPECT_EQ(d.page, 4u);
  EXPECT_EQ(d.text, "[codice QR]");
  EXPECT_EQ(d.normalized_value, "codice_qr");
  EXPECT_EQ(d.reason_code, "codice_qr");
  EXPECT_EQ(d.reason,
            "codice QR letto nell'immagine della pagina (anche la polizza QR-fattura): copre il codice intero");
  EXPECT_FLOAT_EQ(d.confidence, 1.0f);
  EXPECT_TRUE(d.visible);
  EXPECT_FALSE(needs_review(d));
  // The decoded content (IBAN, names, addresses) is not kept anywhere in the finding.
  EXPECT_EQ(d.text.find("Rutschmann"), std::string::npos);
  // The allowance is the 3% margin plus one point, and on top of that one module (3 points here)
  // because the reader's corners need not sit exactly on the symbol's edge.
  const PageRect symbol = symbol_on_page(bill(), X, Y, MODULE, SCALE);
  const double side = symbol.x1 - symbol.x0;
  expect_covers_symbol(d, symbol, side * 0.03 + 1 + double(MODULE) / SCALE);
}

TEST_F(QrCodes, PageWithoutCodesGivesNothing) {
  RgbImage text_like = a4_image(1);
  // Thirty separate dark squares of 3 x 3 pixels in one column, from y = 100 to 680. They give the
  // page dark and light changes as text does, but no finder pattern that a reader could lock on
  // to.
  for (int y = 100; y < 700; y += 20) testing::paint_qr(text_like, QrSymbol{1, {true}}, 80, y, 3);
  EXPECT_TRUE(detect_qr_codes({}, 0, A4_WIDTH, A4_HEIGHT).empty());
  EXPECT_TRUE(detect_qr_codes({luma(a4_image(1)), luma(text_like)}, 0, A4_WIDTH, A4_HEIGHT).empty());
}

TEST_F(QrCodes, TwoCodesSideBySideGiveTwoFindings) {
  // The same code printed twice is two areas to cover, not one value: both must be found.
  struct Case {
    const char* name;
    const QrSymbol& left;
    const QrSymbol& right;
  } cases[] = {
      {"different codes", bill(), other()},
      {"the same code twice", other(), other()},
  };
  constexpr int MODULE = 4, Y = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 40 pixels between the symbols are ten modules, more than the four-module quiet zone of
    // the QR standard, and wide enough that the two grown boxes do not meet.
    const int left_x = 60, right_x = left_x + c.left.size * MODULE + 40;
    RgbImage image = a4_image(1);
    testing::paint_qr(image, c.left, left_x, Y, MODULE);
    testing::paint_qr(image, c.right, right_x, Y, MODULE);

    auto findings = detect_qr_codes({luma(image)}, 0, A4_WIDTH, A4_HEIGHT);
    ASSERT_EQ(findings.size(), 2u);
    // The order of the findings is not part of what is tested, so they are put in left-to-right
    // order before being matched with the painted symbols.
    std::ranges::sort(findings, {}, [](const Detection& d) { return d.rects.at(0).x0; });
    const double slack = 0.03 * c.left.size * MODULE + 1 + MODULE;
    expect_covers_symbol(findings[0], symbol_on_page(c.left, left_x, Y, MODULE, 1), slack);
    expect_covers_symbol(findings[1], symbol_on_page(c.right, right_x, Y, MODULE, 1), slack);
    EXPECT_LT(findings[0].rects[0].x1, findings[1].rects[0].x0);
    // In the second case both findings have the same content, so an id built from the kind and
    // text alone would collide here.
    EXPECT_NE(findings[0].id, findings[1].id);
  }
}

TEST_F(QrCodes, CodeAtThePageEdgeIsCutAtTheBorder) {
  constexpr int MODULE = 4;
  // The side is subtracted from the page size below so that the symbol ends flush with the right
  // and bottom borders, with no quiet zone left there.
  const int side = other().size * MODULE;
  struct Case {
    const char* name;
    int x, y;
  } cases[] = {
      {"top left", 0, 0},
      {"bottom right", 595 - side, 842 - side},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RgbImage image = a4_image(1);
    testing::paint_qr(image, other(), c.x, c.y, MODULE);
    const auto findings = detect_qr_codes({luma(image)}, 0, A4_WIDTH, A4_HEIGHT);
    ASSERT_EQ(findings.size(), 1u);
    const PageRect& r = findings[0].rects.at(0);
    EXPECT_GE(r.x0, 0);
    EXPECT_GE(r.y0, 0);
    EXPECT_LE(r.x1, A4_WIDTH);
    EXPECT_LE(r.y1, A4_HEIGHT);
    // This asks for a left edge at or before 0 in the first case, while the checks above ask for
    // at least 0. Together they pin the box to the border exactly, so the margin must be cut off
    // without cutting into the symbol.
    expect_covers_symbol(findings[0], symbol_on_page(other(), c.x, c.y, MODULE, 1), 0.03 * side + 1 + MODULE);
  }
}

TEST_F(QrCodes, SameCodeInTwoRenderingsIsOneFinding) {
  // The page rendered at 1 and at 2 pixels per point: the reader's boxes differ slightly.
  RgbImage coarse = a4_image(1);
  testing::paint_qr(coarse, bill(), 300, 500, 4);
  RgbImage fine = a4_image(2);
  // Twice the position and twice the module of the coarse picture, so both symbols start at (300,
  // 500) points with modules of 4 points.
  testing::paint_qr(fine, bill(), 600, 1000, 8);

  const auto from_coarse = detect_qr_codes({luma(coarse)}, 0, A4_WIDTH, A4_HEIGHT);
  const auto from_fine = detect_qr_codes({luma(fine)}, 0, A4_WIDTH, A4_HEIGHT);
  ASSERT_EQ(from_coarse.size(), 1u);
  ASSERT_EQ(from_fine.size(), 1u);
  // If the two boxes were equal, the union below would equal either of them and could not show
  // that the boxes were really combined.
  EXPECT_NE(from_coarse[0].rects, from_fine[0].rects);

  const auto both = detect_qr_codes({luma(coarse), luma(fine)}, 0, A4_WIDTH, A4_HEIGHT);
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].rects, std::vector<PageRect>{rect_union(from_coarse[0].rects[0], from_fine[0].rects[0])});
}

TEST_F(QrCodes, UnusableImagesAreSkipped) {
  RgbImage image = a4_image(1);
  testing::paint_qr(image, other(), 100, 100, 4);
  const LumaImage good = luma(image);
  LumaImage truncated = good;
  truncated.pixels.resize(truncated.pixels.size() / 2);
  LumaImage too_wide = good;
  // The shift has to be done in 64 bits, since shifting a 32-bit int by 32 is undefined. The width
  // then needs 33 bits, and with height 0 the product is 0 although pixels are present.
  too_wide.width = std::uint64_t{1} << 32;
  too_wide.height = 0;
  LumaImage swapped = good;
  std::swap(swapped.width, swapped.height);  // same byte count, other shape: still read, as a different picture
  const std::vector<LumaImage> bad = {truncated, LumaImage{}, LumaImage{{}, 10, 0}, LumaImage{{0, 0}, 0, 2}, too_wide};

  for (const LumaImage& image_ : bad) {
    EXPECT_TRUE(detect_qr_codes({image_}, 0, A4_WIDTH, A4_HEIGHT).empty())
        << image_.width << "x" << image_.height << " with " << image_.pixels.size() << " bytes";
  }
  std::vector<LumaImage> mixed = bad;
  // The good picture comes last, so the unusable ones before it must be passed over one by one and
  // must not end the loop.
  mixed.push_back(good);
  EXPECT_EQ(detect_qr_codes(mixed, 0, A4_WIDTH, A4_HEIGHT).size(), 1u);
  detect_qr_codes({swapped}, 0, A4_WIDTH, A4_HEIGHT);  // must not crash, whatever it finds

  // A page without a usable size has nowhere to put a box.
  for (double size : {0.0, -595.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(detect_qr_codes({good}, 0, size, A4_HEIGHT).empty()) << size;
    EXPECT_TRUE(detect_qr_codes({good}, 0, A4_WIDTH, size).empty()) << size;
  }
}

TEST(QrResultBox, OutlinesTooShortOrTooSmallAreIgnored) {
  using qr::QrPoint;
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  // The margin is 3% of the longer side plus one pixel, applied to both axes. In the 4 x 2 case
  // that is 0.12 + 1 = 1.12, so 10 becomes 8.88, 14 becomes 15.12 and 12 becomes 13.12. The case
  // also shows that a height of 2 is accepted as long as the longer side is large enough.
  struct Case {
    const char* name;
    std::vector<QrPoint> outline;
    std::optional<PageRect> box;
  } cases[] = {
      {"three points", {{10, 10}, {110, 10}, {110, 110}}, std::nullopt},
      {"three pixels wide and high", {{10, 10}, {13, 10}, {13, 13}, {10, 13}}, std::nullopt},
      {"four pixels", {{10, 10}, {14, 10}, {14, 12}, {10, 12}}, PageRect{8.88, 8.88, 15.12, 13.12}},
      // 100 pixels: the margin is 3 + 1 pixels on every side.
      {"square", {{10, 20}, {110, 20}, {110, 120}, {10, 120}}, PageRect{6, 16, 114, 124}},
      {"turned", {{60, 20}, {110, 70}, {60, 120}, {10, 70}}, PageRect{6, 16, 114, 124}},
      {"nan point left out", {{10, 20}, {110, 20}, {110, 120}, {10, 120}, {NaN, NaN}}, PageRect{6, 16, 114, 124}},
      {"all nan", {{NaN, NaN}, {NaN, NaN}, {NaN, NaN}, {NaN, NaN}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto box = qr::qr_result_box(c.outline);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    // Both are empty at this point, and reading the box of an empty optional would be undefined.
    if (!box) continue;
    EXPECT_NEAR(box->x0, c.box->x0, 1e-9);
    EXPECT_NEAR(box->y0, c.box->y0, 1e-9);
    EXPECT_NEAR(box->x1, c.box->x1, 1e-9);
    EXPECT_NEAR(box->y1, c.box->y1, 1e-9);
  }
}

// Reader answers that the real reader cannot be made to give on demand: fixed outlines per image,
// and failures.
qr::QrOutline square(float x, float y, float side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

TEST(QrDetectorWithReader, BoxesMergeOnlyWhenMostOfTheSmallerIsShared) {
  // The pixel count has to match 100 x 200, or the picture would be skipped as unusable before the
  // reader is asked. The content does not matter, as the reader below ignores it.
  const LumaImage blank{std::vector<std::uint8_t>(100 * 200), 100, 200};
  // The shared area is measured against the smaller box. The inner square of 10 lies wholly inside
  // the one of 60 and merges, though it covers just 1/36 of it. Squares of 40 shifted by 20 share
  // 20 x 20 of 1600, a quarter, and stay apart. Squares of 20 shifted by 2 share 18 x 18 of 400,
  // or 81%, and merge.
  struct Case {
    const char* name;
    std::vector<qr::QrOutline> outlines;
    std::size_t findings;
  } cases[] = {
      {"same box twice", {square(10, 10, 40), square(10, 10, 40)}, 1},
      {"small box inside a large one", {square(10, 10, 60), square(20, 20, 10)}, 1},
      {"overlap of a quarter", {square(10, 10, 40), square(30, 30, 40)}, 2},
      {"apart", {square(0, 0, 20), square(50, 50, 20)}, 2},
      {"three and one merge into two", {square(0, 0, 20), square(50, 50, 20), square(52, 52, 20)}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reader = [&](const LumaImage&) { return c.outlines; };
    // The image is 100 x 200 pixels for a page of 50 x 100 points: half a point per pixel.
    const auto findings = qr::detect_qr_codes_with(reader, {blank}, 0, 50, 100);
    EXPECT_EQ(findings.size(), c.findings);
  }
  const auto one = qr::detect_qr_codes_with(
      [](const LumaImage&) { return std::vector<qr::QrOutline>{square(10, 20, 40)}; }, {blank}, 0, 50, 100);
  ASSERT_EQ(one.size(), 1u);
  // 40 pixels grow by 2.2 on every side, then halve into points.
  const PageRect r = one[0].rects.at(0);
  EXPECT_NEAR(r.x0, 3.9, 1e-6);
  EXPECT_NEAR(r.y0, 8.9, 1e-6);
  EXPECT_NEAR(r.x1, 26.1, 1e-6);
  EXPECT_NEAR(r.y1, 31.1, 1e-6);
}

TEST(QrDetectorWithReader, ReaderFailureCountsAsNoCodes) {
  const LumaImage first{std::vector<std::uint8_t>(100), 10, 10};
  const LumaImage second{std::vector<std::uint8_t>(100, 1), 10, 10};
  // The first pixel selects the answer: 0 and 1 throw two unrelated exception types whose common
  // base is std::exception, and 2 returns a square of 6 pixels, large enough to give a box.
  const auto reader = [](const LumaImage& image) -> std::vector<qr::QrOutline> {
    if (image.pixels[0] == 0) throw std::bad_alloc();
    if (image.pixels[0] == 1) throw std::runtime_error("reader broke");
    return {square(1, 1, 6)};
  };
  EXPECT_TRUE(qr::detect_qr_codes_with(reader, {first, second}, 0, 10, 10).empty());
  const LumaImage third{std::vector<std::uint8_t>(100, 2), 10, 10};
  // The readable picture stands between the two failing ones, so a failure must cost no more than
  // its own picture, whether it comes before or after.
  EXPECT_EQ(qr::detect_qr_codes_with(reader, {first, third, second}, 0, 10, 10).size(), 1u);
}

TEST_F(QrCodes, ImageTooLargeForTheReaderIsReadFromAThinnedCopy) {
  RgbImage image = a4_image(1);
  // Modules of 8 pixels are needed here: with every third pixel kept, about 2.7 pixels remain per
  // module.
  testing::paint_qr(image, other(), 200, 300, 8);
  const LumaImage grey = luma(image);
  const auto whole = qr::read_qr_codes(grey);
  ASSERT_EQ(whole.size(), 1u);
  // A limit of a fifth of the pixels makes the reader see every third pixel of every third row.
  const auto thinned = qr::read_qr_codes(grey, grey.pixels.size() / 5);
  ASSERT_EQ(thinned.size(), 1u);
  ASSERT_EQ(thinned[0].size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The corners come back in pixels of the full picture, not of the thinned copy, and in the
    // same order. The tolerance of 4 pixels is half a module.
    EXPECT_NEAR(thinned[0][i].x, whole[0][i].x, 4) << i;
    EXPECT_NEAR(thinned[0][i].y, whole[0][i].y, 4) << i;
  }
}

}  // namespace
}  // namespace quarvelo
