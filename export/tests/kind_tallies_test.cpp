/*
 * Checks two tallies: redactions counted by kind code, and the page and kind pairs that have at
 * least fifty findings. The small helpers build the input, and a redaction is tied to its finding
 * only through detection_id.
 */
#include "quarvelo/export/kind_tallies.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

Detection finding(EntityKind kind, PageIndex page = 0) {
  return new_detection(kind, page, {PageRect{1, 2, 3, 4}}, "x", "x", 1.0f, "ch_test", "prova", true);
}

Redaction from(const Detection& d) {
  return Redaction{.page = d.page, .origin = RedactionOrigin::Automatica, .detection_id = d.id};
}

Redaction by_hand(RedactionOrigin origin) { return Redaction{.origin = origin}; }

TEST(RedactionKindCodes, CountsByShownKindManualAndUnknown) {
  EXPECT_TRUE(redaction_kind_codes({}, {}).empty());

  const Detection term = finding(EntityKind::user_rule(random_uuid_v4()));
  const Detection mail = finding(EntityKindValue::Email);
  const Detection iban = finding(EntityKindValue::Iban);
  // Left out of entities below, so the redaction made from it points to an id that cannot be found
  // and counts as "sconosciuto".
  const Detection removed = finding(EntityKindValue::Avs);
  const std::vector<Detection> entities{term, mail, iban};
  const std::vector<Redaction> redactions{
      from(term),
      by_hand(RedactionOrigin::ManualeArea),
      by_hand(RedactionOrigin::ManualeArea),
      from(mail),
      from(mail),
      from(removed),
      by_hand(RedactionOrigin::ManualeTesto),
      // Automatic, without a finding.
      by_hand(RedactionOrigin::Ovunque),
  };
  // The four "manuale" are two ManualeArea, one ManualeTesto and the Ovunque redaction that has no
  // detection_id.
  EXPECT_EQ(redaction_kind_codes(entities, redactions),
            (KindTally{{"cercato_da_te", 1}, {"email", 2}, {"manuale", 4}, {"sconosciuto", 1}}));
}

TEST(CountPerPageAndKind, FiftyFindingsMakeADensePage) {
  std::vector<Detection> findings;
  for (int i = 0; i < 49; ++i) findings.push_back(finding(EntityKindValue::Email, 0));
  EXPECT_TRUE(count_per_page_and_kind(findings).empty());
  findings.push_back(finding(EntityKindValue::Email, 0));
  // Flags play no part.
  findings.back().visible = false;
  const RuleId rule = random_uuid_v4();
  // Page numbers in the result are index + 1. The largest index would wrap to 0, so it is expected
  // to stay at 4294967295.
  for (int i = 0; i < 50; ++i) findings.push_back(finding(EntityKind::user_rule(rule), 4294967295u));
  for (int i = 0; i < 60; ++i) findings.push_back(finding(EntityKindValue::Telefono, 2));
  // Added after Telefono and with fewer findings, yet expected before it: the order within a page
  // follows neither insertion nor count.
  for (int i = 0; i < 50; ++i) findings.push_back(finding(EntityKindValue::Avs, 2));
  EXPECT_EQ(count_per_page_and_kind(findings), (std::vector<DensePageDto>{
                                                   {1, "email", "email", 50},
                                                   {3, "avs", "avs", 50},
                                                   {3, "telefono", "telefono", 60},
                                                   {4294967295u, "regola_utente", "cercato_da_te", 50},
                                               }));
}

}  // namespace
}  // namespace quarvelo
