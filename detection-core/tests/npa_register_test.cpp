/*
 * Pins the postcode register, the locality key list and the functions that read them. The first
 * tests check the order and shape that sorted lookups need, then known rows and keys. The later
 * ones follow an address as it is read: parse a postcode, match the words after it against that
 * postcode's localities, and look up names and canton codes on their own. Register rows hold
 * folded words, whereas the key list joins a name into one string, so the two are probed with
 * different spellings.
 */
#include "quarvelo/detection-core/npa_register.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::line_of;
using testing::tokens_of;
using testing::word_at;

// The names of a postcode as "words words | words".
std::string row_of(std::uint16_t code) {
  // A postcode outside the register gives a null pointer; the "<absent>" text keeps that apart
  // from a row without names and lets the comparison print it.
  const NpaRegisterEntry* entry = npa_register_entry(code);
  if (entry == nullptr) return "<absent>";
  std::string row;
  for (LocalityWords name : entry->localities) {
    if (!row.empty()) row += " | ";
    for (std::size_t i = 0; i < name.size(); ++i) row += (i ? " " : "") + std::string(name[i]);
  }
  return row;
}

// A key is one or more plain letters a to z. The empty test is needed because all_of is true for
// an empty string.
bool is_key(std::string_view k) {
  return !k.empty() && std::ranges::all_of(k, [](char c) { return c >= 'a' && c <= 'z'; });
}

TEST(NpaRegister, ShapeOfTheTables) {
  // The two tables are parallel arrays: entry i of one belongs to entry i of the other. The loop
  // below indexes both, so unequal sizes must stop the test here.
  ASSERT_EQ(NPA_CODES.size(), NPA_REGISTER.size());
  EXPECT_EQ(NPA_CODES.front(), 1000);
  EXPECT_EQ(NPA_CODES.back(), 9658);
  // adjacent_find with greater_equal looks for a neighbour pair that does not rise. Finding none
  // proves strictly ascending order, which rules out duplicates as well as disorder.
  EXPECT_TRUE(std::ranges::adjacent_find(NPA_CODES, std::ranges::greater_equal()) == NPA_CODES.end());
  std::size_t names = 0;
  for (std::size_t i = 0; i < NPA_CODES.size(); ++i) {
    const NpaRegisterEntry& e = NPA_REGISTER[i];
    ASSERT_EQ(e.code, NPA_CODES[i]);
    ASSERT_GE(e.localities.size(), 1u);
    // Postcode 1945 reaches the limit with its twelve names, and "le chateau de ste croix" under
    // 1450 reaches the five words allowed below.
    ASSERT_LE(e.localities.size(), 12u);
    names += e.localities.size();
    for (LocalityWords name : e.localities) {
      ASSERT_GE(name.size(), 1u);
      ASSERT_LE(name.size(), 5u);
      for (std::string_view w : name) ASSERT_TRUE(is_key(w)) << e.code << " " << w;
    }
  }
  // More names than postcodes means that at least one postcode serves several localities, so code
  // must not take the first name as the only one.
  EXPECT_GT(names, NPA_CODES.size());

  EXPECT_TRUE(std::ranges::adjacent_find(LOCALITY_NAMES, std::ranges::greater_equal()) == LOCALITY_NAMES.end());
  EXPECT_TRUE(std::ranges::all_of(LOCALITY_NAMES, is_key));
  EXPECT_EQ(LOCALITY_NAMES.front(), "aadorf");
  EXPECT_EQ(LOCALITY_NAMES.back(), "zwischenfluh");
  EXPECT_TRUE(std::ranges::is_sorted(AMBIGUOUS_LOCALITY_NAMES));
  // Each ambiguous name stands in the key list only with a qualifier appended.
  for (std::string_view bare : AMBIGUOUS_LOCALITY_NAMES) {
    EXPECT_FALSE(std::ranges::binary_search(LOCALITY_NAMES, bare)) << bare;
    // Strings that extend a prefix sort directly behind it, so the first key not less than the
    // bare name shows whether a qualified form exists: "buchs" is absent, yet "buchszh" is a key.
    const auto it = std::ranges::lower_bound(LOCALITY_NAMES, bare);
    EXPECT_TRUE(it != LOCALITY_NAMES.end() && it->starts_with(bare)) << bare;
  }
}

TEST(NpaRegister, Membership) {
  for (std::uint16_t code : {1000, 1003, 8001, 9000, 9658}) EXPECT_TRUE(npa_in_register(code)) << code;
  // Covers values below and above the register's range, gaps inside it and the largest 16-bit
  // number; a postcode between 1000 and 9658 is not thereby a member.
  for (std::uint16_t code : {0, 999, 1001, 1002, 1200, 3000, 8000, 9659, 65535}) {
    EXPECT_FALSE(npa_in_register(code)) << code;
    EXPECT_EQ(npa_register_entry(code), nullptr) << code;
  }
}

