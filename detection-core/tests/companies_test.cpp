/*
 * Checks company-name detection from the word tests up to whole pages. The first tests fix the
 * word lists and try single-word and single-line helpers on tables of cases; the later ones lay
 * out text as page words, group them into lines and run detect_companies over them. Page results
 * are compared as strings in which a doubtful finding carries a suffix, so one table covers both
 * the extent of a name and its certainty. The last tests read the detections themselves for
 * rectangles, page, confidence and reason.
 */
#include "quarvelo/detection-core/companies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companies/company_words.hpp"
#include "detector_tables.hpp"
#include "generated/word_lists.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::expect_words;
using testing::page_words;
using testing::tokens_of;

// The exact counts make an entry added to or lost from a list fail here, so a change to a list has
// to come with a change to its number.
TEST(CompanyWords, ListSizes) {
  EXPECT_EQ(LEGAL_FORMS().size(), 35u);
  EXPECT_EQ(lists::company_lowercase_words.size(), 48u);
  EXPECT_EQ(lists::leading_legal_forms.size(), 5u);
  EXPECT_EQ(lists::company_name_connectors.size(), 23u);
  EXPECT_EQ(lists::company_contraction_prepositions.size(), 12u);
  EXPECT_EQ(lists::company_determiners.size(), 34u);
  EXPECT_EQ(lists::company_stop_words.size(), 70u);
  EXPECT_EQ(lists::company_verbs.size(), 22u);
  EXPECT_EQ(lists::ag_determiners.size(), 11u);
  EXPECT_EQ(lists::ag_meeting_words.size(), 9u);
  // Position 9 is fixed as well as the content. The entry is split into words and has no final
  // full stop, yet "S.à r.l." must match with two words in the next test, so matching has to
  // disregard that last stop.
  EXPECT_EQ(LEGAL_FORMS()[9].words, (std::vector<std::string_view>{"S.\u00E0", "r.l"}));
}

