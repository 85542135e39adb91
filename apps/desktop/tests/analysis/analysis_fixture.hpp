/*
 * Writes PDF files object by object from page descriptions, and gives the analysis tests a fixture
 * that runs the detection on a session and records its progress reports. test_pdf turns each
 * TestPage into a content stream, resources and a page object, then ties the pages into a tree.
 * Words that must exist only as pixels come from text_image, whose raster goes into
 * TestPage::image.
 */
#pragma once

// Documents for the analysis tests: small pages (so that OCR stays quick) with text in the text
// layer, text that is only drawn (an image of rendered text), QR codes and form fields.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/analysis_run.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo::testing {

// An image drawn on a page, in user space.
struct DrawnImage {
  // Three bytes a pixel, as /DeviceRGB with 8 bits a component reads them: width * height * 3 in
  // all.
  std::vector<std::uint8_t> rgb;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Box at;
};

struct TestPage {
  double width = 300;
  double height = 150;
  int rotate = 0;
  std::vector<TextRun> runs;  // in Helvetica
  std::optional<DrawnImage> image;
  std::string extra_content;
};

inline std::string test_pdf(const std::vector<TestPage>& pages) {
  PdfBuilder pdf;
  // Both numbers are reserved first because each page names the tree as its /Parent, while the
  // tree's own /Kids list is known only after the loop.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (const TestPage& page : pages) {
    std::string content;
    for (const TextRun& run : page.runs) {
      content += fmt::format("BT /F1 {} Tf {} Tr {} {} Td {} Tj ET\n", pdf_number(run.size), run.render_mode,
                             pdf_number(run.x), pdf_number(run.y), pdf_literal(run.text));
    }
    std::string xobjects;
    if (page.image) {
      const DrawnImage& im = *page.image;
      const int image =
          pdf.add_flate_stream(fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceRGB "
                                           "/BitsPerComponent 8",
                                           im.width, im.height),
                               std::string_view(reinterpret_cast<const char*>(im.rgb.data()), im.rgb.size()));
      xobjects = fmt::format(" /XObject << /Im1 {} 0 R >>", image);
      // A PDF image fills the unit square; the matrix stretches it to the box and moves it to the
      // lower left corner. The box {10, 20, 250, 80} gives a scale of 240 by 60 at (10, 20).
      content += fmt::format("q {} 0 0 {} {} {} cm /Im1 Do Q\n", pdf_number(im.at.x1 - im.at.x0),
                             pdf_number(im.at.y1 - im.at.y0), pdf_number(im.at.x0), pdf_number(im.at.y0));
    }
    content += page.extra_content;
    const int stream = pdf.add_stream("", content);
    const int resources = pdf.add(fmt::format("<< {}{} >>", font_resources({"Helvetica"}), xobjects));
    const int kid =
        pdf.add(fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 {} {}] /Rotate {} /Resources {} 0 R "
                            "/Contents {} 0 R >>",
                            tree, pdf_number(page.width), pdf_number(page.height), page.rotate, resources, stream));
    kids += fmt::format("{} 0 R ", kid);
  }
  pdf.set(tree, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
  pdf.set(catalog, fmt::format("<< /Type /Catalog /Pages {} 0 R >>", tree));
  return pdf.build(catalog);
}

class AnalysisTest : public SessionTest {
 protected:
  // Text rendered by the engine into an image, to draw on a page where the text layer has nothing.
  DrawnImage text_image(const std::string& text, Box at, double size = 20) {
    const double w = at.x1 - at.x0;
    const double h = at.y1 - at.y0;
    // The page has the size of the box, so the raster keeps its proportions when drawn there. The
    // baseline sits a third of the type size below the middle: height 60 and size 28 give 30 - 9.3
    // = 20.7.
    const auto path = dir_.write(
        "immagine.pdf",
        make_pdf(
            DocumentSpec{.pages = {PageSpec{.media = {0, 0, w, h},
                                            .runs = {{.text = text, .x = 4, .y = h / 2 - size / 3, .size = size}}}}}));
    const EngineDocument document = open_file(path);
    auto raster = render_pdf_page(document, 0, 200, false);
    // Throws because GoogleTest's ASSERT macros work only in functions that return void.
    if (!raster) throw std::runtime_error(raster.error().message());
    return DrawnImage{std::move(raster->rgb), raster->width, raster->height, at};
  }

  // Grows over successive runs until a test clears it.
  std::vector<ProgressDto> events_;
  std::mutex events_mutex_;
  // The callback keeps a pointer to the fixture, so it must not be called after the test has
  // ended.
  ProgressCallback recorder() {
    return [this](const ProgressDto& p) {
      std::lock_guard lock(events_mutex_);
      events_.push_back(p);
    };
  }

  std::expected<void, AnalysisError> analyse(const Uuid& id) { return detect_entities(app_, id, recorder()); }
};

inline TextRun line(std::string text, double x, double y, double size = 14) {
  return TextRun{.text = std::move(text), .x = x, .y = y, .size = size};
}

}  // namespace quarvelo::testing
