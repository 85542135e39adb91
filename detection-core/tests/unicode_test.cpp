#include "quarvelo/detection-core/unicode.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

TEST(Unicode, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"Zürich", U"Zürich"},
      {"\xC3", U"\uFFFD"},                                // truncated two-byte sequence
      {"a\xE2\x82", U"a\uFFFD\uFFFD"},                    // truncated three-byte sequence, two stray bytes
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8(c.in), c.out) << c.in;
    EXPECT_EQ(decode_utf8(valid_utf8(c.in)), c.out);
    EXPECT_EQ(char_count(c.in), c.out.size());
  }
}

TEST(Unicode, WhiteSpacePartsAndTrim) {
  EXPECT_EQ(whitespace_spans("  Hans\u00A0Peter\tMüller \u3000"),
            (std::vector<std::string_view>{"Hans", "Peter", "Müller"}));
  EXPECT_TRUE(whitespace_spans(" \u2028 ").empty());
  EXPECT_EQ(trim_white_space("\u202F Anna \u205F"), "Anna");
  EXPECT_EQ(trim_white_space("   "), "");
  EXPECT_EQ(count_parts("a b\u2009c"), 3u);
  EXPECT_TRUE(starts_with_white_space("\u00A0x"));
  EXPECT_TRUE(ends_with_white_space("x\u0085"));
  EXPECT_FALSE(ends_with_white_space(""));
  EXPECT_EQ(last_char("Straße"), U'e');
  EXPECT_EQ(last_char("Zü"), U'ü');
  EXPECT_EQ(first_char("Émile"), U'É');
}

TEST(Unicode, CharacterClassesAreUnicodeProperties) {
  EXPECT_TRUE(is_letter(U'ß'));
  EXPECT_TRUE(is_letter(U'ǅ'));
  EXPECT_FALSE(is_letter(U'7'));
  EXPECT_TRUE(is_upper(U'Ö'));
  EXPECT_FALSE(is_upper(U'ö'));
  EXPECT_TRUE(is_lower(U'ß'));
  EXPECT_FALSE(is_white_space(U'\u200B'));  // zero width space is not White_Space
  EXPECT_TRUE(is_white_space(U'\u1680'));
}

}  // namespace
}  // namespace quarvelo
