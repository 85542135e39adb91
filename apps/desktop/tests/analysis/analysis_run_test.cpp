/*
 * Runs whole documents through the analysis and checks what the session holds afterwards:
 * findings, redactions, page lists, status and the series of progress reports. The tests build
 * small PDFs, open them as sessions, call detect_entities and read the result through
 * with_session. The progress callback is also the tests' way into a run: from inside it they hold
 * the run at a known page, close the document, throw, or change the generation. The last tests
 * compare parallel with sequential reading and remove a session while other threads work on it.
 */
#include "analysis/analysis_run.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <stdexcept>

#include "analysis/analysis_fixture.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"
#include "quarvelo/test-support/qr_fixture.hpp"
#include "sessions/page_render.hpp"

namespace quarvelo {
namespace {

using testing::line;
using testing::TestPage;

class AnalysisRunTest : public testing::AnalysisTest {
 protected:
  std::size_t count_kind(const Uuid& id, EntityKindValue kind) {
    return with_session(id, [&](DocumentSession& s) {
      return static_cast<std::size_t>(std::count_if(s.entities.begin(), s.entities.end(),
                                                    [&](const Detection& d) { return d.kind.value() == kind; }));
    });
  }
};

// Its 20 letters are well above the ten from which a page is read from its text layer, so this
// page is reported as "lettura" and never needs OCR.
const TestPage TEXT_PAGE{.runs = {line("Anna Rossi wohnt in Bern", 10, 80)}};

TEST_F(AnalysisRunTest, OneProgressReportPerPageInOrderThenConcluded) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE, TEXT_PAGE}));
  ASSERT_TRUE(analyse(id));
  // The page in a report counts from 0, and the last number is the total, so the last report of
  // three pages is 2 of 3.
  const std::vector<ProgressDto> expected = {{id, "lettura", 0, 3}, {id, "lettura", 1, 3}, {id, "lettura", 2, 3}};
  EXPECT_EQ(events_, expected);
  with_session(id, [](DocumentSession& s) {
    EXPECT_EQ(s.detection_status, DetectionStatus::Concluded);
    EXPECT_EQ(s.analysis_generation, 1u);
    EXPECT_EQ(s.drawn_data.size(), 3u);
    EXPECT_TRUE(s.pages_ocr.empty());
    EXPECT_EQ(s.pages_not_analyzed, 0u);
    EXPECT_TRUE(s.page_name_results.empty());
  });
  // The counter must be back at zero once a run is over; the tests that refuse, close or throw
  // check the same, since those ways out skip the normal end.
  EXPECT_EQ(app_.lock_demand.value(), 0);
  // A concluded document may be analysed again, with a fresh series of reports.
  events_.clear();
  ASSERT_TRUE(analyse(id));
  EXPECT_EQ(events_.size(), 3u);
  // Each run raises the generation by one, which is how a run can tell that a newer one has taken
  // its place.
  EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.analysis_generation; }), 2u);
}

// Spaces do not count: "Seite 1234" has 5 letters and 4 digits, 9 in all, and goes to OCR; "Seite
// 12345" has 10 and keeps its text layer.
TEST_F(AnalysisRunTest, NineLettersOrDigitsAreReadByOcrTenAreNot) {
  const Uuid id = open_session(testing::test_pdf(
      {TestPage{.runs = {line("Seite 1234", 10, 80, 24)}}, TestPage{.runs = {line("Seite 12345", 10, 80, 24)}}}));
  ASSERT_TRUE(analyse(id));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].fase, "ocr");
  EXPECT_EQ(events_[1].fase, "lettura");
  with_session(id, [](DocumentSession& s) {
    // The page lists count from 1 while the maps are keyed from 0, so 1 here and 0 in the next
    // line are the same page.
    EXPECT_EQ(s.pages_ocr, std::vector<std::uint32_t>{1});
    ASSERT_TRUE(s.ocr_words.contains(0));
    std::string read;
    // The words are joined and only the digits looked for, so a different split into words or a
    // misread letter in "Seite" does not fail the test.
    for (const PageWord& w : s.ocr_words.at(0)) read += w.text + " ";
    EXPECT_NE(read.find("1234"), std::string::npos) << read;
    EXPECT_FALSE(s.drawn_data.contains(0));
    EXPECT_TRUE(s.drawn_data.contains(1));
  });
}

