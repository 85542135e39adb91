/*
 * Checks how findings read in the drawn parts of a page are told apart from those of its text
 * layer and merged with them. The drawn-data records of the pages are first turned into maps of
 * zones, visible boxes and text words; reconcile_drawn_findings then takes the records and the
 * maps, changes the list of findings in place and returns counts and page lists. Pages are keyed
 * from 0 on the way in and listed from 1 on the way out.
 */
#include "analysis/drawn_findings.hpp"

#include <gtest/gtest.h>

#include "analysis/finding_fixtures.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::finding;
using testing::name;
using testing::word_at;

// With empty zones the record still carries its state, which is how the tests describe a page
// whose drawings gave no result or were read in part.
DrawnData record_with_zones(std::vector<PageRect> zones, std::uint8_t state = DrawnData::DrawnFound) {
  DrawnData d;
  d.word_boxes = std::move(zones);
  d.state = state;
  return d;
}

// A page missing from layers stands for a text layer that cannot be read (nullopt); a page with an
// empty list has a layer that was read and holds no words.
DrawnPageMaps maps_for(const DrawnDataByPage& drawn, std::map<PageIndex, std::vector<PageWord>> layers) {
  return drawn_page_maps(drawn, [&](PageIndex p) -> std::optional<std::vector<PageWord>> {
    auto it = layers.find(p);
    if (it == layers.end()) return std::nullopt;
    return it->second;
  });
}

TEST(DrawnPageMaps, OnlyZonePagesWithTheirVisibleBoxes) {
  PageWord hidden = word_at("nascosto", 0, 0, 10, 10);
  // An invisible word is left out of visible_boxes but stays in text_words, hence one word's boxes
  // and two words below.
  hidden.visible = 0;
  PageWord parts = word_at("due parti", 20, 0, 60, 10);
  // The boxes of the parts take the place of the word's own rectangle, so the gap from x 35 to 40
  // does not count as covered by text.
  parts.token_rects = {{20, 0, 35, 10}, {40, 0, 60, 10}};
  // Page 1 has a record but no zones, so it gets no entry in maps.zones.
  const DrawnDataByPage drawn = {{0, record_with_zones({{0, 0, 5, 5}})}, {1, record_with_zones({})}};
  const auto maps = maps_for(drawn, {{0, {hidden, parts}}});
  EXPECT_EQ(maps.zones.size(), 1u);
  EXPECT_EQ(maps.visible_boxes.at(0), std::vector<PageRect>({{20, 0, 35, 10}, {40, 0, 60, 10}}));
  EXPECT_EQ(maps.text_words.at(0).size(), 2u);
  // A page whose text layer cannot be read has empty lists.
  const auto unreadable = maps_for(drawn, {});
  EXPECT_TRUE(unreadable.visible_boxes.at(0).empty());
}

TEST(ReadInDrawnPart, NeedsMoreThanHalfInAZoneAndNoVisibleTextUnderIt) {
  const ZoneMap zones = {{0, {{0, 0, 100, 10}}}};
  const std::map<PageIndex, std::vector<PageRect>> no_text;
  EXPECT_TRUE(read_in_drawn_part(zones, no_text, name("Anna Rossi", {{0, 0, 50, 10}})));
  // Exactly half inside the zone is not enough.
  EXPECT_FALSE(read_in_drawn_part(zones, no_text, name("Anna Rossi", {{50, 0, 150, 10}})));
  // The same rectangle on page 1, where there is no zone.
  EXPECT_FALSE(read_in_drawn_part(zones, no_text, name("Anna Rossi", {{0, 0, 50, 10}}, 1)));
  // A QR code is not counted as read in the drawing, although its box lies wholly in the zone.
  EXPECT_FALSE(read_in_drawn_part(zones, no_text, finding(EntityKindValue::CodiceQr, "[codice QR]", {{0, 0, 9, 9}})));
  // Visible text covers 40 of the finding's 50 points in width, so the finding counts as read from
  // the text and not from the drawing.
  const std::map<PageIndex, std::vector<PageRect>> text = {{0, {{0, 0, 40, 10}}}};
  EXPECT_FALSE(read_in_drawn_part(zones, text, name("Anna Rossi", {{0, 0, 50, 10}})));
}

TEST(TextLayerConfirms, WordsUnderTheFindingSpellItLeftToRight) {
  const auto f = name("Anna Rossi", {{0, 0, 100, 10}});
  PageWord hidden = word_at("ROSSI,", 50, 0, 100, 10);
  hidden.visible = 0;
  // The words come in reverse order, one in capitals, followed by a comma and invisible: they are
  // put in order by position, and neither case, punctuation nor visibility keeps them from
  // confirming the name.
  EXPECT_TRUE(text_layer_confirms(f, {hidden, word_at("Anna", 0, 0, 45, 10)}));
  EXPECT_FALSE(text_layer_confirms(f, {word_at("Anna", 0, 0, 45, 10)}));
  // The right words, but at y 20 to 30, below the finding that ends at y 10.
  EXPECT_FALSE(text_layer_confirms(f, {word_at("Anna", 0, 20, 45, 30), word_at("Rossi", 50, 20, 100, 30)}));
}

