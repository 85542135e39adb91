/*
 * Checks how the collections of one analysis run become the entities, page lists and redactions of
 * a session. compute_entities works from the run alone: it trims names and addresses, repeats
 * known values on other pages and reconciles the drawn parts. store_entities then writes that
 * result into a session, and build_entities does both in one call while the session is held. The
 * review decisions depend on the type boxes switched off in the session, so these must be set
 * before the entities are written.
 */
#include "analysis/entity_building.hpp"

#include <gtest/gtest.h>

#include "analysis/analysis_fixture.hpp"
#include "analysis/finding_fixtures.hpp"
#include "analysis/session_review.hpp"
#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::finding;
using testing::name;
using testing::word_at;

class EntityBuildingTest : public testing::AnalysisTest {
 protected:
  // Two pages without text, so what the session holds after the build comes from the
  // RunCollections written in the test and not from the PDF.
  Uuid session_id() { return open_session(testing::test_pdf({testing::TestPage{}, testing::TestPage{}})); }
};

TEST_F(EntityBuildingTest, ListsCountsAndDecisions) {
  const Uuid id = session_id();
  RunCollections run;
  run.page_count = 2;
  run.detections = {name("Anna Rossi", {{0, 0, 50, 10}, {0, 20, 50, 30}}),
                    finding(EntityKindValue::IbanCh, "CH93 0076 2011 6238 5295 7", {{0, 40, 90, 50}})};
  run.form_words = 3;
  run.failed_pages = 1;
  // These two lists already number pages from 1, while ocr_words and drawn_data below are keyed
  // from 0.
  run.blank_pages = {2};
  run.incomplete_ocr_pages = {1};
  run.ocr_words = {{0, {word_at("Anna", 0, 0, 10, 10)}}, {1, {word_at("x", 0, 0, 1, 1)}}};
  // Page 0 and page 1 both have OCR words, but only page 1 has this record. It therefore drops out
  // of pages_ocr and, having no result, appears as number 2 in pages_drawn_unread.
  run.drawn_data[1] = DrawnData{.state = DrawnData::NoResult};
  run.model_status = NameModelStatus::Lettura;
  with_session(id, [&](DocumentSession& s) {
    // Set before the build, which reads it to decide that the IBAN starts as rejected while the
    // name starts as accepted.
    s.disabled_type_boxes = {"IBAN"};
    // Leftovers of the run kept in the session; the build has to clear them together with
    // unread_ocr_pages.
    s.page_name_results[0] = NameModelResult{"x", {}};
    s.unread_ocr_pages = {1};
    build_entities(s, run);
    EXPECT_EQ(s.filled_form_fields, 3u);
    EXPECT_EQ(s.pages_not_analyzed, 1u);
    EXPECT_EQ(s.pages_without_text, std::vector<std::uint32_t>{2});
    // A page read by OCR that also has a drawn-data record is not among the pages read by OCR.
    EXPECT_EQ(s.pages_ocr, std::vector<std::uint32_t>{1});
    EXPECT_EQ(s.pages_ocr_incomplete, std::vector<std::uint32_t>{1});
    EXPECT_EQ(s.pages_drawn_unread, std::vector<std::uint32_t>{2});
    EXPECT_EQ(s.ner_error, NerPhase::Lettura);
    EXPECT_TRUE(s.page_name_results.empty());
    EXPECT_TRUE(s.unread_ocr_pages.empty());
    EXPECT_EQ(s.entities.at(0).review, ReviewDecision::Accepted);
    EXPECT_EQ(s.entities.at(1).review, ReviewDecision::Rejected);
    // One redaction for each of the two rectangles of the accepted name; the rejected IBAN has
    // none.
    ASSERT_EQ(s.redactions.size(), 2u);
    EXPECT_EQ(s.redactions[1].detection_id, s.entities[0].id);
    EXPECT_EQ(s.detection_status, DetectionStatus::Concluded);
  });
}