TEST_F(AnalysisRunTest, BlankScanIsListedAmongThePagesWithoutText) {
  const Uuid id = open_session(testing::test_pdf({TestPage{}, TEXT_PAGE}));
  ASSERT_TRUE(analyse(id));
  // A page with no characters at all falls under the limit of ten too, so OCR is tried before the
  // page is declared to be without text.
  EXPECT_EQ(events_[0].fase, "ocr");
  with_session(id, [](DocumentSession& s) {
    EXPECT_EQ(s.pages_without_text, std::vector<std::uint32_t>{1});
    // A page on which OCR finds nothing gets no entry, rather than an empty list of words.
    EXPECT_FALSE(s.ocr_words.contains(0));
  });
}

TEST_F(AnalysisRunTest, SearchTermGivesOneEntityPerOccurrenceAlsoOnPagesWithDrawnWords) {
  // "Rossi" once in the text layer and once only drawn, beside other drawn words.
  TestPage page{.width = 400,
                .height = 200,
                .runs = {line("Vertrag mit Rossi", 10, 150)},
                .image = text_image("Rossi Bern", {10, 20, 250, 80}, 28)};
  // The 15 letters in the text layer keep this page from being read by OCR as a whole; the drawn
  // "Rossi" can be found only through the words read from the image.
  const Uuid id = open_session(testing::test_pdf({page}));
  // The terms must be in the session before the run starts, as the run is what searches for them.
  with_session(id, [](DocumentSession& s) { s.search_terms = {"Rossi"}; });
  ASSERT_TRUE(analyse(id));
  with_session(id, [](DocumentSession& s) {
    ASSERT_TRUE(s.drawn_data.contains(0));
    EXPECT_FALSE(s.drawn_data.at(0).word_boxes.empty());
    std::vector<const Detection*> terms;
    for (const Detection& d : s.entities) {
      if (d.kind.value() == EntityKindValue::RegolaUtente) terms.push_back(&d);
    }
    // One from the text layer and one from the image. The size is required because the next line
    // indexes the list.
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0]->kind, terms[1]->kind);  // one rule for the term
    for (const Redaction& r : s.redactions) EXPECT_EQ(r.origin, RedactionOrigin::Ovunque);
    EXPECT_EQ(s.redactions.size(), 2u);
  });
}

TEST_F(AnalysisRunTest, IdentifiersAreFoundInTheTextLayerAndInAScan) {
  const TestPage text{.width = 400, .runs = {line("Konto: CH93 0076 2011 6238 5295 7", 10, 80)}};
  const TestPage scan{
      .width = 400, .height = 150, .image = text_image("anna.rossi@example.ch", {10, 40, 390, 110}, 24)};
  // The second page has no text layer, so its address can come only from OCR; the first has enough
  // letters and digits to be read directly.
  const Uuid id = open_session(testing::test_pdf({text, scan}));
  ASSERT_TRUE(analyse(id));
  EXPECT_EQ(events_.at(1).fase, "ocr");
  with_session(id, [](DocumentSession& s) {
    std::vector<std::pair<std::string, PageIndex>> found;
    for (const Detection& d : s.entities) found.emplace_back(std::string(d.kind.code()), d.page);
    // Looks for the expected pair instead of comparing the whole list, so further findings on
    // these pages do no harm.
    EXPECT_NE(std::find(found.begin(), found.end(), std::pair<std::string, PageIndex>{"iban_ch", 0}), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), std::pair<std::string, PageIndex>{"email", 1}), found.end());
    EXPECT_EQ(s.pages_ocr, std::vector<std::uint32_t>{2});
    std::size_t rects = 0;
    for (const Detection& d : s.entities) rects += d.rects.size();
    // Redactions are counted against rectangles, not entities: an entity with two rectangles needs
    // two redactions.
    EXPECT_EQ(s.redactions.size(), rects);
  });
}

