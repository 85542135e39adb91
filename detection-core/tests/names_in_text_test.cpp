/*
 * Runs the name detector over small pages of text and compares the names it reports, with their
 * reason codes, against expected lists. Most tests go through names_found, which turns page words
 * into lines, lets the detector append to an empty vector and flattens the result to strings. The
 * NameDetections tests also call the later step directly: they push hand-made candidates to pin
 * confidence, duplicate suppression, authority words and visibility. That step reads the findings
 * already in the vector, so the order of pushes and the reuse of a vector matter.
 */
#include "quarvelo/detection-core/names_in_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detector_tables.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::page_words;

// "text [reason code]" of every person name the detector finds on the page.
std::vector<std::string> names_found(const std::vector<PageWord>& words) {
  // The detector appends to the vector it is given, so each page starts with an empty one;
  // findings left from another page could suppress names here.
  const std::vector<PageLine> lines = lines_from_words(words);
  std::vector<Detection> detections;
  detect_names_in_text(lines, detections);
  std::vector<std::string> found;
  // The text is compared as the detector stores it, punctuation included, which is why expected
  // strings such as "Anna Kolmer," keep their comma.
  for (const Detection& d : detections) found.push_back(d.text + " [" + d.reason_code + "]");
  return found;
}

// Binds names_found to the shared page runner. A case holds a description, the lines of the page
// and the expected findings in order; an empty last list means that nothing may be found.
void expect_pages(const std::vector<testing::PageCase>& cases) { testing::expect_pages(names_found, cases); }

TEST(NamesInText, TitlesAndHonorifics) {
  // A chain of titles is skipped as a whole: "Herr Dr. iur. Hans-Peter Müller-Lüthi" leaves only
  // the name. "Mme" is the exception here and stays in the text. A comma directly after the title,
  // or a second salutation in place of the name, yields nothing.
  expect_pages({
      {"German titles and a double name",
       {"Herr Dr. iur. Hans-Peter Müller-Lüthi"},
       {"Hans-Peter Müller-Lüthi [ch_nome_dopo_titolo]"}},
      {"Maître with a particle", {"Me Anne-Marie de Montmollin"}, {"Anne-Marie de Montmollin [ch_nome_dopo_titolo]"}},
      {"Italian lawyer", {"avv. Giovanni Rossi"}, {"Giovanni Rossi [ch_nome_dopo_titolo]"}},
      // The title after an elided article: a short surname alone is found by it.
      {"elided article before the title", {"2. L'avv. Tamò sostiene che"}, {"Tamò [ch_nome_dopo_titolo]"}},
      {"elided preposition before the title", {"secondo l\u2019ing. Pedrazzi"}, {"Pedrazzi [ch_nome_dopo_titolo]"}},
      {"elision before no title", {"L'Avvocatura dello Stato"}, {}},
      {"French honorific is covered", {"Mme Olvisse"}, {"Mme Olvisse [ch_nome_dopo_titolo]"}},
      {"medical title", {"Herr Dr. med. Hans Tervalm"}, {"Hans Tervalm [ch_nome_dopo_titolo]"}},
      {"salutation word after a title", {"Herr Mann"}, {}},
      {"title continued by a title", {"Herr Frau"}, {}},
      {"comma after the title", {"Herr, Tervalm"}, {}},
      // The run with the first name covers the initial and its surname too.
      {"M. after a surname is an initial",
       {"Anna Kolmer M. Tervalm"},
       {"Anna Kolmer M. Tervalm [ch_nome_di_battesimo]"}},
  });
}

