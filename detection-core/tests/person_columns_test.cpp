#include "quarvelo/detection-core/person_columns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_pass.hpp"
#include "word_rows.hpp"

namespace quarvelo {
namespace {

using testing::word_of;

constexpr double COLUMN_WIDTH = 110;
constexpr double ROW_PITCH = 13;

// A table laid out as a PDF producer draws one: each cell its own run, cells of a column sharing a
// left edge, one row every 13 points; an empty cell text leaves the cell out.
std::vector<PageWord> table(const std::vector<std::vector<std::string>>& rows, double top = 100,
                            double column_width = COLUMN_WIDTH) {
  std::vector<PageWord> words;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      double x = 60 + column_width * static_cast<double>(c);
      for (std::string_view part : whitespace_spans(rows[r][c])) {
        words.push_back(word_of(part, x, top + ROW_PITCH * static_cast<double>(r)));
        x = words.back().rect.x1 + 3;
      }
    }
  }
  return words;
}

std::vector<std::string> found(const std::vector<Detection>& detections, EntityKindValue kind) {
  std::vector<std::string> texts;
  for (const Detection& d : detections)
    if (d.kind == kind) texts.push_back(d.text);
  std::ranges::sort(texts);
  return texts;
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::ranges::sort(texts);
  return texts;
}

struct TableCase {
  const char* what;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> names;
  std::vector<std::string> births;
};

TEST(PersonColumns, CellsUnderPersonHeadersAreTheirData) {
  const TableCase cases[] = {
      {"family table",
       {{"Name", "Vorname", "Geburtsdatum", "Beziehung"},
        {"Brunnacher", "Sandra", "03.04.1971", "Ehefrau"},
        {"Brunnacher", "Maria", "12.11.2004", "Tochter"},
        {"Brunnacher", "Karl-Heinz", "28.02.2007", "Sohn"}},
       {"Brunnacher", "Brunnacher", "Brunnacher", "Karl-Heinz", "Maria", "Sandra"},
       {"03.04.1971", "12.11.2004", "28.02.2007"}},
      {"staff list",
       {{"Nom", "Prénom", "Date de naissance", "Entrée"},
        {"Cretegny", "Jean-Luc", "22.05.1991", "01.03.2019"},
        {"Vuagniaux", "Ida", "9 mars 1960", "01.01.2020"}},
       {"Cretegny", "Ida", "Jean-Luc", "Vuagniaux"},
       {"22.05.1991", "9 mars 1960"}},
      {"heirs",
       {{"Cognome", "Nome", "Data di nascita", "Domicilio"},
        {"Canevascini", "Aurelio", "14.07.1950", "Losone"},
        {"Tamò", "Anna-Maria", "02.12.1948", "Minusio"}},
       {"Anna-Maria", "Aurelio", "Canevascini", "Tamò"},
       {"02.12.1948", "14.07.1950"}},
      {"combined header",
       {{"Name, Vorname", "Geburtsdatum", "Funktion"}, {"Tervalm Hans", "01.02.1980", "Koch"}},
       {"Tervalm Hans"},
       {"01.02.1980"}},
      {"the table ends at a cell that holds no such datum",
       {{"Name", "Vorname", "Geburtsdatum"},
        {"Tervalm", "Ida", "01.02.1980"},
        {"Total", "3 Personen", "-"},
        {"Kradolfer", "Ueli", "02.02.1981"}},
       {"Ida", "Tervalm"},
       {"01.02.1980"}},
      // As OCR reads a scanned table: one cell of a row misread, the others whole.
      {"a misread date in a row of people",
       {{"Cognome", "Nome", "Data di nascita", "Relazione"},
        {"Vanoni", "Loredana", "21.02.1943", "madre"},
        {"Vanoni", "Oreste", "04.71.1957", "marito"},
        {"Vanoni", "Tiziana", "07.12.1977", "figlia"}},
       {"Loredana", "Oreste", "Tiziana", "Vanoni", "Vanoni", "Vanoni"},
       {"04.71.1957", "07.12.1977", "21.02.1943"}},
      {"a misread name in a row of people",
       {{"Name", "Vorname", "Geburtsdatum"},
        {"Kradolfer", "Ueli", "02.02.1981"},
        {"Tervalm", "0reste", "01.02.1980"},
        {"Tervalm", "Ida", "03.05.1984"}},
       {"Ida", "Kradolfer", "Tervalm", "Tervalm", "Ueli"},
       {"01.02.1980", "02.02.1981", "03.05.1984"}},
      {"a misread cell in the first row: no row has shown the table yet",
       {{"Name", "Vorname", "Geburtsdatum"}, {"Tervalm", "0reste", "01.02.1980"}, {"Kradolfer", "Ueli", "02.02.1981"}},
       {},
       {}},
      // Most of the first row holds its data: the one misread cell does not hide the table, and a
      // date whose full stops the scan lost still covers its cell.
      {"a misread date in the first row of four person columns",
       {{"Name", "Vorname", "Geburtsdatum", "Heimatort"},
        {"Gasser", "Anna", "2110 1957", "Aarau"},
        {"Gasser", "Bruno", "18.01.2008", "Aarau"}},
       {"Anna", "Bruno", "Gasser", "Gasser"},
       {"18.01.2008", "2110 1957"}},
      {"two misread cells in the first row",
       {{"Name", "Vorname", "Geburtsdatum", "Heimatort"},
        {"Gasser", "0reste", "2110 1957", "Aarau"},
        {"Gasser", "Bruno", "18.01.2008", "Aarau"}},
       {},
       {}},
      {"a row with one datum and two cells of something else ends the table",
       {{"Name", "Vorname", "Geburtsdatum"},
        {"Tervalm", "Ida", "01.02.1980"},
        {"Summe", "3 Personen", "1'234.50"},
        {"Kradolfer", "Ueli", "02.02.1981"}},
       {"Ida", "Tervalm"},
       {"01.02.1980"}},
      {"one person header is no table of people",
       {{"Name", "Menge", "Preis"}, {"Kaffeemaschine", "2", "180.00"}},
       {},
       {}},
      {"labels with colons are a form, not a header",
       {{"Name:", "Vorname:", "Geburtsdatum:"}, {"Kaffee", "Preis", "morgen"}},
       {},
       {}},
  };
  for (const TableCase& c : cases) {
    std::vector<Detection> detections;
    const std::vector<PageWord> words = table(c.rows);
    const std::vector<PageLine> lines = lines_from_words(words);
    detect_person_columns(lines, detections);
    EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted(c.names)) << c.what;
    EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted(c.births)) << c.what;
  }
}

