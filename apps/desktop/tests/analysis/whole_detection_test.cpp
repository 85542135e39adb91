// Documents analysed end to end as the application analyses them: text extraction, the page
// detectors, the name model on networks built here, the confirmation of its names and the passes
// over the whole document, down to the session's entities and redactions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_fixture.hpp"
#include "analysis/analysis_run.hpp"
#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "test_networks.hpp"

namespace quarvelo {
namespace {

using testing::line;
using testing::TestPage;

constexpr double A4_WIDTH = 595;
constexpr double A4_HEIGHT = 842;

class WholeDetectionTest : public testing::AnalysisTest {
 protected:
  static void SetUpTestSuite() { ::setenv(ONNXRUNTIME_LIB_ENV, QUARVELO_ORT_BUILT, 1); }

  std::vector<Detection> entities(const Uuid& id) {
    return with_session(id, [](DocumentSession& s) { return s.entities; });
  }

  // A name model whose networks mark the given words of the vocabulary as person names.
  void use_model_marking(const std::vector<std::string>& vocabulary, const std::vector<std::string>& names) {
    const auto words = ner_test::word_vocabulary(vocabulary);
    const auto folder = dir_.path() / "modello";
    ner_test::write_model_folder(
        folder, ner_test::embedding_encoder(ner_test::marking_table(words, names), ner_test::EncoderForm::Int64Indices),
        ner_test::marking_head(), words.tokenizer.dump());
    app_.ner_model = std::make_shared<NerModelSlot>(1, true);
    app_.ner_model->set_model_folder(folder);
  }
};

const Detection* find_entity(const std::vector<Detection>& entities, EntityKindValue kind, PageIndex page,
                             std::string_view text) {
  const auto it = std::find_if(entities.begin(), entities.end(), [&](const Detection& d) {
    return d.kind.value() == kind && d.page == page && d.text == text;
  });
  return it == entities.end() ? nullptr : &*it;
}

// A letter: the addressee's block, an AHV number and the adviser's name, who is named again on the
// second page by his surname alone.
std::string letter() {
  const TestPage first{.width = A4_WIDTH,
                       .height = A4_HEIGHT,
                       .runs = {line("Hans Muster", 60, 700, 11), line("Bahnhofstrasse 5", 60, 686, 11),
                                line("3011 Bern", 60, 672, 11), line("AHV-Nr. 756.1234.5678.97", 60, 600, 11),
                                line("Die Anmeldung hat Herr Peter Brunner geprueft.", 60, 570, 11)}};
  const TestPage second{
      .width = A4_WIDTH, .height = A4_HEIGHT, .runs = {line("Rueckfragen beantwortet Brunner gerne.", 60, 700, 11)}};
  return testing::test_pdf({first, second});
}

TEST_F(WholeDetectionTest, ALetterGivesItsNameAddressAndAhvNumberAndASurnameAgainOnTheNextPage) {
  const Uuid id = open_session(letter());
  ASSERT_TRUE(analyse(id));
  const std::vector<Detection> found = entities(id);

  const Detection* name = find_entity(found, EntityKindValue::NomePersona, 0, "Hans Muster");
  ASSERT_NE(name, nullptr);
  const Detection* address =
      find_entity(found, EntityKindValue::Indirizzo, 0, "Hans Muster Bahnhofstrasse 5 3011 Bern");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->rects.size(), 1u);
  EXPECT_NE(find_entity(found, EntityKindValue::Avs, 0, "756.1234.5678.97"), nullptr);

  // Found on the second page only because the first page names him in full; doubtful, as a surname alone.
  const Detection* adviser = find_entity(found, EntityKindValue::NomePersona, 0, "Peter Brunner");
  ASSERT_NE(adviser, nullptr);
  const Detection* repeated = find_entity(found, EntityKindValue::NomePersona, 1, "Brunner");
  ASSERT_NE(repeated, nullptr);
  EXPECT_EQ(repeated->reason_code, REPEATED_NAME_CODE);
  EXPECT_EQ(repeated->reason, adviser->reason);
  EXPECT_TRUE(repeated->needs_confirmation);

  // Every rectangle of every entity is an automatic redaction.
  with_session(id, [](DocumentSession& s) {
    std::size_t rects = 0;
    for (const Detection& d : s.entities) {
      EXPECT_EQ(d.review, ReviewDecision::Accepted);
      rects += d.rects.size();
    }
    EXPECT_EQ(s.redactions.size(), rects);
  });
}

TEST_F(WholeDetectionTest, TheModelsNamesAreConfirmedAndRepeatedOverTheDocument) {
  // Written in capitals the name escapes the rules; the model marks it, but not the surname as
  // written on the next page.
  use_model_marking({"ANNA", "ROSSI", "wohnt", "in", "Bern", "Vertrag", "von", "Rossi", "unterschrieben"},
                    {"ANNA", "ROSSI"});
  const TestPage first{.width = 400, .height = 200, .runs = {line("ANNA ROSSI wohnt in Bern", 10, 150)}};
  const TestPage second{.width = 400, .height = 200, .runs = {line("Vertrag von Rossi unterschrieben", 10, 150)}};
  const Uuid id = open_session(testing::test_pdf({first, second}));
  ASSERT_TRUE(analyse(id));
  const std::vector<Detection> found = entities(id);

  const Detection* name = find_entity(found, EntityKindValue::NomePersona, 0, "ANNA ROSSI");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->reason_code, MODEL_NAME_REASON_CODE);
  // The surname alone on the next page: from the model's name, doubtful.
  const Detection* surname = find_entity(found, EntityKindValue::NomePersona, 1, "Rossi");
  ASSERT_NE(surname, nullptr);
  EXPECT_EQ(surname->reason_code, REPEATED_NAME_CODE);
  EXPECT_TRUE(surname->needs_confirmation);

  with_session(id, [](DocumentSession& s) {
    // Pages read: both texts were the ones the model was handed; one name created.
    EXPECT_EQ(s.name_confirmation_summary[0], 2u);
    EXPECT_EQ(s.name_confirmation_summary[12], 1u);
    EXPECT_TRUE(s.page_name_results.empty());
    EXPECT_TRUE(s.extra_name_results.empty());
  });
}

TEST_F(WholeDetectionTest, ANameOnlyDrawnOnThePageIsFoundInItsExtraReading) {
  use_model_marking({"Vertrag", "Nummer", "ANNA", "ROSSI"}, {"ANNA", "ROSSI"});
  const TestPage page{.width = 400,
                      .height = 200,
                      .runs = {line("Vertrag Nummer", 10, 170)},
                      .image = text_image("ANNA ROSSI", {10, 20, 250, 80}, 28)};
  const Uuid id = open_session(testing::test_pdf({page}));
  ASSERT_TRUE(analyse(id));
  const std::vector<Detection> found = entities(id);
  const auto name = std::find_if(found.begin(), found.end(), [](const Detection& d) {
    return d.kind.value() == EntityKindValue::NomePersona && d.reason_code == MODEL_NAME_REASON_CODE;
  });
  ASSERT_NE(name, found.end());
  EXPECT_EQ(name->text, "ANNA ROSSI");
  ASSERT_FALSE(name->rects.empty());
  // In the drawn part of the page, below the text line.
  EXPECT_GT(name->rects.front().y0, 100);
}

}  // namespace
}  // namespace quarvelo
