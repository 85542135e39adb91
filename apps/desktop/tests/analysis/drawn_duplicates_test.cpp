#include "analysis/drawn_duplicates.hpp"

#include <gtest/gtest.h>

#include "analysis/finding_fixtures.hpp"
#include "analysis/union_property.hpp"

namespace quarvelo {
namespace {

using testing::finding;
using testing::name;

const ZoneMap ZONES_ON_PAGE_0 = {{0, {{0, 0, 200, 200}}}};

TEST(ResolveDrawnDuplicates, PagesWithoutZonesPassThroughUntouched) {
  const std::vector<Detection> list = {name("Anna Rossi", {{0, 0, 50, 10}}, 1),
                                       name("Anna Rossi", {{0, 0, 50, 10}, {0, 0, 50, 10}}, 1)};
  EXPECT_EQ(resolve_drawn_duplicates(list, ZONES_ON_PAGE_0), list);
  EXPECT_EQ(resolve_drawn_duplicates(list, {}), list);
}

TEST(ResolveDrawnDuplicates, WorseFindingKeepsOnlyItsPartsOutsideTheBetterOne) {
  const auto better = name("Anna Rossi", {{0, 0, 1000, 10}, {0, 50, 100, 80}});
  // Its first rectangle lies 99.5% inside the better finding and reaches 5 points beyond it; its
  // second lies elsewhere, so it is not absorbed and keeps what the better one leaves.
  const auto worse = name("Anna Rossi", {{0, 0, 1005, 10}, {1100, 0, 1110, 10}});
  const auto out = resolve_drawn_duplicates({better, worse}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], better);
  EXPECT_NE(out[1].id, worse.id);
  EXPECT_EQ(out[1].rects, std::vector<PageRect>({{1000, 0, 1005, 10}, {1100, 0, 1110, 10}}));
}

TEST(ResolveDrawnDuplicates, TwoReadingsOfOneBoxLeaveNoSliverFinding) {
  // The same box read twice, the worse reading 0.4 point wider or 0.05 point taller: what the cut
  // would leave of it is a hairline strip, never a finding or a rectangle of its own. The worse
  // reading joins the better one, whose rectangle grows over the strip.
  const auto better = name("Anna Rossi", {{0, 0, 100, 10}, {0, 50, 100, 80}});
  struct Case {
    std::vector<PageRect> worse;
    std::vector<PageRect> joined;
  } cases[] = {
      {{{0, 0, 100.4, 10}}, {{0, 0, 100.4, 10}, {0, 50, 100, 80}}},
      {{{0, 0, 100, 10.05}}, {{0, 0, 100, 10.05}, {0, 50, 100, 80}}},
      {{{0, 0, 100.4, 10}, {150, 0, 160, 10}}, {{0, 0, 100.4, 10}, {0, 50, 100, 80}, {150, 0, 160, 10}}},
  };
  for (const Case& c : cases) {
    const auto out = resolve_drawn_duplicates({better, name("Anna Rossi", c.worse)}, ZONES_ON_PAGE_0);
    ASSERT_EQ(out.size(), 1u) << c.worse.size();
    EXPECT_EQ(out[0].rects, c.joined);
  }
}

TEST(ResolveDrawnDuplicates, FindingCutAwayEntirelyKeepsItsRectangles) {
  // Each rectangle lies inside a different better finding of the datum: the cut would leave nothing,
  // and neither better finding covers 80% of it, so it stays as it came.
  const auto first = name("Anna Rossi", {{0, 0, 100, 10}});
  const auto second = name("Anna Rossi", {{0, 50, 90, 60}});
  const auto worse = name("Anna Rossi", {{10, 0, 20, 10}, {10, 50, 20, 60}});
  const auto out = resolve_drawn_duplicates({first, second, worse}, ZONES_ON_PAGE_0);
  EXPECT_EQ(out, (std::vector<Detection>{first, second, worse}));
}

TEST(ResolveDrawnDuplicates, AbsorbedFindingsPartsJoinTheBetterOne) {
  const auto better = name("Anna Rossi", {{0, 0, 100, 10}});
  // 90% of its area lies in the better finding: absorbed, its 10 x 1 strip joins the better one.
  const auto worse = name("Anna Rossi", {{0, 0, 10, 11}});
  const auto out = resolve_drawn_duplicates({better, worse}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].id, better.id);
  EXPECT_EQ(out[0].rects, std::vector<PageRect>({{0, 0, 100, 10}, {0, 10, 10, 11}}));
}

TEST(ResolveDrawnDuplicates, AbsorptionFollowsChainsToTheRoot) {
  // a lies in b but not enough in c; b lies in c: a's parts go to c directly.
  const auto c = name("Anna Rossi", {{0, 0, 100, 10}});
  const auto b = name("Anna Rossi", {{0, 0, 50, 12}});
  const auto a = name("Anna Rossi", {{0, 5, 10, 12}});
  const auto out = resolve_drawn_duplicates({a, b, c}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 1u);
  // The two-point strips below c are one strip: the second widens the first instead of standing apart.
  EXPECT_EQ(out[0].rects, std::vector<PageRect>({{0, 0, 100, 10}, {0, 10, 50, 12}}));
}

TEST(ResolveDrawnDuplicates, EqualFindingsRankByPosition) {
  const auto first = name("Anna Rossi", {{0, 0, 50, 10}});
  const auto second = name("Anna Rossi", {{0, 0, 50, 10}});
  const auto out = resolve_drawn_duplicates({first, second}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].id, first.id);
}

TEST(ResolveDrawnDuplicates, ZeroAreaFindingIsNeverAbsorbed) {
  const auto better = name("Anna Rossi", {{0, 0, 100, 10}});
  const auto flat = name("Anna Rossi", {{10, 5, 20, 5}});
  const auto out = resolve_drawn_duplicates({better, flat}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], flat);
}

TEST(ResolveDrawnDuplicates, SeveralRectanglesAreCutAroundAWorseFindingOfTheKind) {
  // A two-rectangle name whose first piece is far larger than another name of the kind lying in it:
  // the piece makes room for that name.
  const auto big = name("Anna Rossi", {{0, 0, 100, 20}, {0, 30, 10, 40}});
  const auto other = name("Bruno Verdi", {{40, 5, 50, 15}});
  const auto out = resolve_drawn_duplicates({big, other}, ZONES_ON_PAGE_0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], other);
  EXPECT_DOUBLE_EQ(union_area(out[0].rects), 100 * 20 + 10 * 10 - 10 * 10);
  // A single rectangle is never cut by worse findings.
  const auto single = name("Anna Rossi", {{0, 0, 100, 20}});
  EXPECT_EQ(resolve_drawn_duplicates({single, other}, ZONES_ON_PAGE_0)[0], single);
}

TEST(ResolveDrawnDuplicates, NeverShrinksTheCoveredAreaOfAPage) {
  std::mt19937 rng(7);
  const ZoneMap zones = {{0, {{0, 0, 60, 60}}}, {1, {{0, 0, 60, 60}}}};
  for (int round = 0; round < 400; ++round) {
    const auto list = testing::random_findings(rng, 8);
    testing::expect_union_kept(list, resolve_drawn_duplicates(list, zones));
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace quarvelo
