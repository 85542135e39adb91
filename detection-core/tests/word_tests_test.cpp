/*
 * Pins the answers of the word tests with tables of words and expected results. Most tables run
 * through expect_cases, which takes any yes-or-no test on a single word; tests with another result
 * or a second argument loop over a table of their own. The tables set near misses side by side, so
 * that a changed rule flips at least one row. The last test uses no expected words but feeds
 * malformed and extreme input to the whole group, along with the address, label and locality
 * functions, and checks the shape of what comes back.
 */
#include "quarvelo/detection-core/word_tests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

// The word is a view, which is fine for the string literals in the tables because they live as
// long as the program.
struct WordCase {
  std::string_view word;
  bool expected;
};

// The array is taken by reference so that its length N is deduced. A mismatch prints the test's
// name and the word, and the remaining rows still run.
template <class Test, std::size_t N>
void expect_cases(Test test, const WordCase (&cases)[N], const char* name) {
  for (const auto& c : cases) EXPECT_EQ(test(c.word), c.expected) << name << "(" << c.word << ")";
}

// Marks and digits at the edges are ignored, and in a hyphenated word one known part is enough.
// "Xyzzy-Al" fails because Xyzzy is unknown and Al, with two characters, is too short to count.
TEST(WordTests, FirstNames) {
  const WordCase cases[] = {
      {"Anna", true},       {"anna", true},         {"ANNA", false},       // all capitals: a heading
      {"(Anna),", true},    {"Anna2", true},        {"\u00B9Anna", true},  // footnote marks at the edges
      {"Étienne", true},    {"ÉTIENNE", false},     {"Chloe", true},       // through the folded chloé
      {"Hans Peter", true}, {"Anne-Marie", true},   {"Hans-Ueli", true},   // a known part of 3 or more
      {"Xyzzy-Anna", true}, {"Anna-Xyzzy", true},   {"Jo-Anna", true},     // a short part is passed over
      {"Xyzzy-Al", false},  {"Xyzzy-Qwert", false}, {"Muster", false},    {"--", false}, {"", false}, {"A.", false},
  };
  expect_cases(is_first_name, cases, "is_first_name");

  // Names the list is known by.
  const WordCase examples[] = {{"Achille", true},
                               {"Adèle", true},
                               {"Abbas", true},
                               {"Özlem", true},
                               // Swiss first names and short forms added to the list
                               {"Vreni", true},
                               {"Fernand", true},
                               {"Fiorenza", true},
                               {"Gérald", true},
                               {"Ezio", true},
                               {"Köbi", true}};
  expect_cases(is_first_name, examples, "is_first_name");
}

// Here a word written without its accents counts as well: "ozlem" is not in the exact list and is
// found through the folded one.
TEST(WordTests, KnownFirstNamesExactOrFolded) {
  const WordCase cases[] = {
      {"étienne", true}, {"etienne", true}, {"Étienne", true},  // folded form
      {"ozlem", true},   {"özlem", true},   {"Anna", true},    {"hans peter", true}, {"xyz", false},
  };
  expect_cases(is_known_first_name, cases, "is_known_first_name");
}

// Particles count only in lower case, with punctuation at the edge ignored: "von," passes and
// "Von" does not.
TEST(WordTests, ParticlesInitialsAndTitles) {
  const WordCase particles[] = {{"von", true},  {"della", true}, {"Von", false}, {"Della", false},
                                {"von,", true}, {"y", true},     {"der", false}, {"", false}};
  expect_cases(is_name_particle, particles, "is_name_particle");

  // The full stop is required, and up to three dotted letters pass: "J.P." does, "A.B.C.D." does
  // not. Of the two-letter forms "Ph." and "Th." are accepted, while "Ch.", "Mü." and "AB." are
  // refused.
  const WordCase initials[] = {
      {"M.", true},   {"H.-P.", true}, {"J.P.", true}, {"Ph.", true},    {"Th.", true},       {"Ph.,", true},
      {"M.;", true},  {"Ch.", false},  {"Ph", false},  {"ABCD.", false}, {"A.B.C.D.", false}, {"Mü.", false},
      {"AB.", false}, {"M", false},    {",", false},   {"É.", true},
  };
  expect_cases(is_name_initial, initials, "is_name_initial");

  // Case and full stop can decide: "Dr" and "dr." are titles but "dr" is not, and "Me" is one but
  // "me" and "Me," are not. Longer words such as "herrn" and "HERRN" pass in either case.
  const WordCase titles[] = {
      {"Dr", true},      {"dr.", true},     {"dr", false},    {"Dr.", true},      {"herrn", true},
      {"HERRN", true},   {"Me", true},      {"M.", true},     {"Me,", false},     {"me", false},
      {"prof", false},   {"(Prof.)", true}, {"sig.ra", true}, {"Fräulein", true}, {"fürsprecherin", true},
      {"Muster", false},
  };
  expect_cases(is_title_word, titles, "is_title_word");
}

