// The token views, check digits, case-number shapes and labels of the reference detector.

#include <gtest/gtest.h>

#include "identifier_values.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {

// Exercises the building blocks of reference detection with tables of literal texts: token cores
// and label keys, code, date and ordinal shapes, check-digit references, case-number forms, label
// lookup and the rules for the value after a label. Texts of several words go through ref_tokens,
// and the check-digit, label and value functions then work on the token list, answering with
// counts of tokens. The value tests chain two steps, since the flags found with a label decide
// which values it accepts. The PrintTo overloads give googletest readable failure output; it finds
// them by argument-dependent lookup, so they stay outside the unnamed namespace.
void PrintTo(const CheckDigitMatch& m, std::ostream* os) {
  *os << "{count " << m.count << (m.valid ? ", valid" : "") << (m.extended ? ", extended" : "") << "}";
}
// The kind is optional, so -1 is printed for a match without one, which keeps it apart from an
// enumerator whose value is 0. The flags are printed as one number, the sum of the bits set.
void PrintTo(const LabelMatch& m, std::ostream* os) {
  *os << "{length " << m.length << ", kind " << (m.kind ? static_cast<int>(*m.kind) : -1) << ", flags " << m.flags
      << "}";
}

namespace {

using testing::grouped;
using testing::qr_reference;
using testing::rf_reference;
using testing::with_wrong_last_digit;

// The white-space parts of a text as reference tokens of line 0.
std::vector<RefToken> ref_tokens(std::string_view text) {
  std::vector<RefToken> tokens;
  const auto parts = whitespace_spans(text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The index is passed twice, so the tokens are numbered without gaps. Parts that are only
    // punctuation get a number too: in "Z.G. + Z.L. Nr. 12" the plus sign is token 1, which the
    // expected lengths below rely on.
    tokens.push_back(make_ref_token(std::string(parts[i]), 0, i, i));
  }
  return tokens;
}

// A core keeps its case and inner signs and may be absent; a key is lower-cased for label lookup
// and is at worst empty. The two functions are tested side by side because they treat the same
// edge punctuation differently from inner signs.
TEST(ReferenceTokens, CoreAndKey) {
  // An apostrophe survives only between digits: 1'234 keeps it, while 12'a and 1''2 have no core
  // at all. A glued number word is dropped only where a digit follows its stops or degree sign, so
  // Nr.2087 gives 2087 but Nr.A12 stays whole.
  struct CoreCase {
    std::string_view text;
    std::optional<std::string_view> core;
  } cores[] = {
      {"(5A_123/2021),", "5A_123/2021"},
      {"«1'234»", "1'234"},
      {"1\u2019234.", "1\u2019234"},
      {"12'a", std::nullopt},
      {"'12", "12"},
      {"1''2", std::nullopt},
      {"([\"'])", std::nullopt},
      {"#4711:", "4711"},
      {"Zürich", std::nullopt},
      {"-", "-"},
      {"", std::nullopt},
      // The number word glued to its number, and what OCR reads out of a table rule before a value.
      {"Nr.2087", "2087"},
      {"n..630", "630"},
      {"n.-630", "n.-630"},  // only stops are passed over
      {"n\u00B0.3653", "3653"},
      {"N\u00B03653,", "3653"},
      {"n.3308", "3308"},
      {"Nr.", "Nr"},
      {"Nr.A12", "Nr.A12"},
      {"_\u2014GE/2024/246", "GE/2024/246"},
  };
  for (const auto& c : cores) EXPECT_EQ(reference_core(c.text), c.core) << c.text;

  // An elided article is cut from l'incarto and d'assuré, with a straight or a curly apostrophe,
  // but l'az keeps its own because so little follows it. Accents and the degree sign stay in the
  // key.
  struct KeyCase {
    std::string_view text;
    std::string_view key;
  } keys[] = {
      {"Geschäfts-Nr.:", "geschäfts-nr"},
      {"l'incarto", "incarto"},
      {"L\u2019Incarto:", "incarto"},
      {"l'az", "l'az"},
      {"(Nr.)", "nr"},
      {"«Konto»", "konto"},
      {"\u2018Numéro", "numéro"},
      {"\u201EAktenzeichen\u201C", "aktenzeichen"},
      {"\u2039Police\u203A", "police"},
      {"d\u2019assuré", "assuré"},
      {"N°", "n°"},
      {"...", ""},
  };
  for (const auto& k : keys) EXPECT_EQ(reference_label_key(k.text), k.key) << k.text;
}

TEST(ReferenceTokens, ShapeTests) {
  for (std::string_view code : {"LB", "C1", "ACJC", "ABC", "A"}) {
    // ACJC sits in the list as the one code that must fail: its four letters are too many, where
    // LB, C1, ABC and A pass.
    EXPECT_EQ(is_code_prefix(code), code != "ACJC") << code;
  }
  // CHF, KG, FR and AHV have the shape of a code and are refused as words; the others fail on
  // shape, such as Lb for its small letter and 1A for its leading digit.
  for (std::string_view not_code : {"CHF", "KG", "Lb", "ABCD", "AB12", "", "1A", "FR", "AHV"}) {
    EXPECT_FALSE(is_code_prefix(not_code)) << not_code;
  }
  // The two separators may differ, as in 1/3-1999. The accepted years here reach from 1000 to
  // 2999, and the next list refuses 3000, two-digit years, day 0, day 32 and month 13.
  for (std::string_view date : {"12.03.2021", "1/3-1999", "31.12.2999", "1.1.1000"}) EXPECT_TRUE(is_numeric_date(date));
  for (std::string_view no : {"12.03.21", "32.01.2021", "12.13.2021", "12.03.2021.1", "0.1.2000", "12.03.3000", ""}) {
    EXPECT_FALSE(is_numeric_date(no)) << no;
  }
  // A second stop is tolerated after one digit but not after two: 3.. has three characters and
  // passes, 12.. has four and fails.
  for (std::string_view ordinal : {"3.", "12.", "3.."}) EXPECT_TRUE(is_short_ordinal(ordinal)) << ordinal;
  for (std::string_view no : {"123.", "12..", "3", ".", "a."}) EXPECT_FALSE(is_short_ordinal(no)) << no;
}

TEST(CheckDigitReferences, QrAndCreditorReferences) {
  // The helper appends the check digit 7 to 26 digits, giving 27. This is asserted, not just
  // expected, because the cases below are built from the result.
  const std::string qr = qr_reference("21000000000313947143000901");
  ASSERT_EQ(qr, "210000000003139471430009017");
  // A first group of two and five groups of five make 27 digits in six tokens, hence the count of
  // 6 in the matches below.
  const std::string qr_groups = qr.substr(0, 2) + " " + grouped(qr.substr(2), 5);
  ASSERT_EQ(qr_groups, "21 00000 00003 13947 14300 09017");
  const std::string rf = rf_reference("539007547034");
  const std::string rf_low = rf_reference("225466642");
  // These check digits contain a zero, which the cases below need in order to write it as the
  // letter O.
  ASSERT_EQ(rf_low, "RF02225466642");
  // The count in a match is the number of tokens taken from the start. A wrong check digit gives
  // no match in strict mode and an invalid one in lax mode. CHF after a creditor reference is
  // taken in as a fifth token, with valid off and extended on, even in strict mode. RFO3 gives
  // nothing even in lax mode, because the letter O is read as zero only when the check then holds.
  struct Case {
    std::string text;
    bool strict;
    std::optional<CheckDigitMatch> match;
  } cases[] = {
      {qr_groups, true, CheckDigitMatch{6, true, false}},
      {qr, true, CheckDigitMatch{1, true, false}},
      {qr_groups + " 12", true, std::nullopt},
      {with_wrong_last_digit(qr_groups), true, std::nullopt},
      {with_wrong_last_digit(qr_groups), false, CheckDigitMatch{6, false, false}},
      {"21 00000 00003", true, std::nullopt},
      {"1 2 3 4 5 6 7 8 9", true, std::nullopt},
      {grouped(rf), true, CheckDigitMatch{4, true, false}},
      {rf, true, CheckDigitMatch{1, true, false}},
      {grouped(rf) + " CHF", true, CheckDigitMatch{5, false, true}},
      {"RF 18 5390 0754 7034", true, CheckDigitMatch{5, true, false}},
      // A scan's O for 0 and I for 1 in the check digits, taken only where the check holds.
      {grouped(rf_low), true, CheckDigitMatch{4, true, false}},
      {"RFO2 2254 6664 2", true, CheckDigitMatch{4, true, false}},
      {"RF O2 2254 6664 2", true, CheckDigitMatch{5, true, false}},
      {"rfo2 2254 6664 2", true, CheckDigitMatch{4, true, false}},
      {"RFO3 2254 6664 2", false, std::nullopt},
      {"RF O3 2254 6664 2", false, std::nullopt},
      {"RFOO 2254 6664 2", false, std::nullopt},
      {"RF18 Zahlbar durch", true, std::nullopt},
      {"RF18 Zahlbar bis ende", false, CheckDigitMatch{3, false, false}},
      {"RF18 Zahlbar", false, std::nullopt},
      {"RF18 1234 5678 9012", false, CheckDigitMatch{4, false, false}},
      {"RF18 1234", false, std::nullopt},
      {"RF", true, std::nullopt},
      {"RF 1", true, std::nullopt},
      {"Konto", true, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<RefToken> tokens = ref_tokens(c.text);
    // The mode is part of the message because the same text can occur in both modes with different
    // results.
    EXPECT_EQ(check_digit_reference(tokens, 0, c.strict), c.match) << c.text << (c.strict ? " strict" : " lax");
  }
  // A start index beyond the last token must give no match instead of reading past the end.
  EXPECT_EQ(check_digit_reference(ref_tokens("x"), 5, false), std::nullopt);
}

TEST(CheckDigitReferences, ChecksumsAndPostalAccounts) {
  EXPECT_TRUE(mod10_recursive_ok(qr_reference("21000000000313947143000901")));
  EXPECT_FALSE(mod10_recursive_ok(with_wrong_last_digit(qr_reference("21000000000313947143000901"))));
  // The recursion starts from carry 0 and leaves 0 for a lone zero, so the remainder alone would
  // accept it; it has to be refused separately.
  EXPECT_FALSE(mod10_recursive_ok("0"));
  EXPECT_FALSE(mod10_recursive_ok("12a"));
  // The carry runs 3, 6, 1, 6, 5, 5, 0, 7 over 80123456, so the check digit is 10 - 7 = 3.
  EXPECT_TRUE(mod10_recursive_ok("801234563"));

  EXPECT_TRUE(iso11649_ok(rf_reference("539007547034")));
  // The prefix counts in small letters too, while a reference with nothing after its check digits,
  // or with a hyphen inside, is refused below.
  EXPECT_TRUE(iso11649_ok("rf18539007547034"));
  EXPECT_FALSE(iso11649_ok("RF18539007547035"));
  EXPECT_FALSE(iso11649_ok("RF18"));
  // 26 characters are one too many for any creditor reference.
  const std::string too_long = rf_reference("ABCDEFGHIJKLMNOPQRSTUV");
  // RF, two check digits and 22 letters make 26. The check digits come from the same helper as the
  // accepted references, so the length is what has to cause the refusal.
  ASSERT_EQ(too_long.size(), 26u);
  EXPECT_FALSE(iso11649_ok(too_long));
  EXPECT_FALSE(iso11649_ok("RF18-5390"));

  // Only the form is tested here: two digits, one to six digits and a single digit, joined by
  // hyphens. The last digit is not checked against the others.
  EXPECT_TRUE(is_postal_account_form("80-123456-3"));
  EXPECT_TRUE(is_postal_account_form("80-1-3"));
  for (std::string_view no : {"80-1234567-3", "8-123456-3", "80-123456-34", "80-123456", "80--3", "80-12a456-3"}) {
    EXPECT_FALSE(is_postal_account_form(no)) << no;
  }
}

TEST(CaseNumbers, Shapes) {
  // Certain is expected only for the shape of 5A_123/2021, with its capital letter and four-digit
  // year; the other accepted shapes are Doubtful. Near misses mark the limits: LB19002 needs a
  // suffix such as -O where the six digits of LB190023 do not, and ZH, CH and VD are refused in
  // front of digits that other letters may precede. A hexadecimal identifier made of letters alone
  // is None.
  struct Case {
    std::string_view text;
    CaseForm form;
  } cases[] = {
      {"5A_123/2021", CaseForm::Certain},
      {"1C.12/2020", CaseForm::Certain},
      {"(5A_123/2021),", CaseForm::Certain},
      {"5A_123/20", CaseForm::None},
      {"5a_123/2021", CaseForm::None},
      {"LB190023", CaseForm::Doubtful},
      {"LB190023-O/U", CaseForm::Doubtful},
      {"LB19002-O", CaseForm::Doubtful},
      {"ZH190023", CaseForm::None},
      {"CH190023", CaseForm::None},
      {"LB19002", CaseForm::None},
      {"LB190023-O/UVW", CaseForm::None},
      {"12.2021.123", CaseForm::Doubtful},
      {"1.2021.123", CaseForm::None},
      {"12.1821.123", CaseForm::None},
      {"ACJC/123/2021", CaseForm::Doubtful},
      {"C/12345/2019-ABC", CaseForm::Doubtful},
      {"C/123456/2021", CaseForm::None},
      {"C/123/2121", CaseForm::None},
      {"3f2504e0-4f89-11d3-9a0c-0305e82c3301", CaseForm::Doubtful},
      {"abcdefab-abcd-abcd-abcd-abcdefabcdef", CaseForm::None},
      {"123456A.2021", CaseForm::Doubtful},
      {"12B.UEB", CaseForm::Doubtful},
      {"123.456.78.9a", CaseForm::Doubtful},
      {"123.456.78.9", CaseForm::None},
      // The letter-coded numbers of the Ticino first-instance courts and the numbers of Vaud.
      {"OA.2022.207", CaseForm::Doubtful},
      {"SE.2021.12", CaseForm::Doubtful},
      {"OA.1822.207", CaseForm::None},
      {"OAB.2022.207", CaseForm::None},
      {"PT21.336365", CaseForm::Doubtful},
      {"JS19.0045", CaseForm::Doubtful},
      {"VD21.336365", CaseForm::None},
      {"PT2021.336365", CaseForm::None},
      {"PT21.336", CaseForm::None},
      // The O of the court's letters read as a zero by OCR.
      {"LA239175-0/U", CaseForm::Doubtful},
      {"LA239175-1/U", CaseForm::None},
      {"", CaseForm::None},
  };
  for (const Case& c : cases) EXPECT_EQ(case_number_form(c.text), c.form) << c.text;
  // Called directly, because None from case_number_form would not show that this shape was the one
  // refused. Six digits before the letter are accepted above, seven are not, and something must
  // follow the dot.
  EXPECT_FALSE(is_letter_dot_case("1234567A.2021"));
  EXPECT_FALSE(is_letter_dot_case("12B."));
}

TEST(ReferenceLabels, TableAndLookup) {
  // The table of the documentation's 174 labels, with the claim, policy, insured-person, invoice,
  // customer, staff and cause numbers and the easement labels real letters carry.
  EXPECT_EQ(REFERENCE_LABELS.size(), 225u);
  using label_flags::NUMBER_LIST;
  // The text is searched for a label starting at token s, and {} means that none was found. The
  // length counts tokens, including signs and a number word that belongs to the label: "Z.G. +
  // Z.L. Nr. 12" gives 4, "Z.G + Z.L 12" gives 3. A number word alone is no label, and Grundbuch
  // needs a place name before its number word. A start past the end, as for Konto at 3, finds
  // nothing.
  struct Case {
    std::string_view text;
    std::size_t s;
    LabelMatch match;
  } cases[] = {
      {"Geschäfts-Nr.: 2C_123/2021", 0, {1, ReferenceKind::NumeroPratica, 0}},
      {"N° du cas 12", 0, {3, ReferenceKind::NumeroPratica, 0}},
      {"N° 12", 0, {}},
      {"Z.G. + Z.L. Nr. 12", 0, {4, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"Z.G + Z.L 12", 0, {3, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"Parz. 1234", 0, {1, ReferenceKind::NumeroFondo, label_flags::SINGLE_NUMBER | NUMBER_LIST}},
      {"Grundstück Nr. 1234", 0, {2, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"DG 123", 0, {1, ReferenceKind::NumeroPratica, label_flags::LABEL_IN_SPAN | label_flags::UPPER_CASE_ONLY}},
      {"dg 123", 0, {}},
      {"Grundbuch Hottingen Nr. 1234", 0, {3, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"GB Alt Wiedikon Nr. 1234", 0, {4, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"Grundbuch Hottingen-Fluntern Nr. 1234", 0, {}},
      {"Grundbuch Nr. 1234", 0, {}},
      {"CCP 80-123456-3", 0, {1, ReferenceKind::ContoBancario, label_flags::POSTAL_FORM}},
      {"Konto", 3, {}},
      {"Police Nr. 18.552.907", 0, {1, ReferenceKind::NumeroPratica, label_flags::NOT_YEAR | label_flags::MIN_FIVE}},
      {"N. sinistro 44.118302.6", 0, {2, ReferenceKind::NumeroPratica, 0}},
      {"Numero d'assicurato 4", 0, {2, ReferenceKind::NumeroPratica, 0}},
      {"zugunsten Nr. 2087", 0, {2, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"en faveur du n° 1142", 0, {4, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"a favore del n. 3308", 0, {4, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"zugunsten von", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_reference_label(ref_tokens(c.text), c.s), c.match) << c.text;

  // An empty key counts as filler, so a token with nothing left after trimming does not cut a
  // label off from its value.
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroPratica, ""));
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroPratica, "nr.:"));
  // Whether a word is filler depends on the kind of label: rf is refused here and accepted for
  // NumeroFondo on the next line.
  EXPECT_FALSE(is_label_filler(ReferenceKind::NumeroPratica, "rf"));
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroFondo, "rf"));
  EXPECT_TRUE(is_label_filler(ReferenceKind::ContoBancario, "compte"));
  // Punctuation alone (a table rule read as |, a stray full stop) stands like a colon.
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroFondo, "|"));
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroPratica, "\u2026"));
  EXPECT_FALSE(is_label_filler(ReferenceKind::NumeroPratica, "u"));
  EXPECT_FALSE(is_label_filler(ReferenceKind::NumeroFondo, "konto"));
}

TEST(ReferenceLabels, AccentsAddedOrLeftOff) {
  // OCR adds accents and drops them, and writers leave them off capitals: a label is found either way.
  // A word of the text with accents is no one-word label written without them (fondò, contò and
  // compté are words of their own), and the common words the folded labels hold stay plain words.
  using label_flags::NUMBER_LIST;
  // Shared by the first two cases, which must give the same match whether the small word is read
  // as dé or de.
  const LabelMatch staff{3, ReferenceKind::NumeroPratica, 0};
  // A wrong accent is forgiven inside a label of several words, so "N° dé collaborateur" matches
  // although dé alone does not. The flags must survive a missing accent as well: Reference and
  // Référence both carry NOT_YEAR.
  struct Case {
    std::string_view text;
    LabelMatch match;
  } cases[] = {
      {"N° dé collaborateur 4471", staff},
      {"N° de collaborateur 4471", staff},
      {"NUMERO DE REFERENCE 2024-118", {3, ReferenceKind::NumeroPratica, 0}},
      {"Geschafts-Nr. 2C_123/2021", {1, ReferenceKind::NumeroPratica, 0}},
      {"Grundstuck Nr. 1234", {2, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"Gebaude-Nr. 12", {1, ReferenceKind::NumeroFondo, 0}},
      {"Reference 44.1183", {1, ReferenceKind::NumeroPratica, label_flags::NOT_YEAR}},
      {"Référence 44.1183", {1, ReferenceKind::NumeroPratica, label_flags::NOT_YEAR}},
      {"a la charge du n° 1142", {5, ReferenceKind::NumeroFondo, NUMBER_LIST}},
      {"\u2018Numéro d'assuré 783.140.477", {2, ReferenceKind::NumeroPratica, 0}},
      {".Numero d'assicurato 727.562.515", {2, ReferenceKind::NumeroPratica, 0}},
      {"fondò 3 filiali", {}},
      {"contò 12345 voti", {}},
      {"compté 12345 voix", {}},
      {"pàrt 12", {}},
      {"dé 4471", {}},
      {"ARRET 5A_12/2024", {1, ReferenceKind::NumeroPratica, label_flags::CASE_WORD}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_reference_label(ref_tokens(c.text), 0), c.match) << c.text;
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroPratica, "numéro"));
  EXPECT_TRUE(is_label_filler(ReferenceKind::NumeroPratica, "numero"));
}

TEST(ReferenceLabels, ValueRules) {
  using namespace label_flags;
  // Here m is the number of value tokens accepted, or nothing if the value is refused. "LB 19
  // 0023" joins to 3, while "12 / 12.03.2021" stops at 1 because a date may not be joined on. The
  // same 7 is a value after Parz. and none after Geschäfts-Nr. CCP takes 80-123456-4 by its form
  // alone, but without hyphens 801234564 must pass the checksum, which wants 3 as its last digit.
  struct Case {
    std::string_view label;  // the label's text, found at token 0
    std::string_view value;
    std::optional<std::size_t> m;
  } cases[] = {
      {"Az.", "12", std::nullopt},
      {"Az.", "LB190023", 1},
      {"Referenz", "2021", std::nullopt},
      {"Referenz", "2021-77", 1},
      {"part.", "3.", std::nullopt},
      {"part.", "345", 1},
      {"Konto", "1234", std::nullopt},
      {"Konto", "12345", 1},
      {"Konto", "CHF 12345", std::nullopt},
      {"CCP", "80-123456-4", 1},
      {"CCP", "801234564", std::nullopt},
      {"Parz.", "7", 1},
      {"Parz.", "7a", std::nullopt},
      {"Geschäfts-Nr.", "7", std::nullopt},
      {"Geschäfts-Nr.", "12.03.2021", std::nullopt},
      {"Geschäfts-Nr.", "LB 19 0023", 3},
      {"Geschäfts-Nr.", "LB 190023", 2},
      {"Geschäfts-Nr.", "ACJC 1234", std::nullopt},
      {"Geschäfts-Nr.", "12 - 345", 3},
      {"Geschäfts-Nr.", "12 / 12.03.2021", 1},
      {"Motion", "12", std::nullopt},
      {"Motion", "12.345", 1},
      {"Motion", "A12", std::nullopt},
      {"Motion", "1A2", 1},
      {"id", "12345", 1},
      {"id", "1234", std::nullopt},
      // A citation of a published decision is case law, not a case (BGE 137 III 185).
      {"Urteil", "BGE 137 III 185", std::nullopt},
      {"arrêt", "ATF 141 Ia 12", std::nullopt},
      {"sentenza", "DTF 140 II 7", std::nullopt},
      // The part numeral as OCR reads it.
      {"arrêt", "ATF 137 Il 526", std::nullopt},
      {"arrêt", "ATF 121 | 140", std::nullopt},
      {"sentenza", "DTF 135 la 245", std::nullopt},
      {"sentenza", "DTF 138 Ill 439", std::nullopt},
      {"Urteil", "BGE 137 185", 3},
      {"Police", "2024", std::nullopt},
      {"Police", "18.55", 1},
      {"Police", "1855", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<RefToken> label = ref_tokens(c.label);
    const LabelMatch found = find_reference_label(label, 0);
    // Stops the test if the label is unknown; otherwise the value would be judged by the flags of
    // an empty match and could pass for the wrong reason.
    ASSERT_TRUE(found.kind.has_value()) << c.label;
    // The value is split on its own, so its first token is number 0 and m does not include the
    // label's tokens.
    const std::vector<RefToken> value = ref_tokens(c.value);
    EXPECT_EQ(value_after_label(value, found.flags), c.m) << c.label << " " << c.value;
  }
  // A label at the very end of a text leaves no tokens after it, which must give no value.
  EXPECT_EQ(value_after_label({}, 0), std::nullopt);
}

}  // namespace
}  // namespace quarvelo