TEST_F(AnalysisRunTest, QrCodeIsFoundAndCovered) {
  TestPage page{.width = 300, .height = 300, .runs = {line("Zahlteil und Empfangsschein", 10, 280, 12)}};
  // The code is part of the page's own content stream, not an image object, and the title's 25
  // letters keep the page on the text layer path.
  page.extra_content = testing::qr_content(testing::encode_qr(testing::swiss_qr_bill_payload()), 40, 40, 3);
  const Uuid id = open_session(testing::test_pdf({page}));
  ASSERT_TRUE(analyse(id));
  EXPECT_EQ(count_kind(id, EntityKindValue::CodiceQr), 1u);
}

TEST_F(AnalysisRunTest, FormValuesBecomeAcceptedEntitiesAndManualRedactionsSurviveASecondRun) {
  testing::DocumentLayout layout{
      .pages = {testing::PageLayout{
          .media = {0, 0, 400, 200},
          .rotate = 90,
          .texts = {{.text = "Antrag auf Baubewilligung", .x = 20, .y = 170}},
          .fields = {
              {.kind = testing::FieldKind::Text, .name = "Nachname", .rect = {20, 100, 200, 120}, .value = "Rossi"}}}}};
  const Uuid id = open_layout(layout);
  ASSERT_TRUE(analyse(id));
  // Stands for an area the user has covered by hand, which a new analysis must leave untouched.
  const Redaction manual{random_uuid_v4(), 0, {1, 2, 3, 4}, RedactionOrigin::ManualeArea, std::nullopt};
  const auto first = with_session(id, [&](DocumentSession& s) {
    EXPECT_EQ(s.filled_form_fields, 1u);
    EXPECT_EQ(s.entities.size(), 1u);
    EXPECT_EQ(s.entities.at(0).review, ReviewDecision::Accepted);
    EXPECT_EQ(s.redactions.size(), s.entities.at(0).rects.size());
    // Put at the front so that the computed redaction stays last: below, front() is the manual one
    // and back() the computed one. The copy returned here is what the second run is compared with.
    s.redactions.insert(s.redactions.begin(), manual);
    return s.redactions;
  });
  ASSERT_TRUE(analyse(id));
  with_session(id, [&](DocumentSession& s) {
    // An equal size shows that the computed redactions were replaced, not added to the earlier
    // ones.
    ASSERT_EQ(s.redactions.size(), first.size());
    EXPECT_EQ(s.redactions.front(), manual);
    // The second run creates its redactions afresh: same rectangle, new id. An id of a computed
    // redaction is therefore not valid beyond the next run.
    EXPECT_NE(s.redactions.back().id, first.back().id);
    EXPECT_EQ(s.redactions.back().rect, first.back().rect);
  });
  // With the type box switched off the entity is rejected and gets no redaction.
  with_session(id, [](DocumentSession& s) { s.disabled_type_boxes = {"Nome di persona", "Indirizzo postale"}; });
  ASSERT_TRUE(analyse(id));
  with_session(id, [&](DocumentSession& s) {
    // The entity stays in the list as rejected; only its redaction goes.
    EXPECT_EQ(s.entities.at(0).review, ReviewDecision::Rejected);
    EXPECT_EQ(s.redactions, std::vector<Redaction>{manual});
  });
}

