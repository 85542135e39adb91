#include "analysis/merging.hpp"

#include <gtest/gtest.h>

#include "analysis/finding_fixtures.hpp"
#include "analysis/union_property.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo {
namespace {

using testing::finding;
using testing::name;

TEST(SameEntity, KeysContainedOrNearlyEqual) {
  struct Case {
    EntityKind kind;
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {EntityKindValue::NomePersona, "Anna Rossi-Bianchi", "ROSSI", true},  // surname inside the full name
      {EntityKindValue::NomePersona, "Maximilian", "Maxmilian", true},      // ten letters, one missing: 0.9
      {EntityKindValue::NomePersona, "Bruno", "Bruna", false},              // five letters: too short
      {EntityKindValue::Iban, "CH93 0076 2011 6238 5295 7", "CH93 0076 2011 6238 5295 8", false},
      {EntityKindValue::NumeroPratica, "AB 123456", "AB 123457", false},                                // mostly digits
      {EntityKindValue::NomePersona, "...", "Anna", false},                                             // empty key
      {EntityKindValue::NomePersona, std::string(201, 'a'), std::string(200, 'a'), true},               // contained
      {EntityKindValue::NomePersona, std::string(201, 'a') + "x", std::string(201, 'a') + "y", false},  // > 200
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_entity(finding(c.kind, c.a, {}), finding(c.kind, c.b, {})), c.same) << c.a << " / " << c.b;
  }
}

TEST(OverlapsDetection, NeedsMoreThanHalfOfTheSmallerUnion) {
  const auto a = name("Anna", {{0, 0, 10, 10}});
  EXPECT_TRUE(overlaps_detection(a, name("Anna", {{0, 0, 10, 6}})));
  // Exactly half of the smaller union is not enough.
  EXPECT_FALSE(overlaps_detection(a, name("Anna", {{5, 0, 15, 10}})));
  EXPECT_FALSE(overlaps_detection(a, name("Anna", {{0, 0, 10, 10}}, 1)));
  EXPECT_FALSE(overlaps_detection(a, finding(EntityKindValue::Email, "Anna", {{0, 0, 10, 10}})));
  const Uuid rule_a = random_uuid_v4();
  const Uuid rule_b = random_uuid_v4();
  EXPECT_FALSE(overlaps_detection(finding(EntityKind::user_rule(rule_a), "x", {{0, 0, 10, 10}}),
                                  finding(EntityKind::user_rule(rule_b), "x", {{0, 0, 10, 10}})));
}

TEST(UnionArea, CountsSharedPartsOnceAndSkipsEmptyRectangles) {
  EXPECT_DOUBLE_EQ(union_area({{0, 0, 10, 10}, {5, 5, 15, 15}}), 175);
  EXPECT_DOUBLE_EQ(union_area({{0, 0, 10, 10}, {0, 0, 10, 10}}), 100);
  EXPECT_DOUBLE_EQ(union_area({{0, 0, 10, 10}, {2, 2, 3, 3}, {20, 0, 10, 10}}), 100);
  EXPECT_DOUBLE_EQ(union_area({}), 0);
}

TEST(SubtractRect, StripsInTheirOrder) {
  const PageRect a{0, 0, 10, 10};
  EXPECT_EQ(subtract_rect(a, {20, 20, 30, 30}), std::vector<PageRect>{a});
  EXPECT_TRUE(subtract_rect(a, {-1, -1, 11, 11}).empty());
  const std::vector<PageRect> hole = {{0, 0, 4, 10}, {6, 0, 10, 10}, {4, 0, 6, 4}, {4, 6, 6, 10}};
  EXPECT_EQ(subtract_rect(a, {4, 4, 6, 6}), hole);
}