TEST(NpaRegister, TellingRows) {
  // names is the whole row, so an added, missing or reordered locality fails the case. The words
  // are folded and split at hyphens: "St-Sulpice" becomes "st sulpice".
  struct Case {
    std::uint16_t code;
    std::string_view names;
  } cases[] = {
      {1000, "lausanne"},  // Lausanne 25, 26 and 27 lose their numbers
      {1008, "jouxtens mezery | prilly"},
      {1022, "chavannes pres renens"},
      {1025, "st sulpice"},  // St-Sulpice VD loses its canton code
      {1148,
       "chavannes le veyron | cuarnens | lisle | la coudre | la praz | mauraz | moiry | mont la ville | "
       "villars bozon"},
      {1450, "la sagne ste croix | le chateau de ste croix | ste croix"},
      {1945,
       "chandonne liddes | chez petit liddes | dranse liddes | fontaine dessous liddes | "
       "fontaine dessus liddes | fornex liddes | les moulins vs liddes | liddes | palasuit liddes | "
       "petit vicheres liddes | rive haute liddes | vicheres liddes"},
      {2502, "biel bienne"},  // the slash splits
      {3900, "brig | brigerbad | gamsen"},
      {6900, "lugano | massagno | paradiso"},
      {7032, "laax"},  // Laax GR 2
      {7500, "st moritz"},
      {8001, "zurich"},
      {9000, "st gallen"},
      {9658, "wildhaus"},
  };
  for (const auto& c : cases) EXPECT_EQ(row_of(c.code), c.names) << c.code;
}

TEST(NpaRegister, LocalityKeysKeepTheCantonOfHomonyms) {
  // Keys join all words and keep the canton of a homonym: 1025 lists "st sulpice" in the register,
  // but the key is "stsulpicevd".
  for (std::string_view k : {"abtwilag", "abtwilsg", "aeschbl", "aeschlu", "aeschzh", "buchszh", "lachauxdefonds",
                             "stsulpicevd", "lausanne", "gy", "lu", "leysin", "zurich", "bremgartenbbern"}) {
    EXPECT_TRUE(std::ranges::binary_search(LOCALITY_NAMES, k)) << k;
  }
  for (std::string_view k : {"buchs", "abtwil", "stsulpice", "lausanne25"}) {
    EXPECT_FALSE(std::ranges::binary_search(LOCALITY_NAMES, k)) << k;
  }
}

TEST(NpaRegister, ParseNpa) {
  // Outer punctuation, an upper-case "CH-" and a single plus sign may precede the digits. The
  // number must fit 16 bits, so 65535 passes and 65536 does not. Membership in the register is not
  // tested: "0042" gives 42.
  struct Case {
    std::string_view text;
    std::optional<std::uint16_t> number;
  } cases[] = {
      {"CH-8001", 8001},
      {"8001", 8001},
      {"8001,", 8001},
      {"+8001", 8001},
      {"(CH-8001)", 8001},
      {"ch-8001", std::nullopt},
      {"80a1", std::nullopt},
      {"65536", std::nullopt},
      {"65535", 65535},
      {"0042", 42},
      {"0", 0},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"-5", std::nullopt},
      {"CH-", std::nullopt},
      {"", std::nullopt},
      {"++8001", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"CH-+8001", 8001},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_npa(c.text), c.number) << c.text;
}

TEST(NpaRegister, MatchLocalityAfterPostcode) {
  // match holds whether a locality was found and how many words it used; {} stands for no match
  // and zero words. A following canton code is counted too, so "Zürich", "ZH" uses 2. The
  // beginning of a name suffices: "Biel" matches "biel bienne", and three words of "Le Château de
  // Ste Croix" match the five-word name.
  struct Case {
    std::uint16_t code;
    std::vector<std::string_view> words;
    WordMatch match;
  } cases[] = {
      {8001, {"Zürich"}, {true, 1}},
      {8001, {"zürich"}, {}},  // a lower-case word never starts a locality
      {8001, {"Zürich", "ZH"}, {true, 2}},
      {8001, {"Zürich", "ZX"}, {true, 1}},  // no canton: the match ends without it
      {8001, {"Zürich,", "ZH"}, {true, 2}},
      {8001, {"Bern"}, {}},
      {8000, {"Zürich"}, {}},  // not a register postcode
      {6900, {"Paradiso"}, {true, 1}},
      {9000, {"St.", "Gallen"}, {true, 2}},
      {9000, {"St.", "Gallen", "SG", "x"}, {true, 3}},
      {2502, {"Biel"}, {true, 1}},
      {2502, {"Biel/Bienne", "BE"}, {true, 2}},
      {1945, {"Fontaine", "Dessous", "(Liddes)"}, {true, 3}},
      {1450, {"Le", "Château-de-Ste-Croix"}, {true, 2}},
      {1450, {"Le", "Château", "de", "Ste", "Croix"}, {true, 3}},  // at most three words are read
      {1450, {"Ste-Croix"}, {true, 1}},
      {1000, {}, {}},
      {1000, {"(Lausanne)"}, {true, 1}},
      // A scan misread one letter of a long name: only the postcode's own places.
      {2800, {"Del&mont"}, {true, 1}},
      {2800, {"Delemonts", "JU"}, {true, 2}},
      {2800, {"Delémomt"}, {true, 1}},
      {2800, {"Delsberg"}, {}},  // another name, not a misreading
      {2800, {"Lausanne"}, {}},
      {3000, {"Berm"}, {}},  // a short name: one letter off is another word
  };
  for (const auto& c : cases) {
    const WordMatch m = match_npa_locality(c.code, c.words);
    EXPECT_EQ(m, c.match) << c.code << " " << (c.words.empty() ? "" : c.words.front());
  }
}

