#include "quarvelo/detection-core/address_streets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "address_page.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::AddressPage;
using testing::tokens_of_line;

TEST(StreetBeforeNpa, StreetsOfAddressLines) {
  const struct {
    std::string_view text;
    std::size_t npa;
    std::optional<std::size_t> start;
  } cases[] = {
      {"Bahnhofstrasse 12, 8001 Zürich", 2, 0},  // the comma after the number keeps the segment
      {"12 rue du Lac 1000 Lausanne", 4, 0},     // the number before the name words
      {"Büro, Lagerstrasse 5 8000 Zürich", 3, 1},
      {"Am Bach 3 8000 Zürich", 3, 0},
      {"Hans Muster Bahnhofstrasse 12 8001 Zürich", 4, 2},  // from the street word on
      {"Firma Am Bahnhofplatz 3 8000 Zürich", 4, 1},        // with the preposition that opens its name
      {"Firma am Bahnhofplatz 3 8000 Zürich", 4, 2},        // a lower-case one belongs to the sentence
      {"wohnhaft in Via Borgo 74 6900 Lugano", 5, 2},
      {"Wohnung an der Am Bach 39 8000 Zürich", 6, 3},  // no street word: after the sentence's words
      {"Wohnung an der 39 8000 Zürich", 4, std::nullopt},
      {"Rue du Lac 5bis 1000 Lausanne", 4, 0},
      {"rue du Lac 1000 Lausanne", 3, std::nullopt},  // no house number
      {"Muster AG, Postfach 8001 Zürich", 3, std::nullopt},
      {"8001 Zürich", 0, std::nullopt},
      {"Zürich", 5, std::nullopt},
      {"Bahnhofstrasse (12) 8001 Zürich", 2, std::nullopt},  // a number in parentheses
      {"a b c d e f g Hauptstrasse 1 8001", 9, 7},           // the street word is within reach
      // A mark between the street and the postal line of a letterhead.
      {"Am Bach 44 · 6052 Hergiswil NW", 4, 0},
      {"Bahnhofstrasse 12 – 8001 Zürich", 3, 0},
      {"Rue du Lac 5 • 1000 Lausanne", 5, 0},
      {"Garage Muster AG · 8001 Zürich", 4, std::nullopt},  // no house number before the mark
      {"· 8001 Zürich", 1, std::nullopt},
      // The 1 of a house number read as a letter by a scan, right after the street word only.
      {"Bergstrasse la 6438 Ibach", 2, 0},
      {"Bahnhofstrasse l 8001 Zürich", 2, 0},
      {"Seeweg Il 8001 Zürich", 2, 0},
      {"Avenue de la 1000 Lausanne", 3, std::nullopt},
      {"Bergstrasse las 6438 Ibach", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.row(c.text, 50, 100);
    const PageLine& line = page.lines().front();
    EXPECT_EQ(street_before_npa(line.words, tokens_of_line(line), c.npa), c.start) << c.text;
  }
}

TEST(StreetBeforeNpa, ColumnGapCutsTheStreetOff) {
  AddressPage page;
  page.row("Bahnhofstrasse 12 | 8001 Zürich", 50, 100);
  const PageLine& line = page.lines().front();
  ASSERT_EQ(line.words.size(), 4u);
  EXPECT_EQ(street_before_npa(line.words, tokens_of_line(line), 2), std::nullopt);
}

TEST(StreetLineAt, StreetInTheCellToTheLeft) {
  const struct {
    std::string_view left;
    bool found;
  } cases[] = {
      {"Bahnhofstrasse 12", true},    {"Bahnhofstrasse 123", true},
      {"Bahnhofstrasse 1234", false},                       // four digits at the end look like a postcode
      {"12 rue du Lac", true},        {"Muster 12", true},  // capitalised
      {"von der Mühle 3", false},                           // neither a capital, a number nor a street word opens it
      {"am Bahnhofplatz 3", true},                          // a street word in it
      {"Rechnung Nr 12345", false},
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.row(std::string(c.left) + " || 8001 Zürich", 50, 100);
    const std::size_t npa_line = page.line("8001 Zürich");
    const StreetCell cell = street_line_at(page.lines(), npa_line);
    EXPECT_EQ(cell.found, c.found) << c.left;
    if (cell.found) {
      EXPECT_EQ(cell.line, page.line(c.left)) << c.left;
    }
  }
}

TEST(StreetLineAt, OnePageWordPartlyStreetIsRefused) {
  AddressPage page;
  page.word(PageWord{.text = "Firma Muster Bahnhofstrasse 12", .rect = {50, 100, 200, 110}});
  page.row("8001 Zürich", 300, 100);
  EXPECT_FALSE(street_line_at(page.lines(), page.line("8001 Zürich")).found);
  // With one box per part, the street's own boxes can be painted: accepted.
  AddressPage boxed;
  boxed.word(
      PageWord{.text = "Firma Muster Bahnhofstrasse 12",
               .token_rects = {{50, 100, 80, 110}, {82, 100, 110, 110}, {112, 100, 180, 110}, {182, 100, 200, 110}},
               .rect = {50, 100, 200, 110}});
  boxed.row("8001 Zürich", 300, 100);
  const StreetCell cell = street_line_at(boxed.lines(), boxed.line("8001 Zürich"));
  EXPECT_TRUE(cell.found);
  EXPECT_EQ(cell.first_token, 2u);
}

TEST(CellToTheLeft, NearestCellEndingBeforeTheLine) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  using testing::word_at;
  const std::vector<PageWord> here{word_at("Here", 200, 100, 230, 110)};
  const std::vector<PageWord> far{word_at("Far", 10, 100, 40, 110)};
  const std::vector<PageWord> near{word_at("Near", 60, 100, 90, 110)};
  const std::vector<PageWord> twin{word_at("Twin", 62, 101, 90, 111)};
  const std::vector<PageWord> touching{word_at("Touch", 150, 100, 200.5, 110)};  // ends right of the edge
  const std::vector<PageWord> low{word_at("Low", 100, 105.1, 120, 115.1)};       // centres 5.1 apart
  const std::vector<PageWord> other_page{word_at("Other", 100, 100, 120, 110, 1)};
  const std::vector<PageWord> broken{word_at("Broken", 120, 100, NaN, 110)};
  const std::vector<PageLine> lines{testing::line_of(far),        testing::line_of(near),     testing::line_of(twin),
                                    testing::line_of(here),       testing::line_of(touching), testing::line_of(low),
                                    testing::line_of(other_page), testing::line_of(broken)};
  EXPECT_EQ(cell_to_the_left(lines, 3), 2u);  // Near and Twin end alike: the later line
  EXPECT_EQ(cell_to_the_left(lines, 0), std::nullopt);
  EXPECT_EQ(cell_to_the_left(lines, 99), std::nullopt);
}

TEST(UncoveredWordParts, PartsOutsideTheRange) {
  AddressPage page;
  page.word(PageWord{.text = "a b c", .rect = {50, 100, 100, 110}});
  page.row("d", 110, 100);
  const PageLine& line = page.lines().front();
  const auto tokens = tokens_of_line(line);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(uncovered_word_parts(tokens, line.words, 1, 4), 1u);
  EXPECT_EQ(uncovered_word_parts(tokens, line.words, 0, 3), 0u);
  EXPECT_EQ(uncovered_word_parts(tokens, line.words, 2, 3), 2u);
  EXPECT_EQ(uncovered_word_parts(tokens, line.words, 3, 5), 0u);  // beyond the tokens
  EXPECT_EQ(uncovered_word_parts(tokens, line.words, 3, 2), 0u);
  EXPECT_TRUE(street_token_in_range(testing::tokens_of_line(line), 0, 4) == false);
}

}  // namespace
}  // namespace quarvelo