// What OCR reads out of dust on a scanned table: a colon beside a header, dots and signs between
// the headers or beside a cell, an opening quote before a word. None of it is a label, a column or
// part of a cell; a colon followed by a value still makes a row of labels a form.
TEST(PersonColumns, MarksReadOutOfDustOnAScan) {
  const TableCase cases[] = {
      {"a colon of dust beside a header",
       {{"Nom", "Prénom :", "Date de naissance", "Lien"},
        {"Morel", "Céline", "05.08.1962", "épouse"},
        {"Morel", "Pierre", "10.03.2007", "fils"}},
       {"Céline", "Morel", "Morel", "Pierre"},
       {"05.08.1962", "10.03.2007"}},
      {"a colon of dust between a birth-date header and one of no known kind",
       {{"Name", "Vorname", "Geburtsdatum :", "Beziehung"}, {"Aeschbach", "Lotti", "18.10.1957", "Ehefrau"}},
       {"Aeschbach", "Lotti"},
       {"18.10.1957"}},
      {"a colon of dust after the last header",
       {{"Cognome", "Nome", "Data di nascita :"}, {"Vanoni", "Loredana", "21.02.1943"}},
       {"Loredana", "Vanoni"},
       {"21.02.1943"}},
      {"dots and signs between the headers and beside the cells",
       {{"Name .", "Vorname \u00A9", "Geburtsdatum -"},
        {"\u2018Kradolfer", "Ueli :", "- 02.02.1981"},
        {"Tervalm -", "\u201CIda", "03.05.1984 ."}},
       // The quote stays in the finding's text: its box covers the speck too.
       {"Tervalm", "Ueli", "\u201CIda", "\u2018Kradolfer"},
       {"02.02.1981", "03.05.1984"}},
      {"a speck read as a hyphen before a surname",
       {{"Nom", "Prénom", "Date de naissance"}, {"Oguey", "Marc", "02.03.1980"}, {"-Blondel", "Sophie", "11.07.1985"}},
       {"-Blondel", "Marc", "Oguey", "Sophie"},
       {"02.03.1980", "11.07.1985"}},
      {"a full stop before the year read as a comma",
       {{"Nom", "Prénom", "Date de naissance", "Lien"},
        {"Rochat", "Mélanie", "25.04, 1972", "épouse"},
        {"Rochat", "Loïc", "08.05.2013", "fils"}},
       {"Loïc", "Mélanie", "Rochat", "Rochat"},
       {"25.04, 1972", "08.05.2013"}},
      {"specks read as a mark glued to the front of a header",
       {{".Cognome", "Nome", "\u2018Data di nascita"}, {"Vassalli", "Alessia", "14.04.1994"}},
       {"Alessia", "Vassalli"},
       {"14.04.1994"}},
      {"labels with a blank before the colon, each followed by its value",
       {{"Nom : Morel", "Prénom : Alain", "Date de naissance : 28.03.1965"}, {"Dupont", "Marie", "01.02.1960"}},
       {},
       {}},
      {"labels with their colons, each followed by its value",
       {{"Name: Tervalm", "Vorname: Hans", "Geburtsdatum: 01.02.1980"}, {"Kradolfer", "Ueli", "02.02.1981"}},
       {},
       {}},
  };
  for (const TableCase& c : cases) {
    std::vector<Detection> detections;
    detect_person_columns(lines_from_words(table(c.rows, 100, 150)), detections);
    EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted(c.names)) << c.what;
    EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted(c.births)) << c.what;
  }
}

