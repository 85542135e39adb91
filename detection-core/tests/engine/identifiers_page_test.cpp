// Identifiers and reference numbers on a real PDF page: the page is written by the tests, its words
// are read by the engine's text extraction, and the boxes of the findings are checked against the
// words that a second reader (poppler's pdftotext -bbox) finds on the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "identifier_values.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using testing::PlacedText;

struct PopplerWord {
  std::string text;
  PageRect box;
};

// The words of the first page as poppler reads them, in page space (y down).
std::vector<PopplerWord> poppler_words(const fs::path& pdf) {
  int status = 0;
  const std::string out =
      testing::run_command("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' - 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  std::vector<PopplerWord> words;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, word)) {
      words.push_back({m[5], {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
    }
  }
  return words;
}

// The poppler words with these texts on the row whose top lies near `row_top`, each word taken once,
// left to right.
std::vector<PageRect> word_boxes(const std::vector<PopplerWord>& words, const std::vector<std::string_view>& texts,
                                 double row_top) {
  std::vector<const PopplerWord*> row;
  for (const PopplerWord& w : words) {
    if (w.box.y0 <= row_top + 4 && w.box.y1 >= row_top - 4) row.push_back(&w);
  }
  std::ranges::sort(row, {}, [](const PopplerWord* w) { return w->box.x0; });
  std::vector<PageRect> boxes;
  for (std::string_view t : texts) {
    const auto it = std::ranges::find_if(row, [&](const PopplerWord* w) { return w != nullptr && w->text == t; });
    EXPECT_NE(it, row.end()) << t;
    if (it == row.end()) continue;
    boxes.push_back((*it)->box);
    *it = nullptr;
  }
  return boxes;
}

double horizontal_overlap(const PageRect& a, const PageRect& b) { return std::min(a.x1, b.x1) - std::max(a.x0, b.x0); }

// The finding covers each datum word, lies within the datum's words and leaves each label word free.
void expect_boxes(const Detection& d, const std::vector<PageRect>& datum, const std::vector<PageRect>& labels) {
  // The engine boxes the ink of the glyphs, poppler their advance widths: a 1 of 11 points ends
  // about 2.2 points before its advance.
  constexpr double SLACK = 2.5;
  ASSERT_FALSE(d.rects.empty());
  for (const PageRect& w : datum) {
    double covered = 0;
    for (const PageRect& r : d.rects) covered += std::max(0.0, horizontal_overlap(r, w));
    EXPECT_GE(covered, (w.x1 - w.x0) - 2 * SLACK) << d.text;  // a bearing at each end
  }
  double left = INFINITY, right = -INFINITY;
  for (const PageRect& w : datum) {
    left = std::min(left, w.x0);
    right = std::max(right, w.x1);
  }
  for (const PageRect& r : d.rects) {
    EXPECT_GE(r.x0, left - SLACK) << d.text;
    EXPECT_LE(r.x1, right + SLACK) << d.text;
    for (const PageRect& label : labels) EXPECT_LE(horizontal_overlap(r, label), SLACK) << d.text;
  }
}

class IdentifiersOnPdfPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }

  // Writes the page, reads its words with the engine and poppler.
  std::vector<PageWord> read_page(const std::vector<PlacedText>& texts) {
    pdf_ = dir_.write("page.pdf", testing::make_layout_pdf({.pages = {testing::PageLayout{.texts = texts}}}));
    auto document = open_pdf_locked(pdf_.string());
    EXPECT_TRUE(document) << document.error().message();
    auto words = extract_page_text(*document, 0);
    EXPECT_TRUE(words) << words.error().message();
    poppler_ = poppler_words(pdf_);
    return *words;
  }

  testing::TempDir dir_;
  fs::path pdf_;
  std::vector<PopplerWord> poppler_;
};

// The top of a text row in page space, for a baseline in user space on an A4 page.
constexpr double row_top(double baseline, double size = 11) { return 842 - baseline - size * 0.7; }

