/*
 * Pins down how character codes and boxes become text, word boxes and lists of hits, using
 * hand-made lines of characters instead of a PDF. The helper that lays out a line gives each
 * character equal loose and tight boxes; tests then remove or spoil one of them. Absent codes,
 * absent boxes and indices past the end are ordinary input here, not errors. The last tests cover
 * single code points and UTF-16 decoding.
 */
#include "text/page_chars.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "text/utf16.hpp"

namespace quarvelo {
namespace {

std::optional<char32_t> at(char32_t c) { return c; }

CodeList codes_of(std::u32string_view text) {
  CodeList codes;
  for (char32_t c : text) codes.emplace_back(c);
  return codes;
}

// Characters laid out left to right, 6 points wide each, on one line; a space leaves a gap.
std::vector<PageChar> laid_out(std::u32string_view text) {
  std::vector<PageChar> chars;
  double x = 10;
  for (char32_t c : text) {
    // Character i spans x from 10 + 6i to 16 + 6i, so neighbours share an edge: in "abcd", "c"
    // runs from 22 to 28.
    const UserRect box{x, 100, x + 6, 112};
    chars.push_back(PageChar{.loose_box = box, .tight_box = box, .code = c});
    x += 6;
  }
  return chars;
}

// A shifted letter is its ASCII code moved up eight bits: U+6600 is 0x66, "f", and U+6900 is 0x69,
// "i". A run of them is repaired as a whole when a Latin letter touches either end; digits, Greek
// letters, blanks and absent codes do not count, so a genuine character of that value survives.
TEST(RepairLigatureCodes, ShiftedLettersNextToLatinLettersBecomeLetters) {
  const std::optional<char32_t> none;
  struct Case {
    const char* name;
    CodeList in;
    CodeList out;
  } cases[] = {
      {"office", codes_of(U"o\u6600\u6600\u6900ce"), codes_of(U"office")},
      {"lone l between digits", codes_of(U"1\u6C002"), codes_of(U"1\u6C002")},
      {"i at the start before n", codes_of(U"\u6900n"), codes_of(U"in")},
      {"e acute and digit", codes_of(U"\u00E9\u6600\u66007"), codes_of(U"\u00E9ff7")},
      {"alpha and digit", codes_of(U"\u03B1\u6600\u66007"), codes_of(U"\u03B1\u6600\u66007")},
      {"whole list shifted", codes_of(U"\u6600\u6900"), codes_of(U"\u6600\u6900")},
      {"absent neighbours", {none, at(0x6C00), none}, {none, at(0x6C00), none}},
      {"absent before, letter after", {none, at(0x6600), at('a')}, {none, at('f'), at('a')}},
      {"two runs", codes_of(U"a\u6600 \u66001"), codes_of(U"af \u66001")},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(repair_ligature_codes(c.in), c.out) << c.name;
}

TEST(PartBoxes, OneBoxPerPartOnlyWhenTheCharactersSpellTheParts) {
  const auto hans_weber = laid_out(U"Hans Weber");
  const auto boxes = part_boxes(hans_weber, "Hans Weber");
  ASSERT_EQ(boxes.size(), 2u);
  // "Hans" is characters 0 to 3, x from 10 to 34. The space takes 34 to 40 and belongs to neither
  // part, so "Weber" starts at 40.
  EXPECT_EQ(boxes[0], (UserRect{10, 100, 34, 112}));
  EXPECT_EQ(boxes[1], (UserRect{40, 100, 70, 112}));

  auto no_box = hans_weber;
  // Index 7 is the "b" of "Weber"; one missing loose box empties the whole result, the intact
  // "Hans" included.
  no_box[7].loose_box.reset();
  EXPECT_TRUE(part_boxes(no_box, "Hans Weber").empty());
  EXPECT_TRUE(part_boxes(laid_out(U"Hans Webre"), "Hans Weber").empty());
  // Characters left over after the text is matched also count as a mismatch.
  EXPECT_TRUE(part_boxes(hans_weber, "Hans").empty());

  // An undefined character splits two words.
  auto undefined = laid_out(U"abXcd");
  // Only the code goes; the box stays, yet the character acts as a separator.
  undefined[2].code.reset();
  EXPECT_EQ(part_boxes(undefined, "ab cd").size(), 2u);
  EXPECT_TRUE(part_boxes(undefined, "abcd").empty());

  // Control characters widen the box without adding text, and are removed from the parts.
  auto control = laid_out(U"ab\u0002");
  EXPECT_EQ(part_boxes(control, "ab"), (std::vector<UserRect>{{10, 100, 28, 112}}));
  EXPECT_EQ(part_boxes(laid_out(U"ab"), "a\u0002b"), (std::vector<UserRect>{{10, 100, 22, 112}}));
  // The second part is empty once its control character is removed, and that gives no boxes at all
  // rather than one for "ab".
  EXPECT_TRUE(part_boxes(laid_out(U"ab"), "ab \u0003").empty());

  // A NaN coordinate never replaces a number already held.
  auto nan = laid_out(U"ab");
  nan[1].loose_box->y1 = NAN;
  // The top stays at 112, taken from "a", although "b" has none to offer.
  EXPECT_EQ(part_boxes(nan, "ab"), (std::vector<UserRect>{{10, 100, 22, 112}}));
  EXPECT_TRUE(part_boxes({}, "").empty());
}

TEST(CharsTouchingRect, EdgesCountAndCharactersWithoutBoxNever) {
  auto chars = laid_out(U"abcd");
  // The loose box of "d" stays, so its absence from the results below shows that the tight box is
  // the one tested.
  chars[3].tight_box.reset();
  // The rectangle's right edge is exactly the left edge of "c".
  EXPECT_EQ(chars_touching_rect(chars, {0, 0, 22, 200}), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(chars_touching_rect(chars, {0, 0, 100, 200}), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(chars_touching_rect(chars, {0, 113, 100, 200}).empty());
}

// The first "W" is 11 wide and 8.6 high. A copy moved by 5.5 still covers half its width and
// counts; one starting at 21 only shares an edge, and one reaching in from below covers just 3 of
// the 8.6 in height.
TEST(DrawnTwice, OnlyTheSameCodeOverTheSameCharacter) {
  auto ch = [](char32_t c, double x0, double y0, double x1, double y1) {
    return PageChar{.tight_box = UserRect{x0, y0, x1, y1}, .code = c};
  };
  struct Case {
    const char* name;
    PageChar other;
    bool doubled;
  } cases[] = {
      {"copy shifted by 0.3", ch('W', 10.3, 100.1, 21.3, 108.7), true},
      {"copy half a width away", ch('W', 15.5, 100, 26.5, 108.6), true},
      {"same letter beside it", ch('W', 21, 100, 32, 108.6), false},
      {"same letter reaching in from below", ch('W', 10, 95, 21, 103), false},
      {"other letter on it", ch('b', 10, 100, 21, 108.6), false},
      {"copy without a box", PageChar{.code = U'W'}, false},
  };
  for (const auto& c : cases) {
    const std::vector<PageChar> chars{ch('W', 10, 100, 21, 108.6), c.other};
    // The list of candidates includes character 0 itself, which must not count as its own copy.
    EXPECT_EQ(drawn_twice(chars, 0, {0, 1}), c.doubled) << c.name;
    // Index 7 is past the end and is skipped; the copy at index 1 is not found because it is not
    // listed.
    EXPECT_FALSE(drawn_twice(chars, 0, {0, 7})) << c.name;
  }
}

TEST(TextOfChars, AbsentIsASpaceControlsDroppedPastTheEndSkipped) {
  std::vector<PageChar> chars = laid_out(U"a\u0001b\u00FC");
  chars.push_back(PageChar{});
  EXPECT_EQ(text_of_chars(chars, {0, 1, 2, 3, 4, 99}), "ab\u00FC ");
  EXPECT_EQ(text_of_chars(chars, {}), "");
}

TEST(ScalarOrAbsent, SurrogatesAndValuesAboveTheRangeAreAbsent) {
  EXPECT_EQ(scalar_or_absent(0x41), at('A'));
  // Zero is a present code, distinct from an absent one.
  EXPECT_EQ(scalar_or_absent(0), at(0));
  EXPECT_EQ(scalar_or_absent(0x10FFFF), at(0x10FFFF));
  EXPECT_FALSE(scalar_or_absent(0xD800));
  EXPECT_FALSE(scalar_or_absent(0xDFFF));
  EXPECT_FALSE(scalar_or_absent(0x110000));
  EXPECT_FALSE(scalar_or_absent(0xFFFFFFFF));
}

// Only NULs at the end are dropped; one between letters stays, which is why that expected string
// is given its length. The pair D83D DE00 joins to U+1F600, while the same halves in reverse order
// become two replacement characters.
TEST(Utf16, DecodesWithReplacementAndDropsTrailingNuls) {
  struct Case {
    std::vector<std::uint16_t> units;
    std::string utf8;
  } cases[] = {
      {{'A', 0x00FC, 0}, "A\u00FC"},
      {{0xD83D, 0xDE00, 0, 0}, "\U0001F600"},
      {{'a', 0xD800, 'b'}, "a\uFFFDb"},
      {{'a', 0xDC00}, "a\uFFFD"},
      {{0xD800}, "\uFFFD"},
      {{0xDE00, 0xD83D}, "\uFFFD\uFFFD"},
      {{'a', 0, 'b', 0}, std::string("a\0b", 3)},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_to_utf8(c.units), c.utf8);

  const std::vector<std::uint8_t> le = {'H', 0, 'i', 0, 0, 0};
  EXPECT_EQ(utf16le_bytes_to_utf8(le), "Hi");
  // The unpaired last byte becomes a replacement character instead of vanishing.
  const std::vector<std::uint8_t> odd = {'H', 0, 'i'};
  EXPECT_EQ(utf16le_bytes_to_utf8(odd), "H\uFFFD");
}

}  // namespace
}  // namespace quarvelo