TEST(CoalesceRects, JoinsRowsAndColumnsUntilNothingJoins) {
  EXPECT_EQ(coalesce_rects({{0, 0, 5, 10}, {5, 0, 10, 10}}), std::vector<PageRect>({{0, 0, 10, 10}}));
  EXPECT_EQ(coalesce_rects({{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 5, 10, 10}}),
            std::vector<PageRect>({{0, 0, 10, 10}, {20, 0, 30, 5}}));
  // Different heights stay apart.
  EXPECT_EQ(coalesce_rects({{0, 0, 5, 10}, {5, 0, 10, 9}}).size(), 2u);
}

TEST(MergeDetections, EmptyListTakesEveryIncomingInOrder) {
  std::vector<Detection> list;
  const auto a = name("Anna Rossi", {{0, 0, 10, 10}});
  const auto b = name("Bruno Verdi", {{0, 20, 10, 30}});
  merge_detections(list, {a, b});
  EXPECT_EQ(list, (std::vector<Detection>{a, b}));
}

TEST(MergeDetections, WithoutPositiveRectanglesIncomingIsAppended) {
  std::vector<Detection> list{name("Anna Rossi", {{0, 0, 10, 10}})};
  merge_detections(list, {name("Anna Rossi", {}), name("Anna Rossi", {{0, 0, 0, 10}})});
  EXPECT_EQ(list.size(), 3u);
}

TEST(MergeDetections, SurnameInUpperCaseMergesIntoFullName) {
  std::vector<Detection> list{name("Anna Rossi", {{0, 0, 60, 10}})};
  const Uuid before = list[0].id;
  merge_detections(list, {name("ROSSI", {{30, 0, 60, 10}})});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, before);  // wholly inside: nothing added, same id
}

TEST(MergeDetections, GrowingTargetGetsNewIdAndLosesReviewButKeepsDoubt) {
  std::vector<Detection> list{name("Anna Rossi", {{0, 0, 60, 10}})};
  list[0].review = ReviewDecision::Accepted;
  list[0].needs_confirmation = true;
  const Uuid before = list[0].id;
  // 95% inside the target: only its part outside the target is added, a hairline as a widening of
  // the target's rectangle.
  merge_detections(list, {name("Anna Rossi", {{0, 0, 60, 10.5}})});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(list[0].id, before);
  EXPECT_EQ(list[0].review, ReviewDecision::Undecided);
  EXPECT_TRUE(list[0].needs_confirmation);
  EXPECT_EQ(list[0].rects, std::vector<PageRect>({{0, 0, 60, 10.5}}));
}

TEST(MergeDetections, TwoReadingsOfOneBoxLeaveNoSliver) {
  // The text layer's box and the box the OCR of the drawn page measures on the ink: the later one
  // reaches half a point further left and right and is a little lower. No strip of its own is left.
  std::vector<Detection> list{finding(EntityKindValue::Email, "info@example.ch", {{159.37, 85.7, 250.61, 95.6}})};
  merge_detections(list, {finding(EntityKindValue::Email, "info@example.ch", {{158.87, 87.43, 251.04, 94.94}})});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rects, std::vector<PageRect>({{158.87, 85.7, 251.04, 95.6}}));
  // A part of real width outside the target stays a rectangle of its own.
  std::vector<Detection> wider{name("Anna Rossi", {{0, 0, 100, 10}})};
  merge_detections(wider, {name("Anna Rossi", {{0, 0, 104, 10}})});
  EXPECT_EQ(wider[0].rects, std::vector<PageRect>({{0, 0, 100, 10}, {100, 0, 104, 10}}));
}

