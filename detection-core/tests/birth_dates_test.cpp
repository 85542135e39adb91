/*
 * Checks birth-date detection on two levels: the tests for single words and triggers, and the
 * whole detector run on small pages. The word tests mostly take text that is already trimmed and
 * in lower case, the form trim_date_word returns. The page tests build words, group them with
 * lines_from_words, run detect_birth_dates and compare the texts found, in order. The tables are
 * mostly pairs of near neighbours, one accepted and one refused, so that a loosened or tightened
 * rule fails on a named case.
 */
#include "quarvelo/detection-core/birth_dates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "birth_dates/date_forms.hpp"
#include "detector_tables.hpp"
#include "generated/word_lists.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::expect_words;
using testing::page_words;
using testing::word_at;

// Lets the trigger tables spell words as they stand on a page while the matcher still receives
// them trimmed and in lower case.
std::vector<std::string> cleaned(std::initializer_list<std::string_view> raw) {
  std::vector<std::string> out;
  for (std::string_view w : raw) out.push_back(trim_date_word(w));
  return out;
}

// Pins the size of each generated list, so that an entry lost or added shows up even when no case
// below uses that word. A deliberate change to a list needs its count changed here too.
TEST(DateForms, ListSizes) {
  EXPECT_EQ(lists::birth_ne_words.size(), 6u);
  EXPECT_EQ(lists::birth_place_prepositions.size(), 8u);
  EXPECT_EQ(lists::date_fillers.size(), 6u);
  EXPECT_EQ(lists::date_connectors.size(), 34u);
  EXPECT_EQ(lists::month_names.size(), 79u);
  EXPECT_EQ(lists::birth_trailing_triggers.size(), 6u);
}