TEST(NamesInText, SurnameCommaFirstNameAndRuns) {
  // The shape of the run picks the reason: a surname, a comma and a first name give one code, an
  // initial beside a surname another, and a first name inside a run a third. Two capitalised words
  // with neither a first name nor an initial, such as "Tervalm Olvisse", are not enough. A single
  // letter with a stop is an initial only if a surname follows: "B. Tervalm" is found, "B. Mit
  // Eingabe" is not.
  expect_pages({
      {"surname, first name", {"Keller, Anna"}, {"Keller, Anna [ch_nome_cognome_virgola_nome]"}},
      {"a list of first-name pairs", {"Anna Kolmer, Hans"}, {"Anna Kolmer, [ch_nome_di_battesimo]"}},
      {"double surname", {"Pradin Tervalm, Hans"}, {"Pradin Tervalm, Hans [ch_nome_cognome_virgola_nome]"}},
      {"initial before a surname", {"H. Müller"}, {"H. Müller [ch_nome_con_iniziale]"}},
      {"initial after a surname", {"Tervalm S. im Text"}, {"Tervalm S. [ch_nome_con_iniziale]"}},
      {"first name in a run of three", {"Hans Peter Tervalm"}, {"Hans Peter Tervalm [ch_nome_di_battesimo]"}},
      {"upper-case surname", {"WEBER Thomas"}, {"WEBER Thomas [ch_nome_di_battesimo]"}},
      {"no first name, no initial", {"Tervalm Olvisse"}, {}},
      // A name does not run into a bracket after a capitalised noun; the names in it stay a finding.
      {"first names in brackets after a noun",
       {"Unterhalt für die Kindern (Lea, Tim)"},
       {"(Lea, Tim) [ch_nome_cognome_virgola_nome]"}},
      // The words at the edges of a run that name no one stay out of it.
      {"sentence opener", {"Auch Annemarie Tervalm wurde befragt"}, {"Annemarie Tervalm [ch_nome_di_battesimo]"}},
      {"common noun after", {"Anna Tervalm Verwaltung"}, {"Anna Tervalm [ch_nome_di_battesimo]"}},
      {"court role before", {"Die Zeugin Ida Tervalm sagte aus"}, {"Ida Tervalm [ch_nome_di_battesimo]"}},
      {"office before", {"Bezirksrichterin Rosmarie Kradolfer;"}, {"Rosmarie Kradolfer; [ch_nome_di_battesimo]"}},
      {"heading", {"Lohnabrechnung August"}, {}},
      {"paragraph letter", {"B. Mit Eingabe vom 3. März"}, {}},
      {"French paragraph letter", {"C. Le témoin a déclaré"}, {}},
      {"initial and surname", {"B. Tervalm hat geklagt"}, {"B. Tervalm [ch_nome_con_iniziale]"}},
      {"chamber numbering", {"I. Zivilkammer"}, {}},
      {"academic title", {"Gerichtsschreiber MLaw Walter Tervalm"}, {"Walter Tervalm [ch_nome_dopo_titolo]"}},
  });
}

