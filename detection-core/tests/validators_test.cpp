#include "quarvelo/detection-core/validators.hpp"

#include <gtest/gtest.h>

#include "identifier_values.hpp"

namespace quarvelo {
namespace {

using testing::avs13;
using testing::ch_iban;
using testing::egrid_of;
using testing::grouped;
using testing::iban_of;
using testing::with_luhn;
using testing::with_wrong_last_digit;

const std::string CH_EXAMPLE = "CH9300762011623852957";

TEST(IdentifierChecksums, TestValuesAgreeWithPublishedExamples) {
  EXPECT_EQ(ch_iban("00762", "011623852957"), CH_EXAMPLE);
  EXPECT_EQ(iban_of("DE", "370400440532013000"), "DE89370400440532013000");
  EXPECT_EQ(iban_of("GB", "NWBK60161331926819"), "GB29NWBK60161331926819");
  EXPECT_EQ(avs13("123456789"), "756.1234.5678.97");
  EXPECT_EQ(iban_of("LI", "088100002324013AA"), "LI21088100002324013AA");
  EXPECT_EQ(testing::postal_account("80", "123456"), "80-123456-3");
  EXPECT_EQ(testing::rf_reference("539007547034"), "RF18539007547034");
}

TEST(IdentifierChecksums, IbanTablesHoldEveryCountry) {
  EXPECT_EQ(IBAN_LENGTHS.size(), 83u);
  EXPECT_EQ(IBAN_LENGTHS.front().country, "AD");
  EXPECT_EQ(IBAN_LENGTHS.back().country, "XK");
}

TEST(IdentifierChecksums, SwissAndForeignIbans) {
  const std::string li = iban_of("LI", "088100002324013AA");
  const std::string de = iban_of("DE", "370400440532013000");
  // A Swiss IBAN with a letter in its IID: a valid IBAN for the general test, not a Swiss one.
  const std::string letter_iid = ch_iban("0076A", "011623852957");
  struct Case {
    std::string text;
    bool ch, foreign;
  } cases[] = {
      {CH_EXAMPLE, true, true},
      {grouped(CH_EXAMPLE), true, true},
      {"ch93 0076 2011 6238 5295 7", true, true},
      {"CH93\t0076\u00A02011 6238\u202F5295 7", true, true},
      {CH_EXAMPLE + "0", false, false},
      {CH_EXAMPLE.substr(0, 20), false, false},
      {with_wrong_last_digit(CH_EXAMPLE), false, false},
      {letter_iid, false, true},
      {"CHA3" + CH_EXAMPLE.substr(4), false, false},
      {li, false, true},
      {grouped(de), false, true},
      {de + "1", false, false},
      {"ZZ" + de.substr(2), false, false},
      {grouped(de, 4, "-"), false, false},
      {"", false, false},
      {"C", false, false},
      {"CH", false, false},
      {"CH9", false, false},
      {std::string(200, '9'), false, false},
      {"CH93 0076 2011 6238 5295 7 \xff", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_ch_iban(c.text), c.ch) << c.text;
    EXPECT_EQ(is_foreign_iban(c.text), c.foreign) << c.text;
  }
}

TEST(IdentifierChecksums, Mod97ReadsAnyText) {
  EXPECT_EQ(iban_mod97(CH_EXAMPLE), 1);
  EXPECT_EQ(iban_mod97("ch9300762011623852957"), 1);
  EXPECT_EQ(iban_mod97("CH93-0076"), std::nullopt);
  EXPECT_EQ(iban_mod97(""), 0);
  EXPECT_EQ(iban_mod97("7"), 7);
  EXPECT_EQ(iban_mod97("A"), 10);
  EXPECT_EQ(iban_mod97("12345"), 51234 % 97);
  EXPECT_EQ(iban_mod97("\xc3\xa4"), std::nullopt);
  // A run far beyond any integer type is reduced digit by digit.
  EXPECT_TRUE(iban_mod97(std::string(10000, '9')).has_value());
}

TEST(IdentifierChecksums, AvsNumbers) {
  const std::string dotted = avs13("123456789");
  const std::string block = "7561234567897";
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {dotted, true},
      {block, true},
      {"756 1234 5678 97", true},
      {"756-1234-5678-97", false},
      {"756.1234.5678.9", false},
      {"756.1234.5678.970", false},
      {with_wrong_last_digit(dotted), false},
      {"7571234567897", false},
      {"", false},
      {std::string(50, '7'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_avs13(c.text), c.valid) << c.text;

  struct OldCase {
    std::string text;
    std::string_view separators;
    bool valid;
  } old_cases[] = {
      {"123.45.678.901", ".", true},
      {"123 45 678 901", ".", false},
      {"123 45 678 901", ". ", true},
      {"123.45 678.901", ". ", false},
      {"12345678901", ". ", false},
      {"123.45.678.90", ".", false},
      {"123.45.678.901.", ".", false},
      {"123.4a.678.901", ".", false},
      {"", ".", false},
      {"abc", ".", false},
      {"123\xc2\xa0"
       "45",
       ". ", false},
  };
  for (const OldCase& c : old_cases) EXPECT_EQ(is_old_avs(c.text, c.separators), c.valid) << c.text;
}

TEST(IdentifierChecksums, Egrid) {
  const std::string egrid = egrid_of("7656350641");
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {egrid, true},
      {egrid.substr(0, 6) + " " + egrid.substr(6, 4) + " " + egrid.substr(10), true},
      {"ch" + egrid.substr(2), false},
      {egrid.substr(0, 13), false},
      {egrid + "1", false},
      {with_wrong_last_digit(egrid), false},
      {"CH12345678901A", false},
      {"CH", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_egrid(c.text), c.valid) << c.text;
  // 97 is a possible check number, 0 never is.
  EXPECT_TRUE(is_egrid("CH000000000097"));
}

TEST(IdentifierChecksums, NormalisationKeepsWhatItShould) {
  EXPECT_EQ(digits_only("756.1234 x9"), "75612349");
  EXPECT_EQ(remove_dots("756.1234 5678"), "7561234 5678");
  EXPECT_EQ(ascii_upper("ch93 äb"), "CH93 äB");
  EXPECT_EQ(remove_white_space("a\u00A0b c\td"), "abcd");
}

TEST(PaymentCards, GroupingDigitsRangeAndLuhn) {
  const std::string visa = with_luhn("411111111111111");  // 16 digits
  const std::string amex = with_luhn("37828224631000");   // 15 digits
  const std::string visa19 = with_luhn("411111111111111111");
  const std::string visa13 = with_luhn("422222222222");
  struct Case {
    std::string text;
    std::optional<std::string> digits;
  } cases[] = {
      {visa, visa},
      {grouped(visa), visa},
      {grouped(visa, 4, "-"), visa},
      {amex.substr(0, 4) + " " + amex.substr(4, 6) + " " + amex.substr(10), amex},
      {grouped(amex, 5), std::nullopt},
      {grouped(visa19), visa19},
      {grouped(visa13), visa13},
      {with_wrong_last_digit(visa), std::nullopt},
      {grouped(visa).replace(5, 1, "A"), std::nullopt},
      {visa.substr(0, 8) + "." + visa.substr(8), std::nullopt},
      {visa.substr(0, 8) + "/" + visa.substr(8), std::nullopt},
      {with_luhn("41111111111111"), std::nullopt},   // 15 digits: no length of the 4 range
      {with_luhn("281111111111111"), std::nullopt},  // 28: no range
      {with_wrong_last_digit(with_luhn("601111111111111")), std::nullopt},
      {with_luhn("601111111111111"), with_luhn("601111111111111")},
      {"", std::nullopt},
      {" - ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(card_number(c.text), c.digits) << c.text;
  EXPECT_EQ(card_group_lengths("4111 1111-1111  1111"), (std::vector<std::size_t>{4, 4, 4, 4}));
}

TEST(SwissPlates, OrdinaryAndSpecialForms) {
  struct Case {
    std::string_view text;
    bool plate, special;
  } cases[] = {
      {"ZH 123456", true, false},
      {"ZH-123456", true, false},
      {"ZH   123456", true, false},
      {"ZH 1234567", true, false},
      {"ZH 12345678", false, false},
      {"ZH123456", false, false},
      {"ZH 12 34", false, false},
      {"CH 1234", false, false},
      {"zh 1234", false, false},
      {"ZH 12345 U", false, true},
      {"ZH 123456 U", false, false},
      {"GE 12.345 CD", false, true},
      {"GE 12.345 CC", false, true},
      {"BE 1.2 AT", false, true},
      {"GE 12345 CD", false, false},
      {"GE 1.2.3 CD", false, false},
      {"GE .345 CD", false, false},
      {"M 123456", false, true},
      {"m 123456", false, false},
      {"M 1234567", false, false},
      {"ZH-12345 U", false, false},
      {"", false, false},
      // The number in groups of three, as it is typed and read off a page.
      {"ZH 518 204", true, false},
      {"ZH 1 518 204", true, false},
      {"ZH 5 204", true, false},
      {"ZH 5182 04", false, false},
      {"ZH 51 20 4", false, false},
      {"ZH 1 234 567 890", false, false},
      // No plate number begins with 0: ZH 044 is the start of a Zurich phone number.
      {"ZH 044", false, false},
      {"ZH 044 123", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_plate(c.text), c.plate) << c.text;
    EXPECT_EQ(is_special_plate(c.text), c.special) << c.text;
  }
}

TEST(TypographicHyphens, ReadAsTheHyphen) {
  for (char32_t c : {U'\u2010', U'\u2011', U'\u2012', U'\u2013', U'\u2212'})
    EXPECT_TRUE(is_hyphen_like(c)) << static_cast<std::uint32_t>(c);
  for (char32_t c : {U'-', U'\u2014', U'\u00AD', U'_', U'~'})
    EXPECT_FALSE(is_hyphen_like(c)) << static_cast<std::uint32_t>(c);
  EXPECT_EQ(with_plain_hyphens("CHE\u2011116.281.710 \u2013 80\u2212123456\u20103"), "CHE-116.281.710 - 80-123456-3");
  EXPECT_EQ(with_plain_hyphens("Zürich \u2014 Genève"), "Zürich \u2014 Genève");
  EXPECT_TRUE(holds_hyphen_like("a\u2012b"));
  EXPECT_FALSE(holds_hyphen_like("a\u2014b"));
  EXPECT_FALSE(holds_hyphen_like(""));
  // A lead byte without its sequence is no hyphen.
  EXPECT_FALSE(holds_hyphen_like("\xE2"));
  EXPECT_EQ(with_plain_hyphens("\xE2\x80"), "\xE2\x80");
}

// A text and the number phone_from_token reads in it, if any.
struct PhoneCase {
  std::string_view text;
  std::optional<std::string_view> number;
};

void expect_phones(std::span<const PhoneCase> cases) {
  for (const PhoneCase& c : cases) {
    const auto got = phone_from_token(c.text);
    ASSERT_EQ(got.has_value(), c.number.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, *c.number) << c.text;
    }
  }
}

TEST(SwissPhones, WrittenForms) {
  const PhoneCase cases[] = {
      {"044 123 45 67", "+41441234567"},
      {"044-123-45-67", "+41441234567"},
      {"044/123 45 67", "+41441234567"},
      {"0441234567", "+41441234567"},
      {"044 1234567", "+41441234567"},
      {"044 123 4567", "+41441234567"},
      {"+41 44 123 45 67", "+41441234567"},
      {"+41441234567", "+41441234567"},
      {"0041 44 123 45 67", "+41441234567"},
      {"+41 (0)44 123 45 67", "+41441234567"},
      {"+41 (0) 44 123 45 67", "+41441234567"},
      {"0041 044 123 45 67", "+41441234567"},
      {"+41 791 234 567", "+41791234567"},
      {"0041 791 234 567", std::nullopt},
      {"+41-791-234-567", std::nullopt},
      {"079 12 34 567", std::nullopt},
      {"+41 79 12 34 567", "+41791234567"},
      {"0800 123 456", "+41800123456"},
      {"0900 123 456", std::nullopt},
      {"+49 30 123 45 67", std::nullopt},
      {"044 123 45 6", std::nullopt},
      {"044.123.45.67", "+41441234567"},
      {"044/123.45.67", "+41441234567"},
      {"+41 44 123.45.67", "+41441234567"},
      {"044-123.45.67", "+41441234567"},
      {"044 123 45 6a", std::nullopt},
      {"044,123 45 67", std::nullopt},
      {"044 123+45 67", std::nullopt},
      {"023 123 45 67", std::nullopt},
      {"+41", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"...", std::nullopt},
      {"/", std::nullopt},
      {std::string_view("0000000000000000000000000000000000000000"), std::nullopt},
  };
  expect_phones(cases);
  EXPECT_EQ(phone_pieces("a..b c"), (std::vector<std::string_view>{"a", "", "b", "c"}));
}

TEST(SwissPhones, GroupMarksAsAScanReadsThem) {
  // OCR reads a mark in the gap between two groups as a full stop or a colon. The whole form still
  // decides; a colon between two groups that read as a time of day is the time's, so no time
  // becomes a number.
  const PhoneCase cases[] = {
      {"062 454.45 54", "+41624544554"},
      {"062 454 45.54", "+41624544554"},
      {"062.454 45 54", "+41624544554"},
      {"062 454.45.54", "+41624544554"},
      {"+41 62 454.45 54", "+41624544554"},
      {"058 091 48:45", "+41580914845"},
      {"058 091:48 45", "+41580914845"},
      {"058 091 48:45:", std::nullopt},
      {"058:091 48 45", std::nullopt},
      {"062 454.45 5", std::nullopt},
      {"062 4545.4 54", std::nullopt},
      {"023 454.45 54", std::nullopt},
      {"14:30", std::nullopt},
      {"09:15", std::nullopt},
      {"044 123 14:30", std::nullopt},
      {"044 123 23:59", std::nullopt},
      {"044 123:45 67", std::nullopt},
      {"12.03.2024 14:30", std::nullopt},
      {"um 14:30 Uhr", std::nullopt},
      {"1'454.45 54", std::nullopt},
      {"+41 91.289 68 03", "+41912896803"},
      {"+41.91 657 84 15", "+41916578415"},
      {"+41.91.657.84.15", "+41916578415"},
      {"0041.91.657.84.15", "+41916578415"},
      {"+41 91..289 68 03", "+41912896803"},
      {"+49.91.657.84.15", std::nullopt},
      {"+41.9.657.84.15", std::nullopt},
      {"1.91.657.84.15", std::nullopt},
      {"12.03.2024 657 84 15", std::nullopt},
  };
  expect_phones(cases);
}

}  // namespace
}  // namespace quarvelo
