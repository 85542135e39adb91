// Addresses on real PDF pages: a letter, a form, a table of addresses and a court ruling, written as
// PDFs, read by the engine's text extraction and given to the address pass. The tests check which
// words the address findings cover.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo {
namespace {

using testing::FieldKind;
using testing::FormField;
using testing::PageLayout;
using testing::PlacedText;

// Text lines from the top of an A4 page: (x, distance from the top, text), 10-point Helvetica.
struct Row {
  double x;
  double top;
  std::string text;
};

// Turns distances from the top into PDF coordinates, whose y grows upward from the bottom edge:
// 842 points is the height of A4, so a row with top 60 is placed at y 782. Rows that share a top
// stand side by side on one line, which is how the form and the table below are built.
PageLayout page_of(const std::vector<Row>& rows) {
  PageLayout page;
  for (const Row& r : rows) page.texts.push_back(PlacedText{.text = r.text, .x = r.x, .y = 842 - r.top, .size = 10});
  return page;
}

// Each test calls analyse first, which fills words_ and detections_; the expectations then compare
// the two by position on the page, not by the text of a finding. A finding that quotes the right
// words but has its rectangles elsewhere therefore fails.
class AddressesOnPdfPages : public ::testing::Test {
 protected:
  // The variable is set before the first call into the binding, and the last argument 1 replaces a
  // value already present in the environment, so that the tests run against the library they were
  // built with.
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }

  // Runs the page through text extraction and the address pass, as the page pass does.
  void analyse(const PageLayout& page) {
    const auto path = dir_.write("page.pdf", testing::make_layout_pdf({.pages = {page}}));
    auto document = open_pdf_locked(path.string());
    // A failed assertion leaves only this function and the test goes on. With words_ still empty,
    // covered and uncovered are both false, so no expectation passes by accident.
    ASSERT_TRUE(document) << document.error().message();
    auto extracted = extract_page_text(*document, 0);
    ASSERT_TRUE(extracted) << extracted.error().message();
    words_ = words_from_fragments(std::move(*extracted));
    const std::vector<PageLine> lines = lines_from_words(words_);
    // Emptied so that findings of an earlier call in the same test cannot count for this page.
    detections_.clear();
    detect_addresses(lines, line_pitch(lines), detections_);
  }

  // The box of every white-space part of the page's words whose text is `part`.
  std::vector<PageRect> boxes_of(std::string_view part) const {
    std::vector<PageRect> boxes;
    for (const PageWord& w : words_) {
      const std::vector<std::string_view> parts = whitespace_spans(w.text);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // The comparison is exact, punctuation included: "Wädenswil" and "Wädenswil," are
        // different parts, which lets a test expect one covered and the other not.
        if (parts[i] != part) continue;
        // The rectangles match the parts by index only when there are as many of them; otherwise
        // the box of the whole word stands in.
        boxes.push_back(w.token_rects.size() == parts.size() ? w.token_rects[i] : w.rect);
      }
    }
    return boxes;
  }

  // Every occurrence of the part lies inside an address finding (its centre inside a rectangle).
  bool covered(std::string_view part) const {
    const std::vector<PageRect> boxes = boxes_of(part);
    // all_of is true for an empty list, so a part that extraction never produced, or that is
    // misspelt in the test, would pass without the check for boxes.
    return !boxes.empty() && std::ranges::all_of(boxes, [&](const PageRect& b) { return in_address(b); });
  }
  // No occurrence lies inside an address finding.
  bool uncovered(std::string_view part) const {
    // Not the negation of covered: a part found twice and marked once fails both, as does a part
    // missing from the page.
    const std::vector<PageRect> boxes = boxes_of(part);
    return !boxes.empty() && std::ranges::none_of(boxes, [&](const PageRect& b) { return in_address(b); });
  }

  // Testing the centre tolerates a finding whose rectangle is slightly tighter than the word's
  // box. Findings of other kinds are ignored, so a postcode reported under a kind of its own
  // counts as uncovered here.
  bool in_address(const PageRect& b) const {
    const double x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
    return std::ranges::any_of(detections_, [&](const Detection& d) {
      return d.kind == EntityKind(EntityKindValue::Indirizzo) && std::ranges::any_of(d.rects, [&](const PageRect& r) {
               return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
             });
    });
  }

  void expect_covered(std::initializer_list<std::string_view> parts) const {
    for (std::string_view p : parts) EXPECT_TRUE(covered(p)) << p << " should be covered";
  }
  void expect_uncovered(std::initializer_list<std::string_view> parts) const {
    for (std::string_view p : parts) EXPECT_TRUE(uncovered(p)) << p << " should stay unmarked" << dump();
  }

  std::string dump() const {
    std::string s;
    for (const PageWord& w : words_) s += "[" + w.text + "]";
    for (const Detection& d : detections_) s += "\n" + d.reason_code + ": " + d.text;
    return s;
  }
  testing::TempDir dir_;
  std::vector<PageWord> words_;
  std::vector<Detection> detections_;
};