TEST(NamesInText, NamesAfterLabels) {
  // A label needs a colon or a cell border to its right before it introduces a name: "Name: Anna
  // Muster" and "Name | Muster" are read, "Name Muster" is not. After a label even one unknown
  // word counts as a name, so "Rossi" needs no first name beside it. A lower-case value is
  // accepted too but carries its own reason code, and a role noun such as "vermieter" is refused.
  expect_pages({
      {"Name:", {"Name: Anna Muster"}, {"Anna Muster [ch_nome_dopo_etichetta]"}},
      {"Vorname:", {"Vorname: Anna"}, {"Anna [ch_nome_dopo_etichetta]"}},
      {"Nom with a lone colon", {"Nom : Dupont"}, {"Dupont [ch_nome_dopo_etichetta]"}},
      {"Prénom with a lone colon", {"Prénom : Marie-Claire"}, {"Marie-Claire [ch_nome_dopo_etichetta]"}},
      {"Cognome:", {"Cognome: Rossi"}, {"Rossi [ch_nome_dopo_etichetta]"}},
      {"Nome:", {"Nome: Giovanni"}, {"Giovanni [ch_nome_dopo_etichetta]"}},
      {"leading particle is covered", {"Name: von Tervalm"}, {"von Tervalm [ch_nome_dopo_etichetta]"}},
      {"compound particle", {"Name: van der Kolmer"}, {"van der Kolmer [ch_nome_dopo_etichetta]"}},
      {"common noun ends the label's name",
       {"Name: Olvisse Tervalm Verwaltung"},
       {"Olvisse Tervalm [ch_nome_dopo_etichetta]"}},
      // The label reads nothing; the first name still makes the run a name.
      {"lower-case word before the next label", {"Name: Tervalm Olvisse geboren am: 3.4.1970"}, {}},
      {"first name before the next label",
       {"Name: Tervalm Hans geboren am: 3.4.1970"},
       {"Tervalm Hans [ch_nome_di_battesimo]"}},
      {"lower-case surname", {"name: tervalm"}, {"tervalm [ch_nome_dopo_etichetta_minuscolo]"}},
      {"role noun after a label", {"Name: der vermieter"}, {}},
      {"label in a form row, value in the next cell", {"Name | Muster"}, {"Muster [ch_nome_dopo_etichetta]"}},
      {"label on one line, value below",
       {"Cognome e nome:", "Tervalm Olvisse"},
       {"Tervalm Olvisse [ch_nome_dopo_etichetta]"}},
      // A first name finds the name first; the label then finds it covered.
      {"first name below a label", {"Cognome e nome:", "Rossi Giovanni"}, {"Rossi Giovanni [ch_nome_di_battesimo]"}},
      {"label at word distance is running text", {"Name Muster"}, {}},
  });
}

TEST(NamesInText, RoleLabelsAndCourtRulings) {
  // The role reason appears only where nothing stronger found the name before: "Tervalm Olvisse"
  // gets it, whereas "Hans Muster" after the same label is already reported for its first name. An
  // institution word after the label, as in "Comune Lugano", blocks the finding.
  expect_pages({
      {"party after a role label", {"Beschwerdeführer: Tervalm Olvisse"}, {"Tervalm Olvisse [ch_nome_dopo_ruolo]"}},
      {"numbered role label", {"1. Istante: Bernasconi Olvisse"}, {"Bernasconi Olvisse [ch_nome_dopo_ruolo]"}},
      {"party with a first name", {"Beschwerdeführer: Hans Muster"}, {"Hans Muster [ch_nome_di_battesimo]"}},
      {"role label, name below", {"Gesuchsteller:", "Peter Keller"}, {"Peter Keller [ch_nome_di_battesimo]"}},
      {"role label of five words", {"a b c Istante d: Mario Bernasconi"}, {"Mario Bernasconi [ch_nome_di_battesimo]"}},
      {"institution after a role label", {"Istante: Comune Lugano"}, {}},
      {"lawyer of a party", {"vertreten durch Rechtsanwalt Dr. Peter Keller"}, {"Peter Keller [ch_nome_dopo_titolo]"}},
      {"anonymised parties stay as they are", {"A.________ gegen B.________"}, {}},
  });
}

TEST(NamesInText, WordsThatAreNoNames) {
  // Each page must stay without a finding, although several hold a real first name. The context
  // outweighs it: a legal form after "Hans Müller", a street word before "Jean-Jacques Rousseau"
  // or "Giuseppe Motta", an authority word before a lone "Anna".
  expect_pages({
      {"street built from a name", {"Bahnhofstrasse 12"}, {}},
      {"French street named after a person", {"Rue Jean-Jacques Rousseau 5"}, {}},
      {"Italian street named after a person", {"Via Giuseppe Motta 12"}, {}},
      {"company", {"Müller AG"}, {}},
      {"company with a first name", {"Hans Müller AG"}, {}},
      {"company with a comma", {"Rossi & Co. SA"}, {}},
      {"locality", {"8001 Zürich"}, {}},
      {"month names", {"Bern, 12. März 2024"}, {}},
      {"role nouns alone", {"Der Vermieter und die Mieterin"}, {}},
      {"municipality with a single word", {"Gemeinde Anna"}, {}},
  });
}