TEST(PersonColumns, WrappedCellOfAnotherColumnDoesNotEndTheColumn) {
  std::vector<PageWord> words = table({{"Name", "Vorname", "Geburtsdatum", "Wohnort"},
                                       {"Pidoux", "Odette", "01.02.1960", "1865 Les"},
                                       {"", "", "", "Diablerets"},
                                       {"Oguey", "Fernand", "03.12.1993", "1110 Morges"}});
  std::vector<Detection> detections;
  detect_person_columns(lines_from_words(words), detections);
  EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted({"Fernand", "Odette", "Oguey", "Pidoux"}));
  EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted({"01.02.1960", "03.12.1993"}));
  // The place of residence, its wrapped second line too.
  EXPECT_EQ(found(detections, EntityKindValue::Indirizzo), sorted({"1110 Morges", "1865 Les", "Diablerets"}));
}

// OCR reads the canton's letters wrapped below the place in lower case: the line is no place of
// its own, nor the table's end.
TEST(PersonColumns, MisreadWrappedPlaceDoesNotEndTheTable) {
  std::vector<PageWord> words = table({{"Name", "Vorname", "Geburtsdatum", "Wohnort"},
                                       {"Aeschbach", "Lotti", "18.10.1957", "4583 Mühledorf"},
                                       {"", "", "", "so"},
                                       {"Rüfenacht", "Rosmarie", "21.09.1959", "3266 Wiler"},
                                       {"Mit freundlichen Grüssen und vielem Dank für Ihre Hilfe", "", "", ""},
                                       {"Brunnacher", "Heinz", "08.10.1942", "3074 Muri"}});
  std::vector<Detection> detections;
  detect_person_columns(lines_from_words(words), detections);
  EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted({"Aeschbach", "Lotti", "Rosmarie", "Rüfenacht"}));
  EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted({"18.10.1957", "21.09.1959"}));
  EXPECT_EQ(found(detections, EntityKindValue::Indirizzo), sorted({"3266 Wiler", "4583 Mühledorf"}));
}

