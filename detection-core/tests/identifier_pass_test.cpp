// The identifier pass on page words laid out in code, in the forms real text layers and OCR give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "generated/word_lists.hpp"
#include "identifier_values.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "word_rows.hpp"

namespace quarvelo {
namespace {

using testing::append_words;
using testing::ch_iban;
using testing::grouped;
using testing::row_words;
using testing::word_of;

const std::string IBAN = "CH9300762011623852957";
const std::string IBAN_GROUPED = grouped(IBAN);
const std::string FR_IBAN = testing::iban_of("FR", "30006000011234567890189");
const std::string IT_IBAN = testing::iban_of("IT", "X0542811101000000123456");
const std::string MC_IBAN = testing::iban_of("MC", "11222000010123456789030");
const std::string LC_IBAN = testing::iban_of("LC", "HEMM000100010012001200023015");
const std::string RU_IBAN = testing::iban_of("RU", "04452560040702810412345678901");
const std::string AT_IBAN = testing::iban_of("AT", "1904300234573201");

struct Found {
  std::string code;
  std::string value;
  std::size_t boxes;
  friend bool operator==(const Found&, const Found&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "{" << f.code << " " << f.value << " boxes " << f.boxes << "}";
  }
};

std::vector<Found> summary(const std::vector<Detection>& found) {
  std::vector<Found> out;
  for (const Detection& d : found) out.push_back({d.reason_code, d.normalized_value, d.rects.size()});
  return out;
}

// The line as a text layer gives it: one word with one box per part.
std::vector<Detection> in_one_word(std::string_view text) { return detect_identifiers({word_of(text, 50, 100, true)}); }

// The x extent of the parts first..last of a word made by word_of at x = 50.
std::pair<double, double> parts_extent(std::string_view text, std::size_t first, std::size_t last) {
  const PageWord w = word_of(text, 50, 100, true);
  return {w.token_rects[first].x0, w.token_rects[last].x1};
}

TEST(IdentifierPass, InsideOneWord) {
  const std::string qr_iban = ch_iban("31999", "123456789012");
  const std::string uid = testing::uid_of("11628171");
  const std::string egrid = testing::egrid_of("7656350641");
  const std::string card = testing::with_luhn("411111111111111");
  struct Case {
    std::string text;
    std::vector<Found> expected;
  } cases[] = {
      {"IBAN " + IBAN_GROUPED, {{"ch_iban", IBAN, 1}}},
      {"IBAN: " + IBAN, {{"ch_iban", IBAN, 1}}},
      {"IBAN:" + IBAN, {{"ch_iban", IBAN, 1}}},
      {"IBAN:" + IBAN_GROUPED, {{"ch_iban", IBAN, 1}}},
      {"iban " + testing::grouped("ch9300762011623852957"), {{"ch_iban", IBAN, 1}}},
      {"Konto " + testing::with_wrong_last_digit(IBAN_GROUPED), {}},
      {"QR-IBAN " + grouped(qr_iban), {{"ch_iban_qr", qr_iban, 1}}},
      {"IBAN DE89 3704 0044 0532 0130 00", {{"iban_internazionale", "DE89370400440532013000", 1}}},
      {"AHV-Nr. 756.1234.5678.97", {{"ch_avs", "7561234567897", 1}}},
      {"AHV-Nr. 123 45 678 901", {{"ch_avs_vecchio_etichetta", "12345678901", 1}}},
      {"AHV-Nr.: 123.45.678.901", {{"ch_avs_vecchio", "12345678901", 1}}},
      {"UID " + uid + " MWST", {{"ch_uid", "CHE-116281710", 1}}},
      {"E-GRID " + egrid, {{"ch_egrid", egrid, 1}}},
      {"Karte " + grouped(card), {{"carta_luhn", card, 1}}},
      {"Kontrollschild ZH 123456", {{"ch_targa", "ZH 123456", 1}}},
      {"E-Mail: Anna.Muster@Example.CH", {{"email", "Anna.Muster@example.ch", 1}}},
      {"E-Mail:anna.muster@example.ch", {{"email", "anna.muster@example.ch", 1}}},
      {"Tel. 044 123 45 67", {{"ch_telefono", "+41441234567", 1}}},
      {"Tel.:044 123 45 67", {{"ch_telefono", "+41441234567", 1}}},
      {"Tel.: 41 79 123 45 67", {{"ch_telefono", "+41791234567", 1}}},
      {"Tel.: +41 (0)79 123 45 67", {{"ch_telefono", "+41791234567", 1}}},
      {"Mobile 079.123.45.67", {{"ch_telefono", "+41791234567", 1}}},
      {"Tel. +41 91.289 68 03 info", {{"ch_telefono", "+41912896803", 1}}},
      {"al numero +41.91 657 84 15.", {{"ch_telefono", "+41916578415", 1}}},
      {"8001 Zürich", {{"ch_npa", "8001", 1}}},
      {"CH-8001 Zürich", {{"ch_npa", "8001", 1}}},
      {"Bahnhofstrasse 12, 8001 Zürich", {{"ch_npa", "8001", 1}}},
      {"Musterweg 5, 8001 Musterdorf", {{"ch_npa", "8001", 1}}},
      {"8001 musterdorf", {}},
      {"von 1998 bis 2004 Zürich", {}},
      {"von 1998 bis 2004", {}},
      {"Im Jahr 2019 wurde das Haus verkauft", {}},
      {"Betrag 1234 Franken", {}},
      // A tab or two blanks between the groups: no window of one text.
      {"CH93\t0076 2011 6238 5295 7", {}},
      {"CH93  0076  2011  6238  5295  7", {}},
      // OCR reads O for 0 and l for 1: read back only where the check digits then hold.
      {"IBAN CH93 OO76 2011 6238 5295 7", {{"ch_iban", IBAN, 1}}},
      {"AHV 756.l234.5678.97", {{"ch_avs", "7561234567897", 1}}},
      {"IBAN CH93 OO76 2011 6238 5295 8", {}},
      // IBANs of 27 characters and more in seven groups and beyond.
      {"IBAN " + grouped(FR_IBAN), {{"iban_internazionale", FR_IBAN, 1}}},
      {"Konto " + grouped(IT_IBAN) + " bei", {{"iban_internazionale", IT_IBAN, 1}}},
      {"IBAN:" + grouped(MC_IBAN), {{"iban_internazionale", MC_IBAN, 1}}},
      {grouped(LC_IBAN), {{"iban_internazionale", LC_IBAN, 1}}},
      {grouped(RU_IBAN), {{"iban_internazionale", RU_IBAN, 1}}},
      // A dash OCR put before the number is no part of it.
      {"-" + grouped(AT_IBAN) + " bei Ihrer Bank", {{"iban_internazionale", AT_IBAN, 1}}},
      // A company number with the non-breaking hyphen of a word processor.
      {"UID CHE\u2011116.281.710 MWST", {{"ch_uid", "CHE-116281710", 1}}},
      // A plate typed in groups of three; a canton code before a phone number is no plate.
      {"Kontrollschild ZH 518 204", {{"ch_targa", "ZH 518 204", 1}}},
      {"8001 Zürich ZH 044 123 45 67", {{"ch_npa", "8001", 1}, {"ch_telefono", "+41441234567", 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(summary(in_one_word(c.text)), c.expected) << c.text;
}

// A Swiss IBAN whose check digits begin with 0 and whose groups two to five form a valid card
// number: read with O for that 0, its groups must not be taken for a card.
std::string iban_hiding_a_card() {
  for (int k = 0;; ++k) {
    const std::string body = "40000" + std::to_string(1000000000 + k);  // IID and ten account digits
    const std::string card = testing::with_luhn(body);                  // 16 digits: the account's 11th
    const std::string iban = ch_iban(card.substr(0, 5), card.substr(5) + "7");
    if (iban[2] == '0') return iban;
  }
}

TEST(IdentifierPass, OcrLookalikeInTheCheckDigitsReadsTheIbanNotACard) {
  const std::string iban = iban_hiding_a_card();
  std::string read = grouped(iban);
  read[2] = 'O';
  const std::vector<Detection> found = in_one_word("IBAN " + read + " bei der Bank");
  EXPECT_EQ(summary(found), (std::vector<Found>{{"ch_iban", iban, 1}})) << read;
}

TEST(IdentifierPass, PostcodeWithItsLocalityOnTheLineBelow) {
  const std::vector<PageWord> words{word_of("Hauptsitz 8001", 50, 100, true), word_of("Zürich", 50, 114, true)};
  EXPECT_EQ(summary(detect_identifiers(words)), (std::vector<Found>{{"ch_npa", "8001", 1}}));
  const std::vector<PageWord> alone{word_of("Hauptsitz 8001", 50, 100, true),
                                    word_of("Weitere Angaben", 50, 114, true)};
  EXPECT_EQ(summary(detect_identifiers(alone)), std::vector<Found>{});
}

TEST(IdentifierPass, NumbersThatLookLikePostcodes) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<Found> expected;
  } cases[] = {
      // The number of a post-office box, with its postcode on the line below or after it.
      {{"Postfach 1523", "8021 Zürich"}, {{"ch_npa", "8021", 1}}},
      {{"Case postale 1523", "1211 Genève"}, {{"ch_npa", "1211", 1}}},
      {{"Casella postale 6512", "6900 Lugano"}, {{"ch_npa", "6900", 1}}},
      {{"Postfach 1523, 8021 Zürich"}, {{"ch_npa", "8021", 1}}},
      // A box word right before the postcode itself, whose own locality follows.
      {{"Postfach, 8021 Zürich"}, {{"ch_npa", "8021", 1}}},
      {{"Postfach 8021 Zürich"}, {{"ch_npa", "8021", 1}}},
      // A parcel number before a postcode and its locality: the locality follows the postcode.
      {{"Parz. 1234, 8001 Zürich"}, {{"ch_npa", "8001", 1}}},
      {{"Gesamtpfand mit Parz. 1234 8001 Zürich"}, {{"ch_npa", "8001", 1}}},
  };
  for (const Case& c : cases) {
    std::vector<PageWord> one_run, separate;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      const double y = 100 + 14 * static_cast<double>(k);
      one_run.push_back(word_of(c.lines[k], 50, y, true));
      append_words(separate, row_words(c.lines[k], 50, y, 3));
    }
    std::vector<Found> found = summary(detect_identifiers(one_run));
    EXPECT_EQ(found, c.expected) << c.lines.front();
    found = summary(detect_identifiers(separate));
    EXPECT_EQ(found, c.expected) << c.lines.front() << " (separate words)";
  }
}

TEST(IdentifierPass, BoxesLeaveTheLabelUnpainted) {
  struct Case {
    std::string text;
    std::size_t first, last;  // the parts the box must cover exactly
  } cases[] = {
      {"IBAN " + IBAN_GROUPED, 1, 6},
      {"IBAN: " + IBAN_GROUPED, 1, 6},
      {"Tel. 044 123 45 67", 1, 4},
      {"E-Mail: anna@example.ch", 1, 1},
      {"Konto IBAN " + IBAN_GROUPED, 2, 7},
      {"Nr. 756.1234.5678.97", 1, 1},
      // A close neighbouring part that is no value label is covered with the value: a word that is
      // not one of the label words, and a function word after the value.
      {"AHV-Nr. 756.1234.5678.97", 0, 1},
      {"Meier " + IBAN_GROUPED, 0, 6},
      {"IBAN " + IBAN_GROUPED + " bei", 1, 7},
  };
  for (const Case& c : cases) {
    const std::vector<Detection> found = in_one_word(c.text);
    ASSERT_EQ(found.size(), 1u) << c.text;
    ASSERT_EQ(found[0].rects.size(), 1u) << c.text;
    const auto [x0, x1] = parts_extent(c.text, c.first, c.last);
    EXPECT_DOUBLE_EQ(found[0].rects[0].x0, x0) << c.text;
    EXPECT_DOUBLE_EQ(found[0].rects[0].x1, x1) << c.text;
  }
}

TEST(IdentifierPass, BoxesOfWordsWithoutOrWithExactPartBoxes) {
  // No part boxes: the word's rect.
  const PageWord plain = word_of("IBAN " + IBAN_GROUPED, 50, 100, false);
  const auto found = detect_identifiers({plain});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rects, std::vector<PageRect>{plain.rect});
  // Exact part boxes (an OCR word): the parts of the window, even beside a neighbour.
  PageWord exact = word_of("Meier " + IBAN_GROUPED, 50, 100, true);
  exact.pieces_boxes = 1;
  const auto exact_found = detect_identifiers({exact});
  ASSERT_EQ(exact_found.size(), 1u);
  EXPECT_DOUBLE_EQ(exact_found[0].rects[0].x0, exact.token_rects[1].x0);
  // Part heights that are not numbers: no neighbour walk, the label still stays outside.
  PageWord broken = word_of("IBAN " + IBAN_GROUPED, 50, 100, true);
  for (PageRect& r : broken.token_rects) r.y1 = std::nan("");
  const auto broken_found = detect_identifiers({broken});
  ASSERT_EQ(broken_found.size(), 1u);
  EXPECT_DOUBLE_EQ(broken_found[0].rects[0].x0, broken.token_rects[1].x0);
}

TEST(IdentifierPass, HiddenTextIsReportedAsInvisible) {
  PageWord hidden = word_of("IBAN " + IBAN_GROUPED, 50, 100, true);
  hidden.visible = 0;
  const auto found = detect_identifiers({hidden});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0].visible);
  EXPECT_EQ(found[0].reason, "checksum IBAN mod-97 valido" + std::string(REASON_INVISIBLE));
  EXPECT_EQ(found[0].text, IBAN_GROUPED);
  EXPECT_FLOAT_EQ(found[0].confidence, 1.0f);
  EXPECT_EQ(found[0].kind, EntityKind(EntityKindValue::IbanCh));
  EXPECT_FALSE(found[0].needs_confirmation);
}

