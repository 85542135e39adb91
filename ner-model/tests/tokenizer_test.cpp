/*
 * Checks the tokenizer on vocabularies small enough to work out the best segmentation by hand.
 * Most tests build a Unigram configuration as JSON, load it through build, encode short texts
 * through ids and compare with piece names that a Vocab turns into ids. The tables LETTERS and
 * WORDS are shared and constant; a piece's position in them is its id, so inserting a piece shifts
 * the ids after it. The last test skips build, because its configurations must be refused.
 */
#include "tokenizer/tokenizer.hpp"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_networks.hpp"

namespace quarvelo::ner {
namespace {

using ner_test::metaspace;
using ner_test::unigram_tokenizer;
using nlohmann::json;

// U+2581 in UTF-8. It must stay above WORDS, which is initialized from it: globals of one file are
// initialized from top to bottom.
const std::string M = "\xE2\x96\x81";  // the Metaspace mark

// Pairs the piece list given to the model with the reverse lookup from name to id. Names must be
// unique, since a repeated one would keep only its last position.
struct Vocab {
  std::vector<std::pair<std::string, double>> pieces;
  std::map<std::string, std::uint32_t> ids;
  explicit Vocab(std::vector<std::pair<std::string, double>> p) : pieces(std::move(p)) {
    for (std::size_t i = 0; i < pieces.size(); ++i) ids[pieces[i].first] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> of(const std::vector<std::string>& names) const {
    std::vector<std::uint32_t> out;
    // A name that is not in the table throws, so a misspelt expectation cannot pass unnoticed.
    for (const auto& n : names) out.push_back(ids.at(n));
    return out;
  }
};

Tokenizer build(const json& config) {
  auto tokenizer = Tokenizer::from_json(config.dump());
  EXPECT_TRUE(tokenizer) << tokenizer.error();
  return std::move(*tokenizer);
}

// A failed encode is recorded as a test failure and then reads as an empty list.
std::vector<std::uint32_t> ids(const Tokenizer& tokenizer, const std::string& text) {
  auto encoded = tokenizer.encode(text);
  EXPECT_TRUE(encoded) << encoded.error();
  return encoded.value_or(std::vector<std::uint32_t>{});
}

// The segmentation with the highest sum of scores wins: for "abcd" the whole piece gives 10, "abc"
// + "d" gives 5 and "ab" + "cd" gives 3. The two byte pieces stand for "x" and for the first byte
// of "é"; they count only when byte fallback is on.
const Vocab LETTERS({{"<unk>", 0.0},
                     {"a", 0.0},
                     {"b", 0.0},
                     {"c", 0.0},
                     {"d", 0.0},
                     {"cd", 1.0},
                     {"ab", 2.0},
                     {"abc", 5.0},
                     {"abcd", 10.0},
                     {"<0x78>", -1.0},
                     {"<0xC3>", -1.0}});

TEST(Tokenizer, UnigramFindsTheMostProbableSegmentation) {
  // Byte fallback is not asked for here, so "xx" becomes the unknown id although the table has a
  // piece for its byte.
  const auto t = build(unigram_tokenizer(LETTERS.pieces, 0, nullptr, nullptr));
  // Unknown characters in a row become one unknown id.
  EXPECT_EQ(ids(t, "abcdacdxx"), LETTERS.of({"abcd", "a", "cd", "<unk>"}));
  EXPECT_EQ(ids(t, "abc"), LETTERS.of({"abc"}));
  // Empty text gives no ids at all, not an unknown id.
  EXPECT_EQ(ids(t, ""), std::vector<std::uint32_t>{});
}

TEST(Tokenizer, ByteFallbackReplacesUnknownTextByItsBytes) {
  const auto t = build(unigram_tokenizer(LETTERS.pieces, 0, nullptr, nullptr, json::array(), true));
  // Each byte gives its own id, so two x give two ids where the unknown id would appear once.
  EXPECT_EQ(ids(t, "axx"), LETTERS.of({"a", "<0x78>", "<0x78>"}));
  // "é" is C3 A9: without a piece for A9 the whole stretch stays unknown.
  EXPECT_EQ(ids(t, "a\u00e9"), LETTERS.of({"a", "<unk>"}));
}

TEST(Tokenizer, UnknownTextWithoutAnUnknownIdIsAnError) {
  auto config = unigram_tokenizer(LETTERS.pieces, 0, nullptr, nullptr);
  // Loading still succeeds without an unknown id. Only encoding a text that needs one fails, so
  // "ab" passes.
  config["model"]["unk_id"] = nullptr;
  const auto t = build(config);
  EXPECT_FALSE(t.encode("ax"));
  EXPECT_TRUE(t.encode("ab"));
}

// The marked words score best: the mark plus "hallo" as one piece gives -1, against -3 - 1.5 =
// -4.5 for the two apart and far less for single letters.
const Vocab WORDS({{"<unk>", 0.0},
                   {M, -3.0},
                   {M + "hallo", -1.0},
                   {"hallo", -1.5},
                   {M + "welt", -1.0},
                   {"welt", -1.5},
                   {"h", -5},
                   {"a", -5},
                   {"l", -5},
                   {"o", -5},
                   {"w", -5},
                   {"e", -5},
                   {"t", -5},
                   {"fi", -2},
                   {"[CLS]", 0.0},
                   {M + "<x>", -0.5}});

TEST(Tokenizer, MetaspaceMarksBlanksAndWordStarts) {
  struct Case {
    json pre;
    std::string text;
    std::vector<std::string> pieces;
  };
  // In the doubled blank each blank becomes a mark: the second joins "welt" and the first stays a
  // piece of its own. The entry with add_prefix_space false has no prepend scheme and must act
  // like "never".
  const Case cases[] = {
      {metaspace("always"), "hallo welt", {M + "hallo", M + "welt"}},
      {metaspace("always"), "hallo  welt", {M + "hallo", M, M + "welt"}},
      {metaspace("never"), "hallo welt", {"hallo", M + "welt"}},
      {metaspace("first"), "hallo welt", {M + "hallo", M + "welt"}},
      {metaspace("always", false), "hallo welt", {M + "hallo", M + "welt"}},
      {json{{"type", "Metaspace"}, {"replacement", M}, {"add_prefix_space", false}}, "hallo", {"hallo"}},
      {nullptr, "hallo", {"hallo"}},
  };
  for (const auto& c : cases) {
    const auto t = build(unigram_tokenizer(WORDS.pieces, 0, nullptr, c.pre));
    EXPECT_EQ(ids(t, c.text), WORDS.of(c.pieces)) << c.pre.dump() << " " << c.text;
  }
}

// Unless `extra` says otherwise, a special token is matched in raw text and another one in
// normalized text. Keys in `extra` replace the defaults.
json added(const std::string& content, std::uint32_t id, bool special, json extra = json::object()) {
  json token = {{"id", id},        {"content", content},     {"single_word", false}, {"lstrip", false},
                {"rstrip", false}, {"normalized", !special}, {"special", special}};
  token.update(extra);
  return token;
}

TEST(Tokenizer, AddedTokensAreMatchedBeforeTheModel) {
  const json lower = {{"type", "Lowercase"}};
  // WORDS has 16 pieces, so the new tokens get the ids 16, 17 and 18, while [CLS] keeps the id it
  // has in the vocabulary.
  const std::uint32_t ent = static_cast<std::uint32_t>(WORDS.pieces.size());
  const json tokens = json::array({added("[CLS]", WORDS.ids.at("[CLS]"), true), added("<<ENT>>", ent, false),
                                   added("<M>", ent + 1, false, {{"single_word", true}}),
                                   added("<S>", ent + 2, false, {{"lstrip", true}, {"rstrip", true}})});
  const auto t = build(unigram_tokenizer(WORDS.pieces, 0, lower, metaspace(), tokens));
  // Special tokens match the raw text; normalized ones match after lowercasing, in their lowered form.
  EXPECT_EQ(ids(t, "[CLS]hallo"), (std::vector<std::uint32_t>{WORDS.ids.at("[CLS]"), WORDS.ids.at(M + "hallo")}));
  EXPECT_EQ(ids(t, "<<ent>> HALLO"), (std::vector<std::uint32_t>{ent, WORDS.ids.at(M + "hallo")}));
  // Lowercasing does not make this match the special token. The model sees the mark and "[cls]",
  // where only "l" has a piece, so "[c" and "s]" each become one unknown id.
  EXPECT_EQ(ids(t, "[cls]"), WORDS.of({M, "<unk>", "l", "<unk>"}));
  // A single-word token is not matched inside a word. The blank before it is a word of its own.
  EXPECT_EQ(ids(t, "hallo <m> welt"), (std::vector<std::uint32_t>{WORDS.ids.at(M + "hallo"), WORDS.ids.at(M), ent + 1,
                                                                  WORDS.ids.at(M + "welt")}));
  EXPECT_NE(ids(t, "hallo<m>welt")[1], ent + 1);
  // Stripping tokens take the blanks around them.
  EXPECT_EQ(ids(t, "hallo  <s>  welt"),
            (std::vector<std::uint32_t>{WORDS.ids.at(M + "hallo"), ent + 2, WORDS.ids.at(M + "welt")}));
}

TEST(Tokenizer, NormalizersInSequence) {
  struct Case {
    json normalizer;
    std::string text;
    std::vector<std::string> pieces;
  };
  const json nfkc = {{"type", "NFKC"}};
  // The first case gives two pieces because no piece joins the mark and "fi". Where only the right
  // side is stripped, the leading blank itself becomes the mark and no second one is added; a
  // trailing blank left in place would add a mark at the end.
  const Case cases[] = {
      {nfkc, "\ufb01", {M, "fi"}},                              // the ligature becomes two letters
      {nfkc, "\uff48\uff41\uff4c\uff4c\uff4f", {M + "hallo"}},  // full-width letters
      {{{"type", "Lowercase"}}, "HALLO", {M + "hallo"}},
      {{{"type", "Strip"}, {"strip_left", true}, {"strip_right", true}}, "\u3000 hallo \t", {M + "hallo"}},
      {{{"type", "Strip"}, {"strip_left", false}, {"strip_right", true}}, " hallo ", {M + "hallo"}},
      {{{"type", "Replace"}, {"pattern", {{"Regex", " {2,}"}}}, {"content", " "}},
       "hallo   welt",
       {M + "hallo", M + "welt"}},
      {{{"type", "Replace"}, {"pattern", {{"String", "xx"}}}, {"content", "welt"}},
       "hallo xx",
       {M + "hallo", M + "welt"}},
      {{{"type", "Sequence"}, {"normalizers", json::array({nfkc, {{"type", "Lowercase"}}})}},
       "\uff28ALLO",
       {M + "hallo"}},
  };
  for (const auto& c : cases) {
    const auto t = build(unigram_tokenizer(WORDS.pieces, 0, c.normalizer, metaspace()));
    EXPECT_EQ(ids(t, c.text), WORDS.of(c.pieces)) << c.normalizer.dump();
  }
}

TEST(Tokenizer, LowercaseMapsEachCharacterWithoutContext) {
  // Both sigmas have a piece, so a final sigma would show as a different id. The dotted i as one
  // piece scores -1, against -4 for its two code points apart.
  const Vocab v({{"<unk>", 0.0}, {"\u03c3", -1}, {"\u03c2", -1}, {"i\u0307", -1}, {"i", -2}, {"\u0307", -2}});
  const auto t = build(unigram_tokenizer(v.pieces, 0, {{"type", "Lowercase"}}, nullptr));
  EXPECT_EQ(ids(t, "\u03a3\u03a3"), v.of({"\u03c3", "\u03c3"}));  // no final sigma
  EXPECT_EQ(ids(t, "\u0130"), v.of({"i\u0307"}));
}

TEST(Tokenizer, TruncationKeepsTheConfiguredEnd) {
  auto config = unigram_tokenizer(WORDS.pieces, 0, nullptr, metaspace());
  // The text gives two ids and one may stay. "Right" cuts at the end and keeps the first; "Left"
  // cuts at the start and keeps the last.
  config["truncation"] = {{"max_length", 1}, {"direction", "Right"}, {"strategy", "LongestFirst"}, {"stride", 0}};
  EXPECT_EQ(ids(build(config), "hallo welt"), WORDS.of({M + "hallo"}));
  config["truncation"]["direction"] = "Left";
  EXPECT_EQ(ids(build(config), "hallo welt"), WORDS.of({M + "welt"}));
}

TEST(Tokenizer, WhatIsNotSupportedIsNamed) {
  const json base = unigram_tokenizer(WORDS.pieces, 0, nullptr, metaspace());
  struct Case {
    json change;
    std::string named;
  };
  // Each change replaces a whole top-level key of the configuration, and the error must contain
  // the second string. For padding that is the Italian word used in the message; for the unclosed
  // regular expression it is the pattern.
  const Case cases[] = {
      {{{"model", {{"type", "BPE"}, {"vocab", json::object()}, {"merges", json::array()}}}}, "BPE"},
      {{{"normalizer", {{"type", "NFD"}}}}, "NFD"},
      {{{"normalizer", {{"type", "Sequence"}, {"normalizers", json::array({{{"type", "BertNormalizer"}}})}}}},
       "BertNormalizer"},
      {{{"pre_tokenizer", {{"type", "ByteLevel"}}}}, "ByteLevel"},
      {{{"post_processor", {{"type", "Mystery"}}}}, "Mystery"},
      {{{"padding", {{"strategy", {{"Fixed", 16}}}}}}, "riempimento"},
      {{{"normalizer", {{"type", "Replace"}, {"pattern", {{"Regex", "("}}}, {"content", ""}}}}, "("},
      {{{"version", "2.0"}}, "2.0"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that an error can come only from that case's change.
    json config = base;
    config.update(c.change);
    const auto t = Tokenizer::from_json(config.dump());
    ASSERT_FALSE(t) << c.change.dump();
    EXPECT_NE(t.error().find(c.named), std::string::npos) << t.error();
  }
  EXPECT_FALSE(Tokenizer::from_json(""));
  EXPECT_FALSE(Tokenizer::from_json("[1, 2]"));
  // The vocabulary entry has a piece but no score.
  EXPECT_FALSE(Tokenizer::from_json(R"({"model": {"type": "Unigram", "vocab": [["a"]]}})"));
}

}  // namespace
}  // namespace quarvelo::ner
