/*
 * Checks the text tests that address detection builds on, from single words (postcodes, house
 * numbers, name words) to whole lines that may name a street, an office or a person. Most checks
 * are tables of a text and its expected answer, run in a loop that prints the text on failure.
 * StreetPartStart splits its text into tokens first; the others hand over the raw text. The checks
 * share no state and can run in any order.
 */
#include "quarvelo/detection-core/address_tests.hpp"

#include <gtest/gtest.h>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::tokens_of;

struct TextCase {
  std::string_view text;
  bool expected;
};

// The accepted values run from 1000 to 9658, both included, and 999 and 9659 pin the two edges.
// One upper-case CH- may stand in front; a sign, an inner space or a trailing full stop refuses
// the whole text.
TEST(AddressTests, Postcodes) {
  const TextCase cases[] = {
      {"8000", true},
      {"CH-8000", true},
      {"ch-8000", false},
      {"999", false},
      {"9659", false},
      {"9658", true},
      {"1000", true},
      {"01000", true},
      {"CH-", false},
      {"80 00", false},
      {"", false},
      {"+8000", false},
      {"8000.", false},
      {"CH-CH-8000", false},
      {"000000000000000000000000001000", true},     // leading zeros of any number
      {"99999999999999999999999999999999", false},  // far beyond 32 bits: refused, not wrapped
      {"4294968296", false},                        // 2^32 + 1000 would wrap to 1000
  };
  for (const auto& c : cases) EXPECT_EQ(parse_postcode(c.text), c.expected) << c.text;
}

// Four digits and three letters are the limits: 1234 and 17bis pass, 12345 and 17bisa do not.
// Letters outside ASCII count as letters, so 12ä passes.
TEST(AddressTests, HouseNumbersAndNameWords) {
  const TextCase numbers[] = {
      {"17", true},   {"17bis", true}, {"17bisa", false}, {"1a-3", true},    {"(12)", true}, {"12.", true},
      {"12/1", true}, {"3-5", true},   {"12345", false},  {"12abcd", false}, {"", false},    {"a", false},
      {"12ä", true},  {"12_", false},  {"1234", true},    {"12 a", false},
  };
  for (const auto& c : numbers) EXPECT_EQ(is_house_number(c.text), c.expected) << c.text;

  const TextCase names[] = {{"Tel.", false}, {"Seite", false}, {"Hauptstrasse", true}, {"12a", false},
                            {"--", false},   {"TÉL", false},   {"Datum", true},        {"Zürich,", true}};
  for (const auto& c : names) EXPECT_EQ(is_name_word(c.text), c.expected) << c.text;
}

// A number counts only after a word, which is why a leading postcode or a leading house number is
// not enough.
TEST(AddressTests, StreetAndNumber) {
  const TextCase cases[] = {
      {"Bahnhofstrasse 5", true},      {"Bahnhofstrasse 5, 8000 Zürich", true},
      {"8000 Zürich", false},          {"5 Bahnhofstrasse", false},
      {"Rue du Lac 12a", true},        {"Postfach", false},
      {"12 13 Bahnhofstrasse", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_street_and_number(c.text), c.expected) << c.text;
}

// The result is a token index, with punctuation left on its word: "Muster AG, Bahnhofstrasse 12"
// gives 2. It marks the start of the part after the separator, not the street word, so "Haus (12)
// Bahnhofstrasse 5" starts at Haus. Without a separator there is no start, even when a street is
// present.
TEST(AddressTests, StreetPartStart) {
  struct Case {
    std::string_view text;
    std::optional<std::size_t> start;
  } cases[] = {
      {"Muster AG, Bahnhofstrasse 12", 2},
      {"Bahnhofstrasse 12", std::nullopt},
      {"Muster AG Bahnhofstrasse 12", std::nullopt},
      {"Muster; Rue du Lac 12", 1},
      {"Muster AG, Haus (12) Bahnhofstrasse 5", 2},  // a number in parentheses is passed over
      {"Hans, Muster AG Tel. 12, Lindenweg 3", 5},   // Tel. is no street word; Lindenweg is the first
      {"", std::nullopt},
      {"12", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(street_part_start(tokens_of(c.text)), c.start) << c.text;
}

// One personal part outweighs an office in the same text, as in "Steueramt, Hans Muster". Text
// without any words counts as impersonal.
TEST(AddressTests, ImpersonalTexts) {
  const TextCase cases[] = {
      {"Gemeinde Muster", true},
      {"Hans Muster", false},
      {"c/o Meier", false},
      {"Postfach", true},
      {"3. Stock", false},
      {"Abteilung Steuern", false},
      {"Steueramt Muster", true},
      {"Steueramt, Hans Muster", false},
      {"Herrn Muster", false},
      {"Z.Hd. der Verwaltung", false},
      {"An die Gemeinde Muster", true},
      {"", true},
      {" , ; ", true},
      {"Muster", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_impersonal_text(c.text), c.expected) << c.text;
}

TEST(AddressTests, SalutationLines) {
  // Where the two tests disagree: a care-of or salutation part naming a person is a salutation line
  // but not impersonal; a post-office box is impersonal but holds no salutation.
  const struct {
    std::string_view text;
    bool salutation;
    bool impersonal;
  } cases[] = {
      {"c/o Meier", true, false},         {"z. Hd. Frau Keller", true, false}, {"Z.Hd. Keller", true, false},
      {"Herrn Hans Muster", true, false}, {"Gemeinde Muster", true, true},     {"Steueramt Muster", true, true},
      {"Hans Muster", false, false},      {"Postfach", false, true},           {"3. Stock", false, false},
      {"Spettabile Ditta", true, false},  {"Muster AG", false, false},         {"", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_salutation_line(c.text), c.salutation) << c.text;
    EXPECT_EQ(is_impersonal_text(c.text), c.impersonal) << c.text;
  }
}

TEST(AddressTests, WordsAfterPostcode) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(locality_words_after_postcode("CH-8000 Zürich, Kreis 1"), (Words{"zürich", "kreis"}));
  EXPECT_EQ(locality_words_after_postcode("Postfach 3000 Bern 8001 Zürich"), (Words{"bern", "zürich"}));
  // The prefix may be lower case and in parentheses here, although parse_postcode refuses ch-8000.
  EXPECT_EQ(locality_words_after_postcode("(ch-1200) Genève"), (Words{"genève"}));
  EXPECT_TRUE(locality_words_after_postcode("Zürich 999").empty());
}

TEST(AddressTests, PositionsOfListedWords) {
  const std::vector<std::string_view> words{"meier", "muster"};
  using Positions = std::vector<std::size_t>;
  // The number is an exclusive bound on word positions: 4 leaves out the last Meier, at position
  // 4. Müller-Meier matches through one of its hyphenated parts, while the lower-case meier at
  // position 2 is passed over.
  EXPECT_EQ(positions_of_listed_words("Hans Müller-Meier meier (Muster), Meier", 4, words), (Positions{1, 3}));
  EXPECT_EQ(positions_of_listed_words("Hans Müller-Meier meier (Muster), Meier", 9, words), (Positions{1, 3, 4}));
  EXPECT_TRUE(positions_of_listed_words("Meier", 0, words).empty());
}

}  // namespace
}  // namespace quarvelo