TEST_F(AddressesOnPdfPages, LetterWithAddressBlock) {
  analyse(page_of({
      {72, 60, "Muster Treuhand AG, Seestrasse 4, 8820 Wädenswil"},
      {72, 126, "Herrn"},
      {72, 140, "Hans Keller"},
      {72, 154, "c/o Keller Immobilien"},
      {72, 168, "Rosenberg 12"},
      {72, 182, "9000 St. Gallen"},
      {380, 230, "Wädenswil, 3. März 2024"},
      {72, 280, "Sehr geehrter Herr Keller"},
      {72, 304, "Wir bestätigen Ihre Zahlung von CHF 2019.- vom 12. Februar 2024."},
      {72, 318, "Die Übergabe findet an der Bahnhofstrasse statt, Postfach 8001 bleibt."},
      {290, 800, "Seite 1"},
  }));
  // The care-of line belongs to the address; the place of writing before the date names no one's.
  expect_covered(
      {"Seestrasse", "4,", "Wädenswil", "c/o", "Immobilien", "Rosenberg", "12", "St.", "Gallen", "Bahnhofstrasse"});
  // Four-digit numbers that could pass for postcodes: an amount (2019.-), years, and the 8001
  // after Postfach. The 12 expected above is the house number alone, since the date's day reads
  // "12." with its full stop.
  expect_uncovered({"Muster", "Treuhand", "Herrn", "Hans", "Wädenswil,", "2019.-", "März", "2024", "2024.", "Seite",
                    "1", "Postfach", "8001"});
  // The street named in running text is marked for review; the address block is not.
  for (const Detection& d : detections_) {
    // The equality works both ways and runs over findings of every kind: the cited street must ask
    // for confirmation, and nothing else may.
    EXPECT_EQ(d.needs_confirmation, d.reason_code == "ch_via_citata") << d.text;
  }
}

TEST_F(AddressesOnPdfPages, FormWithLabelsAndValues) {
  PageLayout page = page_of({
      {72, 100, "Nom:"},
      {220, 100, "Rossi"},
      {72, 120, "Prénom:"},
      {220, 120, "Giovanni"},
      {72, 140, "Domicile:"},
      {220, 140, "Lugano"},
      {72, 160, "Lieu d'origine:"},
      {220, 160, "Bellinzona"},
      {72, 180, "Adresse:"},
      {220, 180, "Via Nassa 5"},
      {72, 200, "NPA / Localité:"},
      {220, 200, "6900 Lugano"},
      {72, 220, "Casella:"},
  });
  // This value comes from a form field, not from page text. Its rectangle spans y 610 to 623,
  // around the label's y of 622. The label reads "Casella:" with a colon, so the part "Casella"
  // expected below can match only the field's value.
  page.fields.push_back(FormField{.kind = FieldKind::Text,
                                  .name = "Casella",
                                  .rect = {218, 842 - 232, 360, 842 - 219},
                                  .value = "Casella postale 7"});
  analyse(page);
  expect_covered({"Lugano", "Bellinzona", "Via", "Nassa", "5", "Casella", "postale", "7"});
  expect_uncovered({"Nom:", "Rossi", "Prénom:", "Giovanni", "Domicile:", "Adresse:", "6900"});
}

TEST_F(AddressesOnPdfPages, TableOfAddresses) {
  std::vector<Row> rows{{72, 100, "Name"}, {200, 100, "Strasse"}, {340, 100, "PLZ"}, {400, 100, "Ort"}};
  const char* const table[][4] = {
      {"Anna Muster", "Rosenberg 12", "9000", "St. Gallen"},  {"Beat Keller", "Via Nassa 5", "6900", "Lugano"},
      {"Carla Rossi", "Rue du Lac 5bis", "1000", "Lausanne"}, {"Dario Weber", "Im Grund", "8001", "Zürich"},
      {"Eva Brunner", "Seeweg 3", "8820", "Wädenswil"},
  };
  double top = 120;
  for (const auto& row : table) {
    rows.push_back({72, top, row[0]});
    rows.push_back({200, top, row[1]});
    rows.push_back({340, top, row[2]});
    rows.push_back({400, top, row[3]});
    top += 20;
  }
  analyse(page_of(rows));
  // The postcodes and the words of "Im Grund" stand in neither list, so the test leaves their
  // marking open.
  expect_covered({"Rosenberg", "12", "St.", "Gallen", "Via", "Nassa", "5", "Lugano", "Rue", "du", "Lac", "5bis",
                  "Lausanne", "Zürich", "Seeweg", "3", "Wädenswil"});
  expect_uncovered({"Name", "Strasse", "PLZ", "Ort", "Anna", "Muster", "Beat", "Keller", "Carla", "Rossi", "Dario",
                    "Weber", "Eva", "Brunner"});
}

TEST_F(AddressesOnPdfPages, CourtRuling) {
  analyse(page_of({
      {72, 80, "Sentenza del 12 marzo 2024"},
      {72, 110, "nella causa"},
      {72, 130, "A.________, cittadino italiano, in Lugano,"},
      {72, 144, "ricorrente,"},
      {72, 164, "contro"},
      {72, 184, "B.________, domiciliato in Via Cantonale 12, 6500 Bellinzona,"},
      {72, 198, "opponente,"},
      {72, 230, "che il ricorrente, nato il 3.4.1970 a Mendrisio, abita dal 2019 in Ticino;"},
      {72, 244, "che l'opponente, attinente di Olivone, ha presentato ricorso il 5 aprile 2024."},
  }));
  // Places count as addresses also without a street: the residence, the birthplace (Mendrisio) and
  // the place of origin (Olivone). The commas belong to the parts, as the text is split at white
  // space only.
  expect_covered({"Lugano,", "Via", "Cantonale", "12,", "Bellinzona,", "Mendrisio,", "Olivone,"});
  // The 2019 in "dal 2019 in Ticino" has a postcode's four digits and a place name close behind,
  // yet must stay unmarked.
  expect_uncovered({"A.________,", "B.________,", "2024", "2019", "ricorrente,", "opponente,", "3.4.1970", "marzo",
                    "aprile", "2024."});
}

}  // namespace
}  // namespace quarvelo
