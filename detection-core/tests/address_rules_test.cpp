// The street rules and the finding builder, one rule at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "address_page.hpp"
#include "indirizzi/address_builder.hpp"
#include "indirizzi/address_rules.hpp"
#include "quarvelo/detection-core/address_pass.hpp"

namespace quarvelo {

void PrintTo(const AddressRun& r, std::ostream* os) { *os << "[" << r.start << ", " << r.end << ")"; }

namespace {

using testing::AddressPage;
using testing::tokens_of_line;
using Runs = std::vector<AddressRun>;

// The runs a rule finds on one line of text; the line's own anchors are given to it.
template <class Rule>
Runs runs_of(std::string_view text, Rule rule) {
  AddressPage page;
  page.row(text, 50, 100);
  const PageLine& line = page.lines().front();
  const std::vector<LineToken> tokens = tokens_of_line(line);
  return rule(line, tokens, npa_locality_at(line, tokens));
}

Runs lexicon(std::string_view text) {
  return runs_of(text, [](const PageLine& line, std::span<const LineToken> tokens, std::span<const NpaAnchor> anchors) {
    return find_lexicon_streets(line.words, tokens, anchors);
  });
}

Runs cited(std::string_view text) { return runs_of(text, find_cited_streets); }

Runs anchored(std::string_view text) {
  return runs_of(text, [](const PageLine& line, std::span<const LineToken> tokens, std::span<const NpaAnchor> anchors) {
    return find_anchored_streets(line, tokens, anchors, false);
  });
}

TEST(StreetLexicon, StreetsWithNumbers) {
  const struct {
    std::string_view text;
    Runs runs;
  } cases[] = {
      {"Bahnhofstrasse 12", {{0, 2}}},
      {"Obere Bahnhofstrasse 12a", {{0, 3}}},
      {"Alte Obere Neue Bahnhofstrasse 12a", {{1, 5}}},  // at most two words before the suffix word
      {"Bahnhofstrasse 12 a", {{0, 3}}},
      {"Bahnhofstrasse 12345", {}},
      {"Bahnhofstrasse 3/2021", {{0, 2}}},
      {"Bahnhofstrasse 8000 Zürich", {}},  // the postcode's anchor is no house number
      {"Am Bahnhofplatz 3", {{0, 3}}},
      {"Zur Mühlegasse 4", {{0, 3}}},
      {"Via Cantonale 12", {{0, 3}}},
      {"Via 12", {}},
      {"Rue du Lac 5bis", {{0, 4}}},
      {"12, rue du Lac", {{0, 4}}},
      {"12 Grand-Rue", {{0, 2}}},  // a hyphenated street word alone
      {"12 Abbey Road", {{0, 3}}},
      {"12 Abbey Rd.", {{0, 3}}},
      {"12 Green Dr", {{0, 3}}},
      {"Dr. Muster 12", {}},
      {"Abbey Road", {}},
      {"Bahnhofstrasse | 12", {}},  // a table column between them
  };
  for (const auto& c : cases) EXPECT_EQ(lexicon(c.text), c.runs) << c.text;
}

TEST(CitedStreets, StreetsWithoutNumbers) {
  const struct {
    std::string_view text;
    Runs runs;
  } cases[] = {
      {"Wir treffen uns an der Bahnhofstrasse.", {{5, 6}}},
      {"Bahnhofstrasse 12", {}},
      {"Wanderweg", {}},
      {"Hauptweg", {}},
      {"Zufahrtsweg", {}},
      {"Kirchweg", {{0, 1}}},
      {"Schulgasse", {{0, 1}}},
      {"Feldweg", {}},
      {"Stegweg", {}},
      {"Rue de la Gare", {{0, 4}}},
      {"Rue de la Gare 3", {}},
      {"via Roma", {{0, 2}}},
      {"via SMS", {}},
      {"via e-mail", {}},
      {"BD des Tilleuls", {{0, 3}}},
      {"BD Bellevue", {}},
      {"Bd Bellevue", {{0, 2}}},
      {"CH. de la Forêt", {{0, 4}}},
      {"Avenue de l'Eglise", {{0, 3}}},
      {"Chemin J. Dupont", {{0, 3}}},
      {"rue Centrale", {{0, 2}}},
      {"place Centrale", {}},  // only five street words count in lower case
      {"Route | Cantonale", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(cited(c.text), c.runs) << c.text;
}

TEST(AnchoredStreets, NumbersAnchoredToPostcodesOrTriggers) {
  const struct {
    std::string_view text;
    Runs runs;
  } cases[] = {
      {"Rosenberg 12, 9000 St. Gallen", {{0, 2}}},
      {"wohnhaft Rosenberg 12", {{1, 3}}},
      {"domiciliata in Rosenberg 12", {{2, 4}}},
      {"Rosenberg 12", {}},
      {"Seite 12", {}},
      {"12 Rosenberg", {}},
      {"Rosenberg 12345 9000 St. Gallen", {}},
      {"Rosenberg 12abcd 9000 St. Gallen", {}},
      {"Rosenberg 12 a 9000 St. Gallen", {{0, 3}}},
      {"Sonnenberg 5 in 8001 Zürich", {{0, 2}}},  // the word "in" is no column gap
      {"Sonnenberg 5 | in 8001 Zürich", {}},
      {"am Rosenberg 12, 9000 St. Gallen", {{1, 3}}},  // particles alone open no street
      {"Rosenberg 12 | 9000 St. Gallen", {}},          // a column gap before the postcode
  };
  for (const auto& c : cases) EXPECT_EQ(anchored(c.text), c.runs) << c.text;
}

// The detections after each run of a line has been handed to the builder in turn.
struct BuilderPage {
  AddressPage page;
  std::vector<Detection> detections;

  void add(std::size_t line, std::size_t start, std::size_t end, bool strong = true, bool doubt = false) {
    const PageLine& l = page.lines()[line];
    const std::vector<LineToken> tokens = tokens_of_line(l);
    add_address_detection(l.words, tokens, {address_reasons::VIA_LESSICO, start, end, strong, doubt}, detections);
  }
};

TEST(AddressBuilder, LabelsBeforeTheRunAreLeftOut) {
  const struct {
    std::string_view text;
    std::size_t end;
    std::string_view expected;
  } cases[] = {
      {"Wohnort: Bern 12", 3, "Bern 12"},
      {"Adresse Hauptstrasse 3", 3, "Hauptstrasse 3"},
      {"Zustelladresse: Hauptstrasse 3", 3, "Hauptstrasse 3"},
      {"Hauptstrasse: 3", 2, "Hauptstrasse: 3"},
      {"Wohnort", 1, "Wohnort"},  // a run of one token keeps it
      {"Wohnort: Bern", 2, "Bern"},
      {"Nr.: 12 Bern", 3, "Nr.: 12 Bern"},  // a label of letters only
  };
  for (const auto& c : cases) {
    BuilderPage b;
    b.page.row(c.text, 50, 100);
    b.add(0, 0, c.end);
    ASSERT_EQ(b.detections.size(), 1u) << c.text;
    EXPECT_EQ(b.detections[0].text, c.expected);
  }
}

TEST(AddressBuilder, FindingsMergeWidenOrStandApart) {
  BuilderPage b;
  b.page.row("Bahnhofstrasse 12", 50, 100);
  b.page.word(PageWord{.text = "Bahnhofstrasse", .rect = {50, 98, 127, 112}});   // same columns, taller
  b.page.word(PageWord{.text = "Bahnhofstrasse", .rect = {50, 100, 140, 110}});  // reaches further right
  b.page.word(PageWord{.text = "Zürich", .rect = {50, 300, 90, 310}, .page = 1});
  const auto& lines = b.page.lines();
  ASSERT_EQ(lines.size(), 2u);

  // Line 0 holds "Bahnhofstrasse 12" and the two extra words side by side: add the runs by hand.
  const PageLine& row = lines[0];
  const std::vector<LineToken> tokens = tokens_of_line(row);
  const auto add = [&](std::size_t word, bool doubt) {
    for (std::size_t t = 0; t < tokens.size(); ++t) {
      if (tokens[t].word_index != word) continue;
      add_address_detection(row.words, tokens, {address_reasons::VIA_CITATA, t, t + 1, false, doubt}, b.detections);
    }
  };
  std::size_t street = 0, taller = 0, wider = 0;
  for (std::size_t w = 0; w < row.words.size(); ++w) {
    if (row.words[w]->rect.y0 == 98)
      taller = w;
    else if (row.words[w]->rect.x1 == 140)
      wider = w;
    else if (row.words[w]->text == "Bahnhofstrasse")
      street = w;
  }
  add(street, true);
  ASSERT_EQ(b.detections.size(), 1u);
  EXPECT_TRUE(b.detections[0].needs_confirmation);
  const Uuid first_id = b.detections[0].id;

  add(street, false);  // the same words again: nothing new, the doubt goes
  ASSERT_EQ(b.detections.size(), 1u);
  EXPECT_FALSE(b.detections[0].needs_confirmation);
  EXPECT_EQ(b.detections[0].id, first_id);

  add(taller, true);  // higher and lower within the columns: the finding stretches, with a new id
  ASSERT_EQ(b.detections.size(), 1u);
  EXPECT_NE(b.detections[0].id, first_id);
  EXPECT_EQ(b.detections[0].rects, (std::vector<PageRect>{{50, 98, 127, 112}}));
  EXPECT_EQ(b.detections[0].reason_code, "ch_via_citata");
  EXPECT_FALSE(b.detections[0].needs_confirmation);  // kept: the stretching finding was in doubt

  add(wider, false);  // further right: a finding of its own
  EXPECT_EQ(b.detections.size(), 2u);

  // Another page never merges.
  const std::vector<LineToken> other = tokens_of_line(lines[1]);
  add_address_detection(lines[1].words, other, {address_reasons::VIA_CITATA, 0, 1, false, false}, b.detections);
  EXPECT_EQ(b.detections.size(), 3u);
  EXPECT_EQ(b.detections[2].page, 1u);
}

TEST(AddressBuilder, OtherKindsNeverHostAnAddress) {
  BuilderPage b;
  b.page.row("Bahnhofstrasse 12", 50, 100);
  b.detections.push_back(
      new_detection(EntityKindValue::NomePersona, 0, {{0, 0, 500, 500}}, "x", "x", 0.6f, "x", "x", true));
  b.add(0, 0, 2);
  ASSERT_EQ(b.detections.size(), 2u);
  EXPECT_EQ(b.detections[1].kind, EntityKind(EntityKindValue::Indirizzo));
  EXPECT_FLOAT_EQ(b.detections[1].confidence, 0.6f);
  EXPECT_EQ(b.detections[1].normalized_value, "Bahnhofstrasse 12");
  b.add(0, 5, 9);  // beyond the tokens: nothing
  b.add(0, 1, 1);
  EXPECT_EQ(b.detections.size(), 2u);
}

TEST(AddressBuilder, InvisibleRunsSayWhy) {
  AddressPage page;
  page.word(PageWord{.text = "Bahnhofstrasse", .rect = {50, 100, 127, 110}, .visible = 0});
  page.word(PageWord{.text = "12", .rect = {130, 100, 141, 110}, .visible = 0});
  page.word(PageWord{.text = "Seeweg", .rect = {50, 200, 90, 210}, .visible = 0});
  page.word(PageWord{.text = "3", .rect = {93, 200, 99, 210}});
  std::vector<Detection> detections;
  detect_addresses(page.lines(), std::nullopt, detections);
  ASSERT_EQ(detections.size(), 2u);
  EXPECT_FALSE(detections[0].visible);
  EXPECT_TRUE(detections[0].reason.ends_with(" \u2014 testo invisibile nella pagina (layer nascosto)"));
  EXPECT_TRUE(detections[1].visible);  // one visible word is enough
  EXPECT_EQ(detections[1].reason, address_reasons::VIA_LESSICO.text);
}

TEST(AddressBuilder, CoveringIgnoresNaNHosts) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<Detection> detections{
      new_detection(EntityKindValue::Indirizzo, 0, {{NaN, 100, 130, 110}}, "x", "x", 0.6f, "x", "x", true)};
  const std::vector<PageRect> run{{50, 100, 60, 110}};
  EXPECT_EQ(find_covering_address(detections, 0, run).kind, CoverKind::None);
  const std::vector<PageRect> nan_run{{NaN, NaN, NaN, NaN}};
  EXPECT_EQ(find_covering_address(detections, 0, nan_run).kind, CoverKind::None);
}

TEST(AddressReasons, TextsAreFixedPerCode) {
  // The complement's text is the only one with a letter outside ASCII: 123 bytes for 122 characters.
  EXPECT_EQ(address_reasons::COMPLEMENTO_INDIRIZZO.text.size(), 123u);
  EXPECT_EQ(char_count(address_reasons::COMPLEMENTO_INDIRIZZO.text), 122u);
  EXPECT_EQ(address_reasons::VIA_RIGA_LOGICA.text, address_reasons::VIA_COLONNA.text);
  EXPECT_EQ(address_reasons::VIA_LESSICO.text, address_reasons::VIA_CITATA.text);
  EXPECT_EQ(address_reasons::LOCALITA_CELLA_DOMICILIO.code, address_reasons::LOCALITA_DOPO_DOMICILIO.code);
}

}  // namespace
}  // namespace quarvelo
