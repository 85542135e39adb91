/*
 * Checks the word sets and word predicates behind name detection. The sets are measured against
 * their generated source lists and probed with folded keys, while the predicates run over tables
 * that pair an input with the expected answer. The tests share no state, and only the legal-form
 * cases need a tokenised line.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "generated/word_lists.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::tokens_of;

struct WordCase {
  std::string_view word;
  bool expected;
};

// A word that stands twice in a source list counts once in its set, hence 158 - 2 = 156 and 123 -
// 2 = 121. A new distinct word must raise both figures.
TEST(NameWordLists, SizesOfTheSetsAndLists) {
  EXPECT_EQ(lists::INSTITUTION_WORDS_SOURCE.size(), 158u);
  EXPECT_EQ(INSTITUTION_WORDS().size(), 156u);  // cassa and assicurazioni stand twice
  EXPECT_EQ(lists::PARTY_ROLE_WORDS_SOURCE.size(), 123u);
  EXPECT_EQ(PARTY_ROLE_WORDS().size(), 121u);  // debitrice and gesuchsteller stand twice
  EXPECT_EQ(ROLE_NOUNS().size(), 236u);
  EXPECT_EQ(COMPANY_FORM_WORDS().size(), 55u);
  EXPECT_EQ(COMMON_NOUN_SUFFIXES().size(), 16u);
}

TEST(NameWordLists, InstitutionAndPartyRoleWordsAreLookedUpFolded) {
  for (std::string_view w : {"tribunale", "tribunal", "gericht", "erbengemeinschaft", "hoirie", "societe"})
    EXPECT_TRUE(INSTITUTION_WORDS().contains(w)) << w;
  EXPECT_FALSE(INSTITUTION_WORDS().contains("tribunaux"));
  // Lookups are exact and the set folds nothing itself, so a caller has to pass the word through
  // lower_fold_accents first.
  EXPECT_FALSE(INSTITUTION_WORDS().contains("société"));
  EXPECT_TRUE(INSTITUTION_WORDS().contains(lower_fold_accents("Société")));
  EXPECT_TRUE(PARTY_ROLE_WORDS().contains("gesuchsteller"));
  EXPECT_TRUE(PARTY_ROLE_WORDS().contains("requerant"));
  EXPECT_FALSE(PARTY_ROLE_WORDS().contains("requérant"));
  EXPECT_TRUE(PARTY_ROLE_WORDS().contains(lower_fold_accents("Requérant")));
}

TEST(NameWordLists, StreetSuffixes) {
  // The ending and a capital first letter decide: "Hering" passes for its "ring", "bahnhofstrasse"
  // fails. A comma after the word is tolerated, brackets around it are not.
  const WordCase cases[] = {
      {"Bahnhofstrasse", true},
      {"Seestraße", true},
      {"Hauptstr.", true},
      {"Rosenweg", true},
      {"Kirchgasse", true},
      {"Marktplatz", true},
      {"Lindenallee", true},
      {"Sonnenrain", true},
      {"Rebhalde", true},
      {"Breitematt", true},
      {"Weg", true},
      {"Ring", true},
      {"Hof", true},
      {"Hering", true},
      {"Überweg", true},
      {"Rosenweg,", true},
      {"bahnhofstrasse", false},
      {"(Rosenweg)", false},
      {"St", false},
      {"", false},
      {"Müller", false},
      {"Rousseau", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_street_suffix(c.word), c.expected) << c.word;
}

TEST(NameWordLists, LegalFormBesideACandidate) {
  // start and end bound a half-open token range, and only its direct neighbours count: for
  // "Stiftung Muster" 1..2 that is token 0.
  struct Case {
    std::string_view line;
    std::size_t start, end;
    bool expected;
  } cases[] = {
      {"Muster AG", 0, 1, true},       {"Muster Sàrl", 0, 1, true},     {"Muster GmbH, Zürich", 0, 1, true},
      {"Stiftung Muster", 1, 2, true}, {"Muster Hans AG", 0, 1, false},  // two tokens away
      {"Hans Muster", 0, 2, false},    {"Muster", 0, 1, false},         {"Muster AG", 0, 9, false},
      {"Muster AG", 5, 6, false},  // out of range
  };
  for (const auto& c : cases) {
    const auto tokens = tokens_of(c.line);
    EXPECT_EQ(is_legal_form_at(tokens, c.start, c.end), c.expected) << c.line << " " << c.start << ".." << c.end;
  }
}

TEST(NameWordLists, FirstNameInAnyCase) {
  // One hyphen part that is a first name is enough, as in "Xyzzy-Anna". An elided article before
  // the name is passed over with a straight or a curly apostrophe.
  const WordCase cases[] = {
      {"Anna", true},       {"ANNA", true},       {"anna", true},    {"ANNE-MARIE", true},
      {"Hans-Peter", true}, {"Xyzzy-Anna", true}, {"d'Anna", true},  {"l\u2019Étienne", true},
      {"Anna,", true},      {"Jo-Xyzzy", false},  {"Müller", false}, {"Al-Xyzzy", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_first_name_any_case(c.word), c.expected) << c.word;
}

}  // namespace
}  // namespace quarvelo
