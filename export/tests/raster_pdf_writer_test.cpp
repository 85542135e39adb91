/*
 * Tests a writer that turns RGB rasters into a PDF with one image per page, along with its number
 * formatting and a margin computed from dpi. The writer is told the page count up front, takes
 * pages through add_page and yields the file through finish, which is called on an rvalue and so
 * comes last. One test rebuilds the expected file by hand, another passes the output to qpdf,
 * pdfimages and the project's inspector, and the last covers refused pages. Two helpers supply
 * repeatable pixels and the reference compression.
 */
#include "quarvelo/export/raster_pdf_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <regex>

#include <fmt/format.h>

#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
  // Widening width first keeps the product out of 32-bit arithmetic.
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
  return rgb;
}

// compressBound gives the worst-case size, compress2 overwrites it with the real length, and
// resize drops the unused tail. The byte comparison depends on the writer producing the same
// stream as level 6 here.
std::string zlib6(const std::vector<std::uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), data.size(), 6), Z_OK);
  out.resize(size);
  return out;
}

TEST(NumeroPdf, WholeNumbersAsIntegersOthersAsShortestDecimalsWithoutExponent) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {612.0f, "612"},
      {595.28f, "595.28"},
      {841.89f, "841.89"},
      {0.5f, "0.5"},
      {-0.0f, "0"},
      {1e-5f, "0.00001"},
      {1.5e-45f, "0.000000000000000000000000000000000000000000001"},
      {123456.7f, "123456.7"},
      {-2147483648.0f, "-2147483648"},
      // 2^31 is whole but outside the signed 32-bit range.
      {2147483648.0f, "2147483600"},
      {3e10f, "30000000000"},
      {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    const std::string text = numero_pdf(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    // Shortened digits must still read back as the same float: 2147483600 is 48 below 2^31, where
    // the next lower float is 128 away, so it rounds back to 2^31.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
  }
}

// The expected values follow dpi / 48, which is 1.5 points at 72 per inch, with a minimum of 1:
// 600 gives 12.5 and so 13, while 0 still gives 1.
TEST(MargineRighe, OnePointAndAHalfRoundedHalfAwayFromZero) {
  const std::pair<std::uint32_t, std::uint64_t> cases[] = {{72, 2},  {96, 2},   {120, 3},   {150, 3}, {200, 4},
                                                           {300, 6}, {600, 13}, {1200, 25}, {1, 1},   {0, 1}};
  for (const auto& [dpi, margin] : cases) EXPECT_EQ(margine_righe(dpi), margin) << dpi;
}

// The whole file of two small pages, byte for byte.
TEST(RasterPdfWriter, WritesTheFixedLayout) {
  const auto first = gradient(2, 1);
  const auto second = gradient(1, 2);
  RasterPdfWriter writer(2);
  ASSERT_TRUE(writer.add_page({first, 2, 1}, 595.28, 841.89));
  ASSERT_TRUE(writer.add_page({second, 1, 2}, 841.89, 595.28));
  const std::string file = std::move(writer).finish();

  std::string expected = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";
  std::vector<std::size_t> offsets;
  const auto object = [&](const std::string& text) {
    // Taken before the text is appended, so it is the object's first byte. Entry i belongs to
    // object i + 1, so objects must be added in number order.
    offsets.push_back(expected.size());
    expected += text;
  };
  object("1 0 obj\n<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>\nendobj\n\n");
  object("2 0 obj\n<<\n  /Type /Pages\n  /Kids [3 0 R 6 0 R]\n  /Count 2\n>>\nendobj\n\n");
  // A page takes three consecutive numbers: page n, image n + 1, content n + 2. Two pages
  // therefore start at 3 and 6 and end at 8.
  const auto page = [&](int n, const std::vector<std::uint8_t>& rgb, int width, int height, const char* w,
                        const char* h) {
    object(
        fmt::format("{} 0 obj\n<<\n  /Type /Page\n  /MediaBox [0 0 {} {}]\n  /Parent 2 0 R\n  /Contents {} 0 R\n"
                    "  /Resources <<\n    /XObject <<\n      /Im0 {} 0 R\n    >>\n  >>\n>>\nendobj\n\n",
                    n, w, h, n + 2, n + 1));
    const std::string image = zlib6(rgb);
    object(
        fmt::format("{} 0 obj\n<<\n  /Length {}\n  /Type /XObject\n  /Subtype /Image\n  /Filter /FlateDecode\n"
                    "  /Width {}\n  /Height {}\n  /ColorSpace /DeviceRGB\n  /BitsPerComponent 8\n>>\nstream\n{}\n"
                    "endstream\nendobj\n\n",
                    n + 1, image.size(), width, height, image));
    const std::string content = fmt::format("q\n{} 0 0 {} 0 0 cm\n/Im0 Do\nQ", w, h);
    // The length leaves out the newline before endstream.
    object(fmt::format("{} 0 obj\n<<\n  /Length {}\n>>\nstream\n{}\nendstream\nendobj\n\n", n + 2, content.size(),
                       content));
  };
  page(3, first, 2, 1, "595.28", "841.89");
  page(6, second, 1, 2, "841.89", "595.28");
  const std::size_t xref = expected.size();
  expected += "xref\n0 9\n0000000000 65535 f\r\n";
  // A classic xref entry is exactly 20 bytes, which is why the line ends in both CR and LF.
  for (std::size_t offset : offsets) expected += fmt::format("{:010} 00000 n\r\n", offset);
  expected += fmt::format("trailer\n<<\n  /Size 9\n  /Root 1 0 R\n>>\nstartxref\n{}\n%%EOF", xref);

  EXPECT_EQ(file, expected);
  // The header is 9 bytes, then 5 for the binary comment and 2 newlines.
  EXPECT_EQ(offsets.front(), 16u);
}

