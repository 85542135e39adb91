#include "quarvelo/detection-core/search_terms.hpp"

#include <gtest/gtest.h>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::word_at;

// Words laid out left to right on one line (y 100..110), 50 points apart.
std::vector<PageWord> line(std::vector<std::string> texts, double y = 100) {
  std::vector<PageWord> words;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const double x = 50.0 * static_cast<double>(i);
    words.push_back(word_at(std::move(texts[i]), x, y, x + 40, y + 10));
  }
  return words;
}

std::vector<std::string> found_texts(const std::vector<PageWord>& words, std::string_view term) {
  std::vector<std::string> texts;
  for (const Detection& d : find_search_term(words, term, RuleId{})) texts.push_back(d.text);
  return texts;
}

TEST(FindSearchTerm, MatchesByWordIgnoringCaseEdgesElisionsAndHyphens) {
  struct Case {
    const char* name;
    std::vector<std::string> page;
    const char* term;
    std::vector<std::string> found;
  } cases[] = {
      {"case and punctuation", {"LURATI", "und", "(lurati)"}, "Lurati,", {"LURATI", "(lurati)"}},
      {"elided article", {"dell'Acqua"}, "acqua", {"dell'Acqua"}},
      {"whole elided form", {"dell'Acqua"}, "dell'acqua", {"dell'Acqua"}},
      {"typographic apostrophe elides too", {"l\u2019avvocato"}, "avvocato", {"l\u2019avvocato"}},
      {"prefix of eight letters", {"abcdefgh'acqua"}, "acqua", {}},
      {"apostrophe kinds differ", {"dell\u2019acqua"}, "dell'acqua", {}},
      {"hyphen pieces", {"Brenni-Lurati"}, "lurati", {"Brenni-Lurati"}},
      {"first hyphen piece", {"Brenni-Lurati"}, "brenni", {"Brenni-Lurati"}},
      {"whole hyphenated word", {"Brenni-Lurati"}, "brenni-lurati", {"Brenni-Lurati"}},
      {"phrase", {"Frau", "Anna", "Lurati"}, "anna lurati", {"Anna Lurati"}},
      {"overlapping", {"a", "a", "a"}, "a a", {"a a", "a a"}},
      {"accents are not folded", {"Zürich"}, "zurich", {}},
      {"guillemets", {"«Rossi»", "\u201EMeier\u201C,"}, "rossi", {"«Rossi»"}},
      {"low quotes", {"«Rossi»", "\u201EMeier\u201C,"}, "meier", {"\u201EMeier\u201C,"}},
      {"punctuation-only term", {"!!"}, "!!", {}},
      {"longer than the line", {"Anna"}, "anna lurati", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(found_texts(line(c.page), c.term), c.found) << c.name;
}

TEST(FindSearchTerm, NeverMatchesAcrossLines) {
  std::vector<PageWord> words = line({"Frau", "Anna"});
  words.push_back(word_at("Lurati", 0, 120, 40, 130));
  EXPECT_TRUE(found_texts(words, "anna lurati").empty());
  EXPECT_EQ(found_texts(words, "lurati"), (std::vector<std::string>{"Lurati"}));
}

TEST(FindSearchTerm, FindingCarriesTheRuleBoxesAndReason) {
  const RuleId rule = random_uuid_v4();
  std::vector<PageWord> words = line({"Sig.", "Anna", "LURATI,"});
  for (auto& w : words) w.page = 4;
  const auto found = find_search_term(words, "Anna Lurati", rule);
  ASSERT_EQ(found.size(), 1u);
  const Detection& d = found[0];
  EXPECT_EQ(d.kind, EntityKind::user_rule(rule));
  EXPECT_EQ(d.kind.kind_code(), "cercato_da_te");
  EXPECT_EQ(d.page, 4u);
  EXPECT_EQ(d.text, "Anna LURATI,");
  EXPECT_EQ(d.normalized_value, "anna lurati");
  EXPECT_EQ(d.rects, (std::vector<PageRect>{words[1].rect, words[2].rect}));
  EXPECT_EQ(d.confidence, 1.0f);
  EXPECT_EQ(d.reason_code, "oscura_ovunque");
  EXPECT_EQ(d.reason,
            "corrisponde al termine che l'utente ha cercato: confronto per parole, senza badare a maiuscole ne' alla "
            "punteggiatura ai bordi");
  EXPECT_TRUE(d.visible);

  for (auto& w : words) w.visible = 0;
  const auto hidden = find_search_term(words, "lurati", rule);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_FALSE(hidden[0].visible);
  EXPECT_TRUE(hidden[0].reason.ends_with(" \u2014 testo invisibile nella pagina (layer nascosto)"));
}

TEST(PageSearchTokens, PartBoxesOrTheWholeWord) {
  PageWord boxed = word_at("Anna Lurati", 0, 0, 100, 10);
  boxed.token_rects = {{0, 0, 40, 10}, {50, 0, 100, 10}};
  const PageWord whole = word_at("Anna Lurati", 0, 20, 100, 30);
  const auto with_boxes = page_search_tokens({&boxed});
  ASSERT_EQ(with_boxes.size(), 2u);
  EXPECT_EQ(with_boxes[1].rect, boxed.token_rects[1]);
  const auto without = page_search_tokens({&whole});
  ASSERT_EQ(without.size(), 2u);
  EXPECT_EQ(without[0].rect, whole.rect);
  EXPECT_EQ(without[1].rect, whole.rect);

  const PageWord elided = word_at("«Dell'Acqua-Rossi»", 0, 0, 10, 10);
  const auto tokens = page_search_tokens({&elided});
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].key, "dell'acqua-rossi");
  EXPECT_EQ(tokens[0].variants,
            (std::vector<std::string>{"acqua", "acqua-rossi", "dell'acqua", "dell'acqua-rossi", "rossi"}));
}