TEST(NamesInText, NamesAcrossLineBreaks) {
  // A name is carried over a line break only while it is still open. "Frau Anna" takes "Tervalm,"
  // from the next line, and the upper-case "TERVALM" takes a first name below it, but "Anna
  // Tervalm" is complete and leaves "Kolmer" alone.
  expect_pages({
      {"title at the end of a line",
       {"Sehr geehrte Frau Anna", "Tervalm, wir danken Ihnen"},
       {"Anna Tervalm, [ch_nome_dopo_titolo]"}},
      {"upper-case surname, first name below",
       {"eingereicht durch TERVALM", "Anna, wohnhaft in Bern"},
       {"TERVALM Anna, [ch_nome_di_battesimo]"}},
      {"a complete name is not joined",
       {"unterzeichnet von Anna Tervalm", "Kolmer und weitere"},
       {"Anna Tervalm [ch_nome_di_battesimo]"}},
      {"a surname at the end without a first name below", {"eingereicht durch TERVALM", "Olvisse, wohnhaft"}, {}},
  });
  // The detection spans both lines: one box on each.
  const std::vector<PageWord> words = page_words({"Sehr geehrte Frau Anna", "Tervalm, wir danken Ihnen"});
  std::vector<Detection> detections;
  detect_names_in_text(lines_from_words(words), detections);
  // Both size checks are ASSERTs because the lines after them index into the vectors.
  ASSERT_EQ(detections.size(), 1u);
  ASSERT_EQ(detections[0].rects.size(), 2u);
  // Word indices run on across the lines: "Sehr geehrte Frau Anna" holds 0 to 3, so "Anna" is 3
  // and "Tervalm," on the second line is 4.
  EXPECT_EQ(detections[0].rects[0], words[3].rect);
  EXPECT_EQ(detections[0].rects[1], words[4].rect);
}

TEST(NamesInText, PublicationListsAndCitations) {
  // Author reasons depend on the whole page, not on one line. "Tervin K. 2022" has a single author
  // and is not a list line by itself: beside three list lines it becomes an author, beside two it
  // falls back to the plain initial reason. Cited surnames likewise need enough citation words on
  // the page; with "BGE", "vgl." and "a.a.O." alone, "Fennrich" is not reported.
  expect_pages({
      {"authors with a year",
       {"Pradin G., Kolmer C., 2019: Titel"},
       {"Pradin G., [ch_nome_autore_iniziale]", "Kolmer C., [ch_nome_autore_iniziale]"}},
      {"three list lines make the others list lines",
       {"Pradin G., Tervalm H., 2019", "Kolmer C., Olvisse D., 2020", "Morvelin A., Fennrich B., 2021",
        "Tervin K. 2022"},
       {"Pradin G., [ch_nome_autore_iniziale]", "Tervalm H., [ch_nome_autore_iniziale]",
        "Kolmer C., [ch_nome_autore_iniziale]", "Olvisse D., [ch_nome_autore_iniziale]",
        "Morvelin A., [ch_nome_autore_iniziale]", "Fennrich B., [ch_nome_autore_iniziale]",
        "Tervin K. [ch_nome_autore_iniziale]"}},
      {"two list lines do not",
       {"Pradin G., Tervalm H., 2019", "Kolmer C., Olvisse D., 2020", "Tervin K. 2022"},
       {"Pradin G., [ch_nome_autore_iniziale]", "Tervalm H., [ch_nome_autore_iniziale]",
        "Kolmer C., [ch_nome_autore_iniziale]", "Olvisse D., [ch_nome_autore_iniziale]",
        "Tervin K. [ch_nome_con_iniziale]"}},
      {"a citation page",
       {"vgl. BGE 140 III 115", "BSK ZGB -Morvelin, Art. 5", "vgl. Fennrich, a.a.O."},
       {"-Morvelin, [ch_nome_autore_citato]", "Fennrich, [ch_nome_autore_citato]"}},
      {"three citation words are not enough", {"BGE 140 III 115", "vgl. Fennrich, a.a.O."}, {}},
  });
}