// A match holds whether a form was found and how many tokens it takes; {} means none. Punctuation
// after the form is tolerated, but a bracket before it is not, and neither is a comma inside a
// two-word form: "Société anonyme," gives 2 while "Société, anonyme" gives nothing. Case counts
// for the short forms, as "Ag" and "s.a." fail.
TEST(CompanyWords, LegalFormsAndTrimming) {
  struct Case {
    const char* text;
    LegalFormMatch match;
  } cases[] = {
      {"S.A.", {true, 1}},
      {"S.A,", {true, 1}},
      {"s.a.", {}},
      {"(AG)", {}},
      {"AG»", {true, 1}},
      {"Société, anonyme", {}},
      {"Société anonyme,", {true, 2}},
      {"S.à r.l.", {true, 2}},
      {"Sàrl", {true, 1}},
      {"Società cooperativa", {true, 2}},
      {"Genossenschaft", {true, 1}},
      {"Ag", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(legal_form_at(tokens_of(c.text), 0), c.match) << c.text;
  // Quotes and round brackets go from both ends, and nested ones go together.
  EXPECT_EQ(trim_quotes("«„Muster AG“»"), "Muster AG");
  EXPECT_EQ(trim_quotes("(Muster)"), "Muster");
  // Only the end is trimmed, through a mixed run of quote, bracket, comma and semicolon; an
  // opening bracket in front stays.
  EXPECT_EQ(trim_trailing_punctuation("AG»),;"), "AG");
  EXPECT_EQ(trim_trailing_punctuation("(AG"), "(AG");
  expect_words(is_leading_legal_form, {{"Stiftung", true}, {"Verein:", true}, {"stiftung", false}}, "leading");
  // "Société" is refused because it is only the first word of a longer form, and "Verein" because
  // it is a form that stands before the name.
  expect_words(is_single_word_legal_form, {{"GmbH,", true}, {"Société", false}, {"Verein", false}}, "single");
}

// Shows which words may stand inside a name. A capital is not enough, since "Der" and "Firma" stop
// it, and for an elided word the part after the apostrophe decides: "d'Épargne" is a name word,
// "d'accord" is not. Short numbers such as "12" pass, while "12345" and "1'000" stop the name.
TEST(CompanyWords, ClassifyNameWords) {
  struct Case {
    const char* word;
    NameWordClass cls;
  } cases[] = {
      {"&", NameWordClass::Connector},
      {"et", NameWordClass::Connector},
      {"von", NameWordClass::Connector},
      {"für", NameWordClass::Connector},
      {"della", NameWordClass::Connector},
      {"Der", NameWordClass::Stop},
      {"la", NameWordClass::Stop},
      {"chez", NameWordClass::Stop},
      {"Firma", NameWordClass::Stop},
      {"muster", NameWordClass::Stop},
      {"12345", NameWordClass::Stop},
      {"3M", NameWordClass::NameWord},
      {"12", NameWordClass::NameWord},
      {"Müller-Lüthi", NameWordClass::NameWord},
      {"1'000", NameWordClass::Stop},
      {"1.5", NameWordClass::Stop},
      {"Bau/Holz", NameWordClass::Stop},
      {"«Muster»", NameWordClass::NameWord},
      {"d'Épargne", NameWordClass::NameWord},
      {"dell'Arte", NameWordClass::NameWord},
      {"d'accord", NameWordClass::Stop},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_name_word(c.word), c.cls) << c.word;
}

TEST(CompanyWords, BoundariesAndNumbers) {
  // A final full stop ends a sentence only if the word is no known abbreviation or dotted form:
  // "Tervalm." does, "Gebr." and "S.A." do not. A bracket after the stop, as in "Muster.)", also
  // gives false.
  expect_words(ends_sentence,
               {{"Tervalm.", true},
                {"Gebr.", false},
                {"Ltd.", false},
                {"Muster.)", false},
                {"Muster", false},
                {"S.A.", false},
                {"Prof.", false}},
               "ends_sentence");
  // Digits may be grouped by apostrophes and followed by a full stop, but at least one digit is
  // required, so "--" is no number.
  expect_words(is_number_like, {{"12", true}, {"1'000.", true}, {"12a", false}, {"--", false}}, "is_number_like");
  expect_words(is_name_boundary,
               {{"Muster,", true},
                {"Tervalm.", true},
                {"123456", true},
                {"1'000", true},
                {"Bau/Holz", true},
                {"Muster", false},
                {"12", false}},
               "is_name_boundary");
  // Only a lower-case first letter counts: a leading digit and the empty word both give false.
  expect_words(starts_without_capital, {{"muster", true}, {"Muster", false}, {"3M", false}, {"", false}},
               "starts_without_capital");
  // Four digits are not sufficient, as "1200" and "0800" are refused where "8001" is accepted.
  expect_words(is_register_npa_word, {{"8001", true}, {"1200", false}, {"0800", false}, {"80011", false}},
               "is_register_npa_word");
}

// The numbers are the index of the first token considered, the index of AG and the count of name
// words before it. In "5400 Baden AG" the name starts at 1 and AG is at 2, which leaves one name
// word. The count is given separately because it can differ from the distance: "l' AG ordinaire"
// has a token before AG but no name word. With two name words, even "Muster Bau AG ordinaire"
// remains a company.
TEST(CompanyWords, AgIsNotAlwaysACompany) {
  struct Case {
    const char* line;
    std::size_t start, form, name_words;
    bool not_a_company;
  } cases[] = {
      {"Muster AG 12345", 0, 1, 1, true},        // a plate of Aargau
      {"Muster AG 5000 Aarau", 0, 1, 1, false},  // a postcode and its locality
      {"l' AG ordinaire", 0, 1, 0, true},        // une assemblée générale
      {"notre AG", 0, 1, 0, true},
      {"Muster Bau AG ordinaire", 0, 2, 2, false},
      {"Muster AG du 12 mai", 0, 1, 1, true},
      {"Baden AG", 0, 1, 1, true},  // a locality and its canton
      {"5400 Baden AG", 1, 2, 1, true},
      {"Muster Baden AG", 0, 2, 2, false},
      {"Muster Holding AG", 0, 2, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ag_is_not_a_company(tokens_of(c.line), c.start, c.form, c.name_words), c.not_a_company) << c.line;
}

// The result pairs the verdict with a count of name words, and the count can be set even when the
// verdict is false: "Anna Muster" gives {false, 2}. Connectors are not counted, so "Muster &
// Partner" gives 2. Four name words, or a comma after the name, give the empty result.
TEST(CompanyWords, BareNameLines) {
  struct Case {
    const char* line;
    BareNameLine result;
  } cases[] = {
      {"Muster & Partner", {true, 2}}, {"& Partner", {}}, {"Muster &", {false, 1}},  {"Muster Bau Holz Partner", {}},
      {"Anna Muster", {false, 2}},     {"Muster,", {}},   {"Muster AG", {false, 1}},
  };
  for (const auto& c : cases) {
    // The lines point into this vector, so it needs a name and must outlive them.
    const std::vector<PageWord> words = page_words({c.line});
    const std::vector<PageLine> lines = lines_from_words(words);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(is_bare_name_line(lines[0], line_tokens(lines[0].words)), c.result) << c.line;
  }
}

// "text [confidence, doubt]" of every company the detector finds on the page.
std::vector<std::string> companies_found(const std::vector<PageWord>& words) {
  std::vector<Detection> detections;
  detect_companies(lines_from_words(words), detections);
  std::vector<std::string> found;
  // Only the doubt is shown, so a table row without the suffix also asserts that no confirmation
  // is needed. Confidence is tested in RecordOfAFinding.
  for (const Detection& d : detections) found.push_back(d.text + (d.needs_confirmation ? " [doubt]" : ""));
  return found;
}

// Inside quarvelo, testing means quarvelo::testing, which is found before gtest's global namespace
// of that name.
void expect_pages(const std::vector<testing::PageCase>& cases) { testing::expect_pages(companies_found, cases); }

// An empty list of findings means that the page must yield no company. A single name word before
// the form leaves a doubt and two remove it: "Muster AG in Liquidation" is doubtful, "Muster Bau
// SA en liquidation" is not. A lower-case word such as "legale" keeps the doubt even with two
// capitalised words.
TEST(Companies, NamesBeforeAndAfterTheirForms) {
  expect_pages({
      {"regular", {"Muster Immobilien AG"}, {"Muster Immobilien AG"}},
      {"one name word", {"Müller AG"}, {"Müller AG [doubt]"}},
      {"connector inside", {"Rossi & Co. SA"}, {"Rossi & Co. SA"}},
      {"Italian", {"Bernasconi Costruzioni Sagl"}, {"Bernasconi Costruzioni Sagl"}},
      {"French two-word form", {"Dupont Frères Société anonyme"}, {"Dupont Frères Société anonyme"}},
      {"determiner without preposition", {"Die Muster AG"}, {"Muster AG [doubt]"}},
      {"determiner after a preposition", {"Banque de la Muster SA"}, {"Banque de la Muster SA"}},
      {"comma ends the name", {"Muster, Bau AG"}, {"Bau AG [doubt]"}},
      {"column gap ends the name", {"Muster | Bau AG"}, {"Bau AG [doubt]"}},
      {"number before the form", {"Art. 12 AG"}, {}},
      {"form first on its line", {"AG Muster"}, {}},
      {"connector before the form", {"Muster und AG"}, {}},
      {"five words backwards at most", {"Eins Zwei Drei Vier Fünf Sechs AG"}, {"Zwei Drei Vier Fünf Sechs AG"}},
      {"in liquidation", {"Muster AG in Liquidation"}, {"Muster AG in Liquidation [doubt]"}},
      {"en liquidation", {"Muster Bau SA en liquidation"}, {"Muster Bau SA en liquidation"}},
      {"canton of a locality", {"Baden AG"}, {}},
      {"plate", {"Muster AG 12345"}, {}},
      {"general assembly", {"l'AG ordinaire"}, {}},
      {"our general assembly", {"notre AG"}, {}},
      {"leading form", {"Stiftung Kunst und Kultur"}, {"Stiftung Kunst und Kultur"}},
      {"leading form, connector right after", {"Stiftung für Kunst"}, {}},
      {"quotes and a final full stop", {"«Muster AG»."}, {"Muster AG [doubt]"}},
      {"abbreviated form keeps its full stop", {"Muster S.A."}, {"Muster S.A. [doubt]"}},
      // A leading and a trailing form around one name: one finding, the name words of both.
      {"overlapping candidates merge", {"Stiftung Muster AG"}, {"Stiftung Muster AG"}},
      // Long legal names: an elided article and the lower-case words companies carry stay inside.
      {"elided article", {"Caisse d'Épargne de Riddes SA"}, {"Caisse d'Épargne de Riddes SA"}},
      {"lower-case word", {"Studio legale Ferrandi SAGL"}, {"Studio legale Ferrandi SAGL [doubt]"}},
      {"connector and lower-case word",
       {"Impresa di costruzioni Pedroni SA"},
       {"Impresa di costruzioni Pedroni SA [doubt]"}},
      {"lower-case register form",
       {"Banca Raiffeisen Golino società cooperativa"},
       {"Banca Raiffeisen Golino società cooperativa"}},
      {"Sàrl as a scan reads it", {"Garage Pidoux Särl"}, {"Garage Pidoux Särl"}},
      {"such a word capitalised is a name word",
       {"Fiduciaire du Léman Pidoux Sàrl"},
       {"Fiduciaire du Léman Pidoux Sàrl"}},
      {"no capitalised word before", {"die legale Ferrandi SAGL"}, {"Ferrandi SAGL [doubt]"}},
      {"a verb is no such word", {"Firma beauftragte Ferrandi SAGL"}, {"Ferrandi SAGL [doubt]"}},
  });
}

TEST(Companies, NamesInsideOneWordAndOverTwoLines) {
  // Three tokens of one PDF word: Stiftung für Kunst.
  std::vector<PageWord> one_word = page_words({"Stiftung"});
  one_word[0].text = "Stiftung für Kunst";
  // As three separate words the same text gives no finding, as the table above shows; inside one
  // word it is accepted, but with a doubt.
  EXPECT_EQ(companies_found(one_word), (std::vector<std::string>{"Stiftung für Kunst [doubt]"}));

  // Names joined over two lines are all doubtful, and their text reads from the upper line to the
  // lower with one space between. A form under a name in capitals is not joined at all.
  expect_pages({
      {"form alone under the name", {"Muster & Partner", "AG"}, {"Muster & Partner AG [doubt]"}},
      {"form under a name in capitals", {"MUSTER & PARTNER", "AG"}, {}},
      {"leading form above the name", {"Stiftung", "Muster Kunst"}, {"Stiftung Muster Kunst [doubt]"}},
      {"one word with the rest above", {"Atelier Kolmer", "Tervalm GmbH"}, {"Atelier Kolmer Tervalm GmbH [doubt]"}},
  });
  const std::vector<PageWord> words = page_words({"Muster & Partner", "AG"});
  std::vector<Detection> detections;
  detect_companies(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  // One rectangle for each word: three from the upper line, then AG, which is words[3].
  EXPECT_EQ(detections[0].rects.size(), 4u);  // both lines
  EXPECT_EQ(detections[0].rects.back(), words[3].rect);
}

TEST(Companies, RecordOfAFinding) {
  std::vector<PageWord> words = page_words({"Muster Immobilien AG", "Müller AG"}, 2);
  // The first line takes words 0 to 2, so 3 and 4 are "Müller" and "AG". They are hidden before
  // the lines are built and the detector runs.
  words[3].visible = 0;
  words[4].visible = 0;
  std::vector<Detection> detections;
  detect_companies(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 2u);
  const Detection& regular = detections[0];
  EXPECT_EQ(regular.kind, EntityKindValue::NomeAzienda);
  EXPECT_EQ(regular.page, 2u);
  EXPECT_EQ(regular.reason_code, "ch_aziende");
  // Exact comparison works because both sides are the same float value; a double literal 0.8 would
  // differ.
  EXPECT_EQ(regular.confidence, 0.8f);
  EXPECT_EQ(regular.reason, COMPANY_REASON);
  EXPECT_EQ(regular.normalized_value, "Muster Immobilien AG");
  const Detection& hidden = detections[1];
  // "Müller AG" is doubtful even when visible, because it has one name word, so the doubt here
  // does not prove that hidden text causes one.
  EXPECT_EQ(hidden.confidence, 0.5f);
  EXPECT_TRUE(hidden.needs_confirmation);
  EXPECT_FALSE(hidden.visible);
  // The reason is built from parts in a fixed order: the base text, the irregular-name suffix,
  // then the note on invisible text.
  EXPECT_EQ(hidden.reason,
            std::string(COMPANY_REASON) + std::string(COMPANY_IRREGULAR_SUFFIX) + std::string(REASON_INVISIBLE));
}

}  // namespace
}  // namespace quarvelo
