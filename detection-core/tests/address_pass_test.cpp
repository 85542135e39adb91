#include "quarvelo/detection-core/address_pass.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "address_page.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"

namespace quarvelo {
namespace {

using testing::AddressPage;

// A finding as the tests compare it: "code: text", with "?" after the code when in doubt and "+"
// when strong.
std::string summary(const Detection& d) {
  std::string s = d.reason_code;
  if (d.confidence > 0.5f) s += "+";
  if (d.needs_confirmation) s += "?";
  return s + ": " + d.text;
}

std::vector<std::string> findings(AddressPage& page, bool with_pitch = true) {
  std::vector<Detection> detections;
  const auto& lines = page.lines();
  detect_addresses(lines, with_pitch ? line_pitch(lines) : std::nullopt, detections);
  std::vector<std::string> out;
  for (const Detection& d : detections) out.push_back(summary(d));
  return out;
}

using Findings = std::vector<std::string>;

// One line of text alone on its page.
Findings findings_of_line(std::string_view text) {
  AddressPage page;
  page.row(text, 50, 100);
  return findings(page);
}

TEST(AddressPass, EmptyPagesGiveNothing) {
  std::vector<Detection> detections;
  detect_addresses({}, std::nullopt, detections);
  EXPECT_TRUE(detections.empty());
  const std::vector<PageLine> empty_lines(3);
  detect_addresses(empty_lines, 12.0, detections);
  EXPECT_TRUE(detections.empty());
}

TEST(AddressPass, AddressLines) {
  const struct {
    std::string_view text;
    Findings expected;
  } cases[] = {
      {"Bahnhofstrasse 12, 8001 Zürich", {"ch_localita_dopo_npa+: Zürich", "ch_via_riga_npa+: Bahnhofstrasse 12,"}},
      {"CH-8001 Zürich", {"ch_localita_dopo_npa+: Zürich"}},
      {"Via Nassa 5, 6900 Lugano", {"ch_localita_dopo_npa+: Lugano", "ch_via_riga_npa+: Via Nassa 5,"}},
      {"Rue du Lac 5bis, 1000 Lausanne", {"ch_localita_dopo_npa+: Lausanne", "ch_via_riga_npa+: Rue du Lac 5bis,"}},
      {"12 rue du Lac 1000 Lausanne", {"ch_localita_dopo_npa+: Lausanne", "ch_via_riga_npa+: 12 rue du Lac"}},
      {"Case postale 123, 1211 Genève 3",
       {"ch_localita_dopo_npa+: Genève 3", "ch_casella_postale: Case postale 123,"}},  // the box before it
      {"Postfach, 3001 Bern", {"ch_localita_dopo_npa+: Bern"}},     // no number: the box word alone is no box
      {"Postfach 8001 Zürich", {"ch_localita_dopo_npa+: Zürich"}},  // the number is the postcode
      {"8910 Affoltern am Albis ZH", {"ch_localita_dopo_npa+: Affoltern am Albis ZH"}},
      {"9000 St. Gallen", {"ch_localita_dopo_npa+: St. Gallen"}},
      {"1211 Genf", {"ch_localita_dopo_npa+: Genf"}},
      {"6500 Bellinzona", {"ch_localita_dopo_npa+: Bellinzona"}},
      {"Seeweg 3 2. OG 8001 Zürich",
       {"ch_localita_dopo_npa+: Zürich", "ch_complemento_indirizzo: 2. OG", "ch_via_lessico: Seeweg 3"}},
      {"Seeweg 3, 8001 Zürich, 2. Stock",
       {"ch_localita_dopo_npa+: Zürich, 2.", "ch_via_riga_npa+: Seeweg 3,", "ch_complemento_indirizzo: 2. Stock"}},
      {"Avenue de la Gare 4, 1003 Lausanne, appartement 4",
       {"ch_localita_dopo_npa+: Lausanne,", "ch_via_riga_npa+: Avenue de la Gare 4,",
        "ch_complemento_indirizzo: appartement 4"}},
      {"c/o Hans Keller Seeweg 3 8001 Zürich",
       {"ch_localita_dopo_npa+: Zürich", "ch_via_riga_npa+: Seeweg 3", "ch_complemento_indirizzo: c/o Hans Keller",
        "ch_via_lessico: Hans Keller Seeweg 3"}},
      {"c/o Seeweg 3 8001 Zürich", {"ch_localita_dopo_npa+: Zürich", "ch_via_riga_npa+: Seeweg 3"}},
      {"Bahnhofstrasse 12, 1001 Musterdorf",
       {"ch_localita_variante_npa: Musterdorf", "ch_via_riga_npa+: Bahnhofstrasse 12,"}},
      {"Am Bach 44 · 6052 Hergiswil NW",
       {"ch_localita_dopo_npa+: Hergiswil NW", "ch_via_riga_npa+: Am Bach 44 ·"}},  // a letterhead's one line
      {"Bahnhofstrasse 12", {"ch_via_lessico: Bahnhofstrasse 12"}},
      {"Obere Bahnhofstrasse 12a", {"ch_via_lessico: Obere Bahnhofstrasse 12a"}},
      {"Via Cantonale 12", {"ch_via_lessico: Via Cantonale 12"}},
      {"Wir treffen uns an der Bahnhofstrasse.", {"ch_via_citata?: Bahnhofstrasse."}},
      {"Treffpunkt: Rue de la Gare", {"ch_via_citata?: Rue de la Gare"}},
      {"wohnhaft an der Seestrasse 4 in 8820 Wädenswil",
       {"ch_localita_dopo_npa+: Wädenswil", "ch_localita_dopo_domicilio: Seestrasse", "ch_via_lessico: Seestrasse 4"}},
      {"Rosenberg 12, 9000 St. Gallen", {"ch_localita_dopo_npa+: St. Gallen", "ch_via_riga_npa+: Rosenberg 12,"}},
      {"wohnhaft Rosenberg 12", {"ch_localita_dopo_domicilio: Rosenberg", "ch_via_ancorata: Rosenberg 12"}},
      {"Rosenberg 12", {}},
      {"Seite 12", {}},
      {"Domicilio: Lugano", {"ch_localita_dopo_domicilio: Lugano"}},
      {"von Basel", {}},
      {"Heimatort: Bern und Thun", {"ch_localita_dopo_domicilio: Bern", "ch_localita_dopo_domicilio: Thun"}},
      {"originaire de Sion", {"ch_localita_dopo_domicilio: Sion"}},
      {"attinente di Lugano", {"ch_localita_dopo_domicilio: Lugano"}},
      {"nato il 3.4.1970 a Bellinzona", {"ch_localita_dopo_domicilio: Bellinzona"}},
      {"nato il 3 aprile del 1970 a Bellinzona", {}},  // five fillers
      {"Bürger von Zürich", {"ch_localita_dopo_domicilio: Zürich"}},
      // Forms written for both genders.
      {"Laurent Cuendet, né(e) le 04.06.1962, à Dizy", {"ch_localita_dopo_domicilio: Dizy"}},
      {"Roberto Rossi, nato/a il 16.09.1981, a Tenero", {"ch_localita_dopo_domicilio: Tenero"}},
      {"domiciliato/a a Lugano", {"ch_localita_dopo_domicilio: Lugano"}},
      {"Bürger/in von Zürich", {"ch_localita_dopo_domicilio: Zürich"}},
      // The register's name whole, with its lower-case word, and a parenthesis after it.
      {"attinente di Brè sopra Lugano", {"ch_localita_dopo_domicilio: Brè sopra Lugano"}},
      {"attinente di Niva (Vallemaggia)", {"ch_localita_dopo_domicilio: Niva (Vallemaggia)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(findings_of_line(c.text), c.expected) << c.text;
}

TEST(AddressPass, NumbersThatAreNoPostcodes) {
  const std::string_view lines[] = {
      "Rechnung vom 3. März 2024",
      "im Jahr 2019 in Bern",
      "Betrag CHF 8001.– bis 30. Juni",
      "Seite 8001",
      "IBAN CH93 0076 2011 6238 5295 7",
      "Zürich, 3. März 2024",
      "seit 1985 wohnhaft",
      "Total 1950 Franken",
  };
  for (std::string_view text : lines) EXPECT_EQ(findings_of_line(text), Findings{}) << text;
}

TEST(AddressPass, LetterHeadStreetAboveThePostcodeLine) {
  AddressPage page;
  page.block({"Hans Muster", "Rosenberg 12", "9000 St. Gallen"}, 50, 100);
  // The street line has no street word: only its place above the postcode line makes it a street.
  EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: St. Gallen", "ch_via_sopra_npa+: Rosenberg 12"}));
  // Without a line pitch the line above is not looked at.
  EXPECT_EQ(findings(page, false), (Findings{"ch_localita_dopo_npa+: St. Gallen"}));
}

TEST(AddressPass, SalutationPartBeforeTheStreetAbove) {
  {
    AddressPage page;
    page.block({"Stadt Zürich, Rosenberg 12", "8001 Zürich"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa+: Rosenberg 12",
                                        "ch_localita_ripetuta: Zürich,"}));
  }
  {
    AddressPage page;
    page.block({"c/o Hans Muster, Rosenberg 12", "8001 Zürich"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa+: Rosenberg 12"}));
  }
  {
    // Without the comma the whole line is the street line.
    AddressPage page;
    page.block({"Stadt Zürich Rosenberg 12", "8001 Zürich"}, 50, 100);
    EXPECT_EQ(findings(page),
              (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa+: Stadt Zürich Rosenberg 12"}));
  }
}

// A narrow column wraps a locality of several words: its end on the line below is found too.
TEST(AddressPass, LocalityWrappedToTheNextLine) {
  {
    AddressPage page;
    page.block({"Chemin du Lac 5, 1865 Les", "Diablerets"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_localita_dopo_npa+: Diablerets"), f.end());
  }
  {
    // Only what completes the register's name, and only on a line of the same column.
    AddressPage page;
    page.block({"Chemin du Lac 5, 1865 Les", "Diablerets sont hauts"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_localita_dopo_npa+: Diablerets"), f.end());
    AddressPage other;
    other.row("Chemin du Lac 5, 1865 Les", 50, 100).row("Diablerets", 200, 112);
    for (const std::string& x : findings(other)) EXPECT_EQ(x.find("Diablerets"), std::string::npos) << x;
  }
}

// A sentence that ends right above a line opening with a postcode is no street line.
TEST(AddressPass, SentenceAboveAPostcodeLine) {
  AddressPage page;
  page.block({"Bitte senden Sie die Vollmacht bis Ende Monat an unsere Filiale am Seeweg 12 in",
              "8001 Zürich oder geben Sie sie am Schalter ab."},
             50, 100);
  for (const std::string& f : findings(page)) EXPECT_EQ(f.find("ch_via_sopra_npa"), std::string::npos) << f;
  // A short line stays the street of the address.
  AddressPage short_line;
  short_line.block({"Seeblick 12", "8001 Zürich"}, 50, 100);
  const Findings f = findings(short_line);
  EXPECT_NE(std::ranges::find(f, "ch_via_sopra_npa+: Seeblick 12"), f.end());
}

// A care-of line above the street (or the hamlet) belongs to the address.
TEST(AddressPass, CareOfLineAboveTheStreet) {
  {
    AddressPage page;
    page.block({"Anna Muster", "c/o Familie Meier", "Rosenberg 12", "8001 Zürich"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa+: Rosenberg 12",
                                        "ch_complemento_indirizzo: c/o Familie Meier"}));
  }
  {
    AddressPage page;
    page.block({"Anna Muster", "c/o famiglia Lepori", "Cà di Sopra", "6760 Faido"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_complemento_indirizzo: c/o famiglia Lepori"), f.end());
  }
  {
    // A speck read before the line's first word.
    AddressPage page;
    page.block({"Trudi Stauffacher", ".c/o Rosmarie Aeschbach", "Kirchgasse 52", "6300 Zug"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_via_lessico: Kirchgasse 52", "ch_localita_dopo_npa+: Zug",
                                        "ch_complemento_indirizzo: .c/o Rosmarie Aeschbach"}));
  }
  {
    // A line that only mentions c/o in the middle is no care-of line.
    AddressPage page;
    page.block({"Anna Muster", "Kopie c/o Meier", "Rosenberg 12", "8001 Zürich"}, 50, 100);
    for (const std::string& f : findings(page)) EXPECT_EQ(f.find("complemento"), std::string::npos) << f;
  }
}

TEST(AddressPass, HamletAboveThePostcodeLine) {
  {
    // Below a line that names a person: not in doubt.
    AddressPage page;
    page.block({"Anna Muster", "Im Grund", "8001 Zürich"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa_senza_civico: Im Grund"}));
  }
  AddressPage page;
  page.block({"Muster AG", "Im Grund", "8001 Zürich"}, 50, 100);
  // No name above it: in doubt.
  EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa_senza_civico?: Im Grund"}));
  // Below a finding the page holds already (an address or a name): not in doubt.
  std::vector<Detection> detections{new_detection(EntityKindValue::NomePersona, 0, {{50, 100, 110, 110}}, "Muster AG",
                                                  "Muster AG", 0.6f, "x", "x", true)};
  detect_addresses(page.lines(), line_pitch(page.lines()), detections);
  ASSERT_EQ(detections.size(), 3u);
  EXPECT_EQ(summary(detections[2]), "ch_via_sopra_npa_senza_civico: Im Grund");
  // Under a name, a place line without a street word is a hamlet; without a name above it, or when
  // it names a person itself, it is none.
  const struct {
    std::initializer_list<std::string_view> rows;
    bool hamlet;
  } hamlets[] = {
      {{"Anna Muster", "Hinterdorf", "8523 Hagenbuch"}, true},
      {{"Tiziana Vanoni", "Cà di Sopra", "6760 Faido"}, true},
      {{"Anna Muster", "Rüti bei Buch", "8207 Schaffhausen"}, true},
      {{"Muster AG", "Hinterdorf", "8523 Hagenbuch"}, false},
      {{"Signora", "Tiziana Vanoni", "6760 Faido"}, false},
  };
  for (const auto& h : hamlets) {
    AddressPage other;
    other.block(h.rows, 50, 100);
    const Findings f = findings(other);
    const bool found = std::ranges::any_of(f, [](const std::string& x) { return x.find("senza_civico") != x.npos; });
    EXPECT_EQ(found, h.hamlet) << *(h.rows.begin() + 1);
  }
  // Five words, a digit or a colon: never a street without number.
  for (std::string_view above : {"Im Grund am See bei", "Im Grund 2b", "Im: Grund"}) {
    AddressPage other;
    other.block({"Anna Muster", above, "8001 Zürich"}, 50, 100);
    for (const std::string& f : findings(other)) EXPECT_EQ(f.find("senza_civico"), std::string::npos) << above;
  }
}

TEST(AddressPass, TableRowWithCells) {
  AddressPage page;
  page.row("Anna Muster || Rosenberg 12 || 9000 || St. Gallen", 50, 100);
  page.row("Beat Keller || Seeweg 3 || 8001 || Winterthur", 50, 130);  // not 8001's locality: read as another
  EXPECT_EQ(findings(page), (Findings{"ch_localita_cella_npa+: St. Gallen", "ch_via_riga_logica+: Rosenberg 12",
                                      "ch_via_lessico: Seeweg 3", "ch_localita_a_capo_npa: Winterthur"}));
}

TEST(AddressPass, TableColumnOfStreets) {
  const auto table = [](std::size_t with_number) {
    AddressPage page;
    const std::string_view numbered[] = {"Rosenberg 12", "Seeweg 3", "Dorfstrasse 7", "Im Feld 9", "Lindenhof 2"};
    const std::string_view plain[] = {"Im Grund", "Hinterdorf", "Oberfeld", "Moos", "Anna Muster"};
    for (std::size_t r = 0; r < 5; ++r) {
      page.row(r < with_number ? numbered[r] : plain[r], 50, 100 + 20.0 * static_cast<double>(r));
      page.row("8001 Zürich", 200, 100 + 20.0 * static_cast<double>(r));
    }
    return page;
  };
  {
    AddressPage page = table(3);  // 3 of 5 rows: 60 %
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_via_colonna+: Moos"), f.end());
    // A cell that names a person is no street of the column.
    for (const std::string& s : f) EXPECT_EQ(s.find("Anna"), std::string::npos) << s;
  }
  {
    AddressPage page = table(2);  // 2 of 5: no column
    for (const std::string& f : findings(page)) EXPECT_EQ(f.find("ch_via_colonna"), std::string::npos) << f;
  }
}

TEST(AddressPass, YearLikePostcodeOpensAnAddressLine) {
  {
    AddressPage page;
    page.block({"Hans Muster", "Rue des Alpes 4", "1950 Musterhausen"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_localita_variante_npa: Musterhausen"), f.end());
  }
  {
    AddressPage page;
    page.block({"Domicilio:", "1950 Musterhausen"}, 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_variante_npa: Musterhausen"}));
  }
  {
    AddressPage page;  // written with a comma, the number is never taken
    page.block({"Domicilio:", "1950, Musterhausen"}, 50, 100);
    EXPECT_EQ(findings(page), Findings{});
  }
  EXPECT_EQ(findings_of_line("1950 Musterhausen"), Findings{});
}

TEST(AddressPass, RepeatedLocalities) {
  AddressPage page;
  page.block({"Rosenberg 12", "8001 Zürich"}, 50, 100);
  page.row("Zürich, 3. März 2024", 300, 200);
  page.row("Die Stadt zürich und ZÜRICH und Zurich und Zürich-Oerlikon", 50, 260);
  // The place of writing before the date names no one's address: only the mentions in the text.
  EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_npa+: Zürich", "ch_via_sopra_npa+: Rosenberg 12",
                                      "ch_localita_ripetuta: ZÜRICH", "ch_localita_ripetuta: Zurich",
                                      "ch_localita_ripetuta: Zürich-Oerlikon"}));
}

// A locality in an authority's name or as the place of writing is no mention of the address.
TEST(AddressPass, RepeatedLocalitiesThatNameNoAddress) {
  const struct {
    const char* line;
    bool taken;
  } cases[] = {
      {"Zürich, 3. März 2024", false},
      {"Zürich, 03.03.2024", false},
      {"Zürich ZH, 3. März 2024", false},
      {"in Zürich, wo er wohnt", true},
      {"Zürich, Bahnhofplatz", true},
      {"an das Bezirksgericht Zürich gelangt", false},
      {"le Tribunal d'arrondissement de Zürich a jugé", false},
      {"la Pretura di Zürich ha deciso", false},
      {"Ufficio dei registri di Zürich", false},
      // The land or commercial register of a town is an office, not an address.
      {"Registre foncier de Zürich", false},
      {"Registro fondiario di Zürich", false},
      {"Registre du commerce de Zürich", false},
      {"nach Zürich gezogen", true},
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.block({"Rosenberg 12", "8001 Zürich"}, 50, 100);
    page.row(c.line, 50, 200);
    const Findings f = findings(page);
    const bool taken =
        std::ranges::any_of(f, [](const std::string& s) { return s.starts_with("ch_localita_ripetuta"); });
    EXPECT_EQ(taken, c.taken) << c.line;
  }
  // The municipality a form is about, in the cell right of its label.
  for (const auto& [label, taken] : {std::pair{"Gemeinde: || Zürich", false}, std::pair{"Commune : || Zürich", false},
                                     std::pair{"Wohnort: || Zürich", true}}) {
    AddressPage page;
    page.block({"Rosenberg 12", "8001 Zürich"}, 50, 100);
    page.row(label, 50, 200);
    const Findings f = findings(page);
    const bool found = std::ranges::any_of(f, [](const std::string& x) {
      return x.find(": Zürich") != std::string::npos && x.find("npa") == std::string::npos;
    });
    EXPECT_EQ(found, taken) << label;
  }
}

TEST(AddressPass, RepeatedLocalityTooFrequentIsAnOrdinaryWord) {
  const auto mentions = [](std::string_view block, std::string_view word, std::size_t n) {
    AddressPage page;
    page.row(block, 50, 100);
    for (std::size_t i = 0; i < n; ++i) page.row(word, 50, 150 + 20.0 * static_cast<double>(i));
    std::size_t repeated = 0;
    for (const std::string& f : findings(page)) repeated += f.starts_with("ch_localita_ripetuta") ? 1 : 0;
    return repeated;
  };
  EXPECT_EQ(mentions("8400 Winterthur", "Winterthur", 10), 10u);
  EXPECT_EQ(mentions("8400 Winterthur", "Winterthur", 11), 0u);
  EXPECT_EQ(mentions("3011 Bern", "Bern", 3), 3u);  // a key of four letters: at most three
  EXPECT_EQ(mentions("3011 Bern", "Bern", 4), 0u);
  EXPECT_EQ(mentions("3011 Bern", "Bern-Land", 1), 0u);
  EXPECT_EQ(mentions("3011 Bern", "Bern-Bümpliz", 1), 1u);
  EXPECT_EQ(mentions("1003 Lausanne", "https://www.ville-lausanne.ch/contact", 1), 1u);
  EXPECT_EQ(mentions("3011 Bern", "www.bern.ch", 1), 0u);  // four letters: no web address
  EXPECT_EQ(mentions("8400 Winterthur", "WINTERTHOR", 1), 1u);
}

TEST(AddressPass, PersonCommaInLocality) {
  {
    AddressPage page;
    page.block({"Anna Muster, von Bern, in", "Zürich, geboren 1970"}, 50, 100);
    // The place of origin too: it is as personal as the place of residence.
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_domicilio: Bern,", "ch_localita_dopo_domicilio: Zürich,"}));
  }
  // Land registers put the birth date between the name and the origin.
  EXPECT_EQ(findings_of_line("Verena Suter, geboren 22.07.1998, von Rickenbach BL, in Zug"),
            (Findings{"ch_localita_dopo_domicilio: Rickenbach BL,", "ch_localita_dopo_domicilio: Zug"}));
  EXPECT_EQ(findings_of_line("Marie Dupont, née le 3 mai 1970, de Nyon, à Morges"),
            (Findings{"ch_localita_dopo_domicilio: Nyon,", "ch_localita_dopo_domicilio: Morges"}));
  EXPECT_EQ(findings_of_line("Camille Rossier, née le 24.03.1984, originaire de Nyon, à Morges"),
            (Findings{"ch_localita_dopo_domicilio: Nyon,", "ch_localita_dopo_domicilio: Morges"}));
  // The origin before any other clause (wohnhaft on the next line).
  EXPECT_EQ(findings_of_line("Thomas Rüegg, geboren am 16. Februar 1978, von Aarau, wohnhaft"),
            (Findings{"ch_localita_dopo_domicilio: Aarau,"}));
  EXPECT_EQ(findings_of_line("Renato Guidotti, attinente di Biasca, a Faido"),
            (Findings{"ch_localita_dopo_domicilio: Biasca,", "ch_localita_dopo_domicilio: Faido"}));
  {
    // A list of owners: each line names its own person.
    AddressPage page;
    page.block({"Camille Rossier, née le 24.03.1984, originaire de Nyon, à Vevey",
                "Gilles Gaillard, né le 27.03.1970, originaire de Sion, à Morges"},
               50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_localita_dopo_domicilio: Morges"), f.end());
  }
  // An origin clause needs a person before it.
  EXPECT_EQ(findings_of_line("die Sitzung, von Bern, in Zug"), Findings{});
  {
    AddressPage page;
    page.block({"Anna Muster, in", "Zürich"}, 50, 100);  // a bare name
    EXPECT_EQ(findings(page), Findings{});
  }
  EXPECT_EQ(findings_of_line("Giovanni Rossi, cittadino italiano, in Lugano (TI)"),
            (Findings{"ch_localita_dopo_domicilio: Lugano (TI)"}));
  EXPECT_EQ(findings_of_line("Anna Muster, schweizerische Staatsbürgerin, in Bern"),
            (Findings{"ch_localita_dopo_domicilio: Bern"}));
  EXPECT_EQ(findings_of_line("in Bern"), Findings{});  // "in" at the window start is never read
}

TEST(AddressPass, LabelCellAndLocalityCell) {
  {
    AddressPage page;
    page.row("Heimatort || Bern, Thun", 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_domicilio: Thun", "ch_localita_dopo_domicilio: Bern,"}));
  }
  {
    // A speck read as a full stop after the label's colon.
    AddressPage page;
    page.row("Heimatort:. || Menzberg", 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_domicilio: Menzberg"}));
  }
  {
    // A speck read as a quote before the label.
    AddressPage page;
    page.row("\u2018Luogo d'origine: || Olivone", 50, 100);
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_domicilio: Olivone"}));
  }
  {
    AddressPage page;
    page.row("Wohnort: || Verwaltung", 50, 100);  // not a known locality: in doubt
    EXPECT_EQ(findings(page), (Findings{"ch_localita_dopo_domicilio?: Verwaltung"}));
  }
  {
    // The header row of a table: the word beside the header is the next header, not a place.
    AddressPage page;
    page.row("Wohnort", 50, 100).row("Bemerkung", 150, 100).row("Thun", 50, 114).row("ausgetreten", 150, 114);
    for (const std::string& f : findings(page)) EXPECT_EQ(f.find("Bemerkung"), std::string::npos) << f;
  }
}

TEST(AddressPass, PostOfficeBoxes) {
  {
    AddressPage page;
    page.block({"Muster AG", "Postfach 123", "8001 Zürich"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_casella_postale: Postfach 123"), f.end());
  }
  {
    AddressPage page;
    page.block({"Case postale 45", "1003 Lausanne"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_NE(std::ranges::find(f, "ch_casella_postale: Case postale 45"), f.end());
  }
  for (std::string_view box : {"cp 12", "Cp 12", "Postfach 1234567", "Postfach 12a", "Postfach Bern", "Postfach:"}) {
    AddressPage page;
    page.block({box, "6900 Lugano"}, 50, 100);
    for (const std::string& f : findings(page)) EXPECT_EQ(f.find("casella"), std::string::npos) << box;
  }
  for (std::string_view box : {"CP 12", "C.P. 12", "Postfach"}) {
    AddressPage page;
    page.block({box, "6900 Lugano"}, 50, 100);
    const Findings f = findings(page);
    EXPECT_EQ(std::ranges::count_if(f, [](const std::string& s) { return s.starts_with("ch_casella_postale"); }), 1)
        << box;
  }
  // Nowhere near a postcode: no box.
  EXPECT_EQ(findings_of_line("Postfach 123"), Findings{});
}

TEST(AddressPass, OddPagesKeepTheFindingsWellFormed) {
  // Pages made of address-like pieces in every order, with broken boxes and broken text: each finding
  // is still an address with its reason, a text and boxes.
  const std::string_view pieces[] = {
      "8001",
      "Zürich",
      "CH-8001",
      "9000",
      "St.",
      "Gallen",
      "Bahnhofstrasse",
      "12,",
      "12",
      "Rue",
      "du",
      "Lac",
      "5bis",
      "c/o",
      "Postfach",
      "Case",
      "postale",
      "CP",
      "in",
      "à",
      ",",
      "von",
      "Bern,",
      "nato",
      "a",
      "Lugano",
      "Heimatort:",
      "Stock",
      "3",
      "2.",
      "OG",
      "wohnhaft",
      "Rosenberg",
      "1950",
      "März",
      "2019",
      "(BE)",
      "/",
      "-",
      "\xff\xfe",
      "",
      "ZH",
      "www.zurich.ch",
      "Wohnort:",
      "|",
  };
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int page_no = 0; page_no < 200; ++page_no) {
    AddressPage page;
    const std::uint32_t rows = 1 + next(8);
    for (std::uint32_t r = 0; r < rows; ++r) {
      std::string text;
      const std::uint32_t n = 1 + next(9);
      for (std::uint32_t i = 0; i < n; ++i) text += std::string(pieces[next(std::size(pieces))]) + " ";
      page.row(text, 50 + 4.0 * next(3), 100 + 14.0 * r);
    }
    if (next(4) == 0) page.word(PageWord{.text = "8001 Zürich", .rect = {NaN, 120, NaN, 130}});
    if (next(4) == 0) page.word(PageWord{.text = "Bahnhofstrasse 12", .rect = {50, NaN, 90, NaN}});
    if (next(4) == 0) {
      page.word(
          PageWord{.text = "Seeweg 3 8001 Zürich", .token_rects = {{50, 300, 60, 310}}, .rect = {50, 300, 150, 310}});
    }
    std::vector<Detection> detections;
    const auto& lines = page.lines();
    detect_addresses(lines, next(2) ? line_pitch(lines) : std::optional<double>(NaN), detections);
    for (const Detection& d : detections) {
      EXPECT_EQ(d.kind, EntityKind(EntityKindValue::Indirizzo));
      EXPECT_FALSE(d.rects.empty());
      EXPECT_FALSE(d.text.empty());
      EXPECT_TRUE(d.reason_code.starts_with("ch_")) << d.reason_code;
      EXPECT_TRUE(d.confidence == 0.6f || d.confidence == 0.45f) << d.confidence;
    }
  }
}

}  // namespace
}  // namespace quarvelo