TEST(NamesInText, LabelsRowsAndCells) {
  // The " | " in a page string sets the words after it in another cell. For a label that ends its
  // line, a name on the line below is preferred to the cell on the right: "Kolmer Pradin" wins
  // over "Tervalm Olvisse". Filler underscores do not count as a value. Words joined or parted by
  // a stray full stop need a first name and a plausible surname: "Anna.Tervalm" passes, while
  // "Tervalm.Olvisse", "Anna.Sie" and "Anna. Peter" do not.
  expect_pages({
      {"underscores, value in the next cell", {"Name: ____ | Tervalm"}, {"Tervalm [ch_nome_dopo_etichetta]"}},
      {"underscores, value below", {"Name: ________", "Tervalm Olvisse"}, {"Tervalm Olvisse [ch_nome_dopo_etichetta]"}},
      {"role label ending its line, cell to the right",
       {"Istante: | Tervalm Olvisse"},
       {"Tervalm Olvisse [ch_nome_dopo_ruolo]"}},
      {"role label ending its line, the line below first",
       {"Istante: | Tervalm Olvisse", "Kolmer Pradin"},
       {"Kolmer Pradin [ch_nome_dopo_ruolo]"}},
      {"plural label read by a scan without its bracket", {"Vornamen): | Monika"}, {"Monika [ch_nome_dopo_etichetta]"}},
      {"plural label written out", {"Vornamen: | Olvisse Kolmer"}, {"Olvisse Kolmer [ch_nome_dopo_etichetta]"}},
      {"a one-word line without a first name", {"Tervalm"}, {}},
      // Two names a scan merged at a full stop it read for the blank.
      {"merged surname and first name", {"Nom | Vuilleumier.Pierre"}, {"Vuilleumier.Pierre [ch_nome_di_battesimo]"}},
      {"merged first name and surname", {"Anna.Tervalm"}, {"Anna.Tervalm [ch_nome_di_battesimo]"}},
      {"a place written with its stop", {"St.Gallen"}, {}},
      {"no first name among the pieces", {"Tervalm.Olvisse"}, {}},
      {"a web address", {"www.Anna.ch"}, {}},
      {"a sentence after a first name without its blank", {"Anna.Sie"}, {}},
      // A speck after a first name read as a full stop.
      {"a stop between first name and surname",
       {"Die Abrechnung erfolgt im Auftrag von", "Ueli. Zellweger."},
       {"Ueli. Zellweger. [ch_nome_di_battesimo]"}},
      {"a stop between first name and surname, a comma after",
       {"La Banca agisce per Loredana. Vanoni, a Lugano."},
       {"Loredana. Vanoni, [ch_nome_di_battesimo]"}},
      {"a sentence after a first name", {"Das Buch gehört Anna. Sie liest es."}, {}},
      {"a common noun after a first name", {"Wir danken Anna. Gestern kam der Bescheid."}, {}},
      {"a place after a first name", {"Wir danken Anna. Zürich ist weit."}, {}},
      {"two first names", {"Anna. Peter kam später."}, {}},
      {"a one-word line with a first name", {"Anna"}, {}},
  });
}

