/*
 * Checks the word lists and small token predicates for addresses against tables of texts and
 * expected answers. Predicates that judge a single text get the string directly. Those that depend
 * on spacing get a row laid out by AddressPage, whose first line is split by tokens_of_line, so
 * that they see both the page words and the tokens. A '|' in such a row stands for a wide gap and
 * yields no token. The loops stream the text or list name of the row, so a failure shows which one
 * broke.
 */
#include "indirizzi/address_lexicon.hpp"

#include <gtest/gtest.h>

#include "address_page.hpp"
#include "generated/word_lists.hpp"

namespace quarvelo {
namespace {

using testing::AddressPage;
using testing::tokens_of_line;

struct TextCase {
  std::string_view text;
  bool expected;
};

// Only sizes are pinned: adding or dropping a word fails until the number here is changed too, but
// swapping one word for another passes. The citizenship nouns are counted over two lists together,
// so moving a noun between them goes unnoticed as well.
TEST(AddressLexicon, ListSizes) {
  const struct {
    const char* name;
    std::size_t size;
    std::size_t expected;
  } lists[] = {
      {"address function words", lists::address_function_words.size(), 83},
      {"address month names", lists::address_month_names.size(), 42},
      {"locality particles", lists::locality_particles.size(), 20},
      {"floor words", lists::floor_words.size(), 18},
      {"non-locality words", lists::non_locality_words.size(), 35},
      {"street compound prefixes", lists::street_compound_prefixes.size(), 20},
      {"street name endings", lists::street_name_endings.size(), 6},
      {"domicile labels", lists::domicile_labels.size(), 10},
      {"street particles", lists::street_particles.size(), 20},
      {"street prepositions", lists::street_prepositions.size(), 8},
      {"lower-case street words", lists::lowercase_street_words.size(), 5},
      {"address trigger words", lists::address_trigger_words.size(), 6},
      {"locality link words", lists::locality_link_words.size(), 5},
      {"English street words", lists::english_street_words.size(), 20},
      {"region words", lists::region_words.size(), 13},
      {"domicile phrases", lists::domicile_phrases.size(), 35},
      {"label connectors", lists::label_connectors.size(), 7},
      {"citizenship nouns", lists::citizenship_nouns_after.size() + lists::citizenship_nouns_before.size(), 9},
      {"citizenship connectors", lists::citizenship_connectors.size(), 6},
      {"origin particles", lists::origin_particles.size(), 3},
      {"year period words", lists::year_period_words.size(), 20},
      {"address block labels", lists::address_block_labels.size(), 8},
      {"street-above openers", lists::street_above_openers.size(), 14},
  };
  for (const auto& l : lists) EXPECT_EQ(l.size, l.expected) << l.name;
}

// The first letter must be a capital (L'Isle, not l'Isle), and a trailing comma is tolerated where
// a colon is not. With a slash both sides count: Bern/Thun passes, Bern/Tel and Rue/12 fail. A
// final full stop does not decide by itself, as St. passes and Tel. fails.
TEST(AddressLexicon, LocalityWords) {
  const TextCase cases[] = {
      {"Biel/Bienne", true}, {"Zürich/ZH", true},   {"Rue/12", false},   {"Bern:", false},
      {"Bern(BE)", false},   {"Kanton", false},     {"Schweiz", false},  {"Nationalität", false},
      {"Lausanne", true},    {"Saint-Imier", true}, {"St.", true},       {"l'Isle", false},
      {"L'Isle", true},      {"bern", false},       {"Tel.", false},     {"Zürich,", true},
      {"8001", false},       {"", false},           {"Genève", true},    {"Bern/Thun", true},
      {"Bern/Tel", false},   {"Bienne/Biel", true}, {"Gemeinde", false}, {"Liechtenstein", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_locality_word(c.text), c.expected) << c.text;
}

// Particles match exactly as written: neither a capital nor a trailing comma is forgiven, unlike
// the floor words, which take both Stock: and Etage.
TEST(AddressLexicon, LocalityParticles) {
  const TextCase cases[] = {{"Am", false},  {"am", true},   {"am,", false}, {"della", true},
                            {"sous", true}, {"von", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_locality_particle(c.text), c.expected) << c.text;
}

TEST(AddressLexicon, FloorWordsAndOrdinals) {
  const TextCase words[] = {{"Stock", true},  {"Whg.", true},  {"étage", true},   {"appartement", true},
                            {"Stock:", true}, {"Etage", true}, {"Keller", false}, {"", false}};
  for (const auto& c : words) EXPECT_EQ(is_floor_word(c.text), c.expected) << c.text;
  // Both the degree sign and the ordinal sign º are accepted after the digit, since they are
  // different characters that look alike. A bare number passes with two digits but not with three,
  // and a suffix without a digit is no ordinal.
  const TextCase ordinals[] = {{"1er", true}, {"2e", true}, {"3ème", true}, {"3eme", true}, {"1re", true},
                               {"2°", true},  {"5.", true}, {"12", true},   {"123", false}, {"1st", false},
                               {"2º", true},  {"", false},  {"e", false}};
  for (const auto& c : ordinals) EXPECT_EQ(is_floor_ordinal(c.text), c.expected) << c.text;
}

TEST(AddressLexicon, FloorPhrases) {
  const struct {
    std::string_view text;
    bool found;
  } cases[] = {
      {"Stock 3", true},  {"Whg. 12a", true}, {"app B", true},      {"Stock 1234", false},   {"3e étage", true},
      {"2. OG", true},    {"1° piano", true}, {"2. Stock", true},   {"appartement 4", true}, {"interno 7", true},
      {"Stock b", false}, {"12 Stock", true}, {"Stock | 3", false},  // a wide gap cuts the phrase
      {"3e", false},
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.row(c.text, 50, 100);
    const PageLine& line = page.lines().front();
    const FloorPhrase phrase = floor_phrase_at(line.words, tokens_of_line(line), 0);
    EXPECT_EQ(phrase.found, c.found) << c.text;
    // The end is one past the last token of the phrase. Each phrase found here starts at token 0
    // and spans two tokens, hence 2; it stays 0 when nothing is found.
    EXPECT_EQ(phrase.end, c.found ? 2u : 0u) << c.text;
  }
}

TEST(AddressLexicon, SmallWordTests) {
  const TextCase lower[] = {{"il", true},   {"3.4.1970", true}, {"dell'", true}, {"Bern", false},
                            {"12a", false}, {"", false},        {"-", false},    {"a-b", true}};
  for (const auto& c : lower) EXPECT_EQ(is_lowercase_word_or_number(c.text), c.expected) << c.text;

  const TextCase street_openers[] = {{"Rue", true},  {"della", true}, {"l'Eglise", true}, {"dell'Acqua", true},
                                     {"von", false}, {"12", false},   {"(Lac)", false},   {"Tel.", false}};
  for (const auto& c : street_openers) EXPECT_EQ(can_begin_street_name(c.text), c.expected) << c.text;

  // Three digits after the slash are enough but two are not, so 12/34 is refused; five digits
  // before it are too many. A trailing comma is ignored, an opening parenthesis is not.
  const TextCase slash_years[] = {{"3/2021", true},    {"12/345", true},  {"12/34", false}, {"12345/2021", false},
                                  {"(3/2021)", false}, {"3/2021,", true}, {"a/2021", false}};
  for (const auto& c : slash_years) EXPECT_EQ(is_number_slash_year(c.text), c.expected) << c.text;

  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"lieu", "d'origine"}));
  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"heimatort"}));
  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"bürgerin", "von"}));
  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"droit", "de", "cité"}));
  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"ressortissante"}));
  EXPECT_FALSE(has_origin_word(std::vector<std::string>{"domicilio"}));
  EXPECT_TRUE(has_origin_word(std::vector<std::string>{"bürger"}));  // 7 bytes
  // Comparing with false inside EXPECT_FALSE expects a hit, here and in the next check. The last
  // check of the group expects none: a cut-off ressortissan and an unaccented cite do not count.
  EXPECT_FALSE(has_origin_word(std::vector<std::string>{"bürge", "heimat"}) == false);
  EXPECT_FALSE(has_origin_word(std::vector<std::string>{"attinenz"}) == false);
  EXPECT_FALSE(has_origin_word(std::vector<std::string>{"ressortissan", "cite"}));

  // The flag matters: italiano is plain only with false, while schweizer is plain with true. The
  // particle della and the connector und are refused even with false.
  EXPECT_TRUE(is_plain_word({"italiano", false}));
  EXPECT_TRUE(is_plain_word({"schweizer", true}));
  EXPECT_FALSE(is_plain_word({"italiano", true}));
  EXPECT_FALSE(is_plain_word({"della", false}));
  EXPECT_FALSE(is_plain_word({"und", false}));
}

