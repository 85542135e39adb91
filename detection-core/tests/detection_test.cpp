/*
 * Checks the detection record and the small types around it: rectangle overlap, page lookup, ids,
 * entity kinds, the resolution range and the review threshold. Most tests walk a table of cases
 * and print the failing row. Those on whole records start from a detection with known values and
 * then compare either the full record or field by field, bearing in mind that each new detection
 * gets its own id.
 */
#include "quarvelo/detection-core/detection.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>

namespace quarvelo {
namespace {

// Two calls with the same kind differ only in id. The kind is a parameter so that the user-rule
// test can pass one that carries a rule id.
Detection sample(EntityKind kind = EntityKindValue::Email) {
  return new_detection(kind, 3, {PageRect{1, 2, 3, 4}}, "mario@example.ch", "mario@example.ch", 1.0f, "ch_email",
                       "Indirizzo email", true);
}

// Edges are given as left, top, right, bottom. The overlap runs from the larger of the left and
// top edges to the smaller of the right and bottom ones: {0, 0, 10, 10} and {5, 5, 20, 20} share 5
// by 5, which is 25. An edge that is NaN gives way to the other rectangle's edge.
TEST(PageRects, IntersectionAreaIsPositiveOnlyForARealOverlap) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string what;
    PageRect a, b;
    double area;
  };
  // The reversed rectangle shows why each side must be tested by itself: both sides come out as
  // -10, and their product would be a false 100. With NaN on both, x runs from 2 to 10 and y from
  // 0 to 5, which gives 40.
  const Case cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, 25},
      {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 7}, 8},
      {"apart", {0, 0, 10, 10}, {20, 0, 30, 10}, 0},
      {"touching at an edge", {0, 0, 10, 10}, {10, 0, 20, 10}, 0},
      {"touching at a corner", {0, 0, 10, 10}, {10, 10, 20, 20}, 0},
      {"empty: no width", {5, 0, 5, 10}, {0, 0, 10, 10}, 0},
      {"empty: no height", {0, 5, 10, 5}, {0, 0, 10, 10}, 0},
      {"reversed", {10, 10, 0, 0}, {0, 0, 10, 10}, 0},
      {"NaN edge left to the other", {NaN, 0, 4, 10}, {0, 0, 10, 10}, 40},
      {"NaN edges on both", {NaN, 0, 10, NaN}, {2, NaN, NaN, 5}, 40},
      {"all NaN", {NaN, NaN, NaN, NaN}, {NaN, NaN, NaN, NaN}, 0},
      {"NaN against apart", {NaN, 0, 5, 10}, {6, 0, 9, 10}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intersection_area(c.a, c.b), c.area) << c.what;
    // Swapping matters most for NaN, because a minimum or maximum made from plain comparisons can
    // depend on the order of its arguments.
    EXPECT_EQ(intersection_area(c.b, c.a), c.area) << c.what << " (swapped)";
  }
}

TEST(PageEntry, TheEntryOfThePageOrNothing) {
  const std::map<PageIndex, std::string> by_page{{0, "first"}, {2, "third"}};
  ASSERT_NE(page_entry(by_page, 2), nullptr);
  // Compares addresses: the result points at the map's own entry, not at a copy, so it is valid
  // only as long as that entry exists.
  EXPECT_EQ(page_entry(by_page, 2), &by_page.at(2));
  EXPECT_EQ(page_entry(by_page, 1), nullptr);
  EXPECT_EQ(page_entry(std::map<PageIndex, int>{}, 0), nullptr);
}

TEST(Detection, IdenticalArgumentsDifferOnlyInTheirIds) {
  Detection a = sample();
  Detection b = sample();
  EXPECT_NE(a.id, b.id);
  // Equality includes the id, so it is made the same first; the next check then covers all the
  // other compared fields at once.
  b.id = a.id;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.needs_confirmation);
  EXPECT_FALSE(a.reviewed_by_user);
  EXPECT_EQ(a.review, ReviewDecision::Undecided);
}