// Trimming must change the text and the normalized value alike, which is why the test compares
// both for every entity.
TEST_F(EntityBuildingTest, NamesAndAddressesAreListedWithoutThePunctuationAroundThem) {
  RunCollections run;
  run.page_count = 1;
  run.detections = {name("Monika Wyss.", {{0, 0, 50, 10}}),
                    name("Monika Wyss,", {{0, 20, 50, 30}}),
                    name("Fontolan P.", {{0, 40, 50, 50}}),
                    name("(Lea, Tim)", {{0, 60, 50, 70}}),
                    finding(EntityKindValue::Indirizzo, "Via Cantonale 12,", {{0, 80, 90, 90}}),
                    finding(EntityKindValue::Email, "anna@example.ch.", {{0, 100, 90, 110}})};
  const auto build = compute_entities(run);
  std::vector<std::pair<std::string, std::string>> valori;
  for (const Detection& d : build.entities) valori.emplace_back(d.text, d.normalized_value);
  // The same name before a full stop and before a comma is one value; an initial keeps its full stop;
  // other kinds keep their own forms.
  EXPECT_EQ(valori, (std::vector<std::pair<std::string, std::string>>{{"Monika Wyss", "Monika Wyss"},
                                                                      {"Monika Wyss", "Monika Wyss"},
                                                                      {"Fontolan P.", "Fontolan P."},
                                                                      {"Lea, Tim", "Lea, Tim"},
                                                                      {"Via Cantonale 12", "Via Cantonale 12"},
                                                                      {"anna@example.ch.", "anna@example.ch."}}));
}

// A value found on one page is searched for in the words OCR read in the drawn zones of another.
// The three findings on page 0 are an address that qualifies, a search term and a text that is too
// short, so one repeat is expected after them.
TEST_F(EntityBuildingTest, ValuesFoundElsewhereAreRepeatedInDrawnParts) {
  RunCollections run;
  run.page_count = 2;
  const Uuid rule = random_uuid_v4();
  run.detections = {finding(EntityKindValue::Email, "anna.rossi@example.ch", {{0, 0, 90, 10}}),
                    finding(EntityKind::user_rule(rule), "Rossi", {{20, 20, 50, 30}}),
                    finding(EntityKindValue::Email, "a b", {{0, 60, 10, 70}})};
  // Page 1 was read from its text layer; its drawn part says the address and the term again.
  run.drawn_data[1] =
      DrawnData{.word_boxes = {{100, 100, 200, 112}, {210, 100, 240, 112}}, .state = DrawnData::DrawnFound};
  run.ocr_words[1] = {word_at("anna.rossi@example.ch", 100, 100, 200, 112, 1), word_at("Rossi", 210, 100, 240, 112, 1)};
  // An entry with no words: the layer was read and holds nothing under the repeated address, which
  // is what makes it count as drawn only.
  run.text_layers[1] = {};
  const auto build = compute_entities(run);
  // The search term is never repeated; the text of two characters and a blank is too short.
  ASSERT_EQ(build.entities.size(), 4u);
  // The three findings of the run keep indexes 0 to 2 and the repeat follows them.
  const Detection& repeat = build.entities[3];
  // Page index 1 here is the same page as number 2 in pages_drawn_data below.
  EXPECT_EQ(repeat.page, 1u);
  EXPECT_EQ(repeat.kind.value(), EntityKindValue::Email);
  EXPECT_EQ(repeat.reason, REPEATED_VALUE_REASON);
  EXPECT_EQ(repeat.rects, (std::vector<PageRect>{{100, 100, 200, 112}}));
  // Read only in the drawn zone, with nothing in the text layer under it.
  EXPECT_EQ(build.drawn.drawn_only_count, 1u);
  EXPECT_EQ(build.drawn.pages_drawn_data, std::vector<std::uint32_t>{2});
}