// An elided article comes off before a capital, with either apostrophe, and punctuation at the
// edges goes too. "all'ufficio", "D'Angelo" and "quell'Uomo" come back whole. With nothing after
// the apostrophe, "l'" only loses the mark and gives "l".
TEST(WordTests, StripElision) {
  struct Case {
    std::string_view word, out;
  } cases[] = {
      {"l'Orange", "Orange"},
      {"dell'Avvocato", "Avvocato"},
      {"l\u2019Orange,", "Orange"},
      {"'Orange", "Orange"},
      {"all'ufficio", "all'ufficio"},
      {"D'Angelo", "D'Angelo"},
      {"quell'Uomo", "quell'Uomo"},
      {"l'", "l"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_elision(c.word), c.out) << c.word;
}

// Shape alone is not enough: Präsident, GmbH, Rue, Dr and Adresse begin with a capital and are
// still refused. "l'Orange" passes despite its small first letter, while a digit or a full stop
// inside the word rules it out.
TEST(WordTests, CapitalizedNameWords) {
  const WordCase cases[] = {
      {"Muster", true},     {"Müller", true},     {"D'Angelo", true},       {"l'Orange", true}, {"Jean-Luc", true},
      {"Mus3ter", false},   {"St.Gallen", false}, {"D\u2019Angelo", false},  // typographic apostrophe inside
      {"Präsident", false}, {"GmbH", false},      {"Rue", false},           {"Dr", false},      {"Ph.", false},
      {"Adresse", false},   {"Prénom", false},    {"muster", false},        {"A", false},       {"", false},
  };
  expect_cases(is_capitalized_name_word, cases, "is_capitalized_name_word");
}

TEST(WordTests, FormLabelsAndStreetWords) {
  const WordCase labels[] = {{"Geburtsdatum:", true}, {"Nationalité", true}, {"(Prénom)", true},
                             {"Nachname", true},      {"Muster", false},     {"E-Mail", true}};
  expect_cases(is_form_label_word, labels, "is_form_label_word");

  // Known street words pass in small letters too, but "Strasse" standing alone and the ambiguous
  // "St." do not.
  const WordCase streets[] = {
      {"Rte.", true},     {"Bd.", true},       {"rue", true},        {"(Av.)", true}, {"ch.", true},
      {"St.", false},     {"Grand-Rue", true}, {"grand-rue", false},  // a compound counts only with a capital
      {"Strasse", false}, {"Piazzale", true},  {"", false},
  };
  expect_cases(is_street_word, streets, "is_street_word");
}

// A hyphen at the end marks a cut-off compound and counts as a noun, even with a comma behind it.
// A hyphen inside, as in "Jean-Luc", does not.
TEST(WordTests, CommonNouns) {
  const WordCase cases[] = {
      {"Verwaltungsrat", false},
      {"Gemeindeverwaltung", true},
      {"Lehmann", false},  // too short for the suffixes
      {"Jean-Luc", false},
      {"dell'avvocato", true},
      {"D'Angelo", false},
      {"Haupt-", true},
      {"Haupt-,", true},
      {"und", true},
      {"Und", true},
      {"Bezahlungen", true},
      {"Situation", true},
      {"Muster", false},
      {"", false},
  };
  expect_cases(looks_like_common_noun, cases, "looks_like_common_noun");
}

// An ending such as "amt" or "stelle" counts only with something in front of it: "Bauamt" passes,
// "Amt" alone does not.
TEST(WordTests, Authorities) {
  const WordCase words[] = {{"Amt", false},     {"Bauamt", true},      {"Behörde", false},  {"Steuerbehörde", true},
                            {"Stelle", false},  {"Meldestelle", true}, {"Gemeinde,", true}, {"Kanton", true},
                            {"Registro", true}, {"Muster", false}};
  expect_cases(is_authority_word, words, "is_authority_word");

  // The authority word has to come first, and limit is how many further words may follow it.
  // "Gemeinde Muster Dorf" has two, so it fails at 1 and passes at 2. Particles are not counted:
  // in "Kanton de Vaud" only Vaud uses up the limit. In "Stadt , Bern" the comma and Bern make
  // two.
  struct Case {
    std::string_view text;
    std::size_t limit;
    bool expected;
  } cases[] = {
      {"Gemeinde Muster", 1, true},
      {"Gemeinde Muster Dorf", 1, false},
      {"Gemeinde Muster Dorf", 2, true},
      {"Kanton de Vaud", 1, true},
      {"", 1, false},
      {"Amt Muster", 1, false},
      {"Steueramt", 0, true},
      {"Bezirksgericht Zürich", 1, true},
      {"Muster Gemeinde", 2, false},
      {"Stadt , Bern", 1, false},  // a part that trimming empties still counts
  };
  for (const auto& c : cases) EXPECT_EQ(has_authority_word(c.text, c.limit), c.expected) << c.text;
}

// Page text can hold anything: broken UTF-8, lone marks, endless digit runs. Every test answers
// without reading outside the word (the sanitizer build runs this), and what the tests hand back
// keeps its shape: a view stays inside the word, a locality key holds only a to z, and none of these
// words is a postcode, a house number, a company number or followed by a locality.
TEST(WordTests, OddInputSanitizerRunKeepsAnswersInShape) {
  // Where zero bytes matter the length is given, because a string built from the bare literal
  // would stop at the first one. The broken UTF-8 covers a lead byte alone, continuation bytes
  // alone and a sequence cut short.
  const std::string odd[] = {
      "",
      "\xC3",
      "\x80\x80",
      "a\xE2\x82",
      std::string("\0A\0", 3),
      "'",
      "\u2019",
      "l'",
      "-",
      "--/--",
      "...",
      ":",
      "(",
      "CH-",
      "\u0301Anna",
      "ǅǅ",
      "\U0001F600",
      std::string(5000, '9'),
      std::string(300, '.') + "A",
  };
  for (const std::string& w : odd) {
    // Names the failing input in the messages, cut to 20 bytes because one of them is 5000 long.
    SCOPED_TRACE(w.substr(0, 20));
    // Every test runs, for the sanitizers.
    (void)(is_first_name(w) + is_known_first_name(w) + is_name_particle(w) + is_name_initial(w) + is_title_word(w) +
           is_capitalized_name_word(w) + is_form_label_word(w) + is_street_word(w) + looks_like_common_noun(w) +
           has_authority_word(w, 1) + can_start_name(w) + is_name_word(w) + has_street_and_number(w) +
           is_impersonal_text(w) + is_locality(w) + parse_npa(w).has_value());
    (void)(lower_fold_accents(w).size() + strip_vat_suffix(w).size());
    // The same word fills all three places, so it is met as the first, the middle and the last
    // token.
    const std::string_view tokens[] = {w, w, w};
    (void)(is_name_label(tokens) + lookup_locality(std::span<const std::string_view>(tokens)));

    const std::string_view stripped = strip_elision(w);
    // An empty view may point anywhere, even to null, so only a non-empty one is checked against
    // the bounds of w.
    EXPECT_TRUE(stripped.empty() ||
                (stripped.data() >= w.data() && stripped.data() + stripped.size() <= w.data() + w.size()));
    const std::string key = locality_key(w);
    // An empty key passes too, as for a word without any letters.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << key;
    EXPECT_TRUE(locality_words_after_postcode(w).empty());
    // The 5000 nines are the telling case for this and the next checks: digits alone must not make
    // a postcode, a house number or a company number.
    EXPECT_FALSE(parse_postcode(w));
    EXPECT_FALSE(is_house_number(w));
    EXPECT_FALSE(check_uid(w));
  }
}

}  // namespace
}  // namespace quarvelo