TEST_F(IdentifiersOnPdfPages, KindsAndBoxesOfEveryIdentifier) {
  const std::string qr_iban = testing::ch_iban("30000", "001234567890");
  const std::string card = testing::with_luhn("411111111111111");
  const std::vector<std::string> qr_groups = [&] {
    std::vector<std::string> g;
    for (std::size_t i = 0; i < qr_iban.size(); i += 4) g.push_back(qr_iban.substr(i, 4));
    return g;
  }();
  std::vector<PlacedText> texts{
      {.text = "IBAN CH93 0076 2011 6238 5295 7", .x = 72, .y = 760, .size = 11},
      {.text = "E-Mail: anna.muster@example.ch", .x = 72, .y = 735, .size = 11},
      {.text = "Tel. 044 123 45 67", .x = 72, .y = 710, .size = 11},
      {.text = "AHV-Nr.", .x = 72, .y = 685, .size = 11},
      {.text = "756.1234.5678.97", .x = 250, .y = 685, .size = 11},
      {.text = "UID:", .x = 72, .y = 660, .size = 11},
      {.text = "CHE-116.281.710", .x = 250, .y = 660, .size = 11},
      {.text = "Kreditkarte", .x = 72, .y = 635, .size = 11},
      {.text = testing::grouped(card), .x = 250, .y = 635, .size = 11},
      {.text = "PLZ/Ort:", .x = 72, .y = 610, .size = 11},
      {.text = "8001 Zürich", .x = 250, .y = 610, .size = 11},
      {.text = "QR-IBAN", .x = 72, .y = 585, .size = 11},
      // Hidden text in the layer of a scan: found, reported as invisible.
      {.text = "IBAN DE89 3704 0044 0532 0130 00", .x = 72, .y = 560, .size = 11, .render_mode = 3},
  };
  // The QR-IBAN drawn group by group, each group a text object of its own.
  for (std::size_t g = 0; g < qr_groups.size(); ++g) {
    texts.push_back({.text = qr_groups[g], .x = 250 + 34.0 * static_cast<double>(g), .y = 585, .size = 11});
  }
  const std::vector<PageWord> words = read_page(texts);
  const std::vector<Detection> found = detect_identifiers(words);

  struct Expected {
    EntityKindValue kind;
    std::string value;
    double baseline;
    std::vector<std::string_view> datum;
    std::vector<std::string_view> labels;
    bool visible = true;
  };
  std::vector<std::string_view> qr_datum(qr_groups.begin(), qr_groups.end());
  const std::string card_grouped = testing::grouped(card);
  const auto card_parts = whitespace_spans(card_grouped);
  const std::vector<Expected> expected{
      {EntityKindValue::IbanCh, "CH9300762011623852957", 760, {"CH93", "0076", "2011", "6238", "5295", "7"}, {"IBAN"}},
      {EntityKindValue::Email, "anna.muster@example.ch", 735, {"anna.muster@example.ch"}, {"E-Mail:"}},
      {EntityKindValue::Telefono, "+41441234567", 710, {"044", "123", "45", "67"}, {"Tel."}},
      {EntityKindValue::Avs, "7561234567897", 685, {"756.1234.5678.97"}, {"AHV-Nr."}},
      {EntityKindValue::Uid, "CHE-116281710", 660, {"CHE-116.281.710"}, {"UID:"}},
      {EntityKindValue::CartaCredito, card, 635, {card_parts.begin(), card_parts.end()}, {"Kreditkarte"}},
      // The postcode alone: its locality is the address rules' to cover.
      {EntityKindValue::NpaCh, "8001", 610, {"8001"}, {"PLZ/Ort:", "Zürich"}},
      {EntityKindValue::IbanCh, qr_iban, 585, qr_datum, {"QR-IBAN"}},
      {EntityKindValue::Iban,
       "DE89370400440532013000",
       560,
       {"DE89", "3704", "0044", "0532", "0130", "00"},
       {"IBAN"},
       false},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.value);
    const auto it = std::ranges::find(found, e.value, &Detection::normalized_value);
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->kind, EntityKind(e.kind));
    EXPECT_EQ(it->visible, e.visible);
    if (e.visible) {
      expect_boxes(*it, word_boxes(poppler_, e.datum, row_top(e.baseline)),
                   word_boxes(poppler_, e.labels, row_top(e.baseline)));
    }
  }
}