TEST_F(AnalysisRunTest, SecondRunWhileTheFirstWorksIsRefused) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE}));
  std::promise<void> first_page_reported;
  // Two promises fix the order of the threads: the first tells the test that the run has reached
  // its reporter, the second lets that run go on. No timing is involved.
  std::promise<void> go_on;
  std::shared_future<void> go = go_on.get_future().share();
  bool once = true;
  auto first = std::async(std::launch::async, [&] {
    return detect_entities(app_, id, [&](const ProgressDto&) {
      // The reporter may be called again for the second page, and setting a promise twice would
      // throw, so only the first call signals and waits.
      if (std::exchange(once, false)) {
        first_page_reported.set_value();
        go.wait();
      }
    });
  });
  // From here the first run is held inside its reporter, so the second command surely meets a
  // document under analysis.
  first_page_reported.get_future().wait();
  std::vector<ProgressDto> second_events;
  auto second = detect_entities(app_, id, [&](const ProgressDto& p) { second_events.push_back(p); });
  ASSERT_FALSE(second);
  EXPECT_TRUE(std::holds_alternative<DetectionRunning>(second.error()));
  EXPECT_EQ(app_.lock_demand.value(), 0);
  go_on.set_value();
  // Waits for the first run to end; the status read next would otherwise still be in motion.
  EXPECT_TRUE(first.get());
  EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.detection_status; }), DetectionStatus::Concluded);
  // The second command's reporter replaced the first's: the first run reported its second page there.
  EXPECT_EQ(second_events.size(), 1u);
}

TEST_F(AnalysisRunTest, UnknownDocumentSendsNothing) {
  auto result = analyse(random_uuid_v4());
  // The random id belongs to no session, so the run ends before any page is reported.
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<UnknownDocument>(result.error()));
  EXPECT_TRUE(events_.empty());
}

TEST_F(AnalysisRunTest, ClosingTheDocumentFromInsideTheReporterStoresNothing) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE, TEXT_PAGE}));
  int reports = 0;
  auto result = detect_entities(app_, id, [&](const ProgressDto&) {
    // The document goes during the second of three reports, so the run finds its session missing
    // midway and must end with an error, not store partial results.
    if (++reports == 2) remove_session(app_, id);
  });
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<UnknownDocument>(result.error()));
  EXPECT_FALSE(has_session(id));
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(AnalysisRunTest, EveryPageFailingGivesTheFirstErrorAndLeavesTheRunInterrupted) {
  // Blank pages far too large to render for OCR.
  const TestPage huge{.width = 14400, .height = 14400};
  const Uuid id = open_session(testing::test_pdf({huge, huge}));
  // The second attempt shows that an interrupted document may be analysed again, and that it then
  // fails in the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto result = analyse(id);
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<EngineError>(result.error()));
    EXPECT_EQ(std::get<EngineError>(result.error()).kind, EngineErrorKind::RenderFailed);
    EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.detection_status; }), DetectionStatus::Interrupted);
  }
  // Failed pages are still reported.
  EXPECT_EQ(events_.size(), 4u);
  // A page whose rendering fails is reported as "lettura" although it is blank: "ocr" is not used
  // for a page that OCR never got to read.
  EXPECT_EQ(events_[0].fase, "lettura");
}

TEST_F(AnalysisRunTest, OcrFailingOnEveryPageGivesOcrFailed) {
  const auto fake = dir_.write("tesseract", "#!/bin/sh\necho rotto >&2\nexit 3\n");
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  const testing::ScopedEnvironment tesseract(TESSERACT_ENV, fake.string());
  // Both pages are blank, so both depend on OCR and no page succeeds; a single good page would let
  // the run conclude.
  const Uuid id = open_session(testing::test_pdf({TestPage{}, TestPage{}}));
  auto result = analyse(id);
  ASSERT_FALSE(result);
  EXPECT_EQ(std::get<EngineError>(result.error()).kind, EngineErrorKind::OcrFailed);
}

TEST_F(AnalysisRunTest, OneFailedPageOfThreeIsCountedAndHasNoFindings) {
  testing::DocumentLayout layout;
  for (int i = 0; i < 3; ++i) {
    // All three pages carry the same filled field, and only the middle one is too large to render.
    // A finding missing there is thus due to the failure, not to the page's content.
    layout.pages.push_back(testing::PageLayout{
        .media = i == 1 ? testing::Box{0, 0, 14400, 14400} : testing::Box{0, 0, 300, 150},
        .fields = {{.kind = testing::FieldKind::Text, .name = "Name", .rect = {10, 50, 200, 70}, .value = "Rossi"}}});
  }
  const Uuid id = open_layout(layout);
  ASSERT_TRUE(analyse(id));
  with_session(id, [](DocumentSession& s) {
    // One failed page does not fail the run; it is counted and the other pages keep their
    // findings.
    EXPECT_EQ(s.pages_not_analyzed, 1u);
    std::vector<PageIndex> pages;
    for (const Detection& d : s.entities) pages.push_back(d.page);
    // Detections number pages from 0: first and third page, without the failed one at index 1.
    EXPECT_EQ(pages, (std::vector<PageIndex>{0, 2}));
    EXPECT_TRUE(s.unread_ocr_pages.empty());
  });
}

