// Letters and forms in German, French and Italian written as real PDFs, read by the engine's text
// extraction and given to the name, birth-date and company detectors in the order of the page pass.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/companies.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo {
namespace {

using testing::FieldKind;
using testing::FormField;
using testing::PageLayout;
using testing::PlacedText;

// Lines of text from the top of an A4 page, 15 points apart; a tab starts a cell at x = 300.
PageLayout letter_page(const std::vector<std::string>& lines) {
  PageLayout page;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The first line sits at y = 780 and each further entry 15 points lower, so entry 18 lands at
    // 510. An empty string prints nothing but still uses up its index, which leaves a visible gap
    // between paragraphs.
    const double y = 780 - 15 * static_cast<double>(k);
    const std::size_t tab = lines[k].find('\t');
    // Without a tab, find gives npos and substr(0, npos) takes the whole line. A line that starts
    // with a tab gives an empty left cell, which is skipped below.
    const std::string left = lines[k].substr(0, tab);
    if (!left.empty()) page.texts.push_back({.text = left, .x = 72, .y = y, .size = 11});
    // The test for npos is needed: npos + 1 wraps to 0, and the whole line would be printed a
    // second time at x = 300.
    if (tab != std::string::npos)
      page.texts.push_back({.text = lines[k].substr(tab + 1), .x = 300, .y = y, .size = 11});
  }
  return page;
}

// A form: printed labels at the left, the values typed into fields named only by number.
PageLayout form_page(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows) {
  PageLayout page;
  page.texts.push_back({.text = title, .x = 72, .y = 780, .size = 14});
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Rows are 24 points apart and a field is 16 high, so neighbouring fields keep a gap of 8
    // points. The first row starts 40 points below the title.
    const double y = 740 - 24 * static_cast<double>(k);
    page.texts.push_back({.text = rows[k].first, .x = 72, .y = y, .size = 11});
    // The box runs from 4 points below the label's baseline to 12 above it (736 to 752 for the
    // first row), so the typed value stands on the same line as its label. Names such as Feld1 say
    // nothing about the content, which leaves the printed label as the clue.
    page.fields.push_back({.kind = FieldKind::Text,
                           .name = "Feld" + std::to_string(k + 1),
                           .rect = {220, y - 4, 420, y + 12},
                           .value = rows[k].second});
  }
  return page;
}

// Every token of the page that a finding covers (by the token's centre), by kind.
std::map<EntityKindValue, std::set<std::string>> covered_tokens(const std::vector<PageWord>& words,
                                                                const std::vector<Detection>& findings) {
  std::map<EntityKindValue, std::set<std::string>> covered;
  for (const PageWord& w : words) {
    const std::vector<std::string_view> parts = whitespace_spans(w.text);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // Without usable token boxes every token of the word takes the word's own box, so its tokens
      // share one centre and are covered together or not at all.
      const PageRect box = token_rects_usable(w) ? w.token_rects[k] : w.rect;
      // Testing the centre keeps a finding that merely touches the edge of a neighbouring token
      // from counting as covering it.
      const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
      for (const Detection& d : findings) {
        for (const PageRect& r : d.rects) {
          // Tokens keep their punctuation, hence "1975," in the expectations. The set holds one
          // entry per text, so "Anna", printed twice in the German letter, appears once.
          if (d.page == w.page && cx >= r.x0 && cx <= r.x1 && cy >= r.y0 && cy <= r.y1)
            covered[d.kind.value()].insert(std::string(parts[k]));
        }
      }
    }
  }
  return covered;
}

// Sets of tokens compared whole: a token too many fails the test just as a missing one does, and a
// member left out means that no token of that kind may be covered.
struct Expected {
  std::set<std::string> names, birth_dates, companies;
};