TEST_F(IdentifiersOnPdfPages, IdentifiersInsideSentencesDrawnAsOneRun) {
  // A text layer draws each line as one run: the engine gives one word per line with one exact box
  // per part. The finding covers the datum and leaves the rest of its sentence readable.
  struct Case {
    std::string sentence;
    std::string datum;
    EntityKindValue kind;
  } cases[] = {
      {"Bitte zahlen Sie auf CH93 0076 2011 6238 5295 7 bis Ende Monat", "CH93 0076 2011 6238 5295 7",
       EntityKindValue::IbanCh},
      {"Sie erreichen uns unter 044 123 45 67 oder schriftlich", "044 123 45 67", EntityKindValue::Telefono},
      {"Die Firma mit der Nummer CHE-116.281.710 ist eingetragen", "CHE-116.281.710", EntityKindValue::Uid},
      {"Schreiben Sie an anna.muster@example.ch bis Freitag", "anna.muster@example.ch", EntityKindValue::Email},
      {"Der Wagen mit dem Schild VD 71342 stand vor dem Haus", "VD 71342", EntityKindValue::TargaCh},
      {"Die Versicherte mit 756.1234.5678.97 hat Anspruch", "756.1234.5678.97", EntityKindValue::Avs},
      {"Wohnhaft an der Bahnhofstrasse 12, 8001 Zürich seit Jahren", "8001", EntityKindValue::NpaCh},
  };
  std::vector<PlacedText> texts;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    texts.push_back({.text = cases[k].sentence, .x = 72, .y = 760 - 25.0 * static_cast<double>(k), .size = 11});
  }
  const std::vector<PageWord> words = read_page(texts);
  const std::vector<Detection> found = detect_identifiers(words);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.datum);
    const double top = row_top(760 - 25.0 * static_cast<double>(k));
    const auto it = std::ranges::find_if(found, [&](const Detection& d) {
      return d.kind == EntityKind(c.kind) && !d.rects.empty() && d.rects[0].y0 < top + 8 && d.rects[0].y1 > top - 4;
    });
    ASSERT_NE(it, found.end());
    const std::vector<std::string_view> datum_words = whitespace_spans(c.datum);
    std::vector<std::string_view> others;
    for (std::string_view w : whitespace_spans(c.sentence)) {
      if (std::ranges::find(datum_words, w) == datum_words.end()) others.push_back(w);
    }
    expect_boxes(*it, word_boxes(poppler_, datum_words, top), word_boxes(poppler_, others, top));
  }
}

TEST_F(IdentifiersOnPdfPages, ReferenceNumbersOfThePage) {
  const std::string rf = testing::rf_reference("539007547034");
  const std::vector<PageWord> words = read_page({
      {.text = "Geschäfts-Nr.: 5A_123/2021", .x = 72, .y = 760, .size = 11},
      {.text = "Referenz " + testing::grouped(rf), .x = 72, .y = 735, .size = 11},
      {.text = "Postkonto 80-123456-3", .x = 72, .y = 710, .size = 11},
      {.text = "Parz. 1234, 1235 und 1236", .x = 72, .y = 685, .size = 11},
  });
  const std::vector<PageLine> lines = lines_from_words(words);
  std::vector<Detection> found;
  detect_references(lines, found);
  std::vector<std::pair<EntityKindValue, std::string>> got;
  for (const Detection& d : found) got.emplace_back(d.kind.value(), d.text);
  std::ranges::sort(got);
  std::vector<std::pair<EntityKindValue, std::string>> want{
      {EntityKindValue::NumeroPratica, "5A_123/2021"},
      {EntityKindValue::NumeroFondo, "1234"},
      {EntityKindValue::NumeroFondo, "1235"},
      {EntityKindValue::NumeroFondo, "1236"},
      {EntityKindValue::RiferimentoPagamento, testing::grouped(rf)},
      {EntityKindValue::ContoBancario, "80-123456-3"},
  };
  std::ranges::sort(want);
  EXPECT_EQ(got, want);
  const auto rf_found = std::ranges::find(found, testing::grouped(rf), &Detection::text);
  ASSERT_NE(rf_found, found.end());
  expect_boxes(*rf_found, word_boxes(poppler_, {"RF18", "5390", "0754", "7034"}, row_top(735)),
               word_boxes(poppler_, {"Referenz"}, row_top(735)));
}

}  // namespace
}  // namespace quarvelo