// Two mechanisms can repeat a name on page 1: the document pass and the search in the drawn parts.
// Both find the same words, and just one finding may remain.
TEST_F(EntityBuildingTest, ANameFoundElsewhereIsRepeatedByTheDocumentPassAlsoInTheDrawnPart) {
  RunCollections run;
  run.page_count = 2;
  run.detections = {name("Anna Rossi", {{0, 0, 50, 10}})};
  run.text_layers[0] = {word_at("Anna", 0, 0, 20, 10), word_at("Rossi", 25, 0, 50, 10)};
  run.drawn_data[1] = DrawnData{.word_boxes = {{100, 100, 160, 112}}, .state = DrawnData::DrawnFound};
  run.ocr_words[1] = {word_at("Anna", 100, 100, 125, 112, 1), word_at("Rossi", 130, 100, 160, 112, 1)};
  run.text_layers[1] = {};
  const auto build = compute_entities(run);
  // The document pass finds the name on page 1 first; the value repeated in the drawn part folds into it.
  ASSERT_EQ(build.entities.size(), 2u);
  const Detection& repeat = build.entities[1];
  EXPECT_EQ(repeat.page, 1u);
  EXPECT_EQ(repeat.kind.value(), EntityKindValue::NomePersona);
  // The code tells that the document pass made this finding; the reason is the text "prova" that
  // the fixture gave to the name on page 0.
  EXPECT_EQ(repeat.reason_code, REPEATED_NAME_CODE);
  EXPECT_EQ(repeat.reason, "prova");
  // Found in two ways but counted once, because the count is taken on the merged finding.
  EXPECT_EQ(build.drawn.drawn_only_count, 1u);
}

// The model read "ANNA ROSSI" on page 0; page 1 says "Rossi" again.
RunCollections run_with_a_model_name() {
  RunCollections run;
  run.page_count = 2;
  run.text_layers[0] = {word_at("ANNA", 0, 0, 30, 10), word_at("ROSSI", 35, 0, 70, 10),
                        word_at("wohnt", 75, 0, 100, 10), word_at("in", 105, 0, 115, 10),
                        word_at("Bern", 120, 0, 140, 10)};
  // The span runs from 0 up to, not including, 10: four letters, a blank and five letters make
  // "ANNA ROSSI". Its offsets refer to the text stored beside it, which is built from the same
  // words as the text layer.
  run.page_name_results[0] = NameModelResult{document_text(run.text_layers[0]), {NerSpan{0, 10, 0.99f}}};
  run.text_layers[1] = {word_at("Rossi", 0, 0, 30, 10, 1)};
  return run;
}

// Keeps persons' names only, in the order of the entities, so that other kinds found in the words
// cannot disturb the comparison.
std::vector<std::pair<PageIndex, std::string>> names_of(const std::vector<Detection>& entities) {
  std::vector<std::pair<PageIndex, std::string>> names;
  for (const Detection& d : entities) {
    if (d.kind.value() == EntityKindValue::NomePersona) names.emplace_back(d.page, d.text);
  }
  return names;
}

TEST_F(EntityBuildingTest, TheModelsNamesAreRepeatedOnlyOnPagesWithUsableText) {
  using Names = std::vector<std::pair<PageIndex, std::string>>;
  const auto readable = compute_entities(run_with_a_model_name());
  // On page 1 the surname alone is enough for a repeat, in the spelling of that page and not in
  // the capitals of page 0.
  EXPECT_EQ(names_of(readable.entities), (Names{{0, "ANNA ROSSI"}, {1, "Rossi"}}));
  // The model's name counts among the names created.
  EXPECT_EQ(readable.name_confirmation_summary[12], 1u);

  // Page 1 failed and its text layer is thin: there the document pass answers as if the model had
  // found nothing.
  RunCollections unread = run_with_a_model_name();
  // This set is keyed from 0, so {1} is the same page that blank_pages below calls 2. The name on
  // page 0 stays in both cases, since only the page of the repeat is unusable.
  unread.unread_thin_pages = {1};
  EXPECT_EQ(names_of(compute_entities(unread).entities), (Names{{0, "ANNA ROSSI"}}));
  // So does a blank page, listed by its number from 1.
  RunCollections blank = run_with_a_model_name();
  blank.blank_pages = {2};
  EXPECT_EQ(names_of(compute_entities(blank).entities), (Names{{0, "ANNA ROSSI"}}));
}

