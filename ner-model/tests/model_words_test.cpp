/*
 * Checks how text is split into words and how lines are packed into chunks of at most 300 words.
 * Words carry both byte and character offsets, and a chunk carries the character offset of its
 * start in the whole text. The tests build texts with a known word count, chunk them and split the
 * chunks again to count what each one holds.
 */
#include "model_words.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quarvelo::ner {
namespace {

std::vector<std::string> word_texts(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& w : split_model_words(text)) out.push_back(text.substr(w.byte_start, w.byte_end - w.byte_start));
  return out;
}

// Joins numbered words with single spaces and no space at the end: words(3) gives "w0 w1 w2".
std::string words(std::size_t count, const std::string& stem = "w") {
  std::string line;
  for (std::size_t i = 0; i < count; ++i) line += (i ? " " : "") + stem + std::to_string(i);
  return line;
}

TEST(ModelWords, SplitsCompoundsNumbersAndPunctuation) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  // A hyphen joins two parts only when it stands alone between them, so "Anna--Lena" gives four
  // words. The control characters 0x1C to 0x1F separate words, while a zero-width space is a word
  // itself. Their literal is cut into pieces because a hex escape has no length limit: "\x1cb"
  // would be read as one escape.
  const Case cases[] = {
      {"Anna-Lena Meier", {"Anna-Lena", "Meier"}},
      {"Hans_Peter", {"Hans_Peter"}},
      {"Anna--Lena", {"Anna", "-", "-", "Lena"}},
      {"3.14", {"3", ".", "14"}},
      {"l'avvocato", {"l", "'", "avvocato"}},
      {"Dr. Müller, Zürich", {"Dr", ".", "Müller", ",", "Zürich"}},
      {"a\x1c"
       "b\x1d"
       "c\x1e"
       "d\x1f"
       "e",
       {"a", "b", "c", "d", "e"}},
      {"x\u00a0y\u3000z\tw", {"x", "y", "z", "w"}},
      {"-Anna", {"-", "Anna"}},
      {"\u200b", {"\u200b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(word_texts(c.text), c.expected) << c.text;
}

TEST(ModelWords, OffsetsCountCharactersNotBytes) {
  const std::string text = "Zoë Müller";
  const auto spans = split_model_words(text);
  ASSERT_EQ(spans.size(), 2U);
  // Byte range first, then characters: "Zoë" has 4 bytes but 3 characters, so "Müller" starts at
  // byte 5 and character 4.
  EXPECT_EQ(spans[0], (WordSpan{0, 4, 0, 3}));
  EXPECT_EQ(spans[1], (WordSpan{5, 12, 4, 10}));
}

TEST(ModelWords, TextsWithoutWordsYieldNone) {
  for (const std::string text : {"", "   \n\t ", "\x1c\x1d\x1e\x1f"}) {
    EXPECT_TRUE(split_model_words(text).empty());
  }
}

struct ChunkShape {
  std::size_t words;
  std::size_t char_offset;
};

std::vector<ChunkShape> chunk_shapes(const std::string& text) {
  std::vector<ChunkShape> shapes;
  for (const auto& chunk : chunk_text(text)) {
    shapes.push_back({split_model_words(chunk.text).size(), chunk.char_offset});
  }
  return shapes;
}

TEST(ModelWords, ChunksHoldAtMostThreeHundredWords) {
  // One line of 650 words: 300, 300, 50, each starting at its first word.
  const std::string long_line = "  " + words(650);
  const auto chunks = chunk_text(long_line);
  ASSERT_EQ(chunks.size(), 3U);
  const std::size_t sizes[] = {300, 300, 50};
  const auto all = split_model_words(long_line);
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(split_model_words(chunks[c].text).size(), sizes[c]);
    // Word c * 300 is the first of chunk c. The two leading spaces belong to no chunk, so chunk 0
    // starts at character 2.
    EXPECT_EQ(chunks[c].char_offset, all[c * 300].char_start);
    EXPECT_EQ(chunks[c].text.substr(0, 1), "w");
  }
  // 200 + 150 words: two chunks; 200 + 100: one (300 is allowed).
  const auto two = chunk_shapes(words(200) + "\n" + words(150));
  ASSERT_EQ(two.size(), 2U);
  EXPECT_EQ(two[0].words, 200U);
  EXPECT_EQ(two[1].words, 150U);
  // The added 1 is the line feed between the two lines.
  EXPECT_EQ(two[1].char_offset, words(200).size() + 1);
  const auto one = chunk_shapes(words(200) + "\n" + words(100));
  ASSERT_EQ(one.size(), 1U);
  EXPECT_EQ(one[0].words, 300U);
}

TEST(ModelWords, EmptyLinesStayInsideTheChunk) {
  const std::string text = "Anna\n\n\nMeier\n";
  const auto chunks = chunk_text(text);
  ASSERT_EQ(chunks.size(), 1U);
  EXPECT_EQ(chunks[0].text, text);
  EXPECT_EQ(chunks[0].char_offset, 0U);
  // An empty text is one empty chunk, without words.
  ASSERT_EQ(chunk_text("").size(), 1U);
  EXPECT_EQ(chunk_text("")[0].text, "");
}

TEST(ModelWords, ChunkOffsetsCountCharactersOfEarlierLines) {
  // 299 + 2 words would exceed 300, so the second line moves as a whole, although its first word
  // would still fit.
  const std::string text = words(299, "ü") + "\n" + "ä ö";
  const auto chunks = chunk_text(text);
  ASSERT_EQ(chunks.size(), 2U);
  EXPECT_EQ(chunks[1].text, "ä ö");
  EXPECT_EQ(chunks[1].char_offset, count_chars(words(299, "ü")) + 1);
}

}  // namespace
}  // namespace quarvelo::ner
