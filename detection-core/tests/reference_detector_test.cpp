// The reference-number detector on page words laid out in code.

#include <gtest/gtest.h>

#include <ostream>

#include "identifier_values.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "word_rows.hpp"

namespace quarvelo {
namespace {

using testing::append_words;
using testing::row_words;
using testing::word_of;

constexpr auto PRATICA = EntityKindValue::NumeroPratica;
constexpr auto FONDO = EntityKindValue::NumeroFondo;
constexpr auto PAGAMENTO = EntityKindValue::RiferimentoPagamento;
constexpr auto CONTO = EntityKindValue::ContoBancario;

// The part of a Detection that the tables compare. Boxes, reasons and pages are left out and
// checked in tests of their own. The confidences are compared exactly, so a table has to use the
// same float constant as the detector; the stream operator makes a mismatch readable in the test
// output.
struct Found {
  EntityKindValue kind;
  std::string text;
  float confidence;
  bool doubt;
  friend bool operator==(const Found&, const Found&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "{" << EntityKind(f.kind).code() << " '" << f.text << "' " << f.confidence << (f.doubt ? " doubt" : "")
              << "}";
  }
};

// Keeps the order of the detections, so a table that expects several findings also fixes the order
// in which they are reported.
std::vector<Found> summary(const std::vector<Detection>& detections) {
  std::vector<Found> out;
  for (const Detection& d : detections) out.push_back({d.kind.value(), d.text, d.confidence, d.needs_confirmation});
  return out;
}

std::vector<Detection> references_in(const std::vector<PageWord>& words, std::vector<Detection> existing = {}) {
  const std::vector<PageLine> lines = lines_from_words(words);
  // New findings are appended to the ones passed in, and those already there can suppress new
  // ones. The result therefore still contains whatever the caller supplied, which matters when a
  // test counts findings.
  detect_references(lines, existing);
  return existing;
}

// The text as the text layer gives a line: one word, one box per part.
std::vector<Found> references_in_line(std::string_view text) {
  // An empty text becomes a page without words, not a page with one empty word.
  if (text.empty()) return summary(references_in({}));
  return summary(references_in({word_of(text, 50, 100, true)}));
}

// The table sets two ways of recognising a number side by side. A label vouches for its value:
// 12.2021.123 after Incarto has 0.85 and no doubt, while standing alone it has 0.9 by its form but
// is marked doubtful. A valid check digit gives 1.0. A currency next to a number usually turns it
// into an amount and drops it, as in CHF 123456 vom.
TEST(ReferenceDetector, PositionRulesAndLabels) {
  // A Swiss QR reference has 27 digits, 26 plus a check digit, and is printed as two digits
  // followed by five groups of five.
  const std::string qr = testing::qr_reference("21000000000313947143000901");
  const std::string qr_grouped = qr.substr(0, 2) + " " + testing::grouped(qr.substr(2), 5);
  // The postal accounts show how form and label interact. Modulo 10, recursive, over 80123456 ends
  // in carry 7, so the check digit is 10 - 7 = 3: 80-123456-3 counts unlabelled, 80-123456-4 does
  // not. After CCP the second one is accepted too, at 0.85, but 801234564 without hyphens is not,
  // so the label replaces the check digit and not the written form.
  struct Case {
    std::string_view name;
    std::string text;
    // An empty list means that nothing may be reported. Such cases often sit next to one that
    // differs in a single detail: six digits before a date word count and five do not, and
    // 35:165.673 after Police is a number while 14:30 is a time.
    std::vector<Found> expected;
  } cases[] = {
      {"nothing", "", {}},
      {"creditor reference", "RF18 5390 0754 7034", {{PAGAMENTO, "RF18 5390 0754 7034", 1.0f, false}}},
      {"inside a digit run", "123 RF18 5390 0754 7034", {}},
      {"QR reference", "Referenz " + qr_grouped, {{PAGAMENTO, qr_grouped, 1.0f, false}}},
      {"reference then amount", "RF18 5390 0754 7034 CHF", {{PAGAMENTO, "RF18 5390 0754 7034 CHF", 1.0f, true}}},
      {"postal account", "80-123456-3", {{CONTO, "80-123456-3", 1.0f, false}}},
      {"postal account, wrong check digit", "80-123456-4", {}},
      {"number with a date word", "123456 vom 12.03.2021", {{PRATICA, "123456", 0.85f, true}}},
      {"five digits before a date word", "12345 vom 12.03.2021", {}},
      {"amount before a date word", "CHF 123456 vom 01.02.2021", {}},
      {"account before an account word", "12-345678.01 Sparkonto", {{CONTO, "12-345678.01", 0.85f, true}}},
      {"amount before an account word", "1'234.50 Konto", {}},
      {"three-token case line", "A1 2021 123", {{PRATICA, "A1 2021 123", 0.85f, true}}},
      {"federal court number", "Urteil vom 5A_123/2021", {{PRATICA, "5A_123/2021", 0.9f, false}}},
      {"Ticino number", "Incarto 12.2021.123", {{PRATICA, "12.2021.123", 0.85f, false}}},
      {"Ticino number alone", "siehe 12.2021.123", {{PRATICA, "12.2021.123", 0.9f, true}}},
      {"label value once", "Geschäfts-Nr.: LB190023-O/U", {{PRATICA, "LB190023-O/U", 0.85f, false}}},
      {"label with filler", "Dossier-Nr. Nr. 4711", {{PRATICA, "4711", 0.85f, false}}},
      {"label and currency after", "Rechnungsnummer 12345678 EUR", {}},
      {"Fr. is a currency", "Fr. 123456 vom 12.03.2021", {}},
      {"amount after a label value", "Referenz: 2021-77 CHF", {}},
      {"run ending with a colon", "DG 123: CHF", {{PRATICA, "DG 123", 0.85f, false}}},
      {"year after a label", "Referenz 2021", {}},
      {"number list",
       "Parz. 1234, 1235 und 1236",
       {{FONDO, "1234", 0.85f, false}, {FONDO, "1235", 0.85f, false}, {FONDO, "1236", 0.85f, false}}},
      {"list ends at a postcode", "Parz. 1234, 8001 Zürich", {{FONDO, "1234", 0.85f, false}}},
      {"label in span", "DG 123", {{PRATICA, "DG 123", 0.85f, false}}},
      {"label in span, lower case", "dg 123", {}},
      {"postal form after its label", "CCP 80-123456-4", {{CONTO, "80-123456-4", 0.85f, false}}},
      {"postal label without the form", "CCP 801234564", {}},
      {"land register", "Grundbuch Hottingen Nr. 1234", {{FONDO, "1234", 0.85f, false}}},
      {"land-register filler", "Grundstück-Nr. RF 1234", {{FONDO, "RF 1234", 0.85f, false}}},
      {"UID is no reference", "Referenz CHE-116.281.710", {}},
      {"phone is no reference", "Referenz 044/123.45.67", {}},
      {"AVS is no reference", "Dossier-Nr. 756.1234.5678.97", {}},
      // Claim, policy, insured-person and file numbers of insurers.
      {"claim", "Schadenfall Nr. 31.205174.2", {{PRATICA, "31.205174.2", 0.85f, false}}},
      {"claim, short label", "Schaden-Nr. 2024-641448", {{PRATICA, "2024-641448", 0.85f, false}}},
      {"policy", "Police Nr. 18.552.907", {{PRATICA, "18.552.907", 0.85f, false}}},
      {"policy without number word", "Police 18.552.907", {{PRATICA, "18.552.907", 0.85f, false}}},
      {"a stop read as a colon", "Police 35:165.673", {{PRATICA, "35:165.673", 0.85f, false}}},
      {"a time of day", "Police 14:30 Uhr", {}},
      {"French claim", "Sinistre n° 44.118302.6", {{PRATICA, "44.118302.6", 0.85f, false}}},
      {"Italian claim", "N. sinistro 44.118302.6", {{PRATICA, "44.118302.6", 0.85f, false}}},
      {"Italian policy", "Polizza n. 18.552.907", {{PRATICA, "18.552.907", 0.85f, false}}},
      {"Italian file", "Incarto n. LU/2022/377", {{PRATICA, "LU/2022/377", 0.85f, false}}},
      {"insured person", "Versicherungsnummer 472.118.903", {{PRATICA, "472.118.903", 0.85f, false}}},
      {"insured person, French", "N° d'assuré 472.118.903", {{PRATICA, "472.118.903", 0.85f, false}}},
      {"invoice", "Rechnung 2023-78458", {{PRATICA, "2023-78458", 0.85f, false}}},
      {"staff number", "Personal-Nr. 16675", {{PRATICA, "16675", 0.85f, false}}},
      {"lower court, Ticino", "inc. OA.2022.207", {{PRATICA, "OA.2022.207", 0.85f, false}}},
      // The same words where they are no label.
      {"claim date", "Ihr Schadenfall vom 12.03.2024", {}},
      {"the police", "Selon le rapport de police 117 a été appelée", {}},
      {"a year", "Police 2024", {}},
      // Published decisions cited after a word that introduces a case.
      {"BGE", "vgl. Urteil BGE 137 III 185 E. 4.2", {}},
      {"ATF", "voir l'arrêt ATF 141 V 5 consid. 3", {}},
      {"DTF", "cfr. la sentenza DTF 140 II 7 consid. 2.1", {}},
      // A company number typed with a non-breaking hyphen is no reference either.
      {"UID with a typographic hyphen", "Referenz CHE\u2011116.281.710", {}},
      // A postal account typed with en dashes: the same account, its value with the plain hyphen.
      {"postal account with an en dash", "80\u2013123456\u20133", {{CONTO, "80-123456-3", 1.0f, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list is compared, so a value that matches both a label and a form must still
    // appear once, and numbers nearby, such as the date after vom, must not appear.
    EXPECT_EQ(references_in_line(c.text), c.expected) << c.text;
  }
}

TEST(ReferenceDetector, LabelValueInTheNextCellOrLine) {
  // Label and value in two cells of one row.
  std::vector<PageWord> cells = row_words("Geschäftsnummer:", 50, 100);
  append_words(cells, row_words("2C_123/2021", 300, 100));
  const auto found = summary(references_in(cells));
  ASSERT_EQ(found.size(), 1u);
  // The confidence tells which rule found it: a federal court number recognised by its form has
  // 0.9, so 0.85 means that the value was reached from the label across the gap between the cells.
  EXPECT_EQ(found[0], (Found{PRATICA, "2C_123/2021", 0.85f, false}));

  // OCR specks between the label's cell and the value's (a letter read out of a table rule, a rule
  // read as |) are passed over.
  for (const std::string_view speck : {"i", "o", "|"}) {
    std::vector<PageWord> specked = row_words("Schadennummer", 50, 100);
    // The speck stands at x = 160, between the label at 50 and the value at 300, so it is the
    // first thing met when looking right from the label.
    append_words(specked, {word_of(speck, 160, 100)});
    append_words(specked, row_words("12.369669.5", 300, 100));
    EXPECT_EQ(summary(references_in(specked)), (std::vector<Found>{{PRATICA, "12.369669.5", 0.85f, false}})) << speck;
  }
  // Here the rule read as | belongs to the label's own cell, behind the colon, so it has to be
  // passed over at the end of the label as well.
  std::vector<PageWord> ruled = row_words("Fondo n.: |", 50, 100);
  append_words(ruled, row_words("467", 300, 100));
  EXPECT_EQ(summary(references_in(ruled)), (std::vector<Found>{{FONDO, "467", 0.85f, false}}));

  // The value on the line below the label.
  std::vector<PageWord> below = row_words("Vertragsnummer", 50, 100);
  // Same left edge, 14 points lower: the value is found under the label, not beside it.
  append_words(below, row_words("AB-2021-4711", 50, 114));
  const auto found_below = references_in(below);
  ASSERT_EQ(found_below.size(), 1u);
  EXPECT_EQ(found_below[0].text, "AB-2021-4711");
  // The label is the single word at index 0, so the box must be that of the value alone and must
  // not reach up to the label's line.
  EXPECT_EQ(found_below[0].rects, (std::vector<PageRect>{below[1].rect}));
}

// The label of a parcel number may be split at any of several places: before the number word,
// after it, or over three lines as in a carico / del n. / 3309. The number word is left out of the
// result when a space follows it, so Nr. 2087 gives 2087, but n°.3653 is one token and stays
// whole.
TEST(ReferenceDetector, ParcelOfAnEasementAfterALineWrap) {
  struct Case {
    std::vector<std::string> lines;  // the lines of one paragraph
    std::string expected;
  } cases[] = {
      {{"Last: Fuss- und Fahrwegrecht zugunsten", "Nr. 2087, gemäss Plan vom 12.03.1998"}, "2087"},
      {{"Recht: Näherbaurecht zulasten Nr.", "2088, gemäss Vertrag vom 01.02.1990"}, "2088"},
      {{"Charge : servitude de passage en faveur du", "n° 1142, selon plan du 10.03.2007"}, "1142"},
      {{"Droit : droit de construire à la charge du n°", "651, selon acte du 07.07.1983"}, "651"},
      {{"Onere: diritto di passo a favore del n.", "3308 secondo il piano"}, "3308"},
      {{"Diritto: diritto di costruire a carico", "del n.", "3309, secondo l'atto del 21.06.1992"}, "3309"},
      {{"Last: Fahrwegrecht zugunsten Grundstück", "Nr. 2090, gemäss Plan"}, "2090"},
      // On one line, as a table row gives it; the number word glued to the number.
      {{"Liegenschaft Nr. 2087"}, "2087"},
      {{"Bien-fonds n\u00B0.3653"}, "n\u00B0.3653"},
  };
  for (const Case& c : cases) {
    // The same text is tried as one word per line and as separate words, since a text layer may
    // deliver either, and both must give the same number.
    for (bool one_run : {true, false}) {
      std::vector<PageWord> words;
      for (std::size_t k = 0; k < c.lines.size(); ++k) {
        const double y = 100 + 14 * static_cast<double>(k);
        if (one_run) {
          words.push_back(word_of(c.lines[k], 50, y, true));
        } else {
          append_words(words, row_words(c.lines[k], 50, y, 3));
        }
      }
      std::vector<std::string> texts;
      for (const Detection& d : references_in(words)) {
        // Other kinds are ignored here, so the test says nothing about what else these lines may
        // yield. Within this kind exactly one number is allowed, which rules out parts of the
        // dates.
        if (d.kind == EntityKind(FONDO)) texts.push_back(d.text);
      }
      EXPECT_EQ(texts, std::vector<std::string>{c.expected}) << c.lines.front() << (one_run ? "" : " (word by word)");
    }
  }
}

// A speck of dust that OCR read as a tiny word ("i", ".") just above the number's line, beside the
// end of the label's wrapped line, stands as a line of its own between label and number.
TEST(ReferenceDetector, ParcelAfterALineWrapPastASpeck) {
  for (const std::string_view speck : {"i", ".", "'"}) {
    for (bool one_run : {true, false}) {
      std::vector<PageWord> words;
      const auto add_line = [&](std::string_view text, double y) {
        if (one_run) {
          words.push_back(word_of(text, 50, y, true));
        } else {
          append_words(words, row_words(text, 50, y, 3));
        }
      };
      // The label itself wraps between favore and del fondo, so the search has to join two lines
      // and then get past the speck to reach the number.
      add_line("Onere: diritto di passo pedonale a favore", 100);
      add_line("del fondo", 114);
      PageWord dust = word_of(speck, 150, 126.7);
      // The bottom edge is pulled up to 127.4, just above the number's line at 128. With the
      // height of an ordinary word the speck would overlap that line and could be taken as part of
      // it.
      dust.rect.y1 = 127.4;
      words.push_back(dust);
      add_line("n. 1797, secondo il piano del 05.10.1961", 128);
      std::vector<std::string> texts;
      for (const Detection& d : references_in(words)) {
        if (d.kind == EntityKind(FONDO)) texts.push_back(d.text);
      }
      EXPECT_EQ(texts, std::vector<std::string>{"1797"}) << speck << (one_run ? "" : " (word by word)");
    }
  }
}

TEST(ReferenceDetector, NumberWordStaysOutOfTheNumber) {
  // Word by word, Nr. stands close to the number: the finding covers the number alone.
  const std::vector<PageWord> words = row_words("Schadenfall Nr. 31.205174.2", 50, 100, 2.5);
  const std::vector<Detection> found = references_in(words);
  ASSERT_EQ(summary(found), (std::vector<Found>{{PRATICA, "31.205174.2", 0.85f, false}}));
  // Index 2 is the number; 0 is the label and 1 the number word, which must not widen the box
  // despite standing so close.
  EXPECT_EQ(found[0].rects, (std::vector<PageRect>{word_text_box(words[2])}));
}

TEST(ReferenceDetector, RunOverTwoLinesGivesOneFindingPerLine) {
  // The value LB 190023 is broken after LB, which has no digits and counts only as the first half
  // of the number. The word und ends the run on the second line.
  std::vector<PageWord> words = row_words("Dossier-Nr. LB", 50, 100);
  append_words(words, row_words("190023 und so", 50, 114));
  const std::vector<Detection> found = references_in(words);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].text, "LB");
  EXPECT_EQ(found[1].text, "190023");
  // Both halves come from one match, so they carry the same reason, while text and box are kept
  // per line. A single box around both would also cover the label and whatever stands between.
  EXPECT_EQ(found[0].reason, found[1].reason);
  EXPECT_EQ(found[0].rects, (std::vector<PageRect>{words[1].rect}));
  EXPECT_EQ(found[1].rects, (std::vector<PageRect>{words[2].rect}));
}

TEST(ReferenceDetector, BirthDateAndReportedStartsAreNotReportedAgain) {
  const std::vector<PageWord> words = row_words("Referenz 5A_123/2021", 50, 100);
  // The birth date is given the box of the case number itself, so that the number's start counts
  // as already reported.
  Detection birth =
      new_detection(EntityKindValue::DataNascita, 0, {words[1].rect}, "x", "x", 0.9f, "ch_data_di_nascita", "r", true);
  const std::vector<Detection> with_birth = references_in(words, {birth});
  ASSERT_EQ(with_birth.size(), 1u);  // only the birth date
  // The case-number rule reaches the same start after the label walk has skipped it: still nothing.
  EXPECT_EQ(with_birth[0].kind, EntityKind(EntityKindValue::DataNascita));
  Detection other_page = birth;
  other_page.page = 3;
  // Same box but another page: the earlier finding must not suppress anything here, so the page is
  // compared along with the position. The two results are the birth date passed in and the new
  // case number.
  EXPECT_EQ(references_in(words, {other_page}).size(), 2u);
}

TEST(ReferenceDetector, ReasonsCarryDoubtAndInvisibleText) {
  std::vector<PageWord> words = row_words("siehe 12.2021.123", 50, 100);
  // Hides the number and leaves siehe visible, so the finding must take its visibility from the
  // word it covers.
  words[1].visible = 0;
  const std::vector<Detection> found = references_in(words);
  ASSERT_EQ(found.size(), 1u);
  // The order of the parts is fixed: the rule's reason, then the doubt, then the note on invisible
  // text. The doubt arises because siehe is no label.
  EXPECT_EQ(found[0].reason,
            std::string(REFERENCE_CASE_REASON) + std::string(REFERENCE_DOUBT_SUFFIX) + std::string(REASON_INVISIBLE));
  EXPECT_FALSE(found[0].visible);
  EXPECT_TRUE(found[0].needs_confirmation);
  EXPECT_EQ(found[0].reason_code, "ch_riferimenti");
}

TEST(ReferenceDetector, ColumnUnderItsHeader) {
  // Lays out a header at y = 100 and rows every 20 points from y = 120, then returns the
  // land-register numbers found. Header and rows start at the same x, so the first word of a row
  // stands under the first header word.
  const auto table = [](std::string_view header, const std::vector<std::string>& rows) {
    std::vector<PageWord> words;
    append_words(words, row_words(header, 50, 100));
    double y = 120;
    for (const std::string& row : rows) {
      // An empty string writes nothing but still moves y on, which leaves a blank row in the
      // table.
      if (!row.empty()) append_words(words, row_words(row, 50, y));
      y += 20;
    }
    std::vector<std::string> texts;
    for (const Detection& d : references_in(words)) {
      if (d.kind == EntityKind(FONDO)) texts.push_back(d.text);
    }
    return texts;
  };
  using Texts = std::vector<std::string>;
  // Only the column under the number header is read: 80 and 1200 stand under other headings and
  // are not reported, and Total has no digits.
  EXPECT_EQ(table("Objekt-Nr. Mieter Fläche Miete", {"4711 Muster 80 1200", "1.01.02 Beispiel 60 900", "Total"}),
            (Texts{"4711", "1.01.02"}));
  EXPECT_EQ(table("Objekt-Nr.", {"4711", "4712"}), Texts{});  // no table
  EXPECT_EQ(table("Objekt\u00ADNr Mieter Fläche Miete", {"4711 Muster 80 1200"}), Texts{"4711"});
  // A subtitle and a blank row before the first number are tolerated, which puts that number at y
  // = 160.
  EXPECT_EQ(table("Referenz- Mieter Fläche Miete", {"Zwischentitel", "", "4711 Muster 80 1200"}), Texts{"4711"});
  // Three rows without a number push the first one to y = 180, and the column is given up before
  // it is reached.
  EXPECT_EQ(table("Objekt-Nr. Mieter Fläche Miete", {"A", "B", "C", "4711 Muster 80 1200"}), Texts{});
  // Values that do not qualify even under the right header: two digits alone, two stops in a row,
  // and a letter with a hyphen before the digits.
  EXPECT_EQ(table("Objekt-Nr. Mieter Fläche Miete", {"12 Muster 80 1200", "1..2 Muster", "A-12 Muster"}), Texts{});
  std::vector<std::string> many;
  for (int k = 0; k < 45; ++k) many.push_back(std::to_string(1000 + k) + " Muster 80 1200");
  // Forty-five rows would qualify, from 1000 to 1044, but a column yields no more than 40
  // findings.
  EXPECT_EQ(table("Objekt-Nr. Mieter Fläche Miete", many).size(), 40u);
}

TEST(ReferenceDetector, PiecesOfOneNumberAreJoined) {
  // The text layer cut each number into pieces drawn with no space between them.
  const auto pieces = [](std::vector<std::pair<std::string_view, double>> parts) {
    std::vector<PageWord> words;
    double x = 50;
    for (const auto& [text, gap] : parts) {
      // The gap is counted from the right edge of the previous piece, so the second value of a
      // pair is the white space before that piece, not a position.
      words.push_back(word_of(text, x + gap, 100));
      x = words.back().rect.x1;
    }
    return summary(references_in(words));
  };
  EXPECT_EQ(pieces({{"siehe", 0}, {"5A_123/", 20}, {"2021", 0.5}}),
            (std::vector<Found>{{PRATICA, "5A_123/2021", 0.9f, false}}));
  EXPECT_EQ(pieces({{"siehe", 0}, {"12.2021.", 20}, {"123", 2}}),
            (std::vector<Found>{{PRATICA, "12.2021.123", 0.9f, true}}));
  // The separating stop is a piece of its own, so joining must go on over more than two words
  // before the form of the number can be recognised.
  EXPECT_EQ(pieces({{"siehe", 0}, {"12.2021", 20}, {".", 0.4}, {"123", 0.4}}),
            (std::vector<Found>{{PRATICA, "12.2021.123", 0.9f, true}}));
  // A wide gap keeps numbers apart.
  EXPECT_EQ(pieces({{"siehe", 0}, {"12.2021.", 20}, {"123", 20}}), std::vector<Found>{});
}

TEST(ReferenceDetector, TokensTouch) {
  // Word 1 has two parts, 345 and x. A part can touch another word only if it lies at the facing
  // end of its own word, and the calls below try both ends.
  const std::vector<PageWord> words{word_of("12-", 0, 0), word_of("345 x", 15.5, 0), word_of("9", 40, 0)};
  std::vector<const PageWord*> refs{&words[0], &words[1], &words[2]};
  // The arguments are word and part of the left token, word and part of the right one, and a
  // factor for the allowed gap, which makes 1.5 out of 0.15 here. The calls expected to fail pass
  // 10, so that the gap cannot be what makes them fail.
  EXPECT_TRUE(tokens_touch(refs, 0, 0, 1, 0, 0.15));  // gap 0.5 <= 1.5
  EXPECT_FALSE(tokens_touch(refs, 1, 0, 2, 0, 10));   // "345" is not the last part of its word
  EXPECT_FALSE(tokens_touch(refs, 0, 0, 1, 1, 10));   // "x" is not the first part of its word
  EXPECT_FALSE(tokens_touch(refs, 0, 0, 0, 0, 10));   // one word
  // An index beyond the list must be answered with false before the list is read at that place.
  EXPECT_FALSE(tokens_touch(refs, 0, 0, 7, 0, 10));   // no such word
  EXPECT_TRUE(tokens_touch(refs, 1, 1, 2, 0, 1.0));   // gap 40 - 40 = 0
  std::vector<PageWord> spaced = words;
  spaced[0].text = "12- ";
  // Only this entry is redirected to the copy; the others still point into the unchanged words.
  // The gap is the same as in the first call, so the trailing space alone decides.
  refs[0] = &spaced[0];
  EXPECT_FALSE(tokens_touch(refs, 0, 0, 1, 0, 10));  // white space ends the first word
}

}  // namespace
}  // namespace quarvelo
