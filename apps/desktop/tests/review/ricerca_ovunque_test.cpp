/*
 * Runs typed terms against a document: count_everywhere only reports how many places hold a term,
 * while redact_everywhere also covers them and stores the term in the session. The fixture opens a
 * fresh two-page PDF before a test, so the expected numbers come from the lines in SetUp. The
 * helpers unwrap the results, and the tests read entities, redactions, type boxes and search_terms
 * back to see what a call changed. Redactions keep their order, so ids taken before a call can be
 * compared with those after it.
 */
#include "review/ricerca_ovunque.hpp"

#include <set>

#include "held_analysis.hpp"
#include "review/revisione.hpp"
#include "review_fixture.hpp"

namespace quarvelo {
namespace {

using testing::uuid;

class RicercaOvunqueTest : public testing::ReviewTest {
 protected:
  void SetUp() override {
    testing::DocumentSpec descrizione;
    testing::PageSpec first =
        testing::text_page({"Il signor Rossi, dell'Acqua e Rossi-Bianchi.", "Anna", "Rossi abita qui"});
    testing::PageSpec second = testing::text_page({"ROSSI.", "Rossi nascosto"});
    // Render mode 3 paints nothing, so the second line of page 1 can be extracted but not seen. It
    // holds the one "rossi" expected with the reason "invisibile".
    second.runs[1].render_mode = 3;
    descrizione.pages = {first, second};
    doc_ = open_session(testing::make_pdf(descrizione));
  }

  // A helper that returns a value cannot use ASSERT, so a failed call is recorded with its error
  // code and yields 0. The test goes on, but fails even where 0 was expected.
  std::uint64_t count(std::string_view term) {
    auto n = count_everywhere(app_, doc_, term);
    EXPECT_TRUE(n) << term << ": " << (n ? "" : n.error().code);
    return n.value_or(0);
  }
  RedactEverywhereDto redact(std::string_view term) {
    auto answer = redact_everywhere(app_, doc_, term);
    EXPECT_TRUE(answer) << term << ": " << (answer ? "" : answer.error().code);
    return answer ? std::move(*answer) : RedactEverywhereDto{};
  }
  std::vector<Uuid> redaction_ids() {
    std::vector<Uuid> ids;
    for (const Redaction& r : redactions(doc_)) ids.push_back(r.id);
    return ids;
  }

