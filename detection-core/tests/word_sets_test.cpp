/*
 * Checks the word lists and the sets built from them, from raw lists to lookups. The first tests
 * pin the sizes before and after accent folding, so a lost, added or newly colliding word shows up
 * as a changed number. The next ones fix which sets expect a folded key and which the word as
 * written, how text is split into words, and the layout of the embedded first-name list. The last
 * two cover lifetime and threads: a moved set keeps its words, and sets can be asked from several
 * threads at once.
 */
#include "quarvelo/detection-core/word_sets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <type_traits>

#include "generated/word_lists.hpp"
#include "lexicon/first_name_list.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Counts the lists as they stand, before folding or removal of repetitions. A word added to or
// taken from a list needs its number changed here too.
TEST(WordLists, EachListHasItsSize) {
  struct Case {
    const char* name;
    std::size_t size, expected;
  } cases[] = {
      {"label abbreviations", lists::label_abbreviations.size(), 18},
      {"addressee markers", lists::addressee_markers.size(), 8},
      {"salutation words", lists::salutation_words.size(), 20},
      {"stop words", lists::stop_words.size(), 209},
      {"short particles", lists::short_particles.size(), 23},
      {"name-field words", lists::name_field_words.size(), 15},
      {"name-label qualifiers", lists::name_label_qualifiers.size(), 23},
      {"VAT words", lists::vat_words.size(), 7},
      {"form-label words", lists::form_label_words.size(), 65},
      {"name particles", lists::name_particles.size(), 16},
      {"title words", lists::title_words.size(), 28},
      {"street words", lists::street_words.size(), 26},
      {"role nouns", lists::role_nouns.size(), 236},
      {"company-form words", lists::company_form_words.size(), 55},
      {"common-noun stop words", lists::common_noun_stop_words.size(), 208},
      {"common-noun suffixes", lists::common_noun_suffixes.size(), 16},
      {"authority words", lists::authority_words.size(), 25},
      {"authority suffixes", lists::authority_suffixes.size(), 7},
      {"authority particles", lists::authority_particles.size(), 17},
      {"surname particles source", lists::SURNAME_PARTICLES_SOURCE.size(), 14},
      {"name labels source", lists::NAME_LABELS_SOURCE.size(), 17},
      {"office titles source", lists::OFFICE_TITLES_SOURCE.size(), 17},
      {"function words source", lists::FUNCTION_WORDS_SOURCE.size(), 61},
      {"role words source", lists::ROLE_WORDS_SOURCE.size(), 178},
      {"title words source", lists::TITLE_WORDS_SOURCE.size(), 36},
      {"ambiguous locality names", lists::ambiguous_locality_names.size(), 34},
      {"city exonyms", lists::city_exonyms.size(), 42},
      {"canton codes", lists::canton_codes.size(), 26},
  };
  // EXPECT_EQ goes on after a mismatch, so one run names each list whose size differs.
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
  // "il" stands twice in the stop words; the common-noun list is the same without the repetition.
  EXPECT_EQ(std::count(lists::stop_words.begin(), lists::stop_words.end(), "il"), 2);
}