TEST_F(AnalysisRunTest, AReporterThatThrowsLeavesTheRunInterruptedAndTheCounterAtZero) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE}));
  EXPECT_THROW(detect_entities(app_, id,
                               [](const ProgressDto& p) {
                                 // Thrown at the second page, when the run is well under way. The
                                 // exception must reach the caller, yet the status may not stay
                                 // Running, or the document could never be analysed again.
                                 if (p.pagina == 1) throw std::runtime_error("guasto");
                               }),
               std::runtime_error);
  EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.detection_status; }), DetectionStatus::Interrupted);
  EXPECT_EQ(app_.lock_demand.value(), 0);
  // Proves that the interrupted document accepts a new run.
  EXPECT_TRUE(analyse(id));
}

TEST_F(AnalysisRunTest, ARunSupersededMidwayStoresNothingAndLeavesTheStatusAlone) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE}));
  auto result = detect_entities(app_, id, [&](const ProgressDto& p) {
    if (p.pagina != 0) return;
    // The reporter takes the sessions itself, so a run that still held them while reporting could
    // block on its own lock.
    auto sessions = app_.sessions.lock();
    // Does what the start of a newer run would do to the number, without starting one.
    sessions.find(id)->analysis_generation += 1;
  });
  // Being superseded is no error for the caller: the run ends well and simply stores nothing.
  EXPECT_TRUE(result);
  with_session(id, [](DocumentSession& s) {
    // The status now belongs to the newer run, so the old one may not set it to Concluded. As no
    // newer run exists here, it stays Running.
    EXPECT_EQ(s.detection_status, DetectionStatus::Running);
    EXPECT_TRUE(s.drawn_data.empty());
  });
}

TEST_F(AnalysisRunTest, AModelThatCannotBeLoadedIsReportedAsTheLoadingPhase) {
  const Uuid off = open_session(testing::test_pdf({TEXT_PAGE}), "spento.pdf");
  ASSERT_TRUE(analyse(off));
  // Checked first with the fixture's own model slot, so that the error below can come only from
  // the slot put in its place.
  EXPECT_EQ(with_session(off, [](DocumentSession& s) { return s.ner_error; }), std::nullopt);
  // The application's holder, without a model folder.
  app_.ner_model = application_model_slot();
  const Uuid on = open_session(testing::test_pdf({TEXT_PAGE, TestPage{}}), "acceso.pdf");
  ASSERT_TRUE(analyse(on));
  // The failed load is recorded in the session while the run itself succeeds, so the other
  // findings are not lost.
  EXPECT_EQ(with_session(on, [](DocumentSession& s) { return s.ner_error; }), NerPhase::Caricamento);
}

TEST_F(AnalysisRunTest, WithoutAReporterTheRunWorksTheSame) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE}));
  // Calls the analysis directly, with no progress callback ever given for this document.
  EXPECT_TRUE(run_document_analysis(app_, id, true));
  EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.detection_status; }), DetectionStatus::Concluded);
}

