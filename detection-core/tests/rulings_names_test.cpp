// Rulings name the parties, their lawyers and the witnesses once in full and then by surname alone;
// every later mention must be found, in German, French and Italian, and nothing around the names.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

// The person-name findings of the page pass and the document pass, as their texts without edge
// punctuation.
std::vector<std::string> names_found(const std::vector<std::string>& lines) {
  const std::vector<std::vector<PageWord>> pages{testing::page_words(lines)};
  std::vector<Detection> detections = detect_page_text(pages[0]);
  const std::vector<Detection> more = document_pass(pages, detections);
  detections.insert(detections.end(), more.begin(), more.end());
  std::vector<std::string> names;
  for (const Detection& d : detections)
    if (d.kind == EntityKindValue::NomePersona) names.emplace_back(trim_edge_punctuation(d.text));
  return names;
}

struct RulingCase {
  const char* language;
  std::vector<std::string> lines;
  // Each expected name with how often it is found on its own.
  std::vector<std::pair<std::string, int>> names;
  // Words that no name finding may cover.
  std::vector<std::string> never;
};

TEST(RulingNames, SurnamesAfterTheFullNameInThreeLanguages) {
  const RulingCase cases[] = {
      {"de",
       {"in Sachen", "Karl-Heinz Brunnacher, geboren am 13.02.2003, wohnhaft in Baden,",
        "Kläger, vertreten durch Rechtsanwältin Eva-Maria Zbinden,",
        "B. Mit Eingabe vom 3. März 2021 gelangte Brunnacher an das Bezirksgericht.",
        "C. Die Zeugin Rosmarie Tschudin sagte aus, Brunnacher habe bezahlt.",
        "Das Vorbringen von Brunnacher ist glaubhaft; Tschudin bestätigt es.", "Auch Rosmarie Tschudin wurde befragt."},
       {{"Brunnacher", 3}, {"Tschudin", 1}, {"Rosmarie Tschudin", 2}},
       {"B.", "Mit", "Zeugin", "Die", "Auch"}},
      {"fr",
       {"dans la cause", "Jean-Luc Cretegny, né le 13 février 2003, domicilié à Nyon,",
        "demandeur, représenté par Me Anne-Marie Chappuis,",
        "B. Par requête du 3 mars 2021, Cretegny a saisi le Tribunal.",
        "C. Le témoin Josiane Pidoux a déclaré que Cretegny avait payé.",
        "Les arguments de Cretegny sont crédibles; Pidoux les confirme."},
       {{"Cretegny", 3}, {"Pidoux", 1}, {"Josiane Pidoux", 1}},
       {"B.", "Par", "C.", "Le", "témoin"}},
      {"it",
       {"nella causa", "Gian-Carlo Ferrandi, nato il 13 febbraio 2003, domiciliato a Losone,",
        "attore, patrocinato dall'avv. Anna-Maria Respini,",
        "B. Con istanza del 3 marzo 2021 Ferrandi si è rivolto alla Pretura.",
        "C. La testimone Graziella Lepori ha dichiarato che Ferrandi aveva pagato.",
        "Le argomentazioni di Ferrandi sono credibili; Lepori le conferma."},
       {{"Ferrandi", 3}, {"Lepori", 1}, {"Graziella Lepori", 1}},
       {"B.", "Con", "C.", "La", "testimone"}},
  };
  for (const RulingCase& c : cases) {
    const std::vector<std::string> names = names_found(c.lines);
    for (const auto& [name, times] : c.names)
      EXPECT_EQ(std::ranges::count(names, name), times) << c.language << ": " << name;
    for (const std::string& name : names) {
      for (const std::string& word : c.never) {
        const std::vector<std::string_view> parts = whitespace_spans(name);
        EXPECT_EQ(std::ranges::count(parts, std::string_view(word)), 0) << c.language << ": " << name;
      }
    }
  }
}

// The place written after a person's name and a comma, as copies and parties' lawyers are given.
TEST(RulingNames, PlaceAfterAName) {
  const struct {
    const char* line;
    const char* place;
  } cases[] = {
      {"Kopie an: Hans Tervalm, Winterthur", "Winterthur"},
      {"vertreten durch Rechtsanwältin Karin Tervalm, Walliswil b. Niederbipp,", "Walliswil b. Niederbipp,"},
      {"patrocinata dall'avv. Chiara Tervalm, Biasca, contro", "Biasca,"},
      {"Hans Tervalm, Präsident des Vereins", nullptr},  // no locality
      {"Hans Tervalm, Bern und Zürich haben", nullptr},  // the place does not close its clause
      {"die Firma, Winterthur", nullptr},                // no person before the comma
  };
  for (const auto& c : cases) {
    const std::vector<Detection> found = detect_page_text(testing::page_words({c.line}));
    std::vector<std::string> places;
    for (const Detection& d : found)
      if (d.kind == EntityKindValue::Indirizzo) places.push_back(d.text);
    EXPECT_EQ(places, c.place ? std::vector<std::string>{c.place} : std::vector<std::string>{}) << c.line;
  }
}

}  // namespace
}  // namespace quarvelo