  Uuid doc_;
};

TEST_F(RicercaOvunqueTest, ShortAndPunctuationOnlyTermsAreRefused) {
  // With the box off beforehand, the check below can tell that a refused call did not switch it on
  // again.
  ASSERT_TRUE(set_type_enabled(app_, doc_, "Cercato da te", false));
  // Blanks do not count towards the minimum, and the no-break space is one of them, so the third
  // term has only two characters. The dots and the quoted exclamation mark are three characters
  // long but hold no letter or digit.
  for (const char* term : {"ab", "  ab  ", "a \u00a0b", "...", "\u00ab!\u00bb", ""}) {
    for (bool redacting : {false, true}) {
      const ErroreIpc e =
          redacting ? redact_everywhere(app_, doc_, term).error() : count_everywhere(app_, doc_, term).error();
      EXPECT_EQ(e.category, "parametro") << term;
      EXPECT_EQ(e.code, "termine_troppo_corto") << term;
      EXPECT_EQ(e.params, (std::map<std::string_view, std::string>{{"min", "3"}}));
      EXPECT_EQ(e.message, "il termine dev'essere lungo almeno 3 caratteri, spazi esclusi");
    }
  }
  // Three letters between blanks just reach the minimum: the term is accepted and occurs nowhere.
  EXPECT_EQ(count("a b c"), 0u);
  // Nothing changed: the box is still off and no term was stored.
  with_session(doc_, [](DocumentSession& s) {
    EXPECT_TRUE(s.disabled_type_boxes.contains("Cercato da te"));
    EXPECT_TRUE(s.search_terms.empty());
    return 0;
  });
  EXPECT_EQ(count_everywhere(app_, uuid("0f8fad5b-d9cb-469f-a165-70867728950e"), "rossi").error().code,
            "documento_sconosciuto");
}

TEST_F(RicercaOvunqueTest, EveryOccurrenceIsFoundCoveredAndRemembered) {
  // Page 0 gives "Rossi,", "Rossi-Bianchi." and "Rossi", page 1 gives "ROSSI." and the invisible
  // "Rossi": 3 + 2 = 5, whatever the case.
  EXPECT_EQ(count("rossi"), 5u);
  const RedactEverywhereDto answer = redact(" Rossi ");
  EXPECT_EQ(answer.found, 5u);
  std::vector<std::string> texts;
  for (const EntityDto& e : answer.state.entities) {
    texts.push_back(e.text);
    EXPECT_EQ(e.kind, "regola_utente");
    EXPECT_EQ(e.kind_code, "cercato_da_te");
    EXPECT_TRUE(e.accepted);
    EXPECT_EQ(e.confidence, 1.0f);
    EXPECT_EQ(e.explanation.reason_code, "cerca_utente");
    EXPECT_EQ(e.explanation.reason_parts, std::vector<std::string>(e.visible ? 0 : 1, "invisibile")) << e.text;
    // The bare "Rossi" occurs on both pages, so the page has to tell the visible one from the
    // invisible one.
    EXPECT_EQ(e.visible, e.text != "Rossi" || e.page == 0) << e.text;
  }
  // A finding takes the whole printed word, with its punctuation and hyphenated part, in page and
  // line order.
  EXPECT_EQ(texts, (std::vector<std::string>{"Rossi,", "Rossi-Bianchi.", "Rossi", "ROSSI.", "Rossi"}));
  ASSERT_EQ(answer.state.redactions.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(answer.state.redactions[i].origin, RedactionOrigin::Ovunque);
    EXPECT_EQ(answer.state.redactions[i].rect, answer.state.entities[i].rects[0]);
  }
  ASSERT_EQ(answer.state.type_boxes.size(), 1u);
  EXPECT_EQ(answer.state.type_boxes[0].checked, 5u);
  with_session(doc_, [](DocumentSession& s) {
    // The term is stored as typed, outer blanks included, although the search ignores them.
    EXPECT_EQ(s.search_terms, std::vector<std::string>{" Rossi "});
    return 0;
  });
}

TEST_F(RicercaOvunqueTest, TheSameTermAgainAddsNothingAndKeepsTheBoxes) {
  redact("rossi");
  const auto ids = redaction_ids();
  for (const char* same : {"ROSSI", " rossi!", "(Rossi)"}) {
    EXPECT_EQ(redact(same).found, 5u) << same;
    EXPECT_EQ(count(same), 5u) << same;
  }
  EXPECT_EQ(redaction_ids(), ids);
  EXPECT_EQ(entities(doc_).size(), 5u);

  // A removed box leaves its occurrence counted; the same term again covers it once more.
  ASSERT_TRUE(remove_redaction(app_, doc_, ids[2]));
  EXPECT_EQ(count("rossi"), 5u);
  EXPECT_EQ(redact("rossi").found, 5u);
  const auto after = redaction_ids();
  ASSERT_EQ(after.size(), 5u);
  // The four boxes left keep their ids and order; the one made again for the removed third box
  // comes last.
  EXPECT_EQ(std::vector<Uuid>(after.begin(), after.begin() + 4), (std::vector<Uuid>{ids[0], ids[1], ids[3], ids[4]}));
  EXPECT_EQ(std::set<Uuid>(after.begin(), after.end()).size(), 5u);
}

TEST_F(RicercaOvunqueTest, ElisionsAndHyphensCountTheSameTheSecondTime) {
  for (const char* term : {"acqua", "bianchi", "dell'acqua"}) {
    // The first count runs before anything is covered, the later ones after, so a finding already
    // made must neither hide its place nor add to it.
    const std::uint64_t first = count(term);
    EXPECT_EQ(first, 1u) << term;
    EXPECT_EQ(redact(term).found, first) << term;
    EXPECT_EQ(count(term), first) << term;
    EXPECT_EQ(redact(term).found, first) << term;
  }
  // "dell'acqua" covers the same place as "acqua": both findings stay, the place counts once.
  EXPECT_EQ(entities(doc_).size(), 3u);
  EXPECT_EQ(count("acqua"), 1u);
}

TEST_F(RicercaOvunqueTest, ATermFoundNowhereIsRememberedAndTwoWordsMeetOnlyOnOneLine) {
  EXPECT_EQ(redact("zurigo").found, 0u);
  EXPECT_EQ(redact("Zurigo").found, 0u);
  EXPECT_EQ(count("anna rossi"), 0u);
  EXPECT_EQ(count("signor rossi"), 1u);
  const auto found = redact("signor  Rossi");
  EXPECT_EQ(found.found, 1u);
  ASSERT_EQ(found.state.entities.size(), 1u);
  EXPECT_EQ(found.state.entities[0].text, "signor Rossi,");
  // Two words give two rectangles and two redactions but one place, and found counts places.
  EXPECT_EQ(found.state.entities[0].rects.size(), 2u);
  EXPECT_EQ(found.state.redactions.size(), 2u);
  with_session(doc_, [](DocumentSession& s) {
    // "Zurigo" adds no second entry and the first spelling stays. The terms that were only counted
    // are not stored.
    EXPECT_EQ(s.search_terms, (std::vector<std::string>{"zurigo", "signor  Rossi"}));
    return 0;
  });
}

TEST_F(RicercaOvunqueTest, RedactingSwitchesTheBoxOnAndKeepsWhatIsCovered) {
  redact("rossi");
  const auto ids = redaction_ids();
  // Another term: the earlier boxes keep their ids, no box is doubled.
  redact("anna");
  auto after = redaction_ids();
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(std::vector<Uuid>(after.begin(), after.begin() + 5), ids);

  // Switched off, every search finding is rejected; the next search switches it on again.
  ASSERT_TRUE(set_type_enabled(app_, doc_, "Cercato da te", false));
  EXPECT_TRUE(redactions(doc_).empty());
  const auto answer = redact("acqua");
  for (const EntityDto& e : answer.state.entities) EXPECT_TRUE(e.accepted) << e.text;
  EXPECT_TRUE(answer.state.type_boxes[0].enabled);
  // Five boxes for "rossi", one for "anna" and one for "acqua", the first six restored along with
  // the switch.
  EXPECT_EQ(answer.state.redactions.size(), 7u);
  std::set<Uuid> unique;
  for (const RedactionDto& r : answer.state.redactions) unique.insert(r.id);
  EXPECT_EQ(unique.size(), 7u);
}

TEST_F(RicercaOvunqueTest, WordsReadByOcrAndWordsKeptApartAreSearchedToo) {
  edit(doc_, [](DocumentSession& s) {
    s.ocr_words[1] = {PageWord{.text = "Rossi", .rect = {10, 400, 50, 412}, .page = 1}};
    // Kept apart for page 0: a reading that repeats the page's first line and adds one word.
    DrawnData record;
    record.merged_words = std::vector<PageWord>{PageWord{.text = "Rossi", .rect = {300, 300, 340, 312}}};
    s.drawn_data[0] = record;
  });
  // Five from the page text, one read by OCR on page 1 and one from the words kept apart for page
  // 0.
  EXPECT_EQ(count("rossi"), 7u);
  const auto answer = redact("rossi");
  EXPECT_EQ(answer.found, 7u);
}

TEST_F(RicercaOvunqueTest, BothAreRefusedWhileTheDocumentIsAnalysed) {
  redact("rossi");
  const auto before = redactions(doc_);
  testing::HeldAnalysis analysis(app_, doc_);
  // One term already remembered and one new: both are refused, so a stored term gives no way
  // around the running analysis.
  for (const char* term : {"rossi", "anna"}) {
    const auto counted = count_everywhere(app_, doc_, term);
    ASSERT_FALSE(counted);
    EXPECT_EQ(counted.error().code, "rilevazione_in_corso");
    const auto redacted = redact_everywhere(app_, doc_, term);
    ASSERT_FALSE(redacted);
    EXPECT_EQ(redacted.error().code, "rilevazione_in_corso");
  }
  EXPECT_EQ(redactions(doc_), before);
  ASSERT_TRUE(analysis.finish());
  // The analysis searched the remembered term again.
  EXPECT_EQ(count("rossi"), 5u);
}

}  // namespace
}  // namespace quarvelo
