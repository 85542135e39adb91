/*
 * Feeds hand-made Tesseract TSV tables to parse_tesseract_tsv and checks which rows become words,
 * how tokens are cut, repaired and joined into phrases, and what boxes they get. Where text and
 * position are enough, tsv_of writes the rows, parse reports an error as a test failure or hands
 * back the words, and texts reduces them to strings. Tables with odd or missing fields are written
 * out behind HEADER instead. With the default scale of 1, expected boxes are in the same units as
 * the rows.
 */
#include "ocr/tsv_parser.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace quarvelo {
namespace {

constexpr const char* HEADER =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";

struct Row {
  std::string text;
  double left = 100, top = 200, width = 100, height = 20;
  int line = 1, block = 1;
};

// Writes level 5 rows in the column order of HEADER. Every row gets word number 1 and confidence
// 90, so the expected phrases rest on block, line, position and row order, never on the word
// number.
std::string tsv_of(const std::vector<Row>& rows) {
  std::string out = HEADER;
  for (const auto& r : rows) {
    out += fmt::format("5\t1\t{}\t1\t{}\t1\t{}\t{}\t{}\t{}\t90\t{}\n", r.block, r.line, r.left, r.top, r.width,
                       r.height, r.text);
  }
  return out;
}

// Uses one scale for both directions and page index 7, which MarginsAndPhrases looks for. A parse
// error is recorded and gives an empty list, so the test runs on; callers that index the result
// must assert its size first.
std::vector<PageWord> parse(const std::string& tsv, double scale = 1) {
  auto words = parse_tesseract_tsv(tsv, scale, scale, 7);
  EXPECT_TRUE(words) << words.error().message();
  return words ? *words : std::vector<PageWord>{};
}

std::vector<std::string> texts(const std::vector<PageWord>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

TEST(TsvParser, HeaderIsRequired) {
  // Each text misses the required start, the lower-case word level followed directly by a tab.
  // That start is also enough: the last check of this test names no other column and gets an empty
  // list, not an error.
  for (const char* text : {"", "level", "level text\n5\t1", "levels\t\n", "LEVEL\tpage\n", "\nlevel\t\n"}) {
    const auto words = parse_tesseract_tsv(text, 1, 1, 0);
    ASSERT_FALSE(words) << text;
    EXPECT_EQ(words.error(), EngineError::with_text(EngineErrorKind::OcrFailed, "uscita senza intestazione TSV"));
    EXPECT_EQ(words.error().message(), "OCR fallito: uscita senza intestazione TSV");
  }
  EXPECT_TRUE(parse("level\t\r\n").empty());
}

TEST(TsvParser, OnlyUsableWordRowsCount) {
  const std::string upper_levels = std::string(HEADER) +
                                   "1\t1\t0\t0\t0\t0\t0\t0\t500\t300\t-1\t\n2\t1\t1\t0\t0\t0\t10\t10\t50\t20\t-1\t\n" +
                                   "3\t1\t1\t1\t0\t0\t10\t10\t50\t20\t-1\t\n4\t1\t1\t1\t1\t0\t10\t10\t50\t20\t-1\t\n";
  EXPECT_TRUE(parse(upper_levels).empty());

  const std::string bad = std::string(HEADER) +
                          "5\t1\t1\t1\t1\t1\t10\t10\t50\t20\t90\n"                // 11 fields
                          "5\t1\tx\t1\t1\t1\t10\t10\t50\t20\t90\tBlock\n"         // block not a number
                          "5\t1\t1\t1\t1\t1\tten\t10\t50\t20\t90\tLeft\n"         // left not a number
                          "5\t1\t1\t1\t1\t1\t10\t10\t0\t20\t90\tNarrow\n"         // no width
                          "5\t1\t1\t1\t1\t1\t10\t10\t50\t-2\t90\tFlat\n"          // negative height
                          "5\t1\t1\t1\t1\t1\tnan\t10\t50\t20\t90\tNan\n"          // a box that is not a number
                          "5\t1\t1\t1\t1\t1\t10\t10\tinf\t20\t90\tEndless\n"      // nor an endless one
                          "5\t1\t1\t1\t1\t1\t10\t10\t50\t20\t90\t \t \n"          // blank text
                          "05\t1\t1\t1\t1\t1\t10\t10\t50\t20\t90\tLevel\n"        // level must be exactly 5
                          "5\t1\t1\t1\t1\t1\t10\t10\t50\t20\tgarbage\tKept\r\n";  // conf is not read
  const auto words = parse(bad);
  // Each of the other rows is unusable for a reason of its own. "Kept" ends in \r\n in the table
  // and must come back without the carriage return.
  ASSERT_EQ(texts(words), std::vector<std::string>{"Kept"});
  EXPECT_TRUE(parse(std::string(HEADER) + "random text\n\t\t\t\n5\n").empty());
}

TEST(TsvParser, DustReadAsALetterIsNoWord) {
  // At 300 dpi (0.24 pt a pixel): a letter or digit 5 pixels high (1.2 pt) is dust; 7 pixels (1.68 pt), a
  // full stop, or two letters stay.
  const double scale = 72.0 / 300;
  // The survivors stay separate words because the gap before each is wider than the larger height:
  // 60 against 40 before "a", 13 against 7 before the full stop, 15 against 5 before "ab".
  const auto words = parse(tsv_of({{"Meierhans", 100, 200, 200, 40},
                                   {"i", 320, 230, 5, 5},
                                   {"7", 340, 230, 5, 5},
                                   {"a", 360, 228, 7, 7},
                                   {".", 380, 230, 5, 5},
                                   {"ab", 400, 230, 8, 5}}),
                           scale);
  EXPECT_EQ(texts(words), (std::vector<std::string>{"Meierhans", "a", ".", "ab"}));
}

TEST(TsvParser, LineNumbersAreClampedAndTruncated) {
  // Rows whose line fields read the same after clamping end up in one phrase.
  const std::string tsv = std::string(HEADER) + "5\t1\t-3\t0.7\t1e12\t1\t10\t10\t40\t20\t90\tAnna\n" +
                          "5\t1\t0\t0\t4294967295\t1\t55\t10\t40\t20\t90\tMuster\n" +
                          "5\t1\tnan\t0\t4294967296\t1\t100\t10\t40\t20\t90\tBern\n";
  EXPECT_EQ(texts(parse(tsv)), std::vector<std::string>{"Anna Muster Bern"});
}

TEST(TsvParser, PiecesOfAToken) {
  struct Case {
    const char* token;
    std::vector<std::string> pieces;
    // Counted in characters, not bytes, each taking an equal share of the width: "8001,Zürich" has
    // 11 characters and is cut after 5. A dropped separator stays in the first box, so
    // "8001--St.Gallen" is cut at 6 of 15. For tokens that stay whole the value is 0 and is not
    // read.
    double split_at;  // right edge of the first piece, as a share of the token's width
  } cases[] = {
      {"8001,Zürich", {"8001,", "Zürich"}, 5.0 / 11},
      {"1,8001", {"1,", "8001"}, 2.0 / 6},
      {"59,.1417", {"59,", "1417"}, 3.0 / 8},
      {"59,.12", {"59,.12"}, 0},
      {"12,50", {"12,50"}, 0},
      {"1,000", {"1,000"}, 0},
      {"8000;12345", {"8000;", "12345"}, 5.0 / 10},
      {"8000|0lten", {"8000", "Olten"}, 5.0 / 10},  // the bar's width stays in the first box
      {"8000[0lten", {"8000", "Olten"}, 5.0 / 10},
      {"Basel]4001", {"Basel", "4001"}, 6.0 / 10},
      {"Tel,123456", {"Tel,123456"}, 0},  // six digits are no postcode
      {",8001", {",8001"}, 0},            // a separator in front splits nothing
      {"8001,", {"8001,"}, 0},
      {"8001Zürich", {"8001", "Zürich"}, 4.0 / 10},
      {"8001-St.Gallen", {"8001", "St.Gallen"}, 5.0 / 14},
      {"8001--St.Gallen", {"8001", "St.Gallen"}, 6.0 / 15},
      {"8001St.Gallen", {"8001St.Gallen"}, 0},
      {"1000Ab", {"1000Ab"}, 0},
      {"1000AbC", {"1000AbC"}, 0},
      {"8000,0lten", {"8000,", "Olten"}, 5.0 / 10},
      {"8000,0L", {"8000,0L"}, 0},
      {"conto.CH64", {"conto.", "CH64"}, 6.0 / 10},
      {"Konto:CH6508", {"Konto:", "CH6508"}, 6.0 / 12},
      {"conto.CH6", {"conto.CH6"}, 0},
      {"Konto.Ch64", {"Konto.Ch64"}, 0},
      {"z.CH64", {"z.CH64"}, 0},  // one letter: an abbreviation
      {"Date:de", {"Date:", "de"}, 5.0 / 7},
      {"Name:Muster", {"Name:", "Muster"}, 5.0 / 11},
      {"https://x", {"https://x"}, 0},
      {"Tel:044", {"Tel:044"}, 0},
      {"a:b", {"a:b"}, 0},
      {"5-am", {"5", "am"}, 2.0 / 4},
      {"7887-il", {"7887", "il"}, 5.0 / 7},
      {"5-a", {"5-a"}, 0},
      {"5-Am", {"5-Am"}, 0},
      {"5-am2", {"5-am2"}, 0},
      {"28.(da", {"28.", "(da"}, 3.0 / 6},
      {"28.(1", {"28.(1"}, 0},
      {"28.5", {"28.5"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const auto words = parse(tsv_of({Row{.text = c.token, .left = 100, .width = 100}}));
    ASSERT_EQ(words.size(), 1u);
    const std::string joined = fmt::format("{}", fmt::join(c.pieces, " "));
    EXPECT_EQ(words[0].text, joined);
    ASSERT_EQ(words[0].token_rects.size(), c.pieces.size());
    if (c.pieces.size() == 2) {
      // Touching pieces get no margin towards each other.
      EXPECT_DOUBLE_EQ(words[0].token_rects[0].x1, 100 + 100 * c.split_at);
      EXPECT_DOUBLE_EQ(words[0].token_rects[1].x0, 100 + 100 * c.split_at);
      EXPECT_EQ(words[0].pieces_boxes, 1);
    }
  }
}

// Bars and underscores are cut from the end only, so "|a|" keeps its first bar. A token made of
// nothing else is left whole, since cutting would leave no text.
TEST(TsvParser, TrailingBarsAndUnderscores) {
  struct Case {
    const char* token;
    const char* text;
  } cases[] = {{"Zürich|", "Zürich"}, {"Bern_|", "Bern"}, {"|||", "|||"}, {"__", "__"}, {"|a|", "|a"}};
  for (const auto& c : cases) EXPECT_EQ(texts(parse(tsv_of({Row{.text = c.token}}))), std::vector<std::string>{c.text});
}

// At height 20 the pieces may be up to 30 apart: "hans@" ends at 60, so a domain at 90 is joined
// and one at 91 is not. That reaches further than a phrase, which allows a gap of 20. If the
// second piece has no dot, both stay separate parts of one phrase.
TEST(TsvParser, EmailAddressesCutAtTheAtSignAreJoined) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> words;
  } cases[] = {
      {"three tokens",
       {{"hans.muster", 10, 10, 110, 20}, {"@", 125, 10, 15, 20}, {"example.ch", 145, 10, 100, 20}},
       {"hans.muster@example.ch"}},
      {"local part ending in the at sign",
       {{"hans@", 10, 10, 50, 20}, {"example.ch", 70, 10, 100, 20}},
       {"hans@example.ch"}},
      {"domain beginning with the at sign",
       {{"hans", 10, 10, 40, 20}, {"@example.ch", 60, 10, 110, 20}},
       {"hans@example.ch"}},
      {"at sign in the middle",
       {{"hans@muster", 10, 10, 110, 20}, {"example.ch", 130, 10, 100, 20}},
       {"hans@muster example.ch"}},
      {"gap of more than 1.5 heights",
       {{"hans@", 10, 10, 50, 20}, {"example.ch", 91, 10, 100, 20}},
       {"hans@", "example.ch"}},
      {"gap of exactly 1.5 heights", {{"hans@", 10, 10, 50, 20}, {"example.ch", 90, 10, 100, 20}}, {"hans@example.ch"}},
      {"other line", {{"hans@", 10, 10, 50, 20}, {"example.ch", 70, 10, 100, 20, 2}}, {"hans@", "example.ch"}},
      {"no domain", {{"hans@", 10, 10, 50, 20}, {"example", 70, 10, 100, 20}}, {"hans@ example"}},
      {"local part with a blank character",
       {{"ha!ns", 10, 10, 50, 20}, {"@example.ch", 70, 10, 100, 20}},
       {"ha!ns @example.ch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto words = parse(tsv_of(c.rows));
    EXPECT_EQ(texts(words), c.words);
  }
  const auto joined = parse(tsv_of(cases[0].rows));
  ASSERT_EQ(joined.size(), 1u);
  ASSERT_EQ(joined[0].token_rects.size(), 1u);
  EXPECT_DOUBLE_EQ(joined[0].rect.x0, 10 - 6);  // the union of all pieces, then the margins
  EXPECT_DOUBLE_EQ(joined[0].rect.x1, 245 + 6);
}

TEST(TsvParser, HouseNumberFourReadAsA) {
  struct Case {
    const char* street;
    const char* number;
    const char* repaired;
    int line;
  } cases[] = {
      {"Bahnhofstrasse", "Ab", "4b", 1}, {"Bahnhofstrasse", "Ac,", "4c,", 1}, {"Hauptstrasse.,", "Ah", "4h", 1},
      {"BAHNHOFSTRASSE", "Ab", "4b", 1}, {"Seeweg", "Aa.", "4a.", 1},         {"Rütliplatz", "Ae", "4e", 1},
      {"Bahnhof", "Ab", "Ab", 1},        {"Bahnhofstrasse", "Ai", "Ai", 1},   {"Bahnhofstrasse", "A", "A", 1},
      {"Bahnhofstrasse", "Ab", "Ab", 2}, {"Bahnhofstrasse", "ab", "ab", 1},   {"Bahnhofstrasse", "Ab;", "Ab;", 1},
  };
  for (const auto& c : cases) {
    const auto words = parse(tsv_of({{c.street, 10, 10, 140, 20}, {c.number, 160, 10, 20, 20, c.line}}));
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back().text.substr(words.back().text.rfind(' ') + 1), c.repaired) << c.street << " " << c.number;
  }
}

TEST(TsvParser, MarginsAndPhrases) {
  // Alone on its line: 30 % of the height on both sides, 4 % less at top and bottom; scaled to points.
  const auto alone = parse(tsv_of({{"Bern", 100, 200, 80, 20}}), 0.5);
  ASSERT_EQ(alone.size(), 1u);
  // In pixels the box runs from 100 - 6 to 180 + 6 and from 200 + 0.8 to 220 - 0.8; the scale of
  // 0.5 turns that into 47, 93, 100.4 and 109.6.
  EXPECT_DOUBLE_EQ(alone[0].rect.x0, 47);
  EXPECT_DOUBLE_EQ(alone[0].rect.y0, 100.4);
  EXPECT_DOUBLE_EQ(alone[0].rect.x1, 93);
  EXPECT_DOUBLE_EQ(alone[0].rect.y1, 109.6);
  EXPECT_EQ(alone[0].page, 7u);
  EXPECT_EQ(alone[0].visible, 1);
  EXPECT_EQ(alone[0].vertical, 0);
  EXPECT_FALSE(alone[0].field_name);

  // Two units apart: no margin towards each other; ten apart: 10 / 2 - 1 = 4.
  const auto close = parse(tsv_of({{"Anna", 0, 0, 40, 20}, {"Muster", 42, 0, 60, 20}, {"Bern", 112, 0, 40, 20}}));
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].text, "Anna Muster Bern");
  ASSERT_EQ(close[0].token_rects.size(), 3u);
  // Outer sides get the full 6, even past 0 into negative coordinates. Between "Muster" and "Bern"
  // each side gets 4 of the gap of 10, leaving 2 free: 102 + 4 = 106 and 112 - 4 = 108.
  EXPECT_DOUBLE_EQ(close[0].token_rects[0].x0, -6);
  EXPECT_DOUBLE_EQ(close[0].token_rects[0].x1, 40);
  EXPECT_DOUBLE_EQ(close[0].token_rects[1].x0, 42);
  EXPECT_DOUBLE_EQ(close[0].token_rects[1].x1, 106);
  EXPECT_DOUBLE_EQ(close[0].token_rects[2].x0, 108);
  EXPECT_DOUBLE_EQ(close[0].token_rects[2].x1, 158);

  // A gap wider than the larger height starts a new phrase; so does another line.
  const auto apart = parse(tsv_of({{"Anna", 0, 0, 40, 20}, {"Muster", 200, 0, 60, 20}, {"Bern", 262, 0, 40, 20, 2}}));
  EXPECT_EQ(texts(apart), (std::vector<std::string>{"Anna", "Muster", "Bern"}));

  // A token whose text holds white space gives a phrase without per-part boxes.
  const auto spaced = parse(tsv_of({{"Anna\u00A0Maria", 0, 0, 40, 20}, {"Muster", 42, 0, 60, 20}}));
  ASSERT_EQ(spaced.size(), 1u);
  // The no-break space counts as white space, so the phrase reads as three parts while only two
  // tokens were measured. It gets no boxes rather than boxes that do not match its parts.
  EXPECT_TRUE(spaced[0].token_rects.empty());
  EXPECT_EQ(spaced[0].pieces_boxes, 0);
}

// Only the shape is judged, not whether the ending exists: a dot with text on both sides, no at
// sign, no hyphen in front. "1.2" and "a.b" therefore pass, and so do letters outside ASCII.
TEST(TsvParser, LooksLikeDomain) {
  struct Case {
    const char* text;
    bool domain;
  } cases[] = {{"example.ch", true},   {"bäckerei.ch", true},  {"a.b", true},     {"example", false},
               {".example.ch", false}, {"example.ch.", false}, {"a@b.ch", false}, {"", false},
               {"1.2", true},          {"zürich.ü", true},     {"-a.ch", false}};
  for (const auto& c : cases) EXPECT_EQ(looks_like_domain(c.text), c.domain) << c.text;
}

}  // namespace
}  // namespace quarvelo