TEST(AddressLexicon, HouseNumbersAndSingleLetters) {
  AddressPage page;
  page.row("Lindenweg 12 B | C Seestrasse | 4", 50, 100);
  const PageLine& line = page.lines().front();
  const auto tokens = tokens_of_line(line);
  // Tokens are 0 Lindenweg, 1 12, 2 B, 3 C, 4 Seestrasse, 5 4. The assertion stops the test on
  // another count, because the indexes below would otherwise run past the end.
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_TRUE(single_letter_follows(line.words, tokens, 1));   // 12 B
  EXPECT_FALSE(single_letter_follows(line.words, tokens, 2));  // B | C: cut apart
  EXPECT_FALSE(single_letter_follows(line.words, tokens, 5));
  EXPECT_TRUE(is_close_house_number(line.words, tokens, 1, tokens[1].text));
  EXPECT_FALSE(is_close_house_number(line.words, tokens, 5, tokens[5].text));  // a column away
  // Token 0 has nothing before it, so no gap can part it from a neighbour. The text passed in is
  // what gets judged, not the token's own Lindenweg.
  EXPECT_TRUE(is_close_house_number(line.words, tokens, 0, "3/2021"));
  EXPECT_TRUE(has_name_then_house_number(tokens));
  EXPECT_FALSE(has_name_then_house_number(testing::tokens_of_line(AddressPage().row("12 13", 0, 0).lines().front())));
}

TEST(AddressLexicon, LinesNamingAPerson) {
  const TextCase cases[] = {
      {"Hans Muster", true},        {"Herr Dr. Tervalm", true},    {"Keller, Anna", true},
      {"Muster AG", false},         {"Anna Muster AG", false},  // the name stands beside a legal form: a company
      {"Bahnhofstrasse 12", false}, {"Gemeindeverwaltung", false}, {"", false},
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.row(c.text, 50, 100);
    const auto& lines = page.lines();
    // An empty text may leave the page without lines, and front() on an empty container is
    // undefined; no line counts as no person.
    const bool names = !lines.empty() && line_names_person(lines.front().words);
    EXPECT_EQ(names, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace quarvelo