TEST(NpaRegister, LocalitiesByKey) {
  // The two answers differ in both directions. "Buchs" is no key, since the list holds it only
  // with a canton, but it is a locality; "8001 Zürich" reduces to the key "zurich" but is not one.
  struct Case {
    std::string_view text;
    bool in_list, locality;
  } cases[] = {
      {"Zürich", true, true},
      {"ZURICH", true, true},
      {"zurich", true, true},
      {"Zürich-Altstetten", false, false},
      {"Genf", true, true},
      {"Ginevra", true, true},
      {"Geneva", true, true},
      {"Buchs", false, true},
      {"1234", false, false},
      {"--", false, false},
      {"", false, false},
      {"Affoltern am Albis", true, true},
      {"Affoltern-am-Albis", true, true},
      {"affolternamalbis", true, true},
      {"La Chaux-de-Fonds", true, true},
      // The key drops digits; a text that begins with a number (a postcode, a parcel) names no locality.
      {"8001 Zürich", true, false},
      {"(8001 Zürich", true, false},
      {"Lausanne 25", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(in_locality_list(c.text), c.in_list) << c.text;
    EXPECT_EQ(is_locality(c.text), c.locality) << c.text;
  }
}

TEST(NpaRegister, LocalityTokensAndCantonCodes) {
  const auto cell = tokens_of("8001 Zürich ZH");
  // The arguments after the tokens are the index of the postcode and the number of tokens that
  // form the locality behind it.
  EXPECT_TRUE(npa_followed_by_locality(cell, 0, 1));
  EXPECT_FALSE(npa_followed_by_locality(cell, 0, 2));  // "Zürich ZH" has the key zurichzh
  EXPECT_FALSE(npa_followed_by_locality(cell, 0, 3));  // beyond the tokens
  EXPECT_FALSE(npa_followed_by_locality(cell, 7, 1));
  const auto two = tokens_of("La Chaux-de-Fonds");
  // Both tokens together make the key "lachauxdefonds"; the count has to take in the whole name.
  EXPECT_TRUE(names_locality(two, 2));
  EXPECT_FALSE(names_locality(two, 1));
  EXPECT_FALSE(names_locality(two, 3));  // a cell of two tokens

  EXPECT_TRUE(is_canton_code("ZH"));
  // Punctuation around the code is ignored, but both letters must be capitals.
  EXPECT_TRUE(is_canton_code("(ZH),"));
  EXPECT_FALSE(is_canton_code("Zh"));
  EXPECT_FALSE(is_canton_code("zh"));
  EXPECT_FALSE(is_canton_code("CH"));

  // "Zürich" and "ZH" as two words: close (gap 2) and cut apart (gap 20, heights 10).
  const std::vector<PageWord> words{word_at("Zürich", 0, 0, 40, 10), word_at("ZH", 42, 0, 50, 10),
                                    word_at("ZH", 70, 0, 80, 10)};
  const PageLine line = line_of(words);
  const auto tokens = line_tokens(line.words);
  // The gap is measured to the word on the left: 42 - 40 = 2 is close at height 10, while 70 - 50
  // = 20 for token 2 is cut apart.
  EXPECT_TRUE(close_canton_code(line, tokens, 1, "ZH"));
  EXPECT_FALSE(close_canton_code(line, tokens, 2, "ZH"));
  EXPECT_FALSE(close_canton_code(line, tokens, 1, "zh"));
  // The first token has no left neighbour, so no gap can separate it.
  EXPECT_TRUE(close_canton_code(line, tokens, 0, "ZH"));
  EXPECT_TRUE(close_canton_code(line, tokens, 9, "ZH"));  // out of range: nothing cuts it off
}

}  // namespace
}  // namespace quarvelo
