#include "quarvelo/detection-core/address_pass.hpp"

#include <gtest/gtest.h>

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
       {"ch_localita_dopo_npa+: Genève 3", "ch_via_riga_npa+: Case postale 123,"}},  // the box before it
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

}  // namespace
}  // namespace quarvelo