class NamesOnPdfPages : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite. The library path goes into the environment before
  // PDFium is first asked for, and the last argument 1 replaces a value already set there.
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }

  // The page's words as the engine reads them.
  std::vector<PageWord> read_page(const PageLayout& page) {
    const auto path = dir_.write("page.pdf", testing::make_layout_pdf({.pages = {page}}));
    auto document = open_pdf_locked(path.string());
    // ASSERT macros need a function returning void, so a failure is recorded with EXPECT and the
    // function leaves by hand before the document is used.
    EXPECT_TRUE(document) << document.error().message();
    if (!document) return {};
    auto words = extract_page_text(*document, 0);
    EXPECT_TRUE(words) << words.error().message();
    // A failed extraction comes back as an empty vector, which the callers stop at with their
    // check that words is not empty.
    return words ? words_from_fragments(std::move(*words)) : std::vector<PageWord>{};
  }

  void expect_covered(const PageLayout& page, const Expected& expected) {
    const std::vector<PageWord> words = read_page(page);
    ASSERT_FALSE(words.empty());
    const std::vector<PageLine> lines = lines_from_words(words);
    std::vector<Detection> findings;
    // The three detectors share one findings vector, so the comparison below sees the result of
    // the whole sequence and not of one detector alone.
    detect_names_in_text(lines, findings);
    detect_birth_dates(lines, findings);
    detect_companies(lines, findings);
    // Not const, because operator[] adds an empty set for a kind without findings. That lets an
    // empty expectation compare equal instead of failing on a missing key.
    auto covered = covered_tokens(words, findings);
    EXPECT_EQ(covered[EntityKindValue::NomePersona], expected.names);
    EXPECT_EQ(covered[EntityKindValue::DataNascita], expected.birth_dates);
    EXPECT_EQ(covered[EntityKindValue::NomeAzienda], expected.companies);
  }

  testing::TempDir dir_;
};

// "12." and "März" stand in both the letter date and the birth date, so it is the absence of
// "2024" from the expected tokens that shows the letter date was left alone. Names come after a
// title, in a greeting, with the surname first, in capitals and as a signature; the titles
// themselves stay uncovered.
TEST_F(NamesOnPdfPages, GermanLetter) {
  expect_covered(letter_page({"Muster Treuhand AG", "Bahnhofstrasse 12", "8001 Zürich", "", "\tFrau",
                              "\tAnna Tervalm-Keller", "\tSeestrasse 4", "\t8820 Wädenswil", "",
                              "Zürich, 12. März 2024", "", "Sehr geehrte Frau Tervalm-Keller", "",
                              "Herr Dr. iur. Hans-Peter Müller-Lüthi, geboren am 12. März 1975, hat uns",
                              "beauftragt. Die Rechnung vom 3. Februar 2024 ist bis 30. April 2024 zahlbar.",
                              "Kopie an: Keller, Anna und WEBER Thomas", "", "Freundliche Grüsse", "Peter Kolmer"}),
                 {.names = {"Anna", "Tervalm-Keller", "Hans-Peter", "Müller-Lüthi,", "Keller,", "WEBER", "Thomas",
                            "Peter", "Kolmer"},
                  .birth_dates = {"12.", "März", "1975,"},
                  .companies = {"Muster", "Treuhand", "AG"}});
}

// Both dates have the same format, so the label alone separates the birth date from the invoice
// date.
TEST_F(NamesOnPdfPages, GermanForm) {
  expect_covered(
      form_page("Personalien", {{"Name:", "Brunner"},
                                {"Vorname:", "Lukas"},
                                {"Geburtsdatum:", "12.03.1975"},
                                {"Arbeitgeber:", "Muster Immobilien AG"},
                                {"Rechnungsdatum:", "30.04.2024"}}),
      {.names = {"Brunner", "Lukas"}, .birth_dates = {"12.03.1975"}, .companies = {"Muster", "Immobilien", "AG"}});
}

// "Dupont" is expected twice, as part of the company in the letterhead and as the surname in the
// signature. The street named after Rousseau must stay uncovered, while the particle "de" belongs
// to the name Montmollin. The birth date stands in a sentence that gives no name.
TEST_F(NamesOnPdfPages, FrenchLetter) {
  expect_covered(letter_page({"Dupont Frères SA", "Rue Jean-Jacques Rousseau 5", "2000 Neuchâtel", "", "\tMadame",
                              "\tMe Anne-Marie de Montmollin", "\tAvenue de la Gare 10", "\t1003 Lausanne", "",
                              "Neuchâtel, le 3 avril 2024", "", "Maître,",
                              "Votre cliente, née le 3 avril 1968 à Sion, nous a écrit. Le délai",
                              "échoit le 30 avril 2024. Copie: Rochat, Sylvie", "",
                              "Veuillez agréer, Maître, nos salutations distinguées.", "Jean Dupont"}),
                 {.names = {"Anne-Marie", "de", "Montmollin", "Rochat,", "Sylvie", "Jean", "Dupont"},
                  .birth_dates = {"3", "avril", "1968"},
                  .companies = {"Dupont", "Frères", "SA"}});
}