TEST(DateForms, CleaningAndTriggers) {
  EXPECT_EQ(trim_date_word("(«Geburtsdatum:»)"), "geburtsdatum");
  // The closing full stop survives the trimming, so the tests that read a cleaned word have to
  // accept it themselves, as is_date_word and is_year_word do below.
  EXPECT_EQ(trim_date_word("12.03.1970."), "12.03.1970.");
  // Lower-casing reaches letters outside ASCII: É becomes é, without which the trigger né would be
  // missed in capitals.
  EXPECT_EQ(trim_date_word("\u201CN\u00C9E\u201D"), "n\u00E9e");
  // Single and low quotes, as typed or as OCR reads a speck before a word.
  EXPECT_EQ(trim_date_word("\u201812.05.1965\u2019"), "12.05.1965");
  EXPECT_EQ(trim_date_word("\u201E\u203A12.05.1965\u2039\u201C"), "12.05.1965");
  struct Case {
    std::vector<std::string> words;
    // The number is how many words the trigger takes up, so "date et lieu de naissance" gives 5
    // and the date search can go on behind it. The default value stands for no match. A lone née
    // does not match, because it usually introduces a maiden name; it needs a word such as le or
    // en after it.
    TriggerMatch match;
  } cases[] = {
      {cleaned({"Geburtsdatum:"}), {true, 1}},
      {cleaned({"Geburtsdatum/-ort"}), {true, 1}},
      {cleaned({"Geburtsdatum/Ort"}), {true, 1}},
      {cleaned({"Geburtsjahrgang"}), {true, 1}},
      {cleaned({"geb.-datum"}), {true, 1}},
      {cleaned({"geb-datum"}), {true, 1}},
      {cleaned({"geb."}), {true, 1}},
      {cleaned({"Jahrgang"}), {true, 1}},
      {cleaned({"né", "le"}), {true, 2}},
      {cleaned({"née", "en"}), {true, 2}},
      {cleaned({"né(e)", "le"}), {true, 2}},
      {cleaned({"née"}), {}},
      {cleaned({"nato/a", "il"}), {true, 2}},
      {cleaned({"nata", "nel"}), {true, 2}},
      {cleaned({"date", "et", "lieu", "de", "naissance"}), {true, 5}},
      {cleaned({"Date", "de", "naissance"}), {true, 3}},
      {cleaned({"date", "naissance"}), {true, 2}},
      {cleaned({"Data", "di", "nascita:"}), {true, 3}},
      {cleaned({"Data", "nascita"}), {true, 2}},
      // An accent a scan put on a letter of a label of several words.
      {cleaned({"Däta", "di", "nascita:"}), {true, 3}},
      {cleaned({"Daté", "de", "naissance"}), {true, 3}},
      {cleaned({"Data", "di", "nàscita"}), {true, 3}},
      {cleaned({"ne", "le"}), {}},  // the negation: a lone né is never folded
      {cleaned({"Date", "of", "birth:"}), {true, 3}},
      {cleaned({"Geburtsdaten:"}), {}},
      {cleaned({"Rechnungsdatum:"}), {}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(match_birth_trigger(c.words), c.match) << ::testing::PrintToString(c.words);
}

// The elided article is a filler only in front of a digit: l'11 can open a date, l'avocat cannot.
// Index 4 lies one past the last word and must answer false rather than read beyond the list.
TEST(DateForms, FillersConnectorsAndHints) {
  const std::vector<std::string> words = cleaned({"l'11", "l'avocat", "am", "l\u201911"});
  EXPECT_TRUE(is_date_filler(words, 0));
  EXPECT_FALSE(is_date_filler(words, 1));
  EXPECT_TRUE(is_date_filler(words, 2));
  EXPECT_TRUE(is_date_filler(words, 3));
  EXPECT_FALSE(is_date_filler(words, 4));
  EXPECT_EQ(strip_digit_elision("l'11"), "11");
  EXPECT_EQ(strip_digit_elision("l\u201911"), "11");
  EXPECT_EQ(strip_digit_elision("l'avocat"), "l'avocat");
  EXPECT_EQ(strip_digit_elision("l'"), "l'");
  // A word with a slash is judged piece by piece, and each piece has to be a connector: und/ort
  // passes, und/haus fails on its second piece. Marks without any letters are no connector.
  expect_words(is_date_connector,
               {{"und/ort", true}, {"-ort", true}, {"am", true}, {"--", false}, {"/", false}, {"und/haus", false}},
               "is_date_connector");
  EXPECT_EQ(connector_pieces("und/ort"), 2u);
  // A hint consists of placeholder letters and separators alone. One digit is enough to refuse it,
  // so a partly filled date such as 12.mm is not skipped as a hint.
  expect_words(is_format_hint,
               {{"tt.mm.jjjj", true},
                {"jj/mm/aaaa", true},
                {"dd.mm.yyyy", true},
                {"am", false},
                {"a.b", false},
                {"12.mm", false},
                {"./", false}},
               "is_format_hint");
}

TEST(DateForms, DaysMonthsAndMasks) {
  // The range is 1 to 31, with 0 and 32 just outside. An ordinal ending may follow the digits
  // directly, even in superscript letters, but not after a full stop, so 1.er fails.
  expect_words(is_day_number,
               {{"1er", true},
                {"1er.", true},
                {"1\u00E8re", true},
                {"1\u1D49\u02B3", true},
                {"3.", true},
                {"03", true},
                {"21st", true},
                {"2\u00B0", true},
                {"31", true},
                {"32", false},
                {"0", false},
                {"1e", false},
                {"1.er", false},
                {"er", false},
                {"", false}},
               "is_day_number");
  // Accents are not folded here: marz fails although märz, maerz and mrz are accepted, and fev
  // fails although févr. passes. A spelling has to be in the list to count.
  expect_words(is_month_name,
               {{"sept.", true},
                {"févr.", true},
                {"fev", false},
                {"märz", true},
                {"marz", false},
                {"mrz", true},
                {"maerz", true},
                {"giugno", true},
                {"avril", true},
                {"mai", true},
                {"may", true},
                {"", false}},
               "is_month_name");
  // Two masking marks are needed: 19xx and 1** pass, while 197x and a single x have only one.
  // Plain digits are never a mask.
  expect_words(is_masked_part,
               {{"jjjj", true},
                {"xx", true},
                {"19xx", true},
                {"1**", true},
                {"197x", false},
                {"x", false},
                {"1970", false},
                {"12", false}},
               "is_masked_part");
  const std::string_view day_marks[] = {"tt", "dd"};
  EXPECT_TRUE(is_mask_of("tt", day_marks));
  // Question marks are accepted although the list holds only tt and dd, whereas mm below is
  // refused because it marks a month.
  EXPECT_TRUE(is_mask_of("??", day_marks));
  EXPECT_FALSE(is_mask_of("", day_marks));
  EXPECT_FALSE(is_mask_of("mm", day_marks));
}

TEST(DateForms, NumericDates) {
  // A date may be partly masked as long as enough digits remain. A four-digit year is enough
  // alone, so tt.mm.1970 passes, and so is a day, as in 12.mm.jj; a two-digit year is not, so
  // tt.mm.85 fails. Written-out values are still range-checked: day 32, month 13 and the years
  // 1849 and 2100 are refused.
  expect_words(is_dotted_date,
               {{"12.03.1970", true},
                {"1-3-1970", true},
                {"12/03/85", true},
                {"tt.mm.1970", true},
                {"12.mm.jj", true},
                {"12.03.19xx", true},
                {"3.5.70", true},
                {"xx.xx.1970", true},
                {"tt.mm.jjjj", false},
                {"12.03.1849", false},
                {"12.03.2100", false},
                {"32.01.1970", false},
                {"12.13.1970", false},
                {"3.5", false},
                {"3.5.1970.x", false},
                {"tt.mm.85", false}},
               "is_dotted_date");
  // Adds two forms to the dotted dates: a closing full stop and the year first. Year first works
  // with hyphens or slashes but not with full stops, and needs exactly three parts.
  expect_words(is_date_word,
               {{"12.03.1970.", true},
                {"1970-03-12", true},
                {"1970/3/12", true},
                {"1970.03.12", false},
                {"1970-13-12", false},
                {"1970-03", false},
                {"1970-03-12-1", false}},
               "is_date_word");
  expect_words(is_year_word, {{"1970", true}, {"1970.", true}, {"1849", false}, {"2100", false}, {"197", false}},
               "is_year_word");
  // Leading zeros are harmless, but a fifth digit or any letter refuses the whole text instead of
  // returning the part read so far.
  EXPECT_EQ(parse_small_number("0042"), 42u);
  EXPECT_EQ(parse_small_number("12345"), std::nullopt);
  EXPECT_EQ(parse_small_number("1a"), std::nullopt);
}

// Returns only the texts, in the order the detector reports them, so a missing, additional or
// reordered finding fails a page case. Kind, rectangles and visibility are checked in
// RecordOfAFinding.
std::vector<std::string> dates_found(const std::vector<PageWord>& words) {
  std::vector<Detection> detections;
  detect_birth_dates(lines_from_words(words), detections);
  std::vector<std::string> found;
  for (const Detection& d : detections) found.push_back(d.text);
  return found;
}

void expect_pages(const std::vector<testing::PageCase>& cases) { testing::expect_pages(dates_found, cases); }

// Between the trigger and the date there may be fillers, a format hint or a place with its
// connector, as in "geboren in Bern am 12.03.1975". The trigger itself must be complete: "nata
// l'11 marzo 1970" finds nothing for want of il or nel, while "nata a Roma l'11 marzo 1970" is
// found. The scan reading ler counts as the first of the month only when a month name follows.
TEST(BirthDates, DatesAfterTriggersOnTheSameLine) {
  // Many rows pin where the reported text starts and ends. A closing full stop is left out, an
  // elided article stays in, and a masked day before a month name is dropped: "xx. März 1970"
  // yields "März 1970". A comma may join a day and month to their year, as in "25.04, 1966", but
  // in "12.03.1975, 1980" the date is already whole and the second year stays outside.
  expect_pages({
      {"German numeric", {"Geburtsdatum: 12.03.1975"}, {"12.03.1975"}},
      {"German month name", {"geboren am 12. März 1975"}, {"12. März 1975"}},
      {"French", {"né le 3 avril 1968"}, {"3 avril 1968"}},
      {"French with a place", {"né à Lausanne le 3 mai 1970"}, {"3 mai 1970"}},
      {"French label", {"Date de naissance: 03.04.1968"}, {"03.04.1968"}},
      {"French label with a lone colon", {"Date de naissance : 3 avril 1968"}, {"3 avril 1968"}},
      {"French first of the month", {"née le 1er mai 1970"}, {"1er mai 1970"}},
      {"the first of the month as a scan reads it", {"née le ler novembre 1973, a déclaré"}, {"ler novembre 1973"}},
      {"with a capital I", {"né le Ier mai 1970"}, {"Ier mai 1970"}},
      {"no month after it", {"née le ler de la famille"}, {}},
      {"Italian", {"nato il 5 giugno 1980"}, {"5 giugno 1980"}},
      {"Italian label", {"Data di nascita: 5 giugno 1980"}, {"5 giugno 1980"}},
      // A scan read the stop before the year as a comma.
      {"a comma for the stop before the year", {"Maria Bernasconi, nato/a il 25.04, 1966, a Lugano"}, {"25.04, 1966"}},
      {"a comma after a whole date", {"geboren am 12.03.1975, 1980 zugezogen"}, {"12.03.1975"}},
      {"Italian with a place", {"nata a Roma l'11 marzo 1970"}, {"l'11 marzo 1970"}},
      {"Italian without il", {"nata l'11 marzo 1970"}, {}},
      {"English month first", {"Date of birth: March 12, 1970"}, {"March 12, 1970"}},
      {"Jahrgang", {"Jahrgang 1970"}, {"1970"}},
      {"birth year", {"Geburtsjahr: 1970"}, {"1970"}},
      {"format hint first", {"Geburtsdatum: tt.mm.jjjj 12.03.1970"}, {"12.03.1970"}},
      {"masked date", {"Geburtsdatum xx.xx.1970"}, {"xx.xx.1970"}},
      {"masked day", {"Geburtsdatum: xx. März 1970"}, {"März 1970"}},
      {"no year", {"Geburtsdatum 3. Mai"}, {"3. Mai"}},
      {"three tokens", {"Geburtsdatum 12. 03. 1970"}, {"12. 03. 1970"}},
      {"too early", {"Geburtsdatum 12.03.1849"}, {}},
      {"not a trigger", {"Geburtsdaten: 12.03.1970"}, {}},
      {"two dates", {"Geburtsdatum: 12.03.1970, 14.05.1972"}, {"12.03.1970", "14.05.1972"}},
      {"final full stop", {"Geburtsdatum: 12.03.1970."}, {"12.03.1970"}},
      {"née before a maiden name", {"Anna Tervalm née Kolmer"}, {}},
      {"né(e)", {"né(e) le 3 mai 1970"}, {"3 mai 1970"}},
      {"place and connector", {"geboren in Bern am 12.03.1975"}, {"12.03.1975"}},
  });
}

// German word order puts the date before the participle.
TEST(BirthDates, DatesBeforeATrailingTrigger) {
  // The participle has to follow the date directly; "in Bern" between them breaks the link. Over a
  // line end the same rule holds: the date closes one line and the trigger opens the next. The
  // opening quote in front of 12.05.1965 must not hide the date or appear in the reported text.
  expect_pages({
      {"numeric", {"Sie sind am 12.04.1959 geboren"}, {"12.04.1959"}},
      {"month name", {"die am 3. Mai 1961 geborene Klägerin"}, {"3. Mai 1961"}},
      {"inflected", {"des am 28.02.1970 geborenen Beklagten"}, {"28.02.1970"}},
      {"three numeric words", {"der am 12. 03. 1970 geborene Zeuge"}, {"12. 03. 1970"}},
      {"a quote before the date", {"\u00ABSie sind am \u201812.05.1965 geboren und Eigent\u00FCmer"}, {"12.05.1965"}},
      {"a word between", {"am 12.04.1959 in Bern geboren"}, {}},
      {"no date before", {"Sie ist in Bern geboren"}, {}},
      {"not a trigger", {"die am 3. Mai 1961 gegründete Firma"}, {}},
      {"the trigger opens the next line",
       {"befragt: \u00ABSie sind am 15.06.2001", "geboren und Eigent\u00FCmer"},
       {"15.06.2001"}},
      {"a word between, over the line end", {"Sie sind am 15.06.2001 in", "Bern geboren"}, {}},
      {"the next line begins otherwise", {"Der Vertrag vom 15.06.2001", "gilt weiter"}, {}},
  });
}

TEST(BirthDates, DatesThatAreNoBirthDates) {
  // Each page holds a well-formed date that would be found after a birth trigger, so these rows
  // fail if the detector starts to accept dates on their form alone.
  expect_pages({
      {"invoice date", {"Rechnungsdatum: 12.03.2024"}, {}},
      {"deadline", {"Zahlbar bis 30. April 2024"}, {}},
      {"French deadline", {"Délai: 3 avril 2024"}, {}},
      {"Italian date", {"Lugano, 5 giugno 2024"}, {}},
  });
}

TEST(BirthDates, CellToTheRightAndLineBelow) {
  // The bar splits a line into table cells. A label with no date beside it may take one from the
  // cell to its right or from the next line, but the search stops there: with Bern on the line
  // between, the date on the second line below is not taken.
  expect_pages({
      {"cell to the right", {"Geburtsdatum | 12.03.1975"}, {"12.03.1975"}},
      {"line below", {"Data di nascita:", "5 giugno 1980"}, {"5 giugno 1980"}},
      {"label misread by a scan", {"Däta di nascita: | 28.10.1942"}, {"28.10.1942"}},
      {"second line below", {"Geburtsdatum:", "Bern", "12.03.1975"}, {}},
      {"French line below", {"Né le", "3 avril 1968"}, {"3 avril 1968"}},
  });
}

TEST(BirthDates, RecordOfAFinding) {
  // The second argument puts the words on page 3, so the page check below cannot pass on a default
  // of zero.
  std::vector<PageWord> words = page_words({"Jahrgang 1970"}, 3);
  std::vector<Detection> detections;
  detect_birth_dates(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  const Detection& d = detections[0];
  EXPECT_EQ(d.kind, EntityKindValue::DataNascita);
  EXPECT_EQ(d.page, 3u);
  EXPECT_EQ(d.reason_code, "ch_data_di_nascita");
  EXPECT_EQ(d.confidence, 0.85f);
  EXPECT_FALSE(d.needs_confirmation);
  // A year found through Jahrgang gets a reason of its own, the usual text plus a suffix.
  EXPECT_EQ(d.reason, std::string(BIRTH_DATE_REASON) + std::string(BIRTH_DATE_JAHRGANG_SUFFIX));
  // The rectangle is that of the year alone; the trigger word is evidence and not part of the
  // finding.
  EXPECT_EQ(d.rects, (std::vector<PageRect>{words[1].rect}));

  // Hidden text keeps its finding, marked not visible.
  for (PageWord& w : words) w.visible = 0;
  // Without emptying the list, the first run's visible finding could stay at index 0 and the
  // checks below would look at the wrong record.
  detections.clear();
  detect_birth_dates(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  EXPECT_FALSE(detections[0].visible);
  EXPECT_TRUE(detections[0].reason.ends_with(REASON_INVISIBLE));
}

// The second and third words lie 0.2 apart, against 4 between the label and the date, so they are
// read as one printed word. The reported text still joins them with a space, and each piece keeps
// its own rectangle.
TEST(BirthDates, DatePrintedInTwoPiecesIsOneWord) {
  // "12.03." and "1970" drawn without a visible gap.
  const std::vector<PageWord> words{word_at("Geburtsdatum:", 0, 0, 78, 10), word_at("12.03.", 82, 0, 118, 10),
                                    word_at("1970", 118.2, 0, 142, 10)};
  std::vector<Detection> detections;
  detect_birth_dates(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  EXPECT_EQ(detections[0].text, "12.03. 1970");
  EXPECT_EQ(detections[0].rects.size(), 2u);
}

// A repeated finding would carry the same text, so the check rests on the expected list holding
// exactly one entry.
TEST(BirthDates, ASpanIsReportedOnce) {
  // Both triggers reach the same date: one finding.
  expect_pages({{"two triggers", {"Geburtsdatum geboren am 12.03.1970"}, {"12.03.1970"}}});
}

}  // namespace
}  // namespace quarvelo
