/*
 * Checks the size, orientation and content of rendered pages, and the errors returned when a page
 * cannot be drawn. Pages are built in memory, opened through the engine fixture and rendered to
 * rows of three bytes per pixel, top row first. One test also watches the address space of the
 * process, to show that an oversized bitmap is refused before memory is reserved for it.
 */
#include "quarvelo/pdf-engine/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine_fixture.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

using testing::Box;
using testing::DocumentSpec;
using testing::PageSpec;
using testing::TextRun;

// The largest address space the process has held so far, in KiB (VmPeak of /proc/self/status).
std::uint64_t peak_address_space_kib() {
  // VmPeak only ever rises, so the difference between two readings is the growth of the peak in
  // between. The number is followed by a unit, at which stoull stops; 0 means the line was not
  // found.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmPeak:")) return std::stoull(line.substr(7));
  return 0;
}

class RenderTest : public EngineTest {
 protected:
  EngineDocument open(const DocumentSpec& layout) { return open_bytes(testing::make_pdf(layout)); }
};

// Pixels are points * dpi / 72, rounded up: 595 points at 150 dpi give 1239.58, so 1240. Negative
// sizes and NaN give 0, and results too large for 32 bits stop at UINT32_MAX instead of wrapping
// round.
TEST(PixelsFor, CeilingSaturatedInSixtyFourBits) {
  struct Case {
    double points;
    std::uint32_t dpi;
    std::uint32_t pixels;
  } cases[] = {
      {595, 72, 595},
      {842, 72, 842},
      {595, 150, 1240},
      {842, 150, 1755},
      {595, 1200, 9917},
      {842, 1200, 14034},
      {595, 0, 0},
      {0, 300, 0},
      {-10, 300, 0},
      {NAN, 300, 0},
      {1e12, 1200, UINT32_MAX},
      {INFINITY, 72, UINT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(pixels_for(c.points, c.dpi), c.pixels) << c.points << " at " << c.dpi;
}

// A quarter turn swaps width and height, and a crop box replaces the media box: 100 to 300 by 100
// to 400 gives 200 by 300.
TEST_F(RenderTest, SizesFollowTheDisplayedPage) {
  struct Case {
    const char* name;
    PageSpec page;
    std::uint32_t dpi, width, height;
  } cases[] = {
      {"a4 72", PageSpec{}, 72, 595, 842},
      {"a4 150", PageSpec{}, 150, 1240, 1755},
      {"rotated", PageSpec{.rotate = 90}, 72, 842, 595},
      {"crop", PageSpec{.crop = Box{100, 100, 300, 400}}, 72, 200, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineDocument document = open(DocumentSpec{.pages = {c.page}});
    auto raster = render_pdf_page(document, 0, c.dpi, false);
    ASSERT_TRUE(raster) << raster.error().message();
    EXPECT_EQ(raster->width, c.width);
    EXPECT_EQ(raster->height, c.height);
    // Rows follow each other without padding, which the pixel arithmetic in these tests relies on.
    EXPECT_EQ(raster->rgb.size(), std::size_t{c.width} * c.height * 3);
  }
}

TEST_F(RenderTest, BlankPageIsWhiteAndTextLeavesInkTopDown) {
  EngineDocument blank = open(DocumentSpec{.pages = {PageSpec{}}});
  auto white = render_pdf_page(blank, 0, 72, true);
  ASSERT_TRUE(white);
  EXPECT_TRUE(std::all_of(white->rgb.begin(), white->rgb.end(), [](std::uint8_t v) { return v == 255; }));

  // Text near the top of the page lands in the first rows of the raster.
  EngineDocument text =
      open(DocumentSpec{.pages = {PageSpec{.runs = {TextRun{.text = "MMMM", .x = 100, .y = 800, .size = 24}}}}});
  auto raster = render_pdf_page(text, 0, 72, false);
  ASSERT_TRUE(raster);
  // The height stands for "no dark row yet": it ends the outer loop once a row is found, and fails
  // the upper limit below if none is.
  std::uint32_t first_dark_row = raster->height;
  for (std::uint32_t y = 0; y < raster->height && first_dark_row == raster->height; ++y)
    for (std::uint32_t x = 0; x < raster->width; ++x)
      if (raster->rgb[(std::size_t{y} * raster->width + x) * 3] < 128) {
        first_dark_row = y;
        break;
      }
  // The baseline at y 800 is row 42 and the capitals rise above it; an image stored upside down
  // would have its first ink near row 800.
  EXPECT_GE(first_dark_row, 20u);
  EXPECT_LE(first_dark_row, 45u);
}

TEST_F(RenderTest, ABitmapPdfiumCannotHoldIsRefusedBeforeItsBufferIsSetAside) {
  // 200 by 200 inches (the largest page PDF readers are asked to take) at 288 dpi: 57,600 pixels a
  // side, 13 GB of bitmap, beyond the 4 GiB PDFium keeps a bitmap's size in.
  EngineDocument document = open(DocumentSpec{.pages = {PageSpec{.media = Box{0, 0, 14400, 14400}}}});
  // Read after the document is open, so that opening it does not count towards the growth.
  const std::uint64_t peak_before = peak_address_space_kib();
  auto raster = render_pdf_page(document, 0, 288, false);
  ASSERT_FALSE(raster);
  EXPECT_EQ(raster.error().kind, EngineErrorKind::RenderFailed);
  EXPECT_EQ(raster.error().message(), "fallimento di rendering: bitmap di 57600x57600 pixel troppo grande");
  // The readings are in KiB, so the limit of 2^20 is 1 GiB, far below the 13 GB the bitmap would
  // take.
  EXPECT_LT(peak_address_space_kib() - peak_before, std::uint64_t{1} << 20) << "KiB reserved";
  // The same page at a resolution PDFium can hold is drawn.
  auto small = render_pdf_page(document, 0, 18, false);
  ASSERT_TRUE(small) << small.error().message();
  EXPECT_EQ(small->width, 3600u);
}

TEST_F(RenderTest, FailuresAreEngineErrors) {
  EngineDocument document = open(DocumentSpec{.pages = {PageSpec{}}});
  EXPECT_EQ(render_pdf_page(document, 0, 0, false).error().kind, EngineErrorKind::RenderFailed);
  // Page indices start at 0, so index 1 is already past the end of a one-page document.
  EXPECT_EQ(render_pdf_page(document, 1, 72, false).error(), EngineError::page_out_of_range(1, 1));
  // Closing comes last because the checks above need an open document.
  close_pdf(document);
  EXPECT_EQ(render_pdf_page(document, 0, 72, false).error().message(), "errore PDFium: documento PDFium gia' chiuso");
}

}  // namespace
}  // namespace quarvelo