TEST(IdentifierPass, IbanPrintedAsSeparateWords) {
  const std::vector<PageWord> words = row_words(IBAN_GROUPED, 50, 100);
  const auto found = detect_identifiers(words);
  ASSERT_EQ(summary(found), (std::vector<Found>{{"ch_iban", IBAN, 6}}));
  EXPECT_EQ(found[0].reason, "checksum IBAN mod-97 valido \u2014 scritto in 6 pezzi di testo separati");
  for (std::size_t k = 0; k < words.size(); ++k) EXPECT_EQ(found[0].rects[k], words[k].rect);
  // One word per character, as some producers draw them.
  std::vector<PageWord> chars;
  for (std::size_t k = 0; k < IBAN.size(); ++k) chars.push_back(word_of(IBAN.substr(k, 1), 50 + 6.0 * k, 100));
  EXPECT_EQ(summary(detect_identifiers(chars)), (std::vector<Found>{{"ch_iban", IBAN, 21}}));
  // In a table cell, beside its label cell.
  std::vector<PageWord> cells = row_words("IBAN", 50, 100);
  append_words(cells, {word_of(IBAN_GROUPED, 200, 100, true)});
  const auto in_cell = detect_identifiers(cells);
  ASSERT_EQ(summary(in_cell), (std::vector<Found>{{"ch_iban", IBAN, 1}}));
  EXPECT_EQ(in_cell[0].rects[0], word_text_box(cells[1]));
}

