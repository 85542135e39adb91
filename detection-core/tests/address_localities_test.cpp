#include "quarvelo/detection-core/address_localities.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "address_page.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/year_context.hpp"

namespace quarvelo {

void PrintTo(const NpaAnchor& a, std::ostream* os) {
  *os << "{" << a.npa_token << ", " << a.locality_tokens << ", " << a.variant << "}";
}
void PrintTo(const LocalityExtent& e, std::ostream* os) {
  *os << "{" << e.start << ", " << e.end << ", " << static_cast<int>(e.verdict) << "}";
}
void PrintTo(const LocalityHit& h, std::ostream* os) {
  *os << "{" << h.line << ", " << h.tokens << ", " << static_cast<int>(h.kind) << "}";
}

namespace {

using testing::AddressPage;
using testing::tokens_of_line;

// "previous | number following..." where the previous token may be missing ("| 2019 wurde").
bool year_in(std::string_view text) {
  const std::size_t bar = text.find('|');
  const std::string_view before = trim_white_space(text.substr(0, bar));
  const std::vector<std::string_view> rest = whitespace_spans(text.substr(bar + 1));
  const std::optional<std::string_view> previous = before.empty() ? std::nullopt : std::optional(before);
  return is_year_context(previous, rest.front(), std::span(rest).subspan(1));
}

TEST(YearContext, YearsAndPostcodes) {
  const struct {
    std::string_view text;
    bool year;
  } cases[] = {
      {"März | 2019", true},  // a month name before it
      {"janvier | 1950", true},
      {"März | 9000", true},          // whatever the number
      {"| 2019 wurde", true},         // running text after it
      {"| 2019 Chambrelien", false},  // a locality after it, no period word before
      {"seit | 1985", true},
      {"seit | 1985 Bern", false},  // seit keeps the year only without a capitalised word after it
      {"bis | 2020 Zürich", true},  // bis, al and fino still count
      {"fino | 2020 Lugano", true},
      {"dal | 2019 al", true},
      {"Jahr | 2019", true},  // im Jahr 2019
      {"| 1950.", true},
      {"| 2000:", true},
      {"12 | 2000, Neuchâtel", false},  // a postcode after a house number
      {"| 1900, Bern", false},          // no token before it
      {"| 1900, wurde", true},          // a lower-case word after it
      {"seit | (1995)", true},          // trimmed to 1995
      {"| (1995)", false},
      {"seit | 19955", false},  // five digits are no year
      {"seit | 1a95", false},
      {"seit | 3000", false},  // does not begin with 19 or 20
      {"Strasse | 2000", false},
      {"1.3.2020, | 2021, Bern", true},    // a list of dates
      {"avant, | 2000, Neuchâtel", true},  // a clause before it
      {"CHF | 2019.–", false},             // an amount is no year ('–' is kept) and goes elsewhere
      {"| 2019 bern", false},              // lower-case, but it names a locality
  };
  for (const auto& c : cases) EXPECT_EQ(year_in(c.text), c.year) << c.text;
}

TEST(YearContext, OnlyFourFollowingTokensAreRead) {
  const std::vector<std::string_view> after{"X", "Y", "Z", "W", "Bern"};
  EXPECT_FALSE(words_name_locality(after, 0));
  EXPECT_FALSE(words_name_locality(after, 6));
  EXPECT_TRUE(words_name_locality(std::vector<std::string_view>{"Bern"}, 1));
  EXPECT_FALSE(words_name_locality(std::vector<std::string_view>{"in"}, 1));  // Inwil? no: a stop word
}

// The anchors of one line of text.
std::vector<NpaAnchor> anchors_of(std::string_view text) {
  AddressPage page;
  page.row(text, 50, 100);
  const PageLine& line = page.lines().front();
  return npa_locality_at(line, tokens_of_line(line));
}

TEST(NpaLocalityAt, AnchorsOfRealLines) {
  using A = std::vector<NpaAnchor>;
  const struct {
    std::string_view text;
    A anchors;
  } cases[] = {
      {"8001 Zürich", {{0, 1, false}}},
      {"8001 Zürich ZH", {{0, 2, false}}},
      {"CH-8001 Zürich", {{0, 1, false}}},
      {"Bahnhofstrasse 12, 8001 Zürich", {{2, 1, false}}},
      {"Via Nassa 5, 6900 Lugano", {{3, 1, false}}},
      {"6900 Paradiso", {{0, 1, false}}},                    // the third locality of 6900
      {"Postfach, 3001 Bern", {{1, 1, false}}},              // not in the register, but Bern is a locality
      {"Case postale 123, 1211 Genève 3", {{3, 2, false}}},  // the key drops the district number
      {"1211 Ginevra", {{0, 1, false}}},                     // exonyms
      {"1211 Genf", {{0, 1, false}}},
      {"9000 St. Gallen", {{0, 2, false}}},
      {"2502 Biel / Bienne", {{0, 3, false}}},  // both names of the slash
      {"1022 Chavannes-près-Renens", {{0, 1, false}}},
      {"1450 Ste-Croix", {{0, 1, false}}},
      {"1450 Sainte-Croix", {{0, 1, true}}},  // the register writes Ste-Croix
      {"8910 Affoltern am Albis ZH", {{0, 4, false}}},
      {"wohnhaft an der Seestrasse 4 in 8820 Wädenswil", {{6, 1, false}}},
      {"Bahnhofstrasse 12, 1001 Musterdorf", {{2, 1, true}}},  // made up, after a street: a variant
      {"1001 Musterdorf", {}},                                 // the same without the street
      {"8001 Verfügung", {}},                                  // a common noun is refused
      {"Zürich, 3. März 2024", {}},
      {"im Jahr 2019 in Bern", {}},
      {"seit 1985 Bern", {{1, 1, false}}},  // a capitalised word after it: a postcode
      {"März 2019", {}},
      {"Rechnung 2024 vom 3. Mai", {}},
      {"CHF 8001.– Zürich", {}},  // an amount
      {"Seite 8001", {}},
      {"8001 zürich", {{0, 1, false}}},  // the locality list ignores case
      {"8000 Zürich", {{0, 1, false}}},  // 8000 is no register postcode, Zürich a locality
      {"9659 Zürich", {}},               // beyond the postcode range
      {"8001, Zürich", {{0, 1, false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(anchors_of(c.text), c.anchors) << c.text;
}

TEST(NpaLocalityAt, RegisterRowsAsDocumentsWriteThem) {
  using A = std::vector<NpaAnchor>;
  const struct {
    std::string_view text;
    A anchors;
  } cases[] = {
      {"1000 Lausanne", {{0, 1, false}}},
      {"1008 Prilly", {{0, 1, false}}},
      {"1008 Jouxtens-Mézery", {{0, 1, false}}},
      {"1022 Chavannes-près-Renens", {{0, 1, false}}},
      {"1025 St-Sulpice", {{0, 1, false}}},
      {"1025 St-Sulpice VD", {{0, 2, false}}},
      {"1148 L'Isle", {{0, 1, false}}},
      {"1148 Mont-la-Ville", {{0, 1, false}}},
      {"1148 Mont la Ville", {{0, 3, false}}},
      {"1945 Liddes", {{0, 1, false}}},
      {"1945 Fontaine Dessous (Liddes)", {{0, 3, false}}},  // the official name holds (Liddes)
      {"2502 Biel/Bienne", {{0, 1, false}}},
      {"6900 Massagno", {{0, 1, false}}},
      {"7500 St. Moritz", {{0, 2, false}}},
      {"8001 Zürich", {{0, 1, false}}},
      {"9000 St. Gallen", {{0, 2, false}}},
      {"9658 Wildhaus", {{0, 1, false}}},
      // Homonyms carry their canton; exonyms name the same town in another language.
      {"5033 Buchs AG", {{0, 2, false}}},
      {"6211 Buchs LU", {{0, 2, false}}},
      {"1204 Genève", {{0, 1, false}}},
      {"1204 Ginevra", {{0, 1, false}}},
      {"3011 Berne", {{0, 1, false}}},
      {"3011 Berna", {{0, 1, false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(anchors_of(c.text), c.anchors) << c.text;
}

TEST(NpaLocalityAt, IbanDigitsAreNoPostcode) {
  // The groups of an IBAN are four digits each; none is followed by a locality.
  EXPECT_TRUE(anchors_of("CH93 0076 2011 6238 5295 7").empty());
  EXPECT_TRUE(anchors_of("IBAN CH93 0076 2011 6238 5295 7 Bank").empty());
}

TEST(LocalityExtent, CapitalisedWordsParticlesAndSlash) {
  const struct {
    std::string_view text;
    std::size_t start;
    LocalityExtent expected;
  } cases[] = {
      {"Aadorf Beta Gamma Delta", 0, {0, 3, LocalityVerdict::Accepted}},  // a fourth word ends it
      {"Biel / Bienne", 0, {0, 3, LocalityVerdict::Accepted}},
      {"Affoltern am Albis", 0, {0, 3, LocalityVerdict::Accepted}},
      {"Rapperswil-Jona, Bern", 0, {0, 1, LocalityVerdict::Accepted}},  // the comma ends it
      {"St. Gallen", 0, {0, 2, LocalityVerdict::Accepted}},             // an abbreviation goes on
      {"Zürich. Morgen", 0, {0, 1, LocalityVerdict::Accepted}},         // a full stop ends it
      {"Verfügung", 0, {0, 1, LocalityVerdict::Refused}},
      {"Buchs", 0, {0, 1, LocalityVerdict::Accepted}},
      {"Kanton Bern", 0, {0, 0, LocalityVerdict::None}},  // Kanton is no locality word
      {"am Albis", 0, {0, 0, LocalityVerdict::None}},     // a particle does not open one
      {"X Bern", 5, {5, 5, LocalityVerdict::None}},       // beyond the tokens
  };
  for (const auto& c : cases) {
    AddressPage page;
    page.row(c.text, 50, 100);
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_extent(line.words, tokens_of_line(line), c.start), c.expected) << c.text;
  }
}

TEST(LocalityExtent, WideGapEndsTheLocality) {
  AddressPage page;
  page.row("Bern | Thun", 50, 100);
  const PageLine& line = page.lines().front();
  ASSERT_EQ(line.words.size(), 2u);
  EXPECT_EQ(locality_extent(line.words, tokens_of_line(line), 0).end, 1u);
}

TEST(LocalityList, CommaAndConjunctionSeparatedLocalities) {
  AddressPage page;
  page.row("Bern, Thun und Biel e Lugano oder Sion", 50, 100);
  const PageLine& line = page.lines().front();
  const auto list = locality_list_at(line.words, tokens_of_line(line), 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (LocalityExtent{1, 2, LocalityVerdict::Accepted}));
  EXPECT_EQ(list[1], (LocalityExtent{3, 4, LocalityVerdict::Accepted}));
  EXPECT_EQ(list[2], (LocalityExtent{5, 6, LocalityVerdict::Accepted}));       // "oder" is no list conjunction
  EXPECT_TRUE(locality_list_at(line.words, tokens_of_line(line), 0).empty());  // nothing separates it
}

TEST(LocalityContinuationAndSuffix, WithinOnePageWord) {
  // Words that hold several parts, as OCR phrases and form values deliver them.
  const auto one_word = [](std::string text) { return PageWord{.text = std::move(text), .rect = {50, 100, 250, 110}}; };
  {
    AddressPage page;
    page.word(one_word("Muri bei Bern"));
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_continuation(line.words, tokens_of_line(line), 1), 2u);  // a registered name after it
  }
  {
    AddressPage page;
    page.word(one_word("Affoltern am Albis"));
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_continuation(line.words, tokens_of_line(line), 1), 0u);  // Albis is no locality
  }
  {
    AddressPage page;
    page.word(one_word("Zürich 3"));
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_continuation(line.words, tokens_of_line(line), 1), 1u);  // the district
  }
  {
    AddressPage page;
    page.word(one_word("Biel - Bienne (Seeland)"));
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_suffix(line.words, tokens_of_line(line), 1), 3u);
  }
  {
    AddressPage page;
    page.word(one_word("Biel - Bienne (BE)"));  // two letters in parentheses are no region
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_suffix(line.words, tokens_of_line(line), 1), 2u);
  }
  {
    AddressPage page;
    page.row("Zürich 3", 50, 100);  // two page words: nothing to continue
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_continuation(line.words, tokens_of_line(line), 1), 0u);
    EXPECT_EQ(locality_continuation(line.words, tokens_of_line(line), 0), 0u);
    EXPECT_EQ(locality_suffix(line.words, tokens_of_line(line), 9), 0u);
  }
}

TEST(LocalityContinuationAndSuffix, ParenthesisInAPageWordOfItsOwn) {
  // Each word its own page word, as many text layers write them: the parenthesis still belongs to
  // the locality, unless a column gap parts them.
  const struct {
    std::string_view row;
    std::size_t suffix;
  } cases[] = {{"Moulins VS (Liddes),", 1}, {"Moulins VS | (Liddes),", 0}, {"Moulins VS (BE)", 0}};
  for (const auto& c : cases) {
    AddressPage page;
    page.row(c.row, 50, 100);
    const PageLine& line = page.lines().front();
    EXPECT_EQ(locality_suffix(line.words, tokens_of_line(line), 2), c.suffix) << c.row;
  }
}

TEST(LocalityForNpa, CellToTheRightAndLineBelow) {
  {
    // A table row: the postcode alone in its cell, the register locality in the next.
    AddressPage page;
    page.row("Bahnhofstrasse 12 || 8001 || Zürich", 50, 100);
    const std::size_t npa = page.line("8001");
    const LocalityHit hit = locality_for_npa(page.lines(), npa, 8001, false, false);
    EXPECT_EQ(hit, (LocalityHit{page.line("Zürich"), 1, LocalityHitKind::Register}));
  }
  {
    // A made-up postcode beside a street: the capitalised reading stops before "Tel:".
    AddressPage page;
    page.row("Bahnhofstrasse 12 || 1001 || Musterdorf Tel: 044 123 45 67", 50, 100);
    const LocalityHit hit = locality_for_npa(page.lines(), page.line("1001"), 1001, false, false);
    EXPECT_EQ(hit.kind, LocalityHitKind::Other);
    EXPECT_EQ(hit.tokens, 1u);
  }
  {
    AddressPage page;
    page.row("Bahnhofstrasse 12 || 1001 || Musterdorf info@muster.ch", 50, 100);
    EXPECT_EQ(locality_for_npa(page.lines(), page.line("1001"), 1001, false, false).tokens, 1u);
    // A postcode written with a comma takes no capitalised reading.
    EXPECT_EQ(locality_for_npa(page.lines(), page.line("1001"), 1001, false, true).kind, LocalityHitKind::None);
  }
  {
    // The locality on the line below the postcode.
    AddressPage page;
    page.block({"8001", "Zürich"}, 50, 100);
    EXPECT_EQ(locality_for_npa(page.lines(), 0, 8001, false, false), (LocalityHit{1, 1, LocalityHitKind::Register}));
    // A known name that is not the postcode's own is taken below only after a house number.
    EXPECT_EQ(locality_for_npa(page.lines(), 0, 1001, false, false).kind, LocalityHitKind::None);
    EXPECT_EQ(locality_for_npa(page.lines(), 0, 1001, true, false), (LocalityHit{1, 1, LocalityHitKind::Other}));
    // A register postcode never takes another postcode's locality by name.
    EXPECT_EQ(locality_for_npa(page.lines(), 0, 1000, true, false).kind, LocalityHitKind::None);
  }
  AddressPage page;
  page.row("8001", 50, 100);
  EXPECT_EQ(locality_for_npa(page.lines(), 0, 8001, false, false).kind, LocalityHitKind::None);
  EXPECT_EQ(locality_for_npa(page.lines(), 7, 8001, false, false).kind, LocalityHitKind::None);
}

TEST(RememberLocalityKeys, OnceAPageWithoutCantonAndTrailingSigns) {
  AddressPage page;
  page.row("St. Gallen SG –", 50, 100, 2);
  const PageLine& line = page.lines().front();
  const auto tokens = tokens_of_line(line);
  AnchoredLocalities memory;
  remember_locality_keys(memory, line.words, tokens, 0, tokens.size());
  remember_locality_keys(memory, line.words, tokens, 0, 3);
  remember_locality_keys(memory, line.words, tokens, 0, 99);
  ASSERT_EQ(memory.size(), 1u);
  EXPECT_EQ(memory[0], (AnchoredLocality{2, {"st", "gallen"}}));
  remember_locality_keys(memory, line.words, tokens, 2, 2);
  remember_locality_keys(memory, line.words, tokens, 9, 12);
  EXPECT_EQ(memory.size(), 1u);
  AddressPage commas;
  commas.row("Bern ,", 50, 100);
  const PageLine& comma_line = commas.lines().front();
  remember_locality_keys(memory, comma_line.words, tokens_of_line(comma_line), 1, 2);  // an empty key
  EXPECT_EQ(memory.size(), 1u);
  remember_locality_keys(memory, comma_line.words, tokens_of_line(comma_line), 0, 2);
  ASSERT_EQ(memory.size(), 2u);
  EXPECT_EQ(memory[1], (AnchoredLocality{0, {"bern"}}));
}

}  // namespace
}  // namespace quarvelo
