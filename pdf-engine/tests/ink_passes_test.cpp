// The two ink re-read passes over TSV text, with re-read words given by the tests (the strip runs
// themselves are exercised with real Tesseract in the page tests).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ink_test_support.hpp"
#include "ocr_inchiostro/ink.hpp"
#include "ocr_test_support.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {
namespace {

using testing::Canvas;

// The twelve columns of Tesseract's TSV output. The passes take and return text in this form, and
// the tests compare it character by character.
constexpr const char* HEADER =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext";

// Builds a row of level 5, a word, on page 1 and in paragraph 1. fmt writes a double in its
// shortest form, 10.50 as "10.5" and 20.0 as "20", so whole numbers look as they do in Tesseract's
// own rows.
std::string row(int block, int line, int word, double left, double top, double width, double height, double conf,
                const std::string& text) {
  return fmt::format("5\t1\t{}\t1\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", block, line, word, left, top, width, height, conf,
                     text);
}

// Ends every row, the last one included, with a line feed, which is also how the first pass writes
// its result.
std::string tsv_of(const std::vector<std::string>& rows) {
  std::string out = std::string(HEADER) + "\n";
  for (const auto& r : rows) out += r + "\n";
  return out;
}

// The default confidence of 90 is what shows up in the expected rows of words whose test gives
// none. placement says which crop the word came from and decides the block it is put in.
RereadWord reread(std::string text, double x, double y, double width, double height, double conf = 90,
                  std::uint64_t placement = 0) {
  return RereadWord{std::move(text), conf, x, y, width, height, placement};
}

// Every strip run would fail: tests that must not read strips notice when one is started.
class InkPass : public ::testing::Test {
 protected:
  testing::ScopedEnv no_tesseract_{TESSERACT_ENV, "/nonexistent/tesseract"};
  // A blank page of 1000 by 600 pixels; tests that need ink copy it and draw on the copy.
  Canvas white_{1000, 600, 255};
};

// The input mixes CR LF line ends with a last line that has none. The line row of level 4 and the
// word row whose left and top are "1e1" and "x" must come through with their text as it was.
TEST_F(InkPass, FirstPassWritesEveryLineWithALineFeed) {
  const std::string in = std::string(HEADER) + "\r\n" + "4\t1\t1\t1\t1\t0\t10\t20\t300\t20\t-1\t\r\n" +
                         row(1, 1, 1, 10.50, 20, 40, 20.0, 91.25, "Anna") + "\r\n" +
                         "5\t1\t1\t1\t1\t2\t1e1\tx\t5\t5\t9\tBad";
  const auto out = reread_ink(in, white_.view(), 300);
  EXPECT_FALSE(out.incomplete);
  EXPECT_EQ(out.tsv, std::string(HEADER) + "\n" + "4\t1\t1\t1\t1\t0\t10\t20\t300\t20\t-1\t\n" +
                         row(1, 1, 1, 10.5, 20, 40, 20, 91.25, "Anna") + "\n" +
                         "5\t1\t1\t1\t1\t2\t1e1\tx\t5\t5\t9\tBad\n");
}

TEST_F(InkPass, FirstPassGrowsACutOffWordAndFindsNothingElse) {
  Canvas page = white_;
  // Ten strokes, 2 wide, start at 100, 104 and so on up to 136, so the ink ends at 138. The word's
  // box ends at 130 and has to grow from 30 to 38 wide.
  for (std::uint64_t x = 100; x < 140; x += 4) page.fill(x, 20, 2, 20, 0);
  const std::string in = tsv_of({row(1, 1, 1, 100, 20, 30, 20, 96.5, "Hans")});
  const auto out = reread_ink(in, page.view(), 300);
  // A strip run would fail with the Tesseract path set by the fixture and make the result
  // incomplete, so false means that the strokes counted as part of the word and left no region to
  // read.
  EXPECT_FALSE(out.incomplete) << "no strip was read";
  EXPECT_EQ(out.tsv, tsv_of({row(1, 1, 1, 100, 20, 38, 20, 96.5, "Hans")}));
}

TEST_F(InkPass, FirstPassReportsRegionsItCouldNotRead) {
  Canvas page = white_;
  // These strokes lie far right of and below "Hans", so they cannot be taken for the rest of that
  // word and form a region of their own.
  for (std::uint64_t x = 300; x < 380; x += 2) page.fill(x, 300, 1, 12, 0);
  const std::string in = tsv_of({row(1, 1, 1, 100, 20, 30, 20, 96.5, "Hans")});
  EXPECT_EQ(plan_reread_ink(in, page.view(), 300).regions.size(), 1u);
  for (const std::uint32_t dpi : {300u, 700u}) {  // Tesseract missing; 1400 dpi is beyond any strip
    const auto out = reread_ink(in, page.view(), dpi);
    EXPECT_TRUE(out.incomplete) << dpi << out.tsv;
    // An unread region is reported through the flag only; the recognised text is handed back
    // unchanged.
    EXPECT_EQ(out.tsv, in) << dpi;
  }
}

TEST_F(InkPass, WithoutWordRowsAllInkCounts) {
  Canvas page = white_;
  for (std::uint64_t x = 100; x < 140; x += 2) page.fill(x, 100, 1, 10, 0);
  for (std::uint64_t x = 600; x < 640; x += 2) page.fill(x, 400, 1, 10, 0);
  // The row has a width of 0, so it is not taken as a word although it has text and a high
  // confidence. It stays in the output all the same.
  const std::string in = tsv_of({row(1, 1, 1, 100, 100, 0, 20, 96.5, "Zero")});
  const auto plan = plan_reread_ink(in, page.view(), 300);
  EXPECT_TRUE(plan.words.empty());
  ASSERT_EQ(plan.regions.size(), 2u);

  const std::string out = place_reread_words(
      plan, page.view(), {reread("Anna", 100, 100, 40, 10, 91.4, 0), reread("Bern", 600, 400, 40, 10, 88.5, 1)});
  // Words away from any recognised line get a block of their own, 10000 plus their placement,
  // while the line number runs on across blocks. Confidences are rounded: 91.4 gives 91 and 88.5
  // gives 89.
  EXPECT_EQ(out, in + "5\t1\t10000\t1\t1\t1\t100\t100\t40\t10\t91\tAnna\n" +
                     "5\t1\t10001\t1\t2\t1\t600\t400\t40\t10\t89\tBern\n");
}

// A re-read word that covers a recognised one is kept only when it adds letters and reaches far
// enough beyond it: "Hansi" ends 9 pixels further and is dropped, "Hansruedi" 60 pixels further
// and is kept. The recognised row is not removed in that case; both stand in the output. A word
// beside a line joins that line's block and line number, at the place its position gives it. Added
// words are numbered from 100, clear of the numbers already there.
TEST_F(InkPass, ReReadWordsJudgedAgainstTheRecognisedOnes) {
  const std::string in =
      tsv_of({row(1, 1, 1, 100, 100, 100, 20, 95, "Hans"), row(1, 1, 2, 400, 100, 100, 20, 95, "Bern"),
              row(2, 1, 1, 100, 300, 100, 20, 95, "Zeile")});
  struct Case {
    const char* name;
    RereadWord word;
    std::string out;
  } cases[] = {
      {"same letters on a recognised word", reread("Hans.", 100, 100, 100, 20), in},
      {"a shorter reading", reread("Han", 100, 100, 100, 20), in},
      {"more letters, but not far enough beyond", reread("Hansi", 100, 100, 109, 20), in},
      {"the word and an addition after it", reread("Hansruedi", 100, 100, 160, 20),
       tsv_of({row(1, 1, 1, 100, 100, 100, 20, 95, "Hans"), row(1, 1, 100, 100, 100, 160, 20, 90, "Hansruedi"),
               row(1, 1, 2, 400, 100, 100, 20, 95, "Bern"), row(2, 1, 1, 100, 300, 100, 20, 95, "Zeile")})},
      {"other letters on a recognised word", reread("Fritz", 100, 100, 100, 20), in},
      {"beside a line: before the first row to its right", reread("Muster", 250, 102, 100, 18),
       tsv_of({row(1, 1, 1, 100, 100, 100, 20, 95, "Hans"), row(1, 1, 100, 250, 102, 100, 18, 90, "Muster"),
               row(1, 1, 2, 400, 100, 100, 20, 95, "Bern"), row(2, 1, 1, 100, 300, 100, 20, 95, "Zeile")})},
      {"right of the last row of its line", reread("Ende", 600, 300, 80, 20),
       tsv_of({row(1, 1, 1, 100, 100, 100, 20, 95, "Hans"), row(1, 1, 2, 400, 100, 100, 20, 95, "Bern"),
               row(2, 1, 1, 100, 300, 100, 20, 95, "Zeile"), row(2, 1, 100, 600, 300, 80, 20, 90, "Ende")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is blank, so the plan holds only the recognised words; the re-read word is handed
    // straight to place_reread_words.
    const auto plan = plan_reread_ink(in, white_.view(), 300);
    EXPECT_EQ(place_reread_words(plan, white_.view(), {c.word}), c.out);
  }
}

TEST_F(InkPass, AReReadWordOnRecognisedMarksWithoutLettersIsKept) {
  // A name written by hand on a fill-in line: the first run read only the line, as underscores (or
  // a dash); the name's strokes cross it. What the recognised marks say holds no letter or digit, so
  // the name read again adds to them.
  for (const std::string line : {"__________", "—"}) {
    SCOPED_TRACE(line);
    const std::string in =
        tsv_of({row(1, 1, 1, 100, 100, 60, 20, 95, "Name:"), row(1, 1, 2, 170, 116, 200, 4, 60, line)});
    const auto plan = plan_reread_ink(in, white_.view(), 300);
    EXPECT_EQ(place_reread_words(plan, white_.view(), {reread("Muster", 190, 96, 120, 22)}),
              tsv_of({row(1, 1, 1, 100, 100, 60, 20, 95, "Name:"), row(1, 1, 2, 170, 116, 200, 4, 60, line),
                      row(1, 1, 100, 190, 96, 120, 22, 90, "Muster")}));
  }
}

TEST_F(InkPass, ReReadWordsFormLinesPerCrop) {
  const std::string in = tsv_of({row(1, 1, 1, 100, 100, 100, 20, 95, "Hans")});
  const auto plan = plan_reread_ink(in, white_.view(), 300);
  // Two words of crop 3 at one height, one 13 pixels lower (more than 0.6 x 20): two lines.
  const std::string out =
      place_reread_words(plan, white_.view(),
                         {reread("Zwei", 700, 400, 60, 20, 90, 3), reread("Eins", 600, 402, 60, 20, 90, 3),
                          reread("Drei", 600, 413, 60, 20, 90, 3), reread("Vier", 300, 500, 60, 20, 90, 1)});
  // Crop 1 comes first although its word was given last. Within a line the words go from left to
  // right, so "Eins" at 600 precedes "Zwei" at 700 despite being 2 pixels lower. "Drei" is 11
  // pixels below "Eins" but 13 below "Zwei", and the top at 400 decides.
  EXPECT_EQ(out, in + "5\t1\t10001\t1\t1\t1\t300\t500\t60\t20\t90\tVier\n" +
                     "5\t1\t10003\t1\t2\t1\t600\t402\t60\t20\t90\tEins\n" +
                     "5\t1\t10003\t1\t2\t2\t700\t400\t60\t20\t90\tZwei\n" +
                     "5\t1\t10003\t1\t3\t1\t600\t413\t60\t20\t90\tDrei\n");
}

TEST(FormatRereadRow, RoundedHalvesAwayFromZero) {
  // The position goes from 10.5 to 11 and from 20.49 to 20. A width of 0.4 would round to 0, but
  // sizes are at least 1; a row without width would no longer count as a word when the text is
  // read again.
  EXPECT_EQ(format_reread_row("3", "1", "2", 101, {10.5, 20.49, 0.4, 7.5}, 91.5, "Anna"),
            "5\t1\t3\t1\t2\t101\t11\t20\t1\t8\t92\tAnna");
  // The numbers stay floating-point while they are rounded: -0.4 keeps its sign as "-0", and 1e20,
  // too large for a 64-bit integer, is still written.
  EXPECT_EQ(format_reread_row("10000", "1", "1", 1, {-2.5, -0.4, 1e20, 0}, 0, "x"),
            "5\t1\t10000\t1\t1\t1\t-3\t-0\t1e+20\t1\t0\tx");
}

// None of the three rows starts a re-read: 70 is confident enough, "a." has a single letter, and
// "xyz" has no height.
TEST_F(InkPass, SecondPassLeavesConfidentTextAlone) {
  const std::string in = std::string(HEADER) + "\r\n" + row(1, 1, 1, 100, 100, 100, 20, 70, "Hans") + "\r\n" +
                         row(1, 1, 2, 250, 100, 100, 20, 12, "a.") + "\r\n" + row(1, 1, 3, 400, 100, 100, 0, 1, "xyz");
  EXPECT_TRUE(plan_reread_ink_second(in, white_.view()).regions.empty());
  // With nothing to replace, the second pass returns the text as it is, CR LF ends and missing
  // last line feed included, unlike the first pass.
  EXPECT_EQ(reread_ink_second(in, white_.view(), 300), in);
}

TEST_F(InkPass, SecondPassRegionsFromLowConfidenceRuns) {
  // Three words 10 apart and 20 high form one run; a fourth 41 after the third starts another.
  const std::string in = tsv_of({row(1, 1, 1, 100, 100, 50, 20, 40, "ab"), row(1, 1, 2, 160, 100, 50, 20, 50, "cd"),
                                 row(1, 1, 3, 220, 102, 50, 20, 60, "ef"), row(1, 1, 4, 311, 100, 50, 20, 10, "gh"),
                                 row(1, 2, 1, 100, 200, 50, 20, 30, "ij")});
  // The run's box is the union of its words: x 100 to 270 and y 100 to 122, so 170 by 22, an area
  // of 3740. The regions come with the least confident first, not in reading order: 10, then 30,
  // then the run of 40 to 60.
  EXPECT_EQ(plan_reread_ink_second(in, white_.view()).regions,
            (std::vector<InkRegion>{{311, 100, 50, 20, 1000}, {100, 200, 50, 20, 1000}, {100, 100, 170, 22, 3740}}));

  // At most fifteen runs, the least confident; none larger than a tenth of the page.
  std::vector<std::string> rows;
  // Each row has its own line number, so the sixteen words form sixteen runs, with confidences
  // from 50 to 65.
  for (int i = 0; i < 16; ++i) rows.push_back(row(1, i + 1, 1, 100, 20.0 * i, 50, 10, 50 + i, "ab"));
  // 1000 by 61 is 61000 pixels, just over a tenth of the 600000 on the page.
  rows.push_back(row(2, 1, 1, 0, 0, 1000, 61, 1, "wide"));
  const auto regions = plan_reread_ink_second(tsv_of(rows), white_.view()).regions;
  // The wide run has the lowest confidence and takes one of the fifteen places before its size
  // rules it out. That leaves the rows 0 to 13, the last of them at y 13 x 20 = 260.
  ASSERT_EQ(regions.size(), 14u);
  EXPECT_EQ(regions.front().y, 0u);
  EXPECT_EQ(regions.back().y, 260u);
}

TEST_F(InkPass, SecondPassReplacesRunsByBetterReadings) {
  const std::string two =
      tsv_of({row(1, 1, 1, 100, 50, 60, 20, 60, "1234S"), row(1, 1, 2, 170, 52, 60, 20, 45, "67890"),
              row(1, 2, 1, 100, 90, 60, 20, 95, "Bern")});
  // The merged row takes its text and confidence from the new reading, but its box from the words
  // it replaces: x 100 to 230 and y 50 to 72, so 130 by 22. The row of the second word disappears.
  const std::string merged =
      tsv_of({row(1, 1, 1, 100, 50, 130, 22, 80, "1234567890"), row(1, 2, 1, 100, 90, 60, 20, 95, "Bern")});
  // The same two words, but with line numbers 1 and 2: a reading across both may not merge them.
  const std::string other_lines =
      tsv_of({row(1, 1, 1, 100, 50, 60, 20, 60, "1234S"), row(1, 2, 2, 170, 52, 60, 20, 45, "67890")});
  const std::string mail = tsv_of({row(1, 1, 1, 100, 50, 150, 20, 50, "anne@musterch")});
  const std::string mail_replaced = tsv_of({row(1, 1, 1, 100, 50, 150, 20, 95, "anna@muster.ch")});
  // The confidence floor is 75 and counts in addition to the required gain: over a word at 50, a
  // reading at 74.9 is refused and one at 75 accepted.
  const std::string seventy_five = tsv_of({row(1, 1, 1, 100, 50, 60, 20, 75, "1234567890")});
  const std::string one = tsv_of({row(1, 1, 1, 100, 50, 60, 20, 50, "1234S")});
  // Without the hyphen both texts are 1234567890, so the reading brings nothing new and the row
  // keeps its form.
  const std::string dashed = tsv_of({row(1, 1, 1, 100, 50, 60, 20, 50, "123456789-0")});
  // The reading that ends in the letter O has nine digits against ten here, so it is refused in
  // spite of its confidence of 95.
  const std::string digits = tsv_of({row(1, 1, 1, 100, 50, 60, 20, 50, "1234567890")});
  // The first groups of a number that the line end cut, as a scan's OCR reads them.
  const std::string cut = tsv_of({row(1, 1, 1, 100, 50, 120, 20, 53, "7505521:")});
  const std::string cut_replaced = tsv_of({row(1, 1, 1, 100, 50, 120, 20, 91, "756.5521.")});
  // "091" has more digits than "O9l", yet three are too few for a number.
  const std::string short_group = tsv_of({row(1, 1, 1, 100, 50, 40, 20, 50, "O9l")});
  struct Case {
    const char* name;
    std::string in;
    std::vector<RereadWord> readings;
    std::string out;
  } cases[] = {
      {"two words, one better reading", two, {reread("1234567890", 105, 50, 120, 20, 80)}, merged},
      {"not enough more confident", two, {reread("1234567890", 105, 50, 120, 20, 79.9)}, two},
      {"below 75 is never taken", one, {reread("1234567890", 100, 50, 60, 20, 74.9)}, one},
      {"75 is", one, {reread("1234567890", 100, 50, 60, 20, 75)}, seventy_five},
      {"words of two lines", other_lines, {reread("1234567890", 105, 50, 120, 20, 95)}, other_lines},
      {"letters only", two, {reread("Hauptstrasse", 105, 50, 120, 20, 95)}, two},
      {"the same key", dashed, {reread("1234567890", 100, 50, 60, 20, 95)}, dashed},
      {"fewer digits", digits, {reread("123456789O", 100, 50, 60, 20, 95)}, digits},
      {"nothing underneath", two, {reread("1234567890", 500, 50, 120, 20, 95)}, two},
      {"a word taken by a more confident reading",
       two,
       {reread("99999999999", 150, 50, 80, 20, 90), reread("1234567890", 105, 50, 120, 20, 95)},
       tsv_of({row(1, 1, 1, 100, 50, 130, 22, 95, "1234567890"), row(1, 2, 1, 100, 90, 60, 20, 95, "Bern")})},
      {"grouped number cut by the line end", cut, {reread("756.5521.", 100, 50, 120, 20, 91)}, cut_replaced},
      {"grouped with a hyphen and an apostrophe",
       cut,
       {reread("7'565-521", 100, 50, 120, 20, 91)},
       tsv_of({row(1, 1, 1, 100, 50, 120, 20, 91, "7'565-521")})},
      {"three digits are no grouped number", short_group, {reread("091", 100, 50, 40, 20, 95)}, short_group},
      {"a letter among the digits", cut, {reread("756.55a21.", 100, 50, 120, 20, 91)}, cut},
      {"a blank among the digits", cut, {reread("756 5521", 100, 50, 120, 20, 91)}, cut},
      {"e-mail address", mail, {reread("anna@muster.ch", 100, 50, 150, 20, 95)}, mail_replaced},
      {"one-letter ending", mail, {reread("anna@muster.c", 100, 50, 150, 20, 95)}, mail},
      {"at sign first", mail, {reread("@annamuster.ch", 100, 50, 150, 20, 95)}, mail},
      {"empty domain", mail, {reread("anna@.muster.ch", 100, 50, 150, 20, 95)}, mail},
  };
  // In the two-word cases the better word stands at 60, so 80 is just enough of a gain and 79.9 is
  // not. When two readings claim the same word, the more confident one goes first whatever the
  // order of the list: the reading at 95 takes both words, and the one at 90 finds its word gone.
  // An e-mail address needs a name before the at sign, a domain that does not start with a dot,
  // and an ending of more than one letter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = plan_reread_ink_second(c.in, white_.view());
    // The readings are passed in directly, so the choice between old and new text is tested
    // without running any strip.
    EXPECT_EQ(apply_second_readings(c.in, plan.words, c.readings), c.out);
  }
}

}  // namespace
}  // namespace quarvelo