TEST(RasterPdfWriter, OutputPassesIndependentReadersAndTheInspector) {
  testing::TempDir dir;
  RasterPdfWriter writer(3);
  for (std::uint32_t side : {3u, 40u, 7u}) {
    // Height differs from width so that swapped dimensions would show.
    const auto rgb = gradient(side, side + 1);
    ASSERT_TRUE(writer.add_page({rgb, side, side + 1}, 200.5, 300));
  }
  const auto path = dir.write("out.pdf", std::move(writer).finish());
  int status = 0;
  const std::string check = testing::run_command(fmt::format("qpdf --check '{}' 2>&1", path.string()), &status);
  EXPECT_EQ(status, 0) << check;
  const std::string images = testing::run_command(fmt::format("pdfimages -list '{}'", path.string()));
  // pdfimages prints two heading lines before its one line per image.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 3) << images;
  EXPECT_TRUE(std::regex_search(images, std::regex(R"(\n\s+2\s+\d+\s+image\s+40\s+41\s+rgb\s+3\s+8\s+image)")))
      << images;

  auto report = ispeziona(path);
  ASSERT_TRUE(report) << report.error().message();
  EXPECT_EQ(*report, (RapportoIspezione{.page_count = 3}));
}

TEST(RasterPdfWriter, RefusesPagesTheLayoutCannotExpress) {
  const auto rgb = gradient(1, 1);
  struct Case {
    const char* name;
    // The pixel-size cases carry no pixels, since a matching buffer would exceed 6 GB.
    RasterRgb raster;
    // As floats, 1e39 overflows and 1e-50 becomes zero, though both are valid positive doubles.
    double width, height;
  } cases[] = {
      {"zero width", {rgb, 1, 1}, 0, 10},
      {"negative height", {rgb, 1, 1}, 10, -1},
      {"nan", {rgb, 1, 1}, NAN, 10},
      {"beyond float", {rgb, 1, 1}, 1e39, 10},
      {"below float", {rgb, 1, 1}, 10, 1e-50},
      {"pixel width", {{}, 2147483648u, 1}, 10, 10},
      {"pixel height", {{}, 1, 4294967295u}, 10, 10},
  };
  for (const auto& c : cases) {
    RasterPdfWriter writer(1);
    EXPECT_FALSE(writer.add_page(c.raster, c.width, c.height)) << c.name;
    // A refused page must not count as written.
    EXPECT_EQ(writer.pages_written(), 0u);
  }
  // The page tree precedes the pages in the file and already lists them, so the announced count is
  // binding.
  RasterPdfWriter full(1);
  ASSERT_TRUE(full.add_page({rgb, 1, 1}, 1, 1));
  EXPECT_FALSE(full.add_page({rgb, 1, 1}, 1, 1)) << "more pages than announced";
}

}  // namespace
}  // namespace quarvelo