// A set can be smaller than its source list when two spellings fold to one key, as the 17 name
// labels become 16. The function words stay at 61 even when folded, so no two of them collide. The
// combined set's 229 is two below 36 + 178 + 17 = 231, the title, role and office sizes taken
// singly.
TEST(WordSets, SizesAfterFolding) {
  struct Case {
    const char* name;
    std::size_t size, expected;
  } cases[] = {
      {"SURNAME_PARTICLES", SURNAME_PARTICLES().size(), 14},
      {"NAME_LABELS", NAME_LABELS().size(), 16},  // prénom and prenom fold alike
      {"OFFICE_TITLES", OFFICE_TITLES().size(), 17},
      {"FUNCTION_WORDS", FUNCTION_WORDS().size(), 61},
      {"ROLE_WORDS", ROLE_WORDS().size(), 178},
      {"TITLE_WORDS", TITLE_WORDS().size(), 36},
      {"FUNCTION_WORDS_FOLDED", FUNCTION_WORDS_FOLDED().size(), 61},
      {"TITLE_ROLE_OFFICE_WORDS", TITLE_ROLE_OFFICE_WORDS().size(), 229},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
}

// The caller has to bring the key in the form the set holds. NAME_LABELS holds folded keys, so a
// raw "prénom" misses; FUNCTION_WORDS keeps accents, so "für" is found and "fur" is not.
TEST(WordSets, FoldedAndAsWrittenLookups) {
  EXPECT_TRUE(NAME_LABELS().contains(lower_fold_accents("Prénom")));
  EXPECT_TRUE(NAME_LABELS().contains(lower_fold_accents("Prenom")));
  EXPECT_FALSE(NAME_LABELS().contains("prénom"));
  EXPECT_TRUE(FUNCTION_WORDS().contains("für"));
  EXPECT_FALSE(FUNCTION_WORDS().contains("fur"));
  EXPECT_TRUE(FUNCTION_WORDS_FOLDED().contains("fur"));
  EXPECT_TRUE(OFFICE_TITLES().contains("prefete"));
  EXPECT_TRUE(TITLE_ROLE_OFFICE_WORDS().contains("rechtsanwaltin"));
  EXPECT_TRUE(TITLE_ROLE_OFFICE_WORDS().contains("prefet"));

  // Long means more than 8 characters: "richterin" has 9 and is in, "richter" has 7 and is out.
  const auto long_roles = LONG_ROLE_WORDS();
  const auto has = [&](std::string_view w) { return std::ranges::find(long_roles, w) != long_roles.end(); };
  EXPECT_TRUE(has("rechtsanwalt"));
  EXPECT_TRUE(has("richterin"));
  EXPECT_FALSE(has("richter"));
  EXPECT_TRUE(has("beschwerdefuhrer"));  // folded
  EXPECT_TRUE(std::ranges::all_of(long_roles, [](const std::string& w) { return char_count(w) > 8; }));
}

// No-break space, em space, tabs and line ends separate words just as blanks do. The text holds
// anna twice, hans and peter, which makes 3 entries, and runs of white space add no empty word.
TEST(WordSets, BuiltFromTextsAtWhiteSpace) {
  const WordSet plain = word_set_from_text("  anna\n\n\t  hans\u00A0peter\u2003anna \r\n");
  EXPECT_EQ(plain.size(), 3u);
  EXPECT_TRUE(plain.contains("peter"));
  EXPECT_FALSE(plain.contains(""));
  // Folding comes before the comparison for duplicates, so three spellings leave one entry.
  const WordSet folded = folded_word_set_from_text("Prénom prenom PRENOM");
  EXPECT_EQ(folded.size(), 1u);
  EXPECT_TRUE(folded.contains("prenom"));
}

// The list is five comment lines followed by one name per line, each line ended by a newline.
TEST(FirstNameList, FormatOfTheEmbeddedList) {
  std::vector<std::string_view> lines;
  std::string_view rest = FIRST_NAME_LIST;
  // The loop below relies on this: without a final newline find gives npos, npos + 1 wraps to 0,
  // and nothing would be removed from rest, so it would never end.
  ASSERT_TRUE(rest.ends_with('\n'));
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    rest.remove_prefix(nl + 1);
  }
  // Must stop the test on failure, since the subtraction and begin() + 5 below need more than five
  // lines.
  ASSERT_GT(lines.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(lines[i].starts_with('#')) << lines[i];
  const std::size_t names = lines.size() - 5;
  EXPECT_EQ(FIRST_NAMES().size(), names);  // no two alike, no comment line taken
  // The first comment line states the number of names, so it has to be updated together with the
  // list.
  EXPECT_EQ(lines[0], "# Nomi di battesimo (de/fr/it), minuscoli, uno per riga. " + std::to_string(names) + " voci.");
  EXPECT_TRUE(std::is_sorted(lines.begin() + 5, lines.end()));  // by UTF-8 bytes
  for (std::size_t i = 5; i < lines.size(); ++i) {
    EXPECT_EQ(to_lower_full(lines[i]), lines[i]);
    EXPECT_EQ(trim_white_space(lines[i]), lines[i]);
    // Counts characters, not bytes: a lone "é" takes two bytes and would still fail.
    EXPECT_GE(char_count(lines[i]), 2u);
  }
}

// FIRST_NAMES is exact in case and accents; a spelling without accents is found only through
// folded_first_names.
TEST(FirstNameList, NamedExamples) {
  // Every name the list is known by must be in it.
  for (std::string_view name :
       {"anna", "hans peter", "hans d.", "anne-marie", "étienne", "özlem", "aaron", "abbas", "achille", "adèle"}) {
    EXPECT_TRUE(FIRST_NAMES().contains(name)) << name;
  }
  EXPECT_FALSE(FIRST_NAMES().contains("Anna"));
  EXPECT_FALSE(FIRST_NAMES().contains("ozlem"));
  EXPECT_TRUE(folded_first_names().contains("ozlem"));
  EXPECT_TRUE(std::ranges::none_of(FIRST_NAMES(), [](std::string_view n) { return n.starts_with('#'); }));
}

// One capital needs at least two filler marks after it: "A__" passes, "A_" and "AB_" do not. Three
// x in either case pass, two do not.
TEST(WordSets, PlaceholderTexts) {
  struct Case {
    std::string_view text;
    bool placeholder;
  } cases[] = {
      {"A__", true}, {"B..", true}, {"É_.", true},  {"AB_", false}, {"A_", false}, {"Name ___", true}, {"XXX.", true},
      {"xXx", true}, {"XX", false}, {"XX.", false}, {"XXY", false}, {"", false},   {"1__", false},     {"__", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_placeholder_text(c.text), c.placeholder) << c.text;
}

// A set holds views into the words it owns: a copy would keep views into the original's words and
// dangle once the original is gone. Sets are moved, never copied; a moved set keeps its words (a
// vector that grows moves them instead of copying).
static_assert(!std::is_copy_constructible_v<WordSet> && !std::is_copy_assignable_v<WordSet>);

// Growing to 40 elements makes the vector relocate its sets. The long word exceeds the usual
// small-string buffer while the short ones fit inside it, so both kinds of string storage are
// moved.
TEST(WordSets, MovedSetKeepsItsOwnedWords) {
  std::vector<WordSet> sets;
  for (int i = 0; i < 40; ++i) {
    sets.push_back(folded_word_set_from_text("Prénom Frédéric Zoë Ärger abcdefghijklmnopqrstuvwxyz"));
  }
  // Taken out before clear() destroys the other sets, so a view left pointing into the vector's
  // storage would dangle in the lookups below.
  WordSet moved = std::move(sets.front());
  sets.clear();
  EXPECT_EQ(moved.size(), 5u);
  for (std::string_view w : {"prenom", "frederic", "zoe", "arger", "abcdefghijklmnopqrstuvwxyz"}) {
    EXPECT_TRUE(moved.contains(w)) << w;
  }
}

// The first callers of the lazily built sets may arrive on several threads at once; every one of
// them must see the finished set.
TEST(WordSets, FirstUseFromManyThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so no element moves; each thread writes only its own int,
  // which needs no lock.
  std::vector<int> found(8, 0);
  for (std::size_t t = 0; t < found.size(); ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&found, t] {
      // Each true adds 1, so a thread that got all four answers right stores 4.
      found[t] = is_first_name("Anna") + is_known_first_name("Chloe") + is_form_label_word("Geburtsdatum:") +
                 TITLE_ROLE_OFFICE_WORDS().contains("richter");
    });
  }
  // Joining makes the threads' writes visible here, and destroying a thread that is still joinable
  // would end the program.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(std::ranges::all_of(found, [](int n) { return n == 4; }));
}

}  // namespace
}  // namespace quarvelo