TEST(NameDetections, ReasonsConfidencesAndDoubt) {
  // doubt is the expected needs_confirmation flag. It cannot be derived from the confidence: at
  // 0.6 a name after a role needs confirmation, a surname with comma and first name does not.
  struct Row {
    NameReason reason;
    std::string_view code;
    float confidence;
    bool doubt;
  } rows[] = {
      {NameReason::AfterTitle, "ch_nome_dopo_titolo", 0.75f, false},
      {NameReason::AfterLabel, "ch_nome_dopo_etichetta", 0.75f, false},
      {NameReason::AfterLabelLowerCase, "ch_nome_dopo_etichetta_minuscolo", 0.5f, true},
      {NameReason::SurnameCommaFirstName, "ch_nome_cognome_virgola_nome", 0.6f, false},
      {NameReason::FirstNameInRun, "ch_nome_di_battesimo", 0.5f, true},
      {NameReason::WithInitial, "ch_nome_con_iniziale", 0.45f, true},
      {NameReason::AuthorWithInitial, "ch_nome_autore_iniziale", 0.4f, true},
      {NameReason::CitedAuthor, "ch_nome_autore_citato", 0.4f, true},
      {NameReason::AfterRole, "ch_nome_dopo_ruolo", 0.6f, true},
  };
  const std::vector<PageWord> words = page_words({"Tervalm Olvisse"});
  // refs points into words, so words must outlive it and must not grow afterwards.
  const std::vector<const PageWord*> refs{&words[0], &words[1]};
  const auto tokens = line_tokens(refs);
  for (const Row& r : rows) {
    // A fresh vector for each row is needed: all rows push the same two words, and a finding left
    // from the previous row would already cover them.
    std::vector<Detection> detections;
    // The candidate is a half-open token range plus a reason, so 0 and 2 take both words.
    push_name_detection(refs, tokens, {0, 2, r.reason}, detections);
    ASSERT_EQ(detections.size(), 1u);
    const Detection& d = detections[0];
    EXPECT_EQ(d.reason_code, r.code);
    // Exact comparison works because both sides are the same float value; a table entry changed in
    // any digit fails here and has to be changed in this list too.
    EXPECT_EQ(d.confidence, r.confidence) << r.code;
    EXPECT_EQ(d.needs_confirmation, r.doubt) << r.code;
    EXPECT_EQ(d.kind, EntityKindValue::NomePersona);
    EXPECT_EQ(d.text, "Tervalm Olvisse");
    EXPECT_EQ(d.normalized_value, "Tervalm Olvisse");
    EXPECT_EQ(d.reason, name_reason_row(r.reason).text);
  }
  // The two label reasons share their wording, so a reader of the text cannot tell them apart;
  // only the code, the confidence and the doubt flag differ.
  EXPECT_EQ(name_reason_row(NameReason::AfterLabel).text, name_reason_row(NameReason::AfterLabelLowerCase).text);
}

TEST(NameDetections, CoveredNamesAreNotReportedTwice) {
  const std::vector<PageWord> words = page_words({"Anna Tervalm Kolmer"});
  const std::vector<const PageWord*> refs{&words[0], &words[1], &words[2]};
  const auto tokens = line_tokens(refs);
  const NameCandidate two{0, 2, NameReason::FirstNameInRun};
  // The longer candidate starts at the same token as the shorter one and adds "Kolmer", which
  // makes their overlap partial in one direction only.
  const NameCandidate three{0, 3, NameReason::FirstNameInRun};

  std::vector<Detection> detections;
  push_name_detection(refs, tokens, two, detections);
  // The second push of the same range must leave the vector as it is, since the first finding
  // covers it fully.
  push_name_detection(refs, tokens, two, detections);
  EXPECT_EQ(detections.size(), 1u) << "covered at 90 % or more";
  // "Anna Tervalm" covers two of the three words, which is below the 90 % mark, so the longer name
  // is appended. The shorter finding is not removed or widened, hence two entries.
  push_name_detection(refs, tokens, three, detections);
  ASSERT_EQ(detections.size(), 2u) << "a longer name adds the whole candidate again";
  EXPECT_EQ(detections[1].text, "Anna Tervalm Kolmer");

  // Another page, or another kind, never suppresses a name.
  std::vector<Detection> others{detections[0], detections[0]};
  // One copy moves to another page and the other takes another kind, so neither may count as
  // cover. The push then adds a third entry; if either copy still counted, the size would stay 2.
  others[0].page = 1;
  others[1].kind = EntityKindValue::NomeAzienda;
  push_name_detection(refs, tokens, two, others);
  EXPECT_EQ(others.size(), 3u);

  EXPECT_TRUE(covered_by_name_detection(refs, tokens, 0, 2, detections));
  // Only the two-word finding is passed here, which is too little cover for three words. With the
  // full vector the three-word finding would cover the range.
  EXPECT_FALSE(covered_by_name_detection(refs, tokens, 0, 3, std::vector<Detection>{detections[0]}));
  EXPECT_FALSE(covered_by_name_detection(refs, tokens, 0, 2, {}));
  // An empty token range, start equal to end, counts as not covered even though findings exist.
  EXPECT_FALSE(covered_by_name_detection(refs, tokens, 2, 2, detections));
}

