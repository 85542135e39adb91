/*
 * Exports each document of the hostile corpus and checks that the marker hidden in it is absent
 * from the result. The test parameter is an index into the corpus; opening, exporting and the
 * checks on the output's structure come from ExportFixture.
 */
#include <gtest/gtest.h>

#include "export_fixture.hpp"
#include "quarvelo/test-support/hostile_pdf.hpp"

namespace quarvelo {
namespace {

class HostileExportTest : public testing::ExportFixture, public ::testing::WithParamInterface<std::size_t> {};

// The hiding place really holds its marker in the source, and nothing of it reaches the exported
// file, not even once every stream is decoded.
TEST_P(HostileExportTest, NothingOfTheSourceSurvivesButPixels) {
  const testing::HiddenMarker hostile = testing::hostile_corpus().at(GetParam());
  SCOPED_TRACE(hostile.hiding_place);
  open_source(hostile.pdf, "ostile.pdf");
  ASSERT_NE(source_bytes_.find(hostile.marker), std::string::npos);
  const std::vector<Redaction> redactions{
      Redaction{.rect = {60, 80, 300, 160}},
      Redaction{.rect = {60, 600, 300, 640}, .origin = RedactionOrigin::ManualeArea},
  };
  const auto destination = output("redatto-ostile.pdf");
  const ParolePagina no_words = [](PageIndex) { return EngineResult<std::vector<PageWord>>{}; };
  auto result = export_to(destination, redactions, 72, {}, no_words);
  ASSERT_TRUE(result) << result.error().message();
  const std::string decoded = testing::decoded_objects(destination);
  // An empty decoding would lack the marker too, so the drawing operator must be found before the
  // searches below mean anything.
  EXPECT_NE(decoded.find("/Im0 Do"), std::string::npos) << "the decoded form is really there";
  EXPECT_EQ(decoded.find(hostile.marker), std::string::npos);
  // The raw bytes are searched as well, because decoding rewrites the file and can drop bytes that
  // belong to no object.
  EXPECT_EQ(testing::read_file(destination).find(hostile.marker), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileExportTest, ::testing::Range<std::size_t>(0, testing::hostile_corpus().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           const auto corpus = testing::hostile_corpus();
                           for (char c : corpus.at(info.param).hiding_place) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so hiding places must differ in more
                             // than punctuation.
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace quarvelo
