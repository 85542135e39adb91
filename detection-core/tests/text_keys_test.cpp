#include "quarvelo/detection-core/text_keys.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

TEST(TextKeys, LowerFoldAccents) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"GRÄFIN", "grafin"},
      {"Straße", "straße"},  // ß stays
      {"Œuvre", "œuvre"},    // œ is outside the folded range
      {"Ørsted", "ørsted"},  // ø stays
      {"Prénom", "prenom"},
      {"ÝÿŸ", "yyy"},  // Ÿ lower-cases to ÿ, which folds
      {"Æð÷Þ", "æð÷þ"},
      {"\u00B5\u00AA", "\u00B5\u00AA"},  // U+0080..U+00BF stay as they are
      {"\u0130", "i\u0307"},             // full lower-casing: İ gives two characters
      {"Ǆ", "ǆ"},
      {"\xC3", "\uFFFD"},  // invalid UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(lower_fold_accents(c.in), c.out) << c.in;
}

TEST(TextKeys, FullLowerCasing) {
  EXPECT_EQ(to_lower_full("ÀÉÎ Zürich"), "àéî zürich");
  EXPECT_EQ(to_lower_full("\u0130stanbul"), "i\u0307stanbul");
  EXPECT_EQ(to_lower_full("ΟΔΟΣ"), "οδοσ");  // character by character: no final-sigma context
  EXPECT_EQ(to_lower_full("a\xE2\x82"), "a\uFFFD\uFFFD");
}

TEST(TextKeys, LocalityKey) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Zürich", "zurich"},
      {"ZURICH", "zurich"},
      {"Neuchâtel", "neuchatel"},
      {"Sankt-Moritz", "sanktmoritz"},
      {"Straße", "strae"},
      {"8000", ""},
      {"L'Isle", "lisle"},
      {"St. Gallen", "stgallen"},
      {"Ÿverdon", "verdon"},  // ÿ is dropped
      {"Æsch", "sch"},
      {"Zürich-Altstetten", "zurichaltstetten"},
  };
  for (const auto& c : cases) EXPECT_EQ(locality_key(c.in), c.out) << c.in;
}

TEST(TextKeys, LocalityWordsSplitAtHyphensAndSlashesOnly) {
  EXPECT_EQ(locality_words("La Chaux-de-Fonds"), (std::vector<std::string>{"lachaux", "de", "fonds"}));
  EXPECT_EQ(locality_words("Bern/Thun"), (std::vector<std::string>{"bern", "thun"}));
  EXPECT_EQ(locality_words("St.-Gallen-"), (std::vector<std::string>{"st", "gallen"}));
  EXPECT_TRUE(locality_words("--/12").empty());
}

TEST(TextKeys, EdgeTrimmings) {
  struct Case {
    std::string_view in, punctuation, no_dot;
  } cases[] = {
      {"(Anna),", "Anna", "Anna"},
      {"\u201CAnna\u201D", "Anna", "\u201CAnna\u201D"},  // typographic quotes only in the first set
      {"\u2018Zoë\u2019", "Zoë", "\u2018Zoë\u2019"},
      {"\u00ABAnna\u00BB", "\u00ABAnna\u00BB", "\u00ABAnna\u00BB"},  // guillemets are not trimmed
      {" Anna ", " Anna ", " Anna "},                                // nor is white space
      {"?!", "", ""},
      {"St.),", "St", "St."},
      {"[a.b.]", "a.b", "a.b."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_edge_punctuation(c.in), c.punctuation) << c.in;
    EXPECT_EQ(trim_edge_punctuation_no_dot(c.in), c.no_dot) << c.in;
  }
  EXPECT_EQ(trim_brackets("(Rue),"), "rue");
  EXPECT_EQ(trim_brackets("'Rte.'"), "rte.");
  EXPECT_EQ(trim_brackets("!ÉTAGE?"), "!étage?");
  EXPECT_EQ(trim_separators(";Hans Muster,:"), "Hans Muster");
  EXPECT_EQ(trim_separators("a, b"), "a, b");
}

TEST(TextKeys, WordsWrittenForBothGendersReadAsTheirFirstForm) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"né(e)", "né"},
      {"né(e),", "né"},
      {"nato/a", "nato"},
      {"domicilié\u00B7e", "domicilié"},
      {"citoyen(ne)", "citoyen"},
      {"Bürger/in", "Bürger"},
      {"wohnhaft:", "wohnhaft"},  // nothing to take away but the separator
      {"Tel/Fax", "Tel/Fax"},     // a capital after the slash: two words
      {"km/h", "km"},             // the rule reads the shape only; the callers compare with their phrases
      {"a/b", "a/b"},             // too short a stem
      {"(e)", "(e)"},
      {"Bern(BE)", "Bern(BE)"},
      {"né(eux)s", "né(eux)s"},
      {"nato/abcd", "nato/abcd"},  // too long an ending
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(without_gender_ending(c.in), c.out) << c.in;
}

TEST(TextKeys, AlphanumericIncludesNumericCharacters) {
  EXPECT_TRUE(is_alphanumeric(U'7'));
  EXPECT_TRUE(is_alphanumeric(U'é'));
  EXPECT_TRUE(is_alphanumeric(U'\u00B2'));  // superscript two
  EXPECT_TRUE(is_alphanumeric(U'\u216B'));  // roman numeral twelve
  EXPECT_FALSE(is_alphanumeric(U'-'));
  EXPECT_FALSE(is_alphanumeric(U'\u2019'));
}

}  // namespace
}  // namespace quarvelo