// There are two ways to fill a session: compute first and hold the session only for storing, or do
// everything while holding it. They must not drift apart, so the same run goes through both.
TEST_F(EntityBuildingTest, ComputedAndStoredOrBuiltUnderTheLockGiveTheSameSession) {
  RunCollections run;
  run.page_count = 2;
  run.detections = {name("Anna Rossi", {{0, 0, 50, 10}})};
  // A drawn zone over the name, with OCR words that spell it and a text layer that does not, makes
  // the run pass through the reconciling too.
  run.drawn_data[0] = DrawnData{.word_boxes = {{0, 0, 60, 12}}, .state = DrawnData::DrawnFound};
  run.ocr_words[0] = {word_at("Anna", 0, 0, 25, 10), word_at("Rossi", 30, 0, 50, 10)};
  run.text_layers[0] = {word_at("Vertrag", 0, 40, 40, 50)};
  const Uuid a = session_id();
  const Uuid b = session_id();
  with_session(a, [&](DocumentSession& s) { build_entities(s, run); });
  const auto build = compute_entities(run);
  with_session(b, [&](DocumentSession& s) { store_entities(s, build); });
  // Compares rectangles, texts, page lists and counts but no ids, which need not agree between two
  // builds. The tuple holds copies, so it can be compared after the session is released.
  const auto facts = [&](const Uuid& id) {
    return with_session(id, [](DocumentSession& s) {
      std::vector<std::pair<std::vector<PageRect>, std::string>> entities;
      for (const auto& e : s.entities) entities.emplace_back(e.rects, e.text);
      return std::tuple(entities, s.pages_drawn_data, s.drawn_only_count, s.ocr_words, s.redactions.size());
    });
  };
  EXPECT_EQ(facts(a), facts(b));
}

TEST_F(EntityBuildingTest, ASavedSelectionSwitchesOffItsBoxesOnceAndCopiesMaximumPrivacy) {
  const Uuid id = session_id();
  with_session(id, [](DocumentSession& s) {
    s.entities = {finding(EntityKindValue::IbanCh, "CH93 0076 2011 6238 5295 7", {{0, 0, 10, 10}}),
                  finding(EntityKindValue::Iban, "DE89 3704 0044 0532 0130 00", {{0, 20, 10, 30}})};
    // The selection names its boxes by code, and the session stores them by label: "iban" becomes
    // "IBAN" and "nomi_file" becomes "Nomi dei file". The one IBAN box rejects both kinds of IBAN.
    apply_selection(s, Selezione{.caselle_disattivate = {"iban", "nomi_file"}, .privacy_massima = true});
    EXPECT_EQ(s.disabled_type_boxes, (std::set<std::string>{"IBAN", "Nomi dei file"}));
    EXPECT_EQ(s.entities[0].review, ReviewDecision::Rejected);
    EXPECT_EQ(s.entities[1].review, ReviewDecision::Rejected);
    EXPECT_TRUE(s.privacy_massima);
    // Maximum privacy is copied and not just switched on: a selection that leaves it out turns it
    // off again.
    apply_selection(s, Selezione{});
    EXPECT_FALSE(s.privacy_massima);
  });
}

TEST_F(EntityBuildingTest, SearchableWordsLeaveOutTheReplacedWords) {
  const Uuid id = open_session(testing::test_pdf({testing::TestPage{.runs = {testing::line("Rossi Bern", 10, 80)}}}));
  with_session(id, [](DocumentSession& s) {
    s.ocr_words[0] = {word_at("Rossl", 10, 60, 50, 75), word_at("Bern", 60, 60, 90, 75)};
    // Equal in every field to the first OCR word above, as it must be to be left out; a slightly
    // different box would let the misread word through.
    s.drawn_data[0] = DrawnData{.replacement_words = {word_at("Rossl", 10, 60, 50, 75)}};
    auto words = searchable_page_words(s, 0);
    EXPECT_TRUE(words);
    std::vector<std::string> texts;
    for (const auto& w : *words) texts.push_back(w.text);
    // The text layer comes first, its single run as one word, followed by the OCR word that was
    // not replaced. "Bern" appears twice because the two sources are not compared with each other.
    EXPECT_EQ(texts, (std::vector<std::string>{"Rossi Bern", "Bern"}));
    // With a drawn-data record, the model's words are the text layer alone.
    const auto lists = page_word_lists(s, 0, 3);
    EXPECT_EQ(lists.size(), 1u);
    // The one word is the run "Rossi Bern"; the OCR word "Bern" would make it two.
    EXPECT_EQ(lists.at(0).size(), 1u);
  });
}

}  // namespace
}  // namespace quarvelo