TEST(ReconcileDrawnFindings, WithoutZonesTheListStaysAsItWas) {
  // Two equal findings on purpose: they would be merged if the page had a zone, so the unchanged
  // list shows that nothing was reconciled.
  std::vector<Detection> list = {name("Anna Rossi", {{0, 0, 50, 10}}), name("Anna Rossi", {{0, 0, 50, 10}})};
  const auto before = list;
  // Neither state comes with zones, yet each page is still reported in its own list: page 0 as
  // number 1, page 2 as number 3.
  const DrawnDataByPage drawn = {{0, record_with_zones({}, DrawnData::NoResult)},
                                 {2, record_with_zones({}, DrawnData::ReadingIncomplete)}};
  const auto out = reconcile_drawn_findings(list, drawn, maps_for(drawn, {}));
  EXPECT_EQ(list, before);
  EXPECT_TRUE(out.pages_drawn_data.empty());
  EXPECT_EQ(out.drawn_only_count, 0u);
  EXPECT_EQ(out.pages_drawn_unread, std::vector<std::uint32_t>{1});
  EXPECT_EQ(out.pages_drawn_incomplete, std::vector<std::uint32_t>{3});
}

TEST(ReconcileDrawnFindings, DrawnTwinJoinsTheFindingAlreadyThere) {
  const DrawnDataByPage drawn = {{0, record_with_zones({{0, 0, 60, 12}})}};
  const auto in_text = name("Anna Rossi", {{0, 0, 50, 10}});
  const auto in_drawing = name("Anna Rossi", {{0, 0, 50, 10}});
  std::vector<Detection> list = {in_text, in_drawing};
  // The text layer of page 0 was read and is empty, so nothing spells the name and the one finding
  // left counts as found only in the drawing.
  const auto out = reconcile_drawn_findings(list, drawn, maps_for(drawn, {{0, {}}}));
  // Equal areas and texts: the one already in the list wins and keeps its id.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, in_text.id);
  EXPECT_EQ(out.drawn_only_count, 1u);
  EXPECT_EQ(out.pages_drawn_data, std::vector<std::uint32_t>{1});
}

TEST(ReconcileDrawnFindings, LargerDrawnTwinWinsAndTakesTheOthersParts) {
  const DrawnDataByPage drawn = {{0, record_with_zones({{0, 0, 60, 12}})}};
  const auto small = name("Anna Rossi", {{0, 0, 50, 10}, {0, 20, 10, 30}});
  // Its area is 60 x 11 = 660 against 500 + 100 = 600 for the other, so it wins despite coming
  // second. The rectangles of the loser are appended after its own, even the one that already lies
  // inside it.
  const auto large = name("Anna Rossi", {{0, 0, 60, 11}});
  std::vector<Detection> list = {small, large};
  reconcile_drawn_findings(list, drawn, maps_for(drawn, {{0, {}}}));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rects, std::vector<PageRect>({{0, 0, 60, 11}, {0, 0, 50, 10}, {0, 20, 10, 30}}));
}

TEST(ReconcileDrawnFindings, SpelledByTheTextLayerIsNotDrawnOnlyAndPagesAreListedOnce) {
  const DrawnDataByPage drawn = {{0, record_with_zones({{0, 0, 200, 12}})}};
  // Being invisible, this word does not stop the finding from counting as read in the drawing, but
  // it does spell the name. That leaves the other two findings as drawn only, both on the same
  // page.
  PageWord hidden = word_at("Anna Rossi", 0, 0, 50, 10);
  hidden.visible = 0;
  std::vector<Detection> list = {name("Anna Rossi", {{0, 0, 50, 10}}), name("Bruno Verdi", {{60, 0, 110, 10}}),
                                 finding(EntityKindValue::Email, "c@d.ch", {{120, 0, 170, 10}})};
  const auto out = reconcile_drawn_findings(list, drawn, maps_for(drawn, {{0, {hidden}}}));
  EXPECT_EQ(out.drawn_only_count, 2u);
  EXPECT_EQ(out.pages_drawn_data, std::vector<std::uint32_t>{1});
}

TEST(WithoutReplacedWords, RemovesOnlyWordsEqualInEveryField) {
  const PageWord replaced = word_at("Rossl", 0, 0, 10, 10);
  PageWord moved = replaced;
  // Half a point of difference in one edge is enough to keep the word.
  moved.rect.x1 = 10.5;
  DrawnData record;
  record.replacement_words = {replaced};
  const std::vector<PageWord> words = {replaced, moved, word_at("Anna", 20, 0, 30, 10)};
  EXPECT_EQ(without_replaced_words(words, &record), std::vector<PageWord>({moved, words[2]}));
  // A page without a drawn-data record passes a null pointer and keeps its words as they are.
  EXPECT_EQ(without_replaced_words(words, nullptr), words);
}

}  // namespace
}  // namespace quarvelo
