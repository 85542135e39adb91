/*
 * Checks the lookup of locality names from the bottom up: the index that groups localities by
 * first word, one token matched against the words still open, a run of tokens matched against one
 * locality, and the full lookup, which returns how many tokens the name took. The count in a
 * WordMatch means words for the one-token matcher and tokens for the run matcher. Locality words
 * are written folded, in lower case and without accents, while the tokens keep the case, brackets
 * and punctuation of the page.
 */
#include "quarvelo/detection-core/locality_lookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using Words = std::vector<std::string_view>;

TEST(LocalityLookup, IndexByFirstWord) {
  const LocalityIndex& index = locality_index();
  const auto st = index.find("st");
  ASSERT_NE(st, index.end());
  const auto has = [&](const Words& words) {
    return std::ranges::any_of(st->second, [&](LocalityWords l) { return std::ranges::equal(l, words); });
  };
  EXPECT_TRUE(has({"st", "gallen"}));
  EXPECT_TRUE(has({"st", "moritz"}));
  // Every list holds distinct localities, each under its own first word.
  for (const auto& [first, list] : index) {
    // Comparing each entry with the earlier ones covers every pair once. ASSERT ends the test at
    // the first broken entry instead of reporting one failure per pair.
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(list[i].front(), first);
      for (std::size_t j = 0; j < i; ++j) ASSERT_FALSE(std::ranges::equal(list[i], list[j])) << first;
    }
  }
}

TEST(LocalityLookup, MatchLocalityWords) {
  struct Case {
    std::string_view token;
    Words words;
    WordMatch match;
  } cases[] = {
      {"Gallen", {"gallen"}, {true, 1}},
      {"Gallen", {}, {}},
      {"Chaux-de-Fonds", {"chaux", "de", "fonds"}, {true, 3}},
      {"Chaux-de-Fonds", {"chaux", "de"}, {}},  // more keys than words remain
      {"Chaux-du-Fonds", {"chaux", "de", "fonds"}, {}},
      {"Ste.", {"sainte", "croix"}, {}},  // a shortened word must begin the word: "ste" does not
      {"Sai.", {"sainte", "croix"}, {true, 1}},
      {"Sainte", {"saint"}, {}},
      {"C.d.F.", {"chaux", "de", "fonds"}, {true, 3}},  // initials
      {"C.d.", {"chaux", "de", "fonds"}, {true, 2}},
      {"CdF", {"chaux", "de", "fonds"}, {}},  // initials only with a full stop
      {"C.d.F.", {"chaux", "de"}, {}},
      {".", {"chaux"}, {}},
      {"12", {"chaux"}, {}},
  };
  // The count is the number of locality words the token used up: Chaux-de-Fonds takes 3, C.d.
  // takes 2 and leaves fonds for the next token.
  for (const auto& c : cases) EXPECT_EQ(match_locality_words(c.token, c.words), c.match) << c.token;
}

TEST(LocalityLookup, MatchLocalityTokens) {
  struct Case {
    Words tokens;
    Words locality;
    WordMatch match;
  } cases[] = {
      {{"St.", "Gallen"}, {"st", "gallen"}, {true, 2}},
      {{"St."}, {"st", "gallen"}, {false, 1}},  // the next token is missing
      {{"La", "Chaux-de-Fonds"}, {"la", "chaux", "de", "fonds"}, {true, 2}},
      {{"Bern/Thun", "Bümpliz"}, {"bern", "bumpliz"}, {false, 1}},  // thun differs from bumpliz
      {{"Bern/Thun"}, {"bern"}, {true, 1}},  // the locality ends first: the other key does not matter
      {{"Biel/Bienne"}, {"biel", "bienne"}, {true, 1}},
      {{"(La),", "C.d.F.", "x"}, {"la", "chaux", "de", "fonds"}, {true, 2}},
      {{"La", "Chaux", "x"}, {"la", "chaux", "de", "fonds"}, {false, 2}},
      {{"Lausanne"}, {}, {}},
  };
  // A failed match still reports how far it came: La Chaux x stops at 2, because x does not
  // continue with de. Reading front() needs at least one token in each case.
  for (const auto& c : cases) EXPECT_EQ(match_locality_tokens(c.tokens, c.locality), c.match) << c.tokens.front();
}

TEST(LocalityLookup, LookupLocality) {
  struct Case {
    Words tokens;
    std::size_t count;
  } cases[] = {
      {{"St.", "Gallen", "ist"}, 2},
      {{"St", "Gallen"}, 2},
      {{"St.", "Moritz"}, 2},
      {{"La", "Chaux-de-Fonds"}, 2},
      {{"La", "C.d.F."}, 2},
      {{"Lausanne"}, 1},
      {{"(Lausanne),", "VD"}, 1},
      {{"Lausanne."}, 1},  // the full stop never becomes part of the key
      {{"ZÜRICH"}, 1},
      {{"Biel/Bienne"}, 1},
      {{"Le", "Château-de-Ste-Croix"}, 2},
      {{"St."}, 0},
      {{"8000"}, 0},
      {{"Muster"}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookup_locality(std::span<const std::string_view>(c.tokens)), c.count)
        << (c.tokens.empty() ? "" : c.tokens.front());
  }
  EXPECT_EQ(lookup_locality(testing::tokens_of("La Chaux-de-Fonds 2300")), 2u);
  EXPECT_EQ(lookup_locality(std::span<const LineToken>{}), 0u);
}

}  // namespace
}  // namespace quarvelo