TEST(SearchTermForms, LengthAndNormalForm) {
  EXPECT_FALSE(term_long_enough("ab"));
  EXPECT_FALSE(term_long_enough(" a\u00A0b "));
  EXPECT_TRUE(term_long_enough("a b c"));
  EXPECT_EQ(normalize_search_term("  Anna,  LURATI! "), "anna lurati");
  EXPECT_EQ(split_words("!! (x)"), (std::vector<std::string>{"x"}));
  EXPECT_EQ(normalize_search_term("İstanbul"), "i\u0307stanbul");
}

}  // namespace
}  // namespace quarvelo

namespace quarvelo {
namespace {

// Every occurrence a search finds is recognised again by its stored value, and nothing else is.
TEST(ValueMatchesTerm, AFoundOccurrenceMatchesItsTermAgain) {
  struct Case {
    std::vector<std::string> page;
    const char* term;
  } cases[] = {
      {{"dell'Acqua", "acqua", "Acqua-Viva", "ACQUA."}, "acqua"},
      {{"l\u2019avvocato", "Avvocato,"}, " AVVOCATO "},
      {{"Rossi-Bianchi", "Rossi", "«Rossi»"}, "rossi"},
      {{"Anna", "Rossi", "anna", "rossi!"}, "anna rossi"},
      {{"dell'acqua-viva"}, "viva"},
  };
  for (const Case& c : cases) {
    const auto found = find_search_term(line(c.page), c.term, RuleId{});
    ASSERT_FALSE(found.empty()) << c.term;
    for (const Detection& d : found) EXPECT_TRUE(value_matches_term(d.normalized_value, c.term)) << d.normalized_value;
  }
  struct Miss {
    const char* value;
    const char* term;
  } misses[] = {
      {"dell'acqua", "dell"},       {"acquario", "acqua"}, {"anna rossi", "anna"}, {"anna", "anna rossi"},
      {"rossi anna", "anna rossi"}, {"", "acqua"},         {"acqua", "..."},       {"acqua ", "acqua"},
  };
  for (const Miss& m : misses) EXPECT_FALSE(value_matches_term(m.value, m.term)) << m.value << " / " << m.term;
}

}  // namespace
}  // namespace quarvelo
