/*
 * Feeds names to sanitize_file_name and tronca_a_byte and compares the returned text, with no file
 * on disk. A name passes through character replacement, trimming at the ends, a guard for device
 * names and a fallback word, and is then held to two limits: 120 characters, and a byte budget
 * when the caller gives one. The first test fixes exact results, the second the byte budget, the
 * third sweeps generated names for properties that must hold at any budget.
 */
#include "sessions/sanitize_file_name.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

std::string ripeti(std::string_view pezzo, int volte) {
  std::string out;
  for (int i = 0; i < volte; ++i) out += pezzo;
  return out;
}

TEST(SanitizeFileName, CleansTrimsGuardsAndCuts) {
  const std::string a119 = ripeti("a", 119);
  // A replacement is made per character, not per run: tab, DEL and U+0085 in the control case
  // leave three underscores. Trimming also follows the cut: 119 letters plus " .xyz" are cut to
  // 120 characters ending in a space, which then goes, leaving 119.
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"forbidden characters", "Fattura 3/2024: saldo?", "Fattura 3_2024_ saldo_"},
      {"all nine", "a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"control characters", std::string("riga1\nriga2\t\x7f") + "\u0085x", "riga1_riga2___x"},
      {"ends trimmed", "  referto finale. . ", "referto finale"},
      {"leading dots stay", "...pratica", "...pratica"},
      {"leading tab is no space", "\tnome", "_nome"},
      {"other scripts untouched", "Zürich 東京 'copia' (2)", "Zürich 東京 'copia' (2)"},
      {"con", "con", "_con"},
      {"Aux", "Aux", "_Aux"},
      {"NUL with extension", "NUL.backup", "_NUL.backup"},
      {"lpt9", "lpt9", "_lpt9"},
      {"com1 with blank before the dot", "com1 .txt", "_com1 .txt"},
      {"no-break space before the dot", "prn\u00A0.x", "_prn\u00A0.x"},
      {"COM0", "COM0", "COM0"},
      {"COM10", "COM10", "COM10"},
      {"CONSOLE", "CONSOLE", "CONSOLE"},
      {"LPT", "LPT", "LPT"},
      {"COM with a superscript digit", "COM\u00B9", "COM\u00B9"},
      {"empty", "", "documento"},
      {"spaces", "    ", "documento"},
      {"dots", "...", "documento"},
      {"dots and spaces", ". . .", "documento"},
      {"130 letters", ripeti("a", 130), ripeti("a", 120)},
      {"cut before a space", a119 + " .xyz", a119},
      {"astral characters count once", ripeti("\U0001F600", 125), ripeti("\U0001F600", 120)},
      {"invalid UTF-8",
       "a\xff"
       "b",
       "a\uFFFDb"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_file_name(c.input), c.expected) << c.name;
}

// A name of 120 characters of a script that takes three bytes each is 360 bytes: the folder would
// refuse it once the suffix and ".pdf" are added.
TEST(SanitizeFileName, ByteLimitKeepsWholeCharactersAndRoomForTheSuffix) {
  const std::string cjk = ripeti("東", 130);
  // The suffix takes 12 bytes, so the budget is 243: 81 characters of three bytes, well under the
  // 120-character limit.
  const std::size_t budget = 255 - std::string_view("-redatto.pdf").size();
  const std::string stem = sanitize_file_name(cjk, budget);
  EXPECT_LE(stem.size(), budget);
  EXPECT_EQ(stem, ripeti("東", budget / 3));
  EXPECT_EQ(sanitize_file_name(cjk), ripeti("東", 120));

  // A base letter and its combining accent are one character: never cut between them.
  const std::string accenti = ripeti("e\u0301", 60);  // 3 bytes each
  // Three pairs take 9 bytes; the tenth could hold only a fourth "e" without its accent, so it
  // stays unused.
  EXPECT_EQ(sanitize_file_name(accenti, 10), ripeti("e\u0301", 3));

  // The cut is trimmed like the character cut: no blank or full stop left at the end.
  EXPECT_EQ(sanitize_file_name("abc. ü", 6), "abc");
  // A name within both limits is untouched.
  EXPECT_EQ(sanitize_file_name("contratto", 9), "contratto");
}

TEST(SanitizeFileName, ResultAlwaysWithinTheByteLimitAndValid) {
  const std::string pezzi[] = {"a", "ü", "東", "\U0001F600", " ", ".", "e\u0301", "/"};
  // Budgets below 9 are shorter than the fallback "documento", so even that word may not come back
  // whole.
  for (std::size_t budget : {0u, 1u, 2u, 3u, 5u, 17u, 100u}) {
    for (int seme = 0; seme < 50; ++seme) {
      std::string nome;
      // The seed fixes the sequence, so a failing name comes up again on each run; unsigned
      // arithmetic wraps by definition.
      unsigned x = static_cast<unsigned>(seme) * 2654435761u + 1;
      for (int i = 0; i < 80; ++i) {
        // The high bits pick the piece because the low bits of such a generator repeat after a
        // short period.
        x = x * 1103515245u + 12345u;
        nome += pezzi[(x >> 16) % std::size(pezzi)];
      }
      const std::string stem = sanitize_file_name(nome, budget);
      EXPECT_LE(stem.size(), budget) << nome;
      EXPECT_EQ(valid_utf8(stem), stem);
      EXPECT_FALSE(stem.ends_with(" ") || stem.ends_with(".")) << stem;
    }
  }
}

TEST(TroncaAByte, EndsAtCharacterBoundaries) {
  EXPECT_EQ(tronca_a_byte("abcdef", 10), "abcdef");
  EXPECT_EQ(tronca_a_byte("abcdef", 3), "abc");
  // Each letter takes two bytes: the fifth byte is half of "ü", so the result stops at four.
  EXPECT_EQ(tronca_a_byte("äöü", 5), "äö");
  EXPECT_EQ(tronca_a_byte("\U0001F600x", 3), "");
  EXPECT_EQ(tronca_a_byte("abc", 0), "");
}

}  // namespace
}  // namespace quarvelo
