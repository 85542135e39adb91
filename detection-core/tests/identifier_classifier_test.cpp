/*
 * Checks how a piece of text is classified as an identifier: e-mail address, IBAN, social
 * insurance number, company number, plate, phone number, postcode and others. Most tests are
 * tables passed through classify_identifier, which compare the reason code, the normalised value
 * and the confidence, with an empty code for text that must be refused. Numbers with check digits
 * come from helpers that compute them, so a valid number and its spoilt twin differ in one digit.
 * The last tests add the surrounding text through classify_with_context, where a label can turn an
 * otherwise refused number into a match.
 */
#include <gtest/gtest.h>

#include "identifier_values.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/label_tests.hpp"

namespace quarvelo {
namespace {

using testing::avs13;
using testing::ch_iban;
using testing::egrid_of;
using testing::grouped;
using testing::iban_of;
using testing::uid_of;
using testing::with_luhn;
using testing::with_wrong_last_digit;

// Value and confidence have defaults, so a text that must be refused needs only itself and an
// empty code.
struct Expected {
  std::string text;
  std::string_view code;  // empty: no identifier
  std::string value = {};
  float confidence = 0;
};

// The ASSERT leaves this helper alone, so the caller's loop goes on with its next case after a
// failure.
void expect_classified(const Expected& e) {
  const std::optional<IdentifierMatch> m = classify_identifier(e.text);
  if (e.code.empty()) {
    EXPECT_FALSE(m.has_value()) << e.text << " -> " << (m ? m->reason_code : "");
    // There is nothing further to compare, and reading through the empty optional below would be
    // undefined.
    return;
  }
  ASSERT_TRUE(m.has_value()) << e.text;
  EXPECT_EQ(m->reason_code, e.code) << e.text;
  EXPECT_EQ(m->value, e.value) << e.text;
  EXPECT_FLOAT_EQ(m->confidence, e.confidence) << e.text;
}

TEST(IdentifierClassifier, EveryKindWithItsValueAndConfidence) {
  // Bank numbers from 30000 to 31999 mark a QR-IBAN. The cases take both ends of that range and
  // 29999 just below it, which must count as a plain IBAN.
  const std::string qr_iban = ch_iban("30000", "001234567890");
  const std::string qr_iban_top = ch_iban("31999", "000000000001");
  const std::string plain_iban = ch_iban("00762", "011623852957");
  const std::string below_qr = ch_iban("29999", "001234567890");
  const std::string li = iban_of("LI", "088100002324013AA");
  const std::string de = iban_of("DE", "370400440532013000");
  const std::string uid = uid_of("11628171");
  const std::string uid_value = "CHE-116281710";
  const std::string egrid = egrid_of("7656350641");
  const std::string card = with_luhn("541234567890123");
  // Pins the output of the helper, since the literal values and the substr(3) below depend on this
  // layout. The check digit follows from the weights 5, 4, 3, 2, 7, 6, 5, 4: for 11628171 the sum
  // is 132, a multiple of 11, which gives 0.
  ASSERT_EQ(uid, "CHE-116.281.710");
  // The whole text has to be the identifier, so a valid IBAN followed by "Konto" is refused.
  // Values are not normalised alike: an AVS number loses its dots but keeps its spaces, and an
  // e-mail address is lower-cased only after the @. The AVS check digit weighs digits by 1 and 3
  // in turn: 756123456789 sums to 123, and 7 is missing to 130. The local part of an address with
  // 65 characters is one too long.
  const Expected cases[] = {
      {"Anna.Muster@Example.CH", "email", "Anna.Muster@example.ch", 0.85f},
      {"a@b.ch", "email", "a@b.ch", 0.85f},
      {"a@@b.ch", ""},
      {"a@b@c.ch", ""},
      {"anna@example", ""},
      {"anna@example.", ""},
      {"anna@example..ch", ""},
      {"anna@example.c", ""},
      {"anna@example.c1", ""},
      {"anna@-example.ch", ""},
      {".anna@example.ch", ""},
      {"an..na@example.ch", ""},
      {"anna müller@example.ch", ""},
      {std::string(65, 'a') + "@example.ch", ""},
      {grouped(qr_iban), "ch_iban_qr", qr_iban, 1.0f},
      {qr_iban_top, "ch_iban_qr", qr_iban_top, 1.0f},
      {grouped(plain_iban), "ch_iban", plain_iban, 1.0f},
      {"ch93 0076 2011 6238 5295 7", "ch_iban", plain_iban, 1.0f},
      {below_qr, "ch_iban", below_qr, 1.0f},
      {with_wrong_last_digit(plain_iban), ""},
      {grouped(li), "iban_internazionale", li, 1.0f},
      {de, "iban_internazionale", de, 1.0f},
      {grouped(plain_iban) + " Konto", ""},
      {avs13("123456789"), "ch_avs", "7561234567897", 1.0f},
      {"756 1234 5678 97", "ch_avs", "756 1234 5678 97", 1.0f},
      {with_wrong_last_digit(avs13("123456789")), ""},
      {"123.45.678.901", "ch_avs_vecchio", "12345678901", 0.7f},
      {"123 45 678 901", ""},
      {uid, "ch_uid", uid_value, 1.0f},
      {uid + " MWST", "ch_uid", uid_value, 1.0f},
      {uid + " HR/TVA", "ch_uid", uid_value, 1.0f},
      {uid + " mwst", ""},
      {"che" + uid.substr(3), ""},
      {"CHE116281710", "ch_uid", "CHE116281710", 1.0f},
      {"CHE-116281-710", ""},
      {with_wrong_last_digit(uid), ""},
      {egrid, "ch_egrid", egrid, 1.0f},
      {grouped(card), "carta_luhn", card, 1.0f},
      {"GE 12.345 CD", "ch_targa_speciale", "GE 12.345 CD", 0.6f},
      {"M 123456", "ch_targa_speciale", "M 123456", 0.6f},
      {"ZH 123456", "ch_targa", "ZH 123456", 0.6f},
      {"ZH-1234", "ch_targa", "ZH-1234", 0.6f},
      {"zh 1234", ""},
      {"ZH 1234 Zürich", ""},
      {"079 123 45 67", "ch_telefono", "+41791234567", 0.5f},
      {"079 123 45 67 Büro", ""},
      {"8001", "ch_npa", "8001", 0.75f},
      {"CH-8001", "ch_npa", "8001", 0.75f},
      {"ch-8001", ""},
      {"CH-", ""},
      {"08001", "ch_npa", "08001", 0.75f},
      {"1001", "ch_npa", "1001", 0.5f},
      {"999", ""},
      {"9659", ""},
      {"000000000000000000008001", "ch_npa", "000000000000000000008001", 0.75f},
      {"99999999999999999999999999", ""},
      {"", ""},
  };
  for (const Expected& e : cases) expect_classified(e);
}

// The kind is coarser than the reason code: QR and plain Swiss IBANs share IbanCh, and the old AVS
// number of eleven digits has the kind Avs.
TEST(IdentifierClassifier, KindsFollowTheRule) {
  EXPECT_EQ(classify_identifier(ch_iban("30000", "001234567890"))->kind, EntityKind(EntityKindValue::IbanCh));
  EXPECT_EQ(classify_identifier(ch_iban("00762", "011623852957"))->kind, EntityKind(EntityKindValue::IbanCh));
  EXPECT_EQ(classify_identifier(iban_of("DE", "370400440532013000"))->kind, EntityKind(EntityKindValue::Iban));
  EXPECT_EQ(classify_identifier("123.45.678.901")->kind, EntityKind(EntityKindValue::Avs));
  EXPECT_EQ(classify_identifier("ZH 1234")->kind, EntityKind(EntityKindValue::TargaCh));
  EXPECT_EQ(classify_identifier("8001")->kind, EntityKind(EntityKindValue::NpaCh));
}

// A compact Swiss IBAN whose check digits begin with 0 (CH0x ...), so that OCR can read it as CHOx.
std::string iban_with_low_check_digits() {
  // The loop has no bound but ends within 97 steps. Raising the account by one shifts the
  // remainder modulo 97 by a fixed amount other than zero, and 97 is prime, so every remainder
  // comes up, among them those giving check digits 02 to 09.
  for (int k = 0;; ++k) {
    // The LL suffix and the large base give twelve digits, the length of a Swiss account number.
    std::string account = std::to_string(100000000000LL + k);
    const std::string iban = ch_iban("00762", account);
    if (iban[2] == '0') return iban;
  }
}

// from_index protects the start of the text: with 2 the country letters of an IBAN or the "CH" of
// an EGRID stay as they are.
std::string replaced(std::string text, char from, char to, std::size_t from_index = 0) {
  for (std::size_t k = from_index; k < text.size(); ++k)
    if (text[k] == from) text[k] = to;
  return text;
}

// Hyphen, non-breaking hyphen, figure dash, en dash and minus sign all stand in for the plain
// hyphen. The value never shows which one was used: a plate comes back with "-", a postcode
// without its prefix.
TEST(IdentifierClassifier, TypographicHyphensWhereTheSyntaxHasAHyphen) {
  const std::string uid = uid_of("11628171");
  const std::string uid_value = "CHE-116281710";
  const std::string card = with_luhn("411111111111111");
  struct Case {
    std::string text;
    std::string_view code;
    std::string value;
  } cases[] = {
      {"CHE\u2011116.281.710", "ch_uid", uid_value},
      {"CHE\u2010116.281.710 MWST", "ch_uid", uid_value},
      {"CHE\u2012116.281.710", "ch_uid", uid_value},
      {"CHE\u2013116.281.710", "ch_uid", uid_value},
      {"CHE\u2212116.281.710", "ch_uid", uid_value},
      {grouped(card, 4, "\u2013"), "carta_luhn", card},
      {"ZH\u2011123456", "ch_targa", "ZH-123456"},
      {"044\u2013123\u201345\u201367", "ch_telefono", "+41441234567"},
      {"CH\u20118001", "ch_npa", "8001"},
      // The em dash is a dash between words, never an identifier's hyphen.
      {"CHE\u2014116.281.710", "", ""},
      // A look-alike hyphen does not make a wrong number right.
      {"CHE\u2011" + with_wrong_last_digit(uid).substr(4), "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<IdentifierMatch> m = classify_identifier(c.text);
    if (c.code.empty()) {
      EXPECT_FALSE(m.has_value()) << c.text;
      // An expected refusal ends the case here, before the match is read.
      continue;
    }
    ASSERT_TRUE(m.has_value()) << c.text;
    EXPECT_EQ(m->reason_code, c.code) << c.text;
    EXPECT_EQ(m->value, c.value) << c.text;
  }
  // The check for the company number alone accepts the same hyphens and suffix, not just the
  // classifier as a whole.
  EXPECT_TRUE(check_uid("CHE\u2011116.281.710 MWST"));
}

// Hyphens are accepted only at the printed cuts, groups of four for an IBAN and 3-4-4-2 for an AVS
// number. An IBAN cut in fives is refused although its check digits hold. The AVS value comes back
// with spaces in place of the hyphens.
TEST(IdentifierClassifier, IbanAndAvsGroupsJoinedByHyphens) {
  const std::string iban = ch_iban("00762", "011623852957");
  const std::string fr = iban_of("FR", "30006000011234567890189");
  const Expected cases[] = {
      {grouped(iban, 4, "-"), "ch_iban", iban, 1.0f},
      {grouped(iban, 4, "\u2011"), "ch_iban", iban, 1.0f},
      {grouped(fr, 4, "-"), "iban_internazionale", fr, 1.0f},
      {"756-1234-5678-97", "ch_avs", "756 1234 5678 97", 1.0f},
      {"756\u20131234\u20135678\u201397", "ch_avs", "756 1234 5678 97", 1.0f},
      // Only in the printed grouping: other cuts are no reading of these numbers.
      {"7561-2345-6789-7", ""},
      {grouped(iban, 5, "-"), ""},
      {"CH93-0076-2011-6238-5295-8", ""},
      {"756-1234-5678-98", ""},
  };
  for (const Expected& e : cases) expect_classified(e);
}

// A look-alike is replaced only where check digits can confirm the result. "CHE-l16.28l.7IO"
// becomes 116.281.710, whose check digit holds; a phone number, plate, postcode or old AVS number
// has nothing to confirm it and is refused.
TEST(IdentifierClassifier, OcrLookalikesOnlyWhereTheCheckDigitsHold) {
  const std::string low = iban_with_low_check_digits();
  const std::string plain_iban = ch_iban("00762", "011623852957");
  const std::string de = iban_of("DE", "120300000000202051");
  // Makes sure that the check digits start with 0, otherwise the case with DEO2 would not put an O
  // there.
  ASSERT_EQ(de.substr(0, 4), "DE02");
  const std::string uid = uid_of("11628171");
  const std::string egrid = egrid_of("7656350641");
  const std::string card = with_luhn("411111111111111");
  const Expected cases[] = {
      // CHO9 ..., DEO2 ...: O read as 0 where the result passes the IBAN check.
      {replaced(grouped(low), '0', 'O'), "ch_iban", low, 1.0f},
      {"CH" + replaced(grouped(low).substr(2), '0', 'O'), "ch_iban", low, 1.0f},
      {replaced(grouped(de), '0', 'O', 2), "iban_internazionale", de, 1.0f},
      {replaced(grouped(plain_iban), '1', 'l'), "ch_iban", plain_iban, 1.0f},
      {replaced(grouped(plain_iban), '1', 'I'), "ch_iban", plain_iban, 1.0f},
      {"756.l234.5678.97", "ch_avs", "7561234567897", 1.0f},
      {"CHE-l16.28l.7IO", "ch_uid", "CHE-116281710", 1.0f},
      {replaced(egrid, '0', 'O', 2), "ch_egrid", egrid, 1.0f},
      {replaced(grouped(card), '1', 'l'), "carta_luhn", card, 1.0f},
      // Never otherwise: a wrong number stays wrong, and numbers without check digits are not
      // read through look-alikes.
      {replaced(with_wrong_last_digit(grouped(plain_iban)), '0', 'O'), ""},
      {"O44 123 45 67", ""},
      {"ZH 1O2345", ""},
      {"8OO1", ""},
      {"123.45.678.9Ol", ""},
      // Letters that are letters of the number stay letters.
      {"CHE-116.281.71O", "ch_uid", "CHE-116281710", 1.0f},
      // A colon or comma read for a full stop, a full stop read after a group.
      {"CHE-116:281.710", "ch_uid", "CHE-116281710", 1.0f},
      {"756,1234.5678.97", "ch_avs", "7561234567897", 1.0f},
      {"CH. " + grouped(egrid.substr(2)), "ch_egrid", "CH " + grouped(egrid.substr(2)), 1.0f},
      {"CHE-116:281.711", ""},
  };
  for (const Expected& e : cases) expect_classified(e);
}

// The text with one character put in place of another: what OCR reads for a letter of the account.
std::string with_char_at(std::string text, std::size_t at, char ch) {
  // Replaces one byte without changing the length, so the position must lie inside the text and
  // point at a plain ASCII character.
  text[at] = ch;
  return text;
}

TEST(IdentifierClassifier, OcrDigitForALetterOfTheAccountOnlyWhereTheCheckDigitsHold) {
  const std::string it = iban_of("IT", "S0542811101000000123456");
  const std::string nl = iban_of("NL", "ABNA0417164300");
  const std::string gb = iban_of("GB", "BOFI60161331926819");
  const std::string it_x = iban_of("IT", "X0542811101000000123456");
  const Expected cases[] = {
      // S read as 5 in the check letter of an Italian account, B as 8, O as 0 and I as 1 in a bank
      // code.
      {with_char_at(grouped(it), 5, '5'), "iban_internazionale", it, 1.0f},
      {with_char_at(grouped(nl), 6, '8'), "iban_internazionale", nl, 1.0f},
      {with_char_at(with_char_at(grouped(gb), 6, '0'), 8, '1'), "iban_internazionale", gb, 1.0f},
      // Never otherwise: a wrong number stays wrong, and a digit no letter resembles stays a digit.
      {with_wrong_last_digit(with_char_at(grouped(it), 5, '5')), ""},
      {with_char_at(grouped(it_x), 5, '3'), ""},
  };
  for (const Expected& e : cases) expect_classified(e);
}

// The candidate is the window starting at part `i` of `text`.
std::optional<ContextMatch> with_context(std::string_view text, std::size_t i, std::size_t n) {
  // The window covers n parts from part i, with the gaps between them as printed, and is then
  // trimmed at its edges. For "AHV-Nr. 123 45 678 901" with i = 1 and n = 4 the candidate is "123
  // 45 678 901". The window must end inside the parts, since the index is not checked here.
  const std::vector<PartRange> parts = part_ranges(text);
  const std::string_view candidate =
      trim_identifier_edges(text.substr(parts[i].start, parts[i + n - 1].end - parts[i].start));
  return classify_with_context(text, parts, i, candidate);
}

// A label counts up to four parts before the candidate: with "a b c" between them it is found,
// with "a b c d" no longer. A number that is recognised by itself, such as the dotted old form,
// keeps its own code and confidence even beside a label. A phone number with 41 but no plus sign
// needs a label, and "Natel" and "Mobile" are not among those accepted.
TEST(IdentifierWithContext, OldAvsBesideItsLabel) {
  struct Case {
    std::string_view text;
    std::size_t i, n;
    std::string_view code;  // empty: nothing
    float confidence = 0;
    bool from_label = false;
  } cases[] = {
      {"AHV-Nr. 123 45 678 901", 1, 4, "ch_avs_vecchio_etichetta", 0.85f, true},
      {"AVS: 12345678901", 1, 1, "ch_avs_vecchio_etichetta", 0.85f, true},
      {"AHV/AVS 12345678901", 1, 1, "ch_avs_vecchio_etichetta", 0.85f, true},
      {"(Ahv-Nummer) des Versicherten: 12345678901", 3, 1, "ch_avs_vecchio_etichetta", 0.85f, true},
      {"AHV a b c d 12345678901", 5, 1, ""},
      {"AHV a b c 12345678901", 4, 1, "ch_avs_vecchio_etichetta", 0.85f, true},
      {"N° 12345678901", 1, 1, ""},
      {"12345678901", 0, 1, ""},
      {"AHV 123.45 678 901", 1, 3, ""},
      {"AHV 123.45.678.901", 1, 1, "ch_avs_vecchio", 0.7f, false},
      {"123.45.678.901", 0, 1, "ch_avs_vecchio", 0.7f, false},
      {"AHV 756.1234.5678.97", 1, 1, "ch_avs", 1.0f, false},
      {"Tel.: 41 79 123 45 67", 1, 5, "ch_telefono", 0.5f, true},
      {"Fax 41 44 123 45 67", 1, 5, "ch_telefono", 0.5f, true},
      {"T 41 44 123 45 67", 1, 5, "ch_telefono", 0.5f, true},
      {"Telefon: 41 44 123 45 67", 1, 5, "ch_telefono", 0.5f, true},
      {"Tél. 41 44 123 45 67", 1, 5, "ch_telefono", 0.5f, true},
      {"Natel: 41 79 123 45 67", 1, 5, ""},
      {"Mobile: 41 79 123 45 67", 1, 5, ""},
      {"41 79 123 45 67", 0, 5, ""},
      {"Tel.: 41 23 123 45 67", 1, 5, ""},
      {"Tel.: 41", 1, 1, ""},
  };
  for (const auto& c : cases) {
    const auto got = with_context(c.text, c.i, c.n);
    // An empty code means that neither the number itself nor its label may give a match.
    if (c.code.empty()) {
      EXPECT_FALSE(got.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(got->match.reason_code, c.code) << c.text;
    EXPECT_FLOAT_EQ(got->match.confidence, c.confidence) << c.text;
    EXPECT_EQ(got->from_label, c.from_label) << c.text;
  }
  // The labelled forms are normalised too: the old AVS number loses its spaces, and the phone
  // number gains the plus sign it was printed without.
  EXPECT_EQ(with_context("AHV-Nr. 123 45 678 901", 1, 4)->match.value, "12345678901");
  EXPECT_EQ(with_context("Tel.: 41 79 123 45 67", 1, 5)->match.value, "+41791234567");
}

// Positions that reach outside the two parts, or a last argument of 0, must give false rather than
// read past the vector.
TEST(IdentifierWithContext, LabelLookupStaysInsideTheParts) {
  const std::vector<PartRange> parts = part_ranges("AHV 1");
  EXPECT_TRUE(has_avs_label_before("AHV 1", parts, 1, 1));
  EXPECT_FALSE(has_avs_label_before("AHV 1", parts, 1, 2));
  EXPECT_FALSE(has_avs_label_before("AHV 1", parts, 0, 1));
  EXPECT_FALSE(has_avs_label_before("AHV 1", parts, 9, 1));
  EXPECT_FALSE(has_avs_label_before("AHV 1", parts, 1, 0));
  // Index 7 lies beyond the parts, which must give no match even though the text holds a phone
  // label.
  EXPECT_FALSE(classify_with_context("Tel.: 41 44", parts, 7, "41 44").has_value());
}

}  // namespace
}  // namespace quarvelo