TEST_F(AnalysisRunTest, PagesReadInParallelGiveExactlyTheSequentialResult) {
  TestPage qr_page{.width = 300, .height = 300, .runs = {line("Einzahlungsschein fuer Anna Rossi", 10, 280, 12)}};
  qr_page.extra_content = testing::qr_content(testing::encode_qr(testing::swiss_qr_bill_payload()), 40, 40, 3);
  // Seven pages, mixing the ways a page can be read: too few characters, plain text, blank, too
  // large to render, a QR code, and drawn words beside a text layer.
  const std::string pdf = testing::test_pdf({
      TestPage{.runs = {line("Seite 1234", 10, 80, 24)}},
      TEXT_PAGE,
      TestPage{},
      TestPage{.width = 14400, .height = 14400},
      qr_page,
      TestPage{.width = 400,
               .height = 200,
               .runs = {line("Vertrag mit Rossi", 10, 150)},
               .image = text_image("Rossi Bern", {10, 20, 250, 80}, 28)},
      TEXT_PAGE,
  });
  // Holds what must be equal in both runs. Ids are left out, being new for each session and
  // redaction.
  struct Outcome {
    std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> events;
    std::vector<std::tuple<std::string, std::string, PageIndex, std::vector<PageRect>>> entities;
    std::vector<std::vector<std::uint32_t>> lists;
    OcrWordsByPage ocr_words;
    std::vector<std::uint8_t> drawn_states;
    std::uint32_t failed = 0;
    // Compares member by member, so a field added to the struct joins the comparison by itself.
    bool operator==(const Outcome&) const = default;
  };
  // Opens a fresh session for each number of workers, so nothing found by one run can reach the
  // other.
  const auto analyse_with = [&](unsigned workers) {
    app_.analysis_workers = workers;
    const Uuid id = open_session(pdf, "parallelo-" + std::to_string(workers) + ".pdf");
    with_session(id, [](DocumentSession& s) { s.search_terms = {"Rossi"}; });
    Outcome out;
    // The reports are kept in order of arrival: parallel reading must still report the pages in
    // sequence.
    EXPECT_TRUE(
        detect_entities(app_, id, [&](const ProgressDto& p) { out.events.emplace_back(p.fase, p.pagina, p.pagine); }));
    with_session(id, [&](DocumentSession& s) {
      for (const Detection& d : s.entities)
        out.entities.emplace_back(std::string(d.kind.code()), d.text, d.page, d.rects);
      out.lists = {s.pages_without_text, s.pages_ocr,          s.pages_ocr_incomplete,
                   s.pages_drawn_data,   s.pages_drawn_unread, s.pages_drawn_incomplete};
      out.ocr_words = s.ocr_words;
      for (const auto& [page, record] : s.drawn_data) out.drawn_states.push_back(record.state);
      out.failed = s.pages_not_analyzed;
    });
    return out;
  };
  const Outcome sequential = analyse_with(1);
  const Outcome parallel = analyse_with(4);
  // These three checks keep the comparison from passing on two equally empty results. The failed
  // page is counted once and still reported, hence seven events.
  EXPECT_EQ(sequential.failed, 1u);
  EXPECT_EQ(sequential.events.size(), 7u);
  EXPECT_FALSE(sequential.entities.empty());
  EXPECT_TRUE(sequential == parallel);
}

TEST_F(AnalysisRunTest, RemovingTheSessionWhileItIsAnalysedAndRenderedStopsBoth) {
  const Uuid id = open_session(testing::test_pdf({TEXT_PAGE, TEXT_PAGE, TEXT_PAGE, TEXT_PAGE}));
  std::promise<void> started;
  bool once = true;
  auto analysis = std::async(std::launch::async, [&] {
    return detect_entities(app_, id, [&](const ProgressDto&) {
      if (std::exchange(once, false)) started.set_value();
    });
  });
  std::atomic<bool> removed{false};
  auto renders = std::async(std::launch::async, [&] {
    int after_removal = 0;
    while (after_removal < 3) {
      // Read before rendering starts: a render already under way when the session goes may end
      // either way, so only those begun after the removal are judged.
      const bool gone = removed;
      auto image = render_page(app_, id, 1, 150);
      if (gone) {
        ++after_removal;
        EXPECT_FALSE(image);
      }
    }
  });
  started.get_future().wait();
  // The flag is raised only after the removal has returned, so a render that sees it set must find
  // no session.
  EXPECT_TRUE(remove_session(app_, id));
  removed = true;
  // Ends by itself once three renders begun after the removal have been refused.
  renders.get();
  auto result = analysis.get();
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<UnknownDocument>(result.error()));
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

}  // namespace
}  // namespace quarvelo
