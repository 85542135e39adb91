#include <gtest/gtest.h>

#include "export_fixture.hpp"
#include "quarvelo/test-support/hostile_pdf.hpp"

namespace quarvelo {
namespace {

class HostileExportTest : public testing::ExportFixture {};

// Every hiding place of the corpus really holds its marker in the source, and nothing of it
// reaches the exported file, not even once every stream is decoded.
TEST_F(HostileExportTest, NothingOfTheSourceSurvivesButPixels) {
  for (const testing::HiddenMarker& hostile : testing::hostile_corpus()) {
    SCOPED_TRACE(hostile.hiding_place);
    open_source(hostile.pdf, "ostile.pdf");
    ASSERT_NE(source_bytes_.find(hostile.marker), std::string::npos);
    const std::vector<Redaction> redactions{
        Redaction{.rect = {60, 80, 300, 160}},
        Redaction{.rect = {60, 600, 300, 640}, .origin = RedactionOrigin::ManualeArea}};
    const auto destination = output("redatto-ostile.pdf");
    const ParolePagina no_words = [](PageIndex) { return EngineResult<std::vector<PageWord>>{}; };
    auto result = export_to(destination, redactions, 72, {}, no_words);
    ASSERT_TRUE(result) << result.error().message();
    testing::expect_image_only_pdf(destination, 1);
    const std::string raw = testing::read_file(destination);
    const std::string decoded = testing::decoded_objects(destination);
    EXPECT_EQ(raw.find(hostile.marker), std::string::npos);
    EXPECT_EQ(decoded.find(hostile.marker), std::string::npos);
    EXPECT_NE(decoded.find("/Im0 Do"), std::string::npos) << "the decoded form is really there";
    document_.reset();
  }
}

}  // namespace
}  // namespace quarvelo