TEST(Detection, ReplacedRectsGetAFreshIdAndKeepTheDoubt) {
  // Visibility, confidence and the review fields are set away from the values of a fresh
  // detection, so that a field wrongly reset or wrongly kept shows up.
  std::vector<Detection> list{new_detection(EntityKindValue::Indirizzo, 3, {{1, 2, 3, 4}}, "Bahnhofstrasse 5",
                                            "Bahnhofstrasse 5", 0.45f, "ch_via_lessico", "reason", false)};
  list[0].needs_confirmation = true;
  list[0].reviewed_by_user = true;
  list[0].review = ReviewDecision::Accepted;
  // A copy, since the replacement changes the list entry in place.
  const Detection before = list[0];
  replace_detection_rects(list, 0, {{0, 0, 9, 9}, {1, 1, 2, 2}});
  const Detection& after = list[0];
  EXPECT_NE(after.id, before.id);
  EXPECT_EQ(after.rects, (std::vector<PageRect>{{0, 0, 9, 9}, {1, 1, 2, 2}}));
  EXPECT_TRUE(after.needs_confirmation);
  EXPECT_FALSE(after.reviewed_by_user);
  EXPECT_EQ(after.review, ReviewDecision::Undecided);
  EXPECT_EQ(after.kind, before.kind);
  EXPECT_EQ(after.page, 3u);
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.normalized_value, before.normalized_value);
  EXPECT_EQ(after.reason, before.reason);
  EXPECT_EQ(after.reason_code, before.reason_code);
  EXPECT_EQ(after.confidence, before.confidence);
  EXPECT_FALSE(after.visible);
  // Index 1 equals the size of the list, the first one out of range.
  replace_detection_rects(list, 1, {});  // beyond the list: nothing changes
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rects.size(), 2u);
}

TEST(Detection, IdsAreVersionFourWithTheRfcVariant) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const Uuid id = random_uuid_v4();
    const std::string text = id.to_string();
    // Stops the test on a wrong length, as the fixed positions below would otherwise be read out
    // of range.
    ASSERT_EQ(text.size(), 36u);
    // With groups of 8-4-4-4-12 digits, position 14 opens the third group and holds the version;
    // position 19 opens the fourth, where the variant's leading bits 10 leave only 8, 9, a or b.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(Uuid::parse(text), id);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
}

// The refused rows each break one rule: no hyphens, one digit short, an underscore in place of a
// hyphen, a letter that is not hexadecimal, and empty text.
TEST(Uuid, ParseAcceptsOnlyTheHyphenatedForm) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5bd9cb469fa16570867728950e", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5b-d9cb-469f-a165_70867728950e", false},
      {"0g8fad5b-d9cb-469f-a165-70867728950e", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto parsed = Uuid::parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    if (parsed) {
      std::string lower = c.text;
      // The cast to unsigned char is needed because std::tolower is undefined for negative values.
      // Upper-case input is accepted but printed in lower case.
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(parsed->to_string(), lower);
    }
  }
}

