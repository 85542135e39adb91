/*
 * Checks the rules that find personal names in a line of text, from tests on single words up to
 * whole candidates. Most tests lay out a short text as positioned words, cut it into tokens and
 * compare the token range or the text that a rule returns. Positions matter as much as spelling,
 * because a wide gap, a line below or a column can end a name or confirm a label. In the layout
 * strings a bar opens such a gap and is not a word itself. Ranges are half open, and many cases
 * come in pairs that differ in one detail, which shows what the rule depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detector_tables.hpp"
#include "nomi_testo/name_rules.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::expect_words;
using testing::page_words;
using testing::tokens_of;
using testing::word_at;

// One line of words as page_words lays it out, with its tokens.
struct Line {
  // The pointers in refs lead into words, so words has to be filled first and must not grow
  // afterwards, and a copy of a Line would still point into the original. All words stay in one
  // line here, even across a bar, whereas lines_from_words makes a separate line of each column.
  explicit Line(std::string text) : words(page_words({std::move(text)})) {
    for (const PageWord& w : words) refs.push_back(&w);
    tokens = line_tokens(refs);
  }
  std::vector<PageWord> words;
  std::vector<const PageWord*> refs;
  std::vector<LineToken> tokens;

  // The span is dereferenced without a check, so callers pass ranges that a rule has returned for
  // this same line.
  std::string text_of(std::size_t start, std::size_t end) const {
    return span_from_tokens(refs, tokens, start, end)->text;
  }
};

TEST(NameRuns, HowFarANameReaches) {
  struct Case {
    const char* line;
    std::size_t start, max;
    // The first number is the token index where the run ends, not its length: "Herr Muster" read
    // from 1 ends at 2. Then come the full name words and the initials. Particles move the end but
    // are not counted, so "Jan van der Kolmer" gives 4, 2, 0, and particles with no name after
    // them are given back, so "Jan van der" ends at 1. A street word is left out when a number
    // follows it, but stays when the number is in brackets. An empty run ends where it started,
    // even past the end of the line.
    NameRun run;
  } cases[] = {
      {"Hans Tervalm, geboren", 0, 4, {2, 2, 0}},
      {"Hans Peter Paul Tervalm", 0, 3, {3, 3, 0}},
      {"H. Tervalm", 0, 3, {2, 1, 1}},
      {"Jan van der Kolmer", 0, 4, {4, 2, 0}},
      {"Jan van der", 0, 4, {1, 1, 0}},
      {"von Tervalm", 0, 4, {0, 0, 0}},
      {"Hans Tervalm Bahnhofstrasse 12", 0, 4, {2, 2, 0}},
      {"Hans Tervalm Bahnhofstrasse (12)", 0, 4, {3, 3, 0}},
      {"Kindern (Lea, Tim)", 0, 4, {1, 1, 0}},  // an aside in brackets is not part of the run
      {"(Lea Tervalm)", 0, 4, {2, 2, 0}},       // a run may begin in one
      {"Herr Muster", 1, 3, {2, 1, 0}},         // a name word that ends the line
      {"Muster", 5, 3, {5, 0, 0}},
  };
  for (const auto& c : cases) {
    const Line line(c.line);
    EXPECT_EQ(read_name_run(line.refs, line.tokens, c.start, c.max), c.run) << c.line;
  }
  // Two words a table column apart never fall into one run.
  const std::vector<PageWord> cells{word_at("Hans", 0, 0, 24, 10), word_at("Tervalm", 45, 0, 87, 10)};
  // "Hans" ends at x 24 and "Tervalm" begins at 45, a gap of 21 between words 10 high, so the run
  // stops after the first word.
  const std::vector<const PageWord*> refs{&cells[0], &cells[1]};
  EXPECT_EQ(read_name_run(refs, line_tokens(refs), 0, 4), (NameRun{1, 1, 0}));
}

TEST(NameRuns, LowerCaseWordsAndCompoundParticles) {
  // Token 1 fails for its comma, token 2 for its capital, and index 3 lies past the end, which is
  // allowed and gives no word.
  const auto tokens = tokens_of("der der, Der");
  EXPECT_EQ(lowercase_word_at(tokens, 0), "der");
  EXPECT_EQ(lowercase_word_at(tokens, 1), std::nullopt);
  EXPECT_EQ(lowercase_word_at(tokens, 2), std::nullopt);
  EXPECT_EQ(lowercase_word_at(tokens, 3), std::nullopt);
  // The pairs are a fixed choice and not every mix of particles: "van den" counts, "von den" does
  // not. The comparison respects case, so callers need the lower-case form.
  EXPECT_TRUE(is_compound_particle("de", "la"));
  EXPECT_TRUE(is_compound_particle("von", "der"));
  EXPECT_TRUE(is_compound_particle("van", "den"));
  EXPECT_FALSE(is_compound_particle("von", "den"));
  EXPECT_FALSE(is_compound_particle("De", "la"));
}

TEST(NameTests, WordTests) {
  // One letter is not enough, with or without a full stop, so initials stay apart from surnames in
  // capitals. Digits do no harm, accented capitals count, and a lower-case elided article as in
  // "l'ÉCOLE" is overlooked.
  expect_words(is_upper_case_word,
               {{"TERVALM", true},
                {"AB12", true},
                {"A", false},
                {"A.", false},
                {"Tervalm", false},
                {"MÜLLER", true},
                {"l'ÉCOLE", true}},
               "is_upper_case_word");
  expect_words(is_mixed_case_first_name, {{"Anna", true}, {"ANNA", false}, {"Muster", false}},
               "is_mixed_case_first_name");
  // The full stop makes the initial, and a comma or semicolon may follow it. Up to three letters
  // occur here, as in "Chr.".
  expect_words(is_initial_token, {{"H.", true}, {"Chr.", true}, {"Ch.,", true}, {"Th.;", true}, {"Chr", false}},
               "is_initial_token");
  // Punctuation around the number is ignored, but it must be four digits in a plausible range:
  // 1998 and 2019 pass, 1849 and 2104 do not.
  expect_words(is_year_token,
               {{"(2019)", true},
                {"1998,", true},
                {"2004;", true},
                {"2104", false},
                {"19a8", false},
                {"12345", false},
                {"1849", false}},
               "is_year_token");
  // Punctuation is cut at both ends only, so the inner stops of "a.a.O." survive, and a token
  // without letters or digits gives an empty key.
  EXPECT_EQ(alnum_key("a.a.O."), "a.a.o");
  EXPECT_EQ(alnum_key("(BGE"), "bge");
  EXPECT_EQ(alnum_key("--"), "");
}

TEST(NameTests, UpperCaseSurnameLists) {
  // Only the pair at token 0 is returned, because "Olvisse" is not a known first name, while the
  // pairs with Jean and Anna are found by the first-name rule. Those neighbours vouch for the
  // unknown pair: in the third line no pair has a known first name, and nothing is returned.
  EXPECT_EQ(upper_surname_pairs(tokens_of("TERVALM Olvisse, PRADIN Jean, KOLMER Anna")), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(upper_surname_pairs(tokens_of("PRADIN Jean, KOLMER Anna")).empty());
  EXPECT_TRUE(upper_surname_pairs(tokens_of("TERVALM Olvisse, PRADIN Kolmer, KOLMER Tervin")).empty());
}

TEST(NameTests, SurnamesWithInitials) {
  struct Case {
    const char* line;
    // A further initial widens its own span and shifts the next one: "Pradin G., Kolmer C." gives
    // 0-2 and 2-4, and with "G. H." the spans become 0-3 and 3-5.
    std::vector<TokenRange> spans;
  } cases[] = {
      {"Pradin G., Kolmer C.", {{0, 2}, {2, 4}}},
      {"Pradin G. H., Kolmer C.", {{0, 3}, {3, 5}}},
      {"von Pradin G.", {}},
      {"Pradin, G.", {}},
      {"G.", {}},
  };
  for (const auto& c : cases) {
    const Line line(c.line);
    EXPECT_EQ(surname_initial_spans(line.refs, line.tokens), c.spans) << c.line;
  }
}

TEST(NameTests, NameLabels) {
  // The index names the token that closes the label, so a colon standing apart is asked for at 1.
  // An index past the end is simply no label.
  EXPECT_TRUE(is_name_label_at(tokens_of("Name:"), 0));
  EXPECT_TRUE(is_name_label_at(tokens_of("Nom :"), 1));
  EXPECT_TRUE(is_name_label_at(tokens_of("Cognome: Rossi Nome:"), 2));  // through the surname label
  EXPECT_FALSE(is_name_label_at(tokens_of("Strasse:"), 0));
  EXPECT_FALSE(is_name_label_at(tokens_of("Name:"), 1));
  EXPECT_TRUE(is_combined_name_label(tokens_of("Cognome e nome"), 2));
  EXPECT_TRUE(is_combined_name_label(tokens_of("Nachname, Name"), 1));
  EXPECT_FALSE(is_combined_name_label(tokens_of("Ihr Name"), 1));

  // The colon separates the two kinds of label: "Name:" is a label above but not a bare one here.
  const Line bare("Name");
  EXPECT_TRUE(is_bare_name_label_at(bare.refs, bare.tokens, 0));
  const Line with_colon("Name:");
  EXPECT_FALSE(is_bare_name_label_at(with_colon.refs, with_colon.tokens, 0));
}

// The index 2 or 3 passed last is the final word of the label, so the words up to it are not
// mistaken for another label. The last check names a line that does not exist, which leaves the
// tokens alone to answer, and "Datum" before the label is enough.
TEST(NameTests, NearOtherFormLabels) {
  const std::vector<PageWord> words = page_words({"Cognome e nome | Data:", "Indirizzo"});
  const std::vector<PageLine> lines = lines_from_words(words);
  const auto tokens = line_tokens(lines[0].words);
  EXPECT_TRUE(near_other_form_labels(lines, 0, tokens, 2));  // a label on the line below
  const std::vector<PageWord> alone = page_words({"Cognome e nome"});
  const std::vector<PageLine> alone_lines = lines_from_words(alone);
  EXPECT_FALSE(near_other_form_labels(alone_lines, 0, line_tokens(alone_lines[0].words), 2));
  // A label word of the line outside the label itself.
  EXPECT_TRUE(near_other_form_labels(alone_lines, 9, tokens_of("Datum Cognome e nome"), 3));
}

TEST(NameTests, NameAfterRole) {
  struct Case {
    const char* line;
    std::optional<std::string> name;
  } cases[] = {
      {"Tervalm Olvisse", "Tervalm Olvisse"},      {"Tervalm", std::nullopt},        {"Comune Lugano", std::nullopt},
      {"Gütergemeinschaft Tervalm", std::nullopt}, {"Tervalm Lugano", std::nullopt}, {"Anna Lugano", "Anna Lugano"},
      {"Tervalm Olvisse AG", std::nullopt},
  };
  // One word is too little, and a company form after two words rules them out. A place name as
  // second word is refused after an unknown word ("Tervalm Lugano") but accepted after a known
  // first name ("Anna Lugano").
  for (const auto& c : cases) {
    const Line line(c.line);
    const auto found = name_after_role(line.refs, line.tokens, 0);
    EXPECT_EQ(found ? std::optional(line.text_of(found->start, found->end)) : std::nullopt, c.name) << c.line;
    if (found) {
      EXPECT_EQ(found->reason, NameReason::AfterRole);
    }
  }
}

TEST(LabelNames, NameAfterLabel) {
  struct Case {
    const char* line;
    std::optional<std::string> name;
    // The reason is compared only when a name was found, so rows that expect none can leave the
    // default.
    NameReason reason = NameReason::AfterLabel;
  } cases[] = {
      {"Name: .......... Tervalm", std::nullopt},  // a printed dotted line before page text
      {"Name: von Tervalm", "von Tervalm"},
      {"Name: van der Kolmer", "van der Kolmer"},
      {"Name: Hans Tervalm Verwaltung", "Hans Tervalm"},
      {"Name: Tervalm Hans geboren am: 3.4.1970", std::nullopt},
      {"Name: Tervalm von", "Tervalm"},
      {"name: tervalm", "tervalm", NameReason::AfterLabelLowerCase},
      {"name: de tervalm", "de tervalm", NameReason::AfterLabelLowerCase},
      {"name: d'olvisse", "d'olvisse", NameReason::AfterLabelLowerCase},
      {"name: der vermieter", std::nullopt},
      {"name: tervalm olvisse kolmer | | pradin", "tervalm olvisse kolmer", NameReason::AfterLabelLowerCase},
      {"name: tervalm olvisse kolmer pradin", std::nullopt},  // a fourth word: running text
      {"name: tervalm.", std::nullopt},
      {"name: tervalm und", std::nullopt},
      {"Name: Bahnhofstrasse 12", std::nullopt},
      {"Name: von Bahnhofstrasse 12", std::nullopt},  // a street after a particle leaves no name, not "von"
      {"Name:", std::nullopt},
  };
  // Unlike read_name_run, which gives an empty run for "von Tervalm", a label lets a name begin
  // with a particle, while one left at the end is dropped. Lower-case values are held to stricter
  // limits: at most three words, no full stop, and no word such as "und" after them. Other text
  // may follow only across a wide gap, as "pradin" does.
  for (const auto& c : cases) {
    const Line line(c.line);
    // The search starts at the token after the label. For "Name:" alone that is already the end of
    // the line.
    const auto found = name_after_label(line.refs, line.tokens, 1);
    EXPECT_EQ(found ? std::optional(line.text_of(found->start, found->end)) : std::nullopt, c.name) << c.line;
    if (found) {
      EXPECT_EQ(found->reason, c.reason) << c.line;
    }
  }
}

TEST(LabelNames, DottedLineBeforeAFieldValue) {
  std::vector<PageWord> words = page_words({"Name: .......... Tervalm"});
  // The field name is the one difference from the dotted row in the previous test, which finds
  // nothing. It marks the word as a form field's value, so the dots before it are skipped.
  words[2].field_name = "Name";
  std::vector<const PageWord*> refs{&words[0], &words[1], &words[2]};
  const auto tokens = line_tokens(refs);
  const auto found = name_after_label(refs, tokens, 1);
  ASSERT_TRUE(found);
  // The range starts behind the dots, so they do not become part of the name.
  EXPECT_EQ(found->start, 2u);
  EXPECT_EQ(found->end, 3u);
}

TEST(LabelNames, LowerCaseSurnameWords) {
  // Without a capital to go by, the word itself must exclude other readings: particles, common
  // nouns, street words, digits, punctuation and single letters are refused. An apostrophe is
  // accepted after "d" or "dell", but not after "x" or "qu".
  expect_words(is_lowercase_surname_word,
               {{"tervalm", true},
                {"d'olvisse", true},
                {"dell'acqua", true},
                {"tervalm-kolmer", true},
                {"Tervalm", false},
                {"tervalm:", false},
                {"x'olvisse", false},
                {"-tervalm", false},
                {"t", false},
                {"der", false},
                {"vermieter", false},
                {"rue", false},
                {"verwaltungen", false},
                {"strasse", false},
                {"tervalm2", false},
                {"qu'olvisse", false}},
               "is_lowercase_surname_word");
  // The colon is allowed here, in contrast to is_bare_name_label_at, and case is ignored.
  expect_words(is_bare_name_word, {{"Nom", true}, {"nome:", true}, {"NAME", true}, {"Namen", false}},
               "is_bare_name_word");
}

TEST(LabelNames, CandidateFollowedByMoreText) {
  // The word directly after the candidate speaks for running text. Dots or a wide gap in its
  // place, as in the next two lines, do not.
  const Line near("Tervalm wohnt");
  EXPECT_FALSE(label_candidate_ok(near.refs, near.tokens, 0, 1));
  const Line filler("Tervalm ....");
  EXPECT_TRUE(label_candidate_ok(filler.refs, filler.tokens, 0, 1));
  const Line far("Tervalm | | wohnt");
  EXPECT_TRUE(label_candidate_ok(far.refs, far.tokens, 0, 1));
  // Some candidates fail by themselves, with nothing after them: an abbreviated title, or words
  // that are a label again.
  const Line abbreviation("Dipl.");
  EXPECT_FALSE(label_candidate_ok(abbreviation.refs, abbreviation.tokens, 0, 1));
  const Line second_label("Nome-Cognome");
  EXPECT_FALSE(label_candidate_ok(second_label.refs, second_label.tokens, 0, 1));
  // The line has two tokens, so a range that ends at 3 is refused instead of being read past the
  // end.
  EXPECT_FALSE(label_candidate_ok(near.refs, near.tokens, 0, 3));
  EXPECT_FALSE(label_candidate_ok(near.refs, near.tokens, 0, 0));  // more text right at the label
}

TEST(LabelNames, NearestLineBelowAndNumberColumns) {
  // Lines 10 high, 14 apart: within 1.5 heights of each other, not within 0.6.
  const std::vector<PageWord> words = page_words({"Name | Vorname", "12345 | Anna", "Datum"});
  const std::vector<PageLine> lines = lines_from_words(words);
  // The indexes below hold only if each column became a line of its own.
  ASSERT_EQ(lines.size(), 5u);
  // Lines: 0 Name, 1 Vorname, 2 12345, 3 Anna, 4 Datum.
  EXPECT_EQ(nearest_line_below(lines, 0, 50, 74, 1.5), 2u);
  // The reach is the factor times the line height: 1.3 gives 13, short of the distance of 14,
  // where 1.5 gave 15.
  EXPECT_EQ(nearest_line_below(lines, 0, 50, 74, 1.3), std::nullopt);
  // A reach of 25 takes in the next line at 14. The x range 50 to 74 is the column of "Name",
  // which keeps "Anna" out.
  EXPECT_EQ(nearest_line_below(lines, 2, 50, 74, 2.5), 4u);
  EXPECT_EQ(nearest_line_below(lines, 9, 50, 74, 2.5), std::nullopt);

  // A label over a value that stands over a number, with no label under the label: a column header.
  const std::vector<PageWord> table = page_words({"Name | Tervalm", "Datum | 12345"});
  const std::vector<PageLine> t = lines_from_words(table);
  // Name (0) heads a value column whose next line holds a number, with the label Datum under it.
  EXPECT_FALSE(label_over_number_column(t, 0, 50, 74, 1, 178, 220));
  // The leading bars push the number to the right and leave the space under "Name" empty. Without
  // a second label there, the column reads as a table and not as a form.
  const std::vector<PageWord> column = page_words({"Name | Tervalm", "| | 12345"});
  const std::vector<PageLine> c = lines_from_words(column);
  EXPECT_TRUE(label_over_number_column(c, 0, 50, 74, 1, 178, 220));
}

// Gives each candidate as its text, " #" and the numeric value of its reason, in the order the
// rules return them. Renumbering NameReason therefore changes the expected strings below.
std::vector<std::string> candidate_texts(const char* text, bool publication_list, bool citation) {
  const Line line(text);
  std::vector<std::string> out;
  for (const NameCandidate& c : title_and_citation_names(line.refs, line.tokens, publication_list, citation))
    out.push_back(line.text_of(c.start, c.end) + " #" + std::to_string(static_cast<int>(c.reason)));
  return out;
}

TEST(TitleAndCitationNames, RulesOfOneLine) {
  struct Case {
    const char* line;
    bool publication_list, citation;
    // Overlapping finds are all kept: "Hans Tervalm" after a title appears as #0 and again as #4.
    // The order is not that of the text, since the pair in capitals that its neighbours vouch for
    // comes last. A run takes at most three words and the search goes on behind it, so five words
    // give "Hans Tervalm Peter" and "Kolmer Anna".
    std::vector<std::string> candidates;
  } cases[] = {
      {"Herr Dr. med. Hans Tervalm", false, false, {"Hans Tervalm #0", "Hans Tervalm #4"}},
      {"Mme Olvisse", false, false, {"Mme Olvisse #0"}},
      {"Tervalm, Hans", false, false, {"Tervalm, Hans #3"}},
      {"Anna Kolmer, Hans", false, false, {"Anna Kolmer, #4"}},
      {"S. Tervalm", false, false, {"S. Tervalm #5"}},
      {"Tervalm S. im Text", false, false, {"Tervalm S. #5"}},
      {"Hans Peter Tervalm", false, false, {"Hans Peter Tervalm #4"}},
      {"Tervalm Olvisse Kolmer", false, false, {}},
      {"Hans Tervalm Peter Kolmer Anna", false, false, {"Hans Tervalm Peter #4", "Kolmer Anna #4"}},
      {"TERVALM Olvisse, PRADIN Jean, KOLMER Anna",
       false,
       false,
       {"PRADIN Jean, #4", "KOLMER Anna #4", "TERVALM Olvisse, #4"}},
      {"Pradin G., Kolmer C.", true, false, {"Pradin G., #6", "Kolmer C. #6"}},
      {"Pradin G., Kolmer C.", false, false, {"G., Kolmer #5", "Kolmer C. #5"}},
      {"vgl. Fennrich, a.a.O.", false, true, {"Fennrich, #7"}},
      {"vgl. Fennrich, a.a.O.", false, false, {}},
      {"BSK ZGB -Morvelin, Art. 5", false, true, {"-Morvelin, #7"}},
      {"Fennrich/ Pradin, N 12", false, true, {"Fennrich/ Pradin, #7"}},
      {"vgl. Fennrich", false, true, {}},
      {"vgl. ABC,", false, true, {}},
      {"", true, true, {}},
  };
  // The flags change the reading of the same text. As a publication list, "Pradin G., Kolmer C."
  // gives two authors (#6); without the flag the initial rule also joins "G., Kolmer" (#5). A
  // surname in a citation (#7) needs the flag and something after it, such as "a.a.O." or "N 12",
  // so "vgl. Fennrich" alone gives nothing.
  for (const auto& c : cases)
    EXPECT_EQ(candidate_texts(c.line, c.publication_list, c.citation), c.candidates) << c.line;
}

}  // namespace
}  // namespace quarvelo