TEST(IdentifierPass, LineTextAcrossWords) {
  struct Case {
    std::string_view name;
    std::vector<PageWord> words;
    std::vector<Found> expected;
  };
  const auto words_with_gaps = [](std::vector<std::pair<std::string, double>> parts) {
    std::vector<PageWord> words;
    double x = 50;
    for (const auto& [text, gap] : parts) {
      words.push_back(word_of(text, x + gap, 100));
      x = words.back().rect.x1;
    }
    return words;
  };
  const Case cases[] = {
      {"phone in four words", row_words("079 123 45 67", 50, 100, 3), {{"ch_telefono", "+41791234567", 4}}},
      {"phone after its label word",
       row_words("Tel.: 41 79 123 45 67", 50, 100, 3),
       {{"ch_telefono", "+41791234567", 5}}},
      {"label word apart",
       {word_of("Tel.:", 50, 100), word_of("41 79 123 45 67", 90, 100, true)},
       {{"ch_telefono", "+41791234567", 1}}},
      {"e-mail split at the at sign",
       words_with_gaps({{"anna.muster", 0}, {"@example.ch", 0}}),
       {{"email", "anna.muster@example.ch", 2}}},
      {"e-mail with OCR gaps",
       words_with_gaps({{"anna.muster", 0}, {"@", 2}, {"example.ch", 2}}),
       {{"email", "anna.muster@example.ch", 3}}},
      {"old AVS after its label word",
       row_words("AHV 123 45 678 901", 50, 100, 3),
       {{"ch_avs_vecchio_etichetta", "12345678901", 4}}},
      {"postcode and locality words", row_words("8001 Zürich", 50, 100, 3), {{"ch_npa", "8001", 1}}},
      {"UID in touching pieces",
       words_with_gaps({{"CHE-116.", 0}, {"281.710", 0.5}}),
       {{"ch_uid", "CHE-116281710", 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(summary(detect_identifiers(c.words)), c.expected) << c.name;
}

TEST(IdentifierPass, GroupsDrawnAsTextObjectsOfTheirOwn) {
  const std::string avs = "756 1234 5678 97";
  const std::string egrid = "CH " + grouped(testing::egrid_of("1234567890").substr(2));
  const std::string card = grouped(testing::with_luhn("411111111111111"));
  struct Case {
    std::string text;
    std::size_t label_words;  // words before the datum that stay unpainted
    Found expected;
  } cases[] = {
      {avs, 0, {"ch_avs", avs, 4}},
      {"AHV-Nr. " + avs, 1, {"ch_avs", avs, 4}},
      {"E-GRID " + egrid, 1, {"ch_egrid", egrid, 4}},
      {"Karte " + card, 1, {"carta_luhn", testing::with_luhn("411111111111111"), 4}},
      {"Kontrollschild ZH 123456", 1, {"ch_targa", "ZH 123456", 2}},
      {"Kontrollschild ZH 518 204", 1, {"ch_targa", "ZH 518 204", 3}},
      {"UID CHE-116. 281. 710", 1, {"ch_uid", "CHE-116281710", 3}},
      // The VAT word belongs to the number: the finding over both replaces the one inside the first.
      {"UID CHE-116.281.710 MWST", 1, {"ch_uid", "CHE-116281710", 2}},
  };
  // Groups drawn close together are read as one piece: the AVS value then has no blanks.
  const auto without_blanks = [](std::vector<Found> found) {
    for (Found& f : found) std::erase(f.value, ' ');
    return found;
  };
  for (const Case& c : cases) {
    // Word by word, as word processors draw them, at the gap of a blank and closer.
    for (double gap : {3.0, 2.0}) {
      const std::vector<PageWord> words = row_words(c.text, 50, 100, gap);
      const std::vector<Detection> found = detect_identifiers(words);
      ASSERT_EQ(without_blanks(summary(found)), without_blanks({c.expected})) << c.text << " gap " << gap;
      // Each group its own box, the label free.
      ASSERT_EQ(found[0].rects.size(), words.size() - c.label_words) << c.text;
      for (std::size_t k = 0; k < found[0].rects.size(); ++k) {
        EXPECT_EQ(found[0].rects[k], word_text_box(words[c.label_words + k])) << c.text;
      }
    }
  }
}

TEST(IdentifierPass, NumbersWrappedOverALineEnd) {
  const std::string fr = grouped(FR_IBAN);
  const std::string italian = testing::iban_of("IT", "S0542811101000000123456");
  const std::string it = grouped(italian);
  struct Case {
    std::string_view name;
    std::string first, second;  // the two lines of a paragraph
    std::vector<Found> expected;
    std::string first_datum = {};  // the parts of the first line the finding covers
  } cases[] = {
      {"phone", "Bei Fragen Tel. 091 821", "93 11 oder per E-Mail.", {{"ch_telefono", "+41918219311", 2}}, "091 821"},
      {"IBAN",
       "Zahlung auf das Konto CH93 0076 2011",
       "6238 5295 7 bis Ende Monat.",
       {{"ch_iban", IBAN, 2}},
       "CH93 0076 2011"},
      {"foreign IBAN",
       "Auszahlung auf IBAN " + fr.substr(0, 19),
       fr.substr(20) + " im Ausland.",
       {{"iban_internazionale", FR_IBAN, 2}},
       fr.substr(0, 19)},
      {"AVS in dotted groups",
       "Die versicherte Person (AHV-Nr. 756.1234.",
       "5678.97) erhob Einsprache.",
       {{"ch_avs", "7561234567897", 2}},
       "756.1234."},
      {"AVS in spaced groups",
       "AHV-Nr. der Person: 756 1234",
       "5678 97, gemäss Ausweis.",
       {{"ch_avs", "756 1234 5678 97", 2}},
       "756 1234"},
      // Specks OCR read at the seam are no part of the number.
      {"AVS with specks at the seam",
       "(AHV-Nr. 756.1234. .",
       ". 5678.97) eingestellt.",
       {{"ch_avs", "7561234567897", 2}},
       "756.1234."},
      {"AVS with a dash before the next line",
       "(AHV-Nr. 756.1234.",
       "-5678.97) eingestellt.",
       {{"ch_avs", "7561234567897", 2}},
       "756.1234."},
      // OCR read the check letter of the account (S) as 5.
      {"Italian IBAN with a digit for its letter",
       "versata sul conto IBAN " + it.substr(0, 4),
       "5" + it.substr(6) + " presso la Sua banca.",
       {{"iban_internazionale", italian, 2}},
       it.substr(0, 4)},
      // Only together: a number whole on its line stays as it is, numbers that form nothing together
      // stay apart.
      {"whole number", "Tel. 044 123 45 67", "12 Personen haben teilgenommen.", {{"ch_telefono", "+41441234567", 1}}},
      {"no identifier", "Seite 12", "34 Punkte von 50.", {}},
      {"wrong check digits", "Konto CH93 0076 2011", "6238 5295 8 bis Ende Monat.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One run per line, as text layers draw them, and word by word.
    std::vector<PageWord> runs{word_of(c.first, 50, 100, true), word_of(c.second, 50, 113, true)};
    for (PageWord& w : runs) w.pieces_boxes = 1;
    std::vector<PageWord> separate = row_words(c.first, 50, 100, 3);
    append_words(separate, row_words(c.second, 50, 113, 3));
    const std::vector<Detection> found = detect_identifiers(runs);
    EXPECT_EQ(summary(found), c.expected);
    if (!c.first_datum.empty() && found.size() == 1) {
      // On the first line the box covers the number's part exactly; on the second it starts at the
      // number's first group.
      const std::size_t at = c.first.rfind(c.first_datum);
      const std::size_t first = count_parts(c.first.substr(0, at));
      const auto [x0, x1] = parts_extent(c.first, first, first + count_parts(c.first_datum) - 1);
      EXPECT_DOUBLE_EQ(found[0].rects.front().x0, x0);
      EXPECT_DOUBLE_EQ(found[0].rects.front().x1, x1);
      const std::vector<std::string_view> second = whitespace_spans(c.second);
      const auto digit_part =
          std::ranges::find_if(second, [](std::string_view p) { return p.find_first_of("0123456789") != p.npos; });
      const std::size_t index = static_cast<std::size_t>(digit_part - second.begin());
      EXPECT_DOUBLE_EQ(found[0].rects.back().x0, runs[1].token_rects[index].x0);
    }
    // Word by word: the same numbers, one box per word.
    std::vector<Found> by_words = summary(detect_identifiers(separate));
    for (Found& f : by_words) f.boxes = 0;
    std::vector<Found> expected = c.expected;
    for (Found& f : expected) f.boxes = 0;
    EXPECT_EQ(by_words, expected) << "word by word";
  }
  // The same two pieces, but the second in another column, or far below: no number.
  for (const auto& [x, y] : {std::pair{50.0, 113.0}, std::pair{300.0, 113.0}, std::pair{50.0, 160.0}}) {
    std::vector<PageWord> words{word_of("Bei Fragen Tel. 091 821", 50, 100, true), word_of("93 11 oder", x, y, true)};
    EXPECT_EQ(detect_identifiers(words).size(), x == 50.0 && y == 113.0 ? 1u : 0u) << x << " " << y;
  }
}

TEST(IdentifierPass, LongerEmailReplacesThePieceFoundFirst) {
  // "muster@example.ch" alone is an address of its own; glued to "anna." it is part of a longer one.
  const std::vector<PageWord> words{word_of("anna.", 50, 100), word_of("muster@example.ch", 75, 100)};
  const auto found = detect_identifiers(words);
  ASSERT_EQ(summary(found), (std::vector<Found>{{"email", "anna.muster@example.ch", 2}}));
  EXPECT_EQ(found[0].reason,
            "forma di indirizzo di posta valida (nessun checksum: la forma e' l'unica prova) \u2014 scritto in 2 pezzi "
            "di testo separati");
}

TEST(IdentifierPass, KeepExistingDetection) {
  const PageRect a{0, 0, 10, 10}, b{20, 0, 30, 10};
  const auto make = [](EntityKindValue kind, std::string value, std::vector<PageRect> rects, PageIndex page = 0) {
    return new_detection(kind, page, std::move(rects), value, value, 0.5f, "x", "x", true);
  };
  constexpr auto TEL = EntityKindValue::Telefono;
  constexpr auto MAIL = EntityKindValue::Email;
  EXPECT_FALSE(keep_existing_detection(make(TEL, "+41", {a}), make(TEL, "+41", {a, b})));
  EXPECT_FALSE(keep_existing_detection(make(TEL, "+41", {}), make(TEL, "+41", {a})));
  EXPECT_TRUE(keep_existing_detection(make(TEL, "+41", {a}), make(TEL, "+41", {a})));
  EXPECT_TRUE(keep_existing_detection(make(TEL, "+41", {a}), make(TEL, "+42", {a, b})));
  EXPECT_TRUE(keep_existing_detection(make(TEL, "+41", {a}), make(TEL, "+41", {a, b}, 1)));
  EXPECT_TRUE(keep_existing_detection(make(TEL, "+41", {PageRect{0, 0, 9, 10}}), make(TEL, "+41", {a, b})));
  EXPECT_FALSE(keep_existing_detection(make(MAIL, "b@c.ch", {b}), make(MAIL, "a.b@c.ch", {a, b})));
  EXPECT_FALSE(keep_existing_detection(make(MAIL, "b@c.ch", {}), make(MAIL, "a.b@c.ch", {a, b})));
  EXPECT_TRUE(keep_existing_detection(make(MAIL, "b@c.ch", {b}), make(MAIL, "a.b@c.ch", {})));
  EXPECT_TRUE(keep_existing_detection(make(MAIL, "x@c.ch", {b}), make(MAIL, "a.b@c.ch", {a, b})));
}

TEST(IdentifierPass, TokenRangeBoxAndValueLabels) {
  PageWord w = word_of("IBAN CH93 0076", 50, 100, true);
  EXPECT_EQ(token_range_box(w, 1, 2), (PageRect{w.token_rects[1].x0, 100, w.token_rects[2].x1, 110}));
  EXPECT_EQ(token_range_box(w, 0, 2), word_text_box(w));
  EXPECT_EQ(token_range_box(w, 0, 9), word_text_box(w));
  EXPECT_EQ(token_range_box(w, 2, 1), w.rect);
  EXPECT_EQ(token_range_box(w, 1, 5), w.rect);
  w.token_rects.pop_back();
  EXPECT_EQ(token_range_box(w, 1, 1), w.rect);

  const std::string text = "Tel.: du 044 (Büro) : bei";
  const std::vector<PartRange> parts = part_ranges(text);
  EXPECT_TRUE(is_value_label_token(text, parts, 0, false));   // Tel.
  EXPECT_TRUE(is_value_label_token(text, parts, 1, false));   // a stop word before the value
  EXPECT_FALSE(is_value_label_token(text, parts, 1, true));   // but not after it
  EXPECT_FALSE(is_value_label_token(text, parts, 2, false));  // the number
  EXPECT_FALSE(is_value_label_token(text, parts, 3, true));   // a capitalised word
  EXPECT_TRUE(is_value_label_token(text, parts, 4, true));    // a lone colon
  EXPECT_TRUE(is_value_label_token(text, parts, 9, true));    // past the parts
}

TEST(IdentifierPass, ValueLabelWordsHoldTheirFixedCount) { EXPECT_EQ(lists::value_label_words.size(), 29u); }

TEST(IdentifierPass, PartsAndEdges) {
  EXPECT_EQ(part_ranges(" a\u00A0bc  d "), (std::vector<PartRange>{{1, 2}, {4, 6}, {8, 9}}));
  EXPECT_EQ(part_ranges(""), std::vector<PartRange>{});
  EXPECT_EQ(trim_identifier_edges("(\u201Canna@example.ch\u201D)."), "anna@example.ch");
  EXPECT_EQ(trim_identifier_edges("{[;:]}"), "");
  EXPECT_EQ(trim_identifier_edges("-\u2013CHE-116.281.710\u2011"), "CHE-116.281.710");
  EXPECT_EQ(trim_identifier_edges("\u00ABx\u00BB"), "\u00ABx\u00BB");
}

TEST(IdentifierPass, EmptyAndOddPages) {
  EXPECT_TRUE(detect_identifiers({}).empty());
  std::vector<PageWord> odd{word_of("", 0, 0), word_of("   ", 0, 0), word_of("\xff\xfe", 0, 0)};
  odd.push_back(PageWord{.text = "CH93 0076", .rect = {NAN, NAN, NAN, NAN}});
  odd.push_back(PageWord{.text = "2011 6238 5295 7", .rect = {INFINITY, 0, -INFINITY, 10}});
  EXPECT_TRUE(detect_identifiers(odd).empty());
}

}  // namespace
}  // namespace quarvelo
