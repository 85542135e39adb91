#include "sessions/page_render.hpp"

#include <gtest/gtest.h>

#include "sessions/session_fixture.hpp"

namespace quarvelo {
namespace {

using testing::DocumentLayout;
using testing::PageLayout;

class PageRenderTest : public testing::SessionTest {
 protected:
  // A small page (1 x 0.5 inch) with a word on it, so that 1200 dpi stays cheap.
  Uuid small_document(int pages = 1) {
    DocumentLayout layout;
    for (int i = 0; i < pages; ++i) {
      layout.pages.push_back(PageLayout{.media = {0, 0, 72, 36}, .texts = {{.text = "Anna", .x = 4, .y = 12}}});
    }
    return open_layout(layout);
  }

  static std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }
};

TEST_F(PageRenderTest, AnswerIsTheSizeThenTheRgbRows) {
  const Uuid id = small_document();
  for (std::uint32_t dpi : {72u, 300u, 1200u}) {
    auto answer = render_page(app_, id, 0, dpi);
    ASSERT_TRUE(answer) << dpi;
    const std::uint32_t width = u32_at(*answer, 0);
    const std::uint32_t height = u32_at(*answer, 4);
    EXPECT_EQ(width, 72 * dpi / 72);
    EXPECT_EQ(height, 36 * dpi / 72);
    EXPECT_EQ(answer->size(), 8 + std::size_t{width} * height * 3);
  }
  // Rows top to bottom: the word sits in the lower part of the page, the top row is white.
  auto answer = render_page(app_, id, 0, 72);
  EXPECT_EQ((*answer)[8], 255);
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(PageRenderTest, ResolutionOutsideTheRangeIsRefusedFirst) {
  const Uuid id = small_document();
  for (std::uint32_t dpi : {71u, 1201u, 0u}) {
    auto answer = render_page(app_, id, 0, dpi);
    ASSERT_FALSE(answer);
    ASSERT_TRUE(std::holds_alternative<InvalidDpi>(answer.error()));
    EXPECT_EQ(std::get<InvalidDpi>(answer.error()).message(),
              "risoluzione non valida: " + std::to_string(dpi) + " dpi (ammesso 72-1200)");
  }
  // An invalid resolution is reported even for a closed document.
  ASSERT_TRUE(remove_session(app_, id));
  EXPECT_TRUE(std::holds_alternative<InvalidDpi>(render_page(app_, id, 0, 50).error()));
  EXPECT_TRUE(std::holds_alternative<UnknownDocument>(render_page(app_, id, 0, 150).error()));
}

TEST_F(PageRenderTest, PageAtThePageCountIsOutOfRange) {
  const Uuid id = small_document(2);
  auto answer = render_page(app_, id, 2, 72);
  ASSERT_FALSE(answer);
  ASSERT_TRUE(std::holds_alternative<EngineError>(answer.error()));
  EXPECT_EQ(std::get<EngineError>(answer.error()).kind, EngineErrorKind::PageOutOfRange);
}

TEST_F(PageRenderTest, RenderThatWouldPassThePixelCapIsRefused) {
  // Slightly wider than A4: 10867 x 14034 pixels at 1200 dpi, above the cap.
  const Uuid id = open_layout(DocumentLayout{.pages = {PageLayout{.media = {0, 0, 652, 842}}}});
  auto answer = render_page(app_, id, 0, 1200);
  ASSERT_FALSE(answer);
  const auto& error = std::get<EngineError>(answer.error());
  EXPECT_EQ(error.kind, EngineErrorKind::RenderFailed);
  EXPECT_NE(error.message().find("pagina troppo grande: 10867x14034 pixel a 1200 dpi"), std::string::npos)
      << error.message();
  // A page that no resolution could keep within the cap is refused even at 72 dpi, in 64 bits.
  const Uuid huge = open_layout(DocumentLayout{.pages = {PageLayout{.media = {0, 0, 14400, 14400}}}}, "g.pdf");
  EXPECT_TRUE(render_page(app_, huge, 0, 1200).error().index() == 2);
  EXPECT_GT(render_pixel_count(PageGeometry{0, 0, 14400, 14400, 0}, 1200), std::uint64_t{1} << 35);
}

}  // namespace
}  // namespace quarvelo