// French labels have a space before the colon. The two dates share day and month, so only the year
// tells them apart: 1968 is expected, 2024 is not.
TEST_F(NamesOnPdfPages, FrenchForm) {
  expect_covered(
      form_page("Demande de permis", {{"Nom :", "Rochat"},
                                      {"Prénom :", "Sylvie"},
                                      {"Date de naissance :", "3 avril 1968"},
                                      {"Employeur :", "Dupont Frères SA"},
                                      {"Date :", "3 avril 2024"}}),
      {.names = {"Rochat", "Sylvie"}, .birth_dates = {"3", "avril", "1968"}, .companies = {"Dupont", "Frères", "SA"}});
}

// "Bernasconi" with its comma is the person and without it the company, two different tokens here.
// "Giuseppe" and "Motta" belong to a street and are not expected.
TEST_F(NamesOnPdfPages, ItalianLetter) {
  expect_covered(
      letter_page({"Bernasconi Costruzioni SA", "Via Giuseppe Motta 12", "6900 Lugano", "",
                   "\tEgregio avv. Giovanni Rossi", "\tPiazza Grande 3", "\t6600 Locarno", "", "Lugano, 5 giugno 2024",
                   "", "La signora Maria Bernasconi, nata il 5 giugno 1980, ha firmato.",
                   "Termine di pagamento: 30 giugno 2024.", "", "Distinti saluti", "Luca Ferrari"}),
      {.names = {"Giovanni", "Rossi", "Maria", "Bernasconi,", "Luca", "Ferrari"},
       .birth_dates = {"5", "giugno", "1980,"},
       .companies = {"Bernasconi", "Costruzioni", "SA"}});
}

// "Rossi" is a surname in the Italian letter but part of the employer's company here, so it must
// not appear among the names. "&" and "Co." are tokens of their own.
TEST_F(NamesOnPdfPages, ItalianForm) {
  expect_covered(form_page("Domanda", {{"Cognome:", "Bernasconi"},
                                       {"Nome:", "Luca"},
                                       {"Data di nascita:", "5 giugno 1980"},
                                       {"Datore di lavoro:", "Rossi & Co. Sagl"},
                                       {"Data:", "5 giugno 2024"}}),
                 {.names = {"Bernasconi", "Luca"},
                  .birth_dates = {"5", "giugno", "1980"},
                  .companies = {"Rossi", "&", "Co.", "Sagl"}});
}

// No model runs here: the spans are written by hand over the text of a page that really went
// through the PDF engine, which tests how spans are mapped back to words.
TEST_F(NamesOnPdfPages, ModelSpansOnAReadPage) {
  const std::vector<PageWord> words =
      read_page(letter_page({"Die Gesuchstellerin Tervalm Olvisse wohnt in Bern.", "Gemeinderat Kolmer stimmt zu."}));
  ASSERT_FALSE(words.empty());
  std::map<PageIndex, ModelPageResult> results;
  ModelPageResult& result = results[0];
  result.text = document_text(words);
  const auto span_of = [&](std::string_view phrase, float score) {
    // find gives a byte offset, while the span is built from char_count of the text before the
    // phrase; its end is one past the last character. If the phrase is missing, substr takes the
    // whole text and the span starts at its end, after the failure is recorded.
    const std::size_t at = result.text.find(phrase);
    EXPECT_NE(at, std::string::npos) << result.text;
    const std::size_t start = char_count(std::string_view(result.text).substr(0, at));
    return NerSpan{start, start + char_count(phrase), score};
  };
  result.spans = {span_of("Tervalm Olvisse", 0.97f), span_of("Kolmer", 0.9f)};
  // The position in this vector is the page index, so page 0 pairs with results[0].
  const std::vector<std::vector<PageWord>> pages{words};
  const ModelNameRun run = confirm_model_names(pages, results, {}, {});
  const auto covered = covered_tokens(words, run.detections);
  // Equality with the whole set also shows that "Kolmer", given a score of 0.9 against 0.97, did
  // not become a finding.
  EXPECT_EQ(covered.at(EntityKindValue::NomePersona), (std::set<std::string>{"Tervalm", "Olvisse"}));
  EXPECT_EQ(run.stats.pages_matched, 1u);
  EXPECT_EQ(run.stats.unconfirmed, 1u);  // Kolmer: known nowhere else, not confident enough alone
}

}  // namespace
}  // namespace quarvelo
