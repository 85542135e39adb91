#include "quarvelo/detection-core/label_tests.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarvelo {
namespace {

TEST(LabelTests, NameLabels) {
  struct Case {
    std::vector<std::string_view> tokens;
    bool expected;
  } cases[] = {
      {{"Cognome:"}, true},
      {{"Name:"}, true},                   // the label opens the list
      {{"Vorname", "/", "Name:"}, false},  // "/" is no qualifier
      {{"Vorname/Name:"}, true},           // the piece before name is a name word
      {{"Firma/Name:"}, false},
      {{"Vor-", "und", "Nachname:"}, true},
      {{"Nom", "de", "famille", ":"}, true},
      {{"Nom", "du", "famille", ":"}, false},
      {{"Firmenname:"}, false},
      {{"Name", "der", "Firma:"}, false},
      {{"Last", "name:"}, true},
      {{"Your", "name:"}, true},
      {{"Firma", "name:"}, false},
      {{"Nome", "e", "cognome:"}, true},
      {{"Prénom:"}, true},
      // The plural mark after the word, in brackets or after a slash, leaves the label a name label.
      {{"Vorname(n):"}, true},
      {{"Prénom(s)", ":"}, true},
      {{"Nome/i:"}, true},
      {{"Cognome/i:"}, true},
      {{"Firma(s):"}, false},
      {{"Vorname-n:"}, false},  // a mark needs its bracket or slash
      // The plural written out, and a plural mark whose opening bracket a scan lost.
      {{"Vornamen:"}, true},
      {{"Prénoms", ":"}, true},
      {{"Cognomi:"}, true},
      {{"Vornamen):"}, true},
      {{"Cognome"}, false},  // no colon
      {{":"}, false},
      {{"12:"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (auto t : c.tokens) joined += std::string(t) + " ";
    EXPECT_EQ(is_name_label(c.tokens), c.expected) << joined;
  }
}

TEST(LabelTests, FoldedTokenBefore) {
  const std::vector<std::string_view> tokens{"(Prénom)", "de", "x"};
  EXPECT_EQ(folded_token_before(tokens, 3, 2), "prenom");
  EXPECT_EQ(folded_token_before(tokens, 2, 1), "prenom");
  EXPECT_EQ(folded_token_before(tokens, 2, 2), std::nullopt);
  EXPECT_EQ(folded_token_before(tokens, 9, 0), std::nullopt);  // an end beyond the tokens
}

TEST(LabelTests, NameStartsAndStopWords) {
  EXPECT_FALSE(can_start_name("Muster:"));
  EXPECT_FALSE(can_start_name("Und"));
  EXPECT_FALSE(can_start_name("Bezahlungen"));
  EXPECT_FALSE(can_start_name("Della"));  // a capitalised particle is a stop word
  EXPECT_TRUE(can_start_name("Muster"));
  EXPECT_TRUE(can_start_name("Muster,"));

  for (std::string_view w : {"il", "y", "von", "della", "à", "the", "über"}) EXPECT_TRUE(is_stop_word(w)) << w;
  for (std::string_view w : {"dallo", "Und", "muster", ""}) EXPECT_FALSE(is_stop_word(w)) << w;
}

TEST(LabelTests, VatSuffixAndUid) {
  EXPECT_EQ(strip_vat_suffix("CHE-123.456.789 MWST"), "CHE-123.456.789");
  EXPECT_EQ(strip_vat_suffix("CHE 123 456 789"), "CHE123456789");
  EXPECT_EQ(strip_vat_suffix("MWST"), "MWST");
  EXPECT_EQ(strip_vat_suffix("CHE-123 mwst"), "CHE-123mwst");

  struct Case {
    std::string_view text;
    bool valid;
  } cases[] = {
      {"CHE-109.322.551", true},
      {"CHE109322551", true},
      {"CHE 109 322 551", true},
      {"CHE-109.322.551 MWST", true},
      {"CHE-109.322.551 TVA", true},
      {"CHE-109.322.551 HR", true},
      {"CHE-109.322.551 HR/IVA", true},
      {"CHE-109.322.551 mwst", false},
      {"CHE-109-322-551", false},
      {"CHE-109.322.552", false},
      {"CHE-109.322.55", false},
      {"CHE-109.322.5511", false},
      {"CHE-116.281.710", true},
      {"CHE-100.000.167", false},  // its check digit would be 10
      {"CHE-100.000.070", true},
      {"che-109.322.551", false},
      {"CHE-", false},
      {"CHE-.109.322.551.", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(check_uid(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace quarvelo
