/*
 * Checks how positioned words become lines of text in reading order, and how lines become tokens
 * and document text. Most cases build words by hand, group them with lines_from_words and compare
 * the line texts. Lines point back into the caller's word vector instead of copying it, so that
 * vector has to outlive them. Later tests cover make_line, token offsets, and document_text, which
 * joins fragments before it groups lines.
 */
#include "quarvelo/detection-core/page_line.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

PageWord word(std::string text, double x0, double y0, double x1, double y1) {
  return PageWord{.text = std::move(text), .rect = {x0, y0, x1, y1}};
}

std::vector<std::string> line_texts(const std::vector<PageWord>& words) {
  std::vector<std::string> out;
  for (const PageLine& line : lines_from_words(words)) out.push_back(line.text);
  return out;
}

// With words 10 high, a gap of 19 keeps one line and a gap of 21 splits it. A vertical shift of 4
// stays in the row, while 6 opens a new one.
TEST(LinesFromWords, ReadingOrderColumnsAndRows) {
  struct Case {
    const char* name;
    std::vector<PageWord> words;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", {}, {}},
      {"only blanks", {word(" ", 0, 0, 5, 10), word("\u00A0", 10, 0, 15, 10)}, {}},
      {"drawing order is not reading order",
       {word("Bern", 35, 30, 65, 40), word("Herr", 0, 0, 30, 10), word("Muster", 35, 0, 70, 10),
        word("3000", 0, 30, 30, 40)},
       {"Herr Muster", "3000 Bern"}},
      {"wide gap makes two cells", {word("Name", 0, 0, 30, 10), word("Meier", 51, 0, 80, 10)}, {"Name", "Meier"}},
      {"narrow gap keeps one line", {word("Name", 0, 0, 30, 10), word("Meier", 49, 0, 80, 10)}, {"Name Meier"}},
      {"slightly raised word stays", {word("a", 0, 0, 10, 10), word("b", 12, 4, 22, 14)}, {"a b"}},
      {"far raised word starts a row", {word("a", 0, 0, 10, 10), word("b", 12, 6, 22, 16)}, {"a", "b"}},
      {"same y, left to right", {word("rechts", 300, 0, 340, 10), word("links", 0, 0, 30, 10)}, {"links", "rechts"}},
  };
  for (const auto& c : cases) EXPECT_EQ(line_texts(c.words), c.lines) << c.name;
}

TEST(LinesFromWords, SidewaysMarginLineStaysOutOfTheRows) {
  // A line printed sideways in the left margin is one tall, narrow word. Its height must not pull
  // the lines of the address beside it into one row.
  std::vector<PageWord> words{word("P.P. CH-3003 Bern", 31, 470, 40, 542),
                              word("Herr", 100, 480, 125, 492),
                              word("Hans", 130, 480, 160, 492),
                              word("Muster", 165, 480, 200, 492),
                              word("Bahnhofstrasse", 100, 494, 180, 506),
                              word("12", 185, 494, 195, 506),
                              word("8001", 100, 508, 125, 520),
                              word("Zürich", 130, 508, 170, 520)};
  words[0].vertical = 1;
  // The margin line's middle is (470 + 542) / 2 = 506, between the row centres 500 and 514, so it
  // is listed between those two rows.
  EXPECT_EQ(line_texts(words),
            (std::vector<std::string>{"Herr Hans Muster", "Bahnhofstrasse 12", "P.P. CH-3003 Bern", "8001 Zürich"}));
}

TEST(LinesFromWords, StackedCellBecomesTwoLinesUpperFirst) {
  // Row grouping chains these together (each step is within half a height) but the two words of
  // the cell overlap horizontally with centres a line apart.
  const std::vector<PageWord> words{word("Via", 0, 0, 30, 10), word("Roma", 0, 5.5, 30, 15.5),
                                    word("Piazza", 0, 11, 30, 21)};
  // The lines hold pointers into words, so words is a named vector that lives as long as they do.
  const auto lines = lines_from_words(words);
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Via", "Roma", "Piazza"}));
}

// The value starts at x 40, right of the underscores at 35, so sorting by left edge alone would
// put it after them.
TEST(LinesFromWords, ValueOnAnUnderscoreLineComesFirst) {
  const std::vector<PageWord> words{word("Name:", 0, 0, 30, 10), word("__________", 35, 0, 120, 10),
                                    word("Meier", 40, 0, 80, 10)};
  EXPECT_EQ(line_texts(words), (std::vector<std::string>{"Name: Meier __________"}));
  // With underscores on both sides there is no value to move forward, and the left edge decides
  // again.
  const std::vector<PageWord> two_lines{word("_____", 0, 0, 40, 10), word("_____", 5, 0, 45, 10)};
  const auto lines = lines_from_words(two_lines);
  ASSERT_EQ(lines.size(), 1u);
  // Compares addresses: the line must refer to the caller's own element, not to an equal copy.
  EXPECT_EQ(lines[0].words[0], &two_lines[0]);
}

TEST(MakeLine, TextCountsAndCentre) {
  const std::vector<PageWord> words{word(" Anna Maria ", 0, 0, 40, 10), word("Muster", 45, 2, 80, 12)};
  const PageLine line = make_line({&words[0], &words[1]});
  EXPECT_EQ(line.text, "Anna Maria Muster");
  // One entry for each word: "Anna Maria" is a single word holding two tokens.
  EXPECT_EQ(line.token_counts, (std::vector<std::size_t>{2, 1}));
  EXPECT_DOUBLE_EQ(line.y, 6);
  const auto tokens = line_tokens(line.words);
  // Each token carries its word's index in the line and its own index inside that word.
  EXPECT_EQ(tokens, (std::vector<LineToken>{{"Anna", 0, 0}, {"Maria", 0, 1}, {"Muster", 1, 0}}));
}

TEST(JoinLineTokens, OffsetsCountCharactersAndSkipEmptyLines) {
  const auto joined = join_line_tokens({{"a", "b"}, {}, {"c"}});
  EXPECT_EQ(joined.text, "a b\nc");
  // Fields are line, token, start and exclusive end. The empty line adds no newline to the text
  // but still counts, so "c" has line index 2 while starting at offset 4.
  EXPECT_EQ(joined.positions, (std::vector<TokenPosition>{{0, 0, 0, 1}, {0, 1, 2, 3}, {2, 0, 4, 5}}));
  const auto umlaut = join_line_tokens({{"Zürich", "Bern"}});
  // "Zürich" is 6 characters but 7 bytes in UTF-8; counting bytes would start "Bern" at 8 instead
  // of 7.
  EXPECT_EQ(umlaut.positions[1], (TokenPosition{0, 1, 7, 11}));
}

TEST(DocumentText, JoinsFragmentsThenLines) {
  // Fragments are joined in drawing order, before the words are put in reading order.
  const std::vector<PageWord> words{word("Bern", 0, 20, 30, 30), word("Anna", 0, 0, 35, 10), word("Mus", 40, 0, 60, 10),
                                    word("ter", 60, 0, 75, 10)};
  // "Mus" ends at x 60 where "ter" begins, so they fuse. "Bern" is drawn first but lies lowest and
  // comes last.
  EXPECT_EQ(document_text(words), "Anna Muster\nBern");
}

}  // namespace
}  // namespace quarvelo