TEST(NameDetections, AuthorityWordsBeforeAFirstNameRun) {
  // The authority word belongs to the run itself. With one word after it the run is dropped; with
  // two it is kept, and "Gemeinde" stays in the reported text.
  expect_pages({
      {"municipality and one word", {"Gemeinde Anna"}, {}},
      {"municipality and two words", {"Gemeinde Anna Tervalm"}, {"Gemeinde Anna Tervalm [ch_nome_di_battesimo]"}},
      {"court and one word", {"Bezirksgericht Anna"}, {}},
  });
  // Other reasons are not tested for authority words.
  const std::vector<PageWord> words = page_words({"Gemeinde Anna"});
  const std::vector<const PageWord*> refs{&words[0], &words[1]};
  std::vector<Detection> detections;
  // The same two tokens that are dropped as a first-name run are accepted here, because the reason
  // is AfterTitle.
  push_name_detection(refs, line_tokens(refs), {0, 2, NameReason::AfterTitle}, detections);
  EXPECT_EQ(detections.size(), 1u);
}

TEST(NameDetections, HiddenTextKeepsItsFindingWithASuffix) {
  std::vector<PageWord> words = page_words({"Herr Tervalm Olvisse"});
  // The flag sits on each word, so hiding the whole page means clearing it one by one.
  // detect_names_in_text still reports hidden names and marks them.
  for (PageWord& w : words) w.visible = 0;
  std::vector<Detection> detections;
  detect_names_in_text(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  EXPECT_FALSE(detections[0].visible);
  // The suffix is appended to the reason text only; the confidence below remains the 0.75 of a
  // visible title match.
  EXPECT_EQ(detections[0].reason,
            std::string(name_reason_row(NameReason::AfterTitle).text) + std::string(REASON_INVISIBLE));
  EXPECT_EQ(detections[0].confidence, 0.75f);

  // Word 2 is "Olvisse", the second half of the name. One visible word is enough to make the whole
  // finding visible and to drop the suffix, although "Tervalm" is still hidden.
  words[2].visible = 1;
  // Without the clear, the hidden finding of the first run would still cover the name, and the
  // second run could not add its visible one.
  detections.clear();
  detect_names_in_text(lines_from_words(words), detections);
  ASSERT_EQ(detections.size(), 1u);
  EXPECT_TRUE(detections[0].visible);
  EXPECT_EQ(detections[0].reason, name_reason_row(NameReason::AfterTitle).text);
}

// In the first page "Tervalm, Anna" also has the shape of surname, comma, first name. The run
// after "Herr" starts earlier, at "Hans", and takes "Tervalm," with it, so the later candidate is
// lost and "Anna" is not reported.
TEST(NamesInText, CompaniesAndOverlapsAmongCandidates) {
  // Two overlapping candidates: the one that starts first wins; a legal form after a candidate drops it.
  expect_pages({
      {"overlap", {"Herr Hans Tervalm, Anna"}, {"Hans Tervalm, [ch_nome_dopo_titolo]"}},
      {"company after a name", {"Anna Tervalm GmbH"}, {}},
  });
}

}  // namespace
}  // namespace quarvelo