TEST(PersonColumns, PlacesOfOriginAndResidence) {
  const std::vector<PageWord> words = table({{"Nom", "Prénom", "Lien", "Origine"},
                                             {"Pidoux", "Odette", "épouse", "Rickenbach BL"},
                                             {"Pidoux", "Fernand", "fils", "Muri bei Bern"},
                                             {"Remarque : voir annexe 12", "", "", ""}});
  std::vector<Detection> detections;
  detect_person_columns(lines_from_words(words), detections);
  EXPECT_EQ(found(detections, EntityKindValue::Indirizzo), sorted({"Muri bei Bern", "Rickenbach BL"}));
  // A table of places alone is no table of people.
  std::vector<Detection> none;
  detect_person_columns(lines_from_words(table({{"Wohnort", "Heimatort"}, {"Baden", "Luzern"}})), none);
  EXPECT_TRUE(none.empty());
}

// Columns closer than a column gap: a header row or a data row reads as one line of text.
TEST(PersonColumns, CloseColumnsAreToldApartByTheirHeaders) {
  const std::vector<PageWord> words = table({{"Nom", "Prénom", "Date de naissance", "Entrée"},
                                             {"Pidoux", "Aurelio", "22.05.1991", "28.05.2019"},
                                             {"Cuagny", "Marie-Thérèse", "02.11.1994", "02.11.2019"}},
                                            100, 92);
  const std::vector<PageLine> lines = lines_from_words(words);
  ASSERT_LT(lines.size(), 12u) << "the columns are meant to run together";
  std::vector<Detection> detections;
  detect_person_columns(lines, detections);
  EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted({"Aurelio", "Cuagny", "Marie-Thérèse", "Pidoux"}));
  EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted({"02.11.1994", "22.05.1991"}));
}

// A scanned page lies slightly askew: the cells of one row do not share their height.
TEST(PersonColumns, RowsOfAPageScannedAskew) {
  std::vector<PageWord> words = table({{"Name", "Vorname", "Geburtsdatum", "Beziehung"},
                                       {"Kradolfer", "Sandra", "03.04.1971", "Ehefrau"},
                                       {"Kradolfer", "Maria", "12.11.2004", "Tochter"}},
                                      100, 150);
  // Turned by 0.8 degrees: each word drops by 1.4 points per 100 points to the right.
  for (PageWord& w : words) {
    const double drop = 0.014 * (w.rect.x0 - 60);
    w.rect.y0 += drop;
    w.rect.y1 += drop;
  }
  std::vector<Detection> detections;
  detect_person_columns(lines_from_words(words), detections);
  EXPECT_EQ(found(detections, EntityKindValue::NomePersona), sorted({"Kradolfer", "Kradolfer", "Maria", "Sandra"}));
  EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted({"03.04.1971", "12.11.2004"}));
}

TEST(PersonColumns, CellsAlreadyFoundAreNotReportedTwice) {
  const std::vector<PageWord> words = table({{"Name", "Vorname", "Geburtsdatum"}, {"Tervalm", "Ida", "01.02.1980"}});
  const std::vector<PageLine> lines = lines_from_words(words);
  std::vector<Detection> detections;
  detect_person_columns(lines, detections);
  const std::size_t first = detections.size();
  detect_person_columns(lines, detections);
  EXPECT_EQ(detections.size(), first);
}

// In the whole page pass every row of a first-name column is a person of its own: two first names
// one below the other are not one name running on to the next line.
TEST(PersonColumns, PagePassKeepsRowsApart) {
  const std::vector<Detection> detections = detect_page_text(table({{"Name", "Vorname", "Geburtsdatum"},
                                                                    {"Kradolfer", "Sandra", "03.04.1971"},
                                                                    {"Kradolfer", "Maria", "12.11.2004"}}));
  const std::vector<std::string> names = found(detections, EntityKindValue::NomePersona);
  EXPECT_EQ(std::ranges::count(names, "Sandra"), 1);
  EXPECT_EQ(std::ranges::count(names, "Maria"), 1);
  for (const std::string& n : names) EXPECT_NE(n, "Sandra Maria");
  EXPECT_EQ(found(detections, EntityKindValue::DataNascita), sorted({"03.04.1971", "12.11.2004"}));
}

}  // namespace
}  // namespace quarvelo