TEST(Slivers, ThinnerThanThreePointsAndHalfTheHeight) {
  struct Case {
    PageRect part;
    double height;
    bool sliver;
  } cases[] = {
      {{0, 0, 0.5, 10}, 10, true}, {{0, 0, 2.9, 10}, 10, true}, {{0, 0, 3.1, 10}, 10, false},
      {{0, 0, 60, 0.1}, 10, true}, {{0, 0, 2.9, 10}, 5, false}, {{0, 0, 2, 40}, 40, true},
      {{0, 0, 60, 10}, 10, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_sliver(c.part, c.height), c.sliver) << c.part.x1 << " " << c.part.y1;
  // A sliver widens the rectangle it borders on, the longest shared edge first; one that borders on
  // none, or whose widening would take much more than itself, is kept as it is; other parts are
  // appended.
  std::vector<PageRect> rects{{10, 0, 50, 10}, {60, 0, 90, 10}};
  add_parts(rects, {{9, 1, 10, 9}, {90, 0, 91, 10}, {200, 0, 201, 10}, {100, 0, 120, 10}, {60, 10, 65, 11}}, 10);
  EXPECT_EQ(rects, std::vector<PageRect>(
                       {{9, 0, 50, 10}, {60, 0, 91, 10}, {200, 0, 201, 10}, {100, 0, 120, 10}, {60, 10, 65, 11}}));
}

TEST(MergeDetections, RectangleOutsideBothThresholdsIsAddedWhole) {
  std::vector<Detection> list{name("Anna Rossi", {{0, 0, 60, 10}, {100, 0, 110, 10}})};
  // The union overlaps the target's well, but this rectangle is only 60% inside it.
  merge_detections(list, {name("Anna Rossi", {{0, 0, 60, 10}, {104, 0, 114, 10}})});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rects.back(), (PageRect{104, 0, 114, 10}));
}

TEST(MergeDetections, HalfInsideAnotherEntityAddsOnlyWhatNoOneCovers) {
  std::vector<Detection> list{name("Anna Rossi", {{0, 0, 50, 10}, {50, 0, 60, 10}}),
                              name("Carla Neri", {{60, 0, 80, 10}})};
  // 55..85 is mostly outside the target but two thirds inside the other name: only 80..85 is new.
  merge_detections(list, {name("Anna Rossi", {{0, 0, 50, 10}, {55, 0, 85, 10}})});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].rects, std::vector<PageRect>({{0, 0, 50, 10}, {50, 0, 60, 10}, {80, 0, 85, 10}}));
  EXPECT_EQ(list[1].rects, std::vector<PageRect>({{60, 0, 80, 10}}));
}

TEST(MergeDetections, SearchTermsOfDifferentRulesStayApart) {
  const auto a = finding(EntityKind::user_rule(random_uuid_v4()), "Rossi", {{0, 0, 10, 10}});
  const auto b = finding(EntityKind::user_rule(random_uuid_v4()), "Rossi", {{0, 0, 10, 10}});
  std::vector<Detection> list{a};
  merge_detections(list, {b});
  EXPECT_EQ(list.size(), 2u);
}

TEST(MergeDetections, EqualAreasChooseTheSmallerText) {
  std::vector<Detection> list{name("Rossi Anna", {{0, 0, 10, 10}}), name("Anna Rossi", {{0, 0, 10, 10}})};
  merge_detections(list, {name("Rossi", {{0, 0, 10, 10}, {0, 10, 10, 12}})});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].rects.size(), 1u);
  EXPECT_EQ(list[1].rects.size(), 2u);  // "Anna Rossi" < "Rossi Anna"
}

TEST(EditDistance, CountsCharactersNotBytes) {
  EXPECT_EQ(edit_distance(U"müller", U"muller"), 1u);
  EXPECT_EQ(edit_distance(U"", U"abc"), 3u);
  EXPECT_EQ(count_numeric(U"a1²٣"), 3u);
}

TEST(MergeDetections, NeverShrinksTheCoveredAreaOfAPage) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    std::vector<Detection> list = testing::random_findings(rng, 6);
    const std::vector<Detection> incoming = testing::random_findings(rng, 6);
    std::vector<Detection> before = list;
    before.insert(before.end(), incoming.begin(), incoming.end());
    merge_detections(list, incoming);
    testing::expect_union_kept(before, list);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace quarvelo