// The numeric values are fixed along with the codes, so inserting or reordering kinds fails here.
// Among these rows the two codes differ only for the user rule.
TEST(EntityKind, CodesLabelsAndOrder) {
  struct Case {
    EntityKindValue value;
    int index;
    const char* code;
    const char* kind_code;
    const char* label;
  } cases[] = {
      {EntityKindValue::Email, 0, "email", "email", "Indirizzo email"},
      {EntityKindValue::Telefono, 1, "telefono", "telefono", "Telefono svizzero"},
      {EntityKindValue::Uid, 5, "uid", "uid", "Numero UID d'impresa"},
      {EntityKindValue::NomePersona, 9, "nome_persona", "nome_persona", "Nome di persona"},
      {EntityKindValue::Ipv6, 13, "ipv6", "ipv6", "Indirizzo IPv6"},
      {EntityKindValue::Indirizzo, 15, "indirizzo", "indirizzo", "Indirizzo postale"},
      {EntityKindValue::ContoBancario, 19, "conto_bancario", "conto_bancario", "Numero di conto"},
      {EntityKindValue::CodiceQr, 21, "codice_qr", "codice_qr", "Codice QR"},
      {EntityKindValue::RegolaUtente, 22, "regola_utente", "cercato_da_te", "Cercato da te"},
  };
  for (const auto& c : cases) {
    const EntityKind kind(c.value);
    EXPECT_EQ(static_cast<int>(c.value), c.index);
    EXPECT_EQ(kind.code(), c.code);
    EXPECT_EQ(kind.kind_code(), c.kind_code);
    EXPECT_EQ(kind.label(), c.label);
    EXPECT_EQ(EntityKind::from_code(c.code)->value(), c.value);
  }
  // Every code is distinct and reads back as its own kind.
  std::set<std::string_view> codes;
  // Casting each index needs the values to run from 0 without gaps. The set keeps views, so the
  // text of a code must outlive the local kind.
  for (int i = 0; i < ENTITY_KIND_COUNT; ++i) {
    const EntityKind kind(static_cast<EntityKindValue>(i));
    codes.insert(kind.code());
    EXPECT_EQ(static_cast<int>(EntityKind::from_code(kind.code())->value()), i);
  }
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(ENTITY_KIND_COUNT));
  // This is the user rule's kind_code, not its code, and only the latter can be read back.
  EXPECT_FALSE(EntityKind::from_code("cercato_da_te").has_value());
  EXPECT_FALSE(EntityKind::from_code("").has_value());
}

// Two user rules share both codes and are told apart by rule id alone, which therefore takes part
// in comparing kinds. Other kinds have no rule.
TEST(EntityKind, UserRulesKeepTheirRuleIds) {
  const RuleId a = random_uuid_v4();
  const RuleId b = random_uuid_v4();
  Detection da = sample(EntityKind::user_rule(a));
  Detection db = sample(EntityKind::user_rule(b));
  EXPECT_EQ(da.kind.code(), db.kind.code());
  EXPECT_EQ(da.kind.kind_code(), "cercato_da_te");
  EXPECT_EQ(da.kind.rule(), a);
  EXPECT_EQ(db.kind.rule(), b);
  EXPECT_NE(da.kind, db.kind);
  EXPECT_FALSE(EntityKind(EntityKindValue::Email).rule().has_value());
}

TEST(InvalidDpi, RangeIsSeventyTwoToTwelveHundredInclusive) {
  struct Case {
    std::uint32_t dpi;
    bool allowed;
  } cases[] = {{0, false}, {71, false}, {72, true}, {300, true}, {1200, true}, {1201, false}, {4294967295u, false}};
  // A value returned by check_dpi is the error, hence the negation: an empty result means that the
  // resolution is allowed.
  for (const auto& c : cases) EXPECT_EQ(!check_dpi(c.dpi).has_value(), c.allowed) << c.dpi;
  EXPECT_EQ(check_dpi(71)->message(), "risoluzione non valida: 71 dpi (ammesso 72-1200)");
  EXPECT_EQ(check_dpi(1201)->message(), "risoluzione non valida: 1201 dpi (ammesso 72-1200)");
}

// The limit itself needs no review. As a float, 0.9f lies slightly below the double 0.9, so a
// comparison against the double would wrongly flag it.
TEST(Detection, ReviewFlagBelowNinetyPercent) {
  Detection d = sample();
  d.confidence = 0.9f;
  EXPECT_FALSE(needs_review(d));
  d.confidence = 0.85f;
  EXPECT_TRUE(needs_review(d));
}

TEST(Detection, InvisibleReasonPartIsFiftyOneBytes) {
  EXPECT_EQ(REASON_INVISIBLE.size(), 51u);
  // The text starts with the separator, so it can be appended directly to another reason.
  EXPECT_EQ(REASON_INVISIBLE.substr(0, REASON_PART_SEPARATOR.size()), REASON_PART_SEPARATOR);
}

}  // namespace
}  // namespace quarvelo
