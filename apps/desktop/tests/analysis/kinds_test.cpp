/*
 * Checks the table of entity kinds and what follows from it: accepting or rejecting an entity,
 * switching a whole type box, and collecting the personal data to look for in file names. A review
 * changes the entity's decision and its redactions together, and a type box does so for the
 * entities of its kinds, so the tests look at both lists after each call. Redactions that belong
 * to no entity must survive.
 */
#include "analysis/kinds.hpp"

#include <gtest/gtest.h>

#include "analysis/finding_fixtures.hpp"

namespace quarvelo {
namespace {

using testing::finding;
using testing::name;

struct Session {
  std::vector<Detection> entities;
  std::vector<Redaction> redactions;
  std::set<std::string> disabled;
  // The review works on these members and not on copies: a temporary one is made for each call,
  // and the tests read its effects from the Session.
  EntityReview review() { return {entities, redactions, disabled}; }
};

std::vector<Uuid> redaction_entities(const std::vector<Redaction>& redactions) {
  std::vector<Uuid> ids;
  // An empty Uuid marks a redaction without an entity, so manual ones keep their place in the
  // compared list.
  for (const Redaction& r : redactions) ids.push_back(r.detection_id.value_or(Uuid{}));
  return ids;
}

TEST(KindTable, TypeBoxesCheckBoxesAndCategories) {
  EXPECT_EQ(type_box_label(EntityKindValue::IbanCh), "IBAN");
  EXPECT_EQ(type_box_label(EntityKindValue::Uid), "Numero UID d'impresa");
  EXPECT_EQ(check_box_code(EntityKindValue::IbanCh), "iban");
  // A search term of the user belongs to no check box, so there is no code for it.
  EXPECT_EQ(check_box_code(EntityKindValue::RegolaUtente), std::nullopt);
}

TEST(ReviewEntity, AcceptingReplacesItsRedactionsAtTheEnd) {
  Session s;
  s.entities = {name("Anna Rossi", {{0, 0, 10, 10}, {0, 20, 10, 30}}), name("Bruno", {{0, 40, 10, 50}})};
  // Covers exactly the first rectangle of Anna Rossi but has no detection id: it must not be taken
  // for one of her redactions.
  const Redaction manual{random_uuid_v4(), 0, {0, 0, 10, 10}, RedactionOrigin::ManualeArea, std::nullopt};
  s.redactions = {manual};
  ASSERT_TRUE(review_entity(s.review(), s.entities[0].id, true));
  ASSERT_TRUE(review_entity(s.review(), s.entities[1].id, true));
  // At this point the list is manual, two of entity 0, one of entity 1, so indexes 1 and 2 are the
  // ids of entity 0.
  const auto first_ids = std::vector<Uuid>{s.redactions[1].id, s.redactions[2].id};
  ASSERT_TRUE(review_entity(s.review(), s.entities[0].id, true));
  ASSERT_EQ(s.redactions.size(), 4u);
  EXPECT_EQ(s.redactions[0], manual);
  EXPECT_EQ(redaction_entities(s.redactions),
            (std::vector<Uuid>{Uuid{}, s.entities[1].id, s.entities[0].id, s.entities[0].id}));
  // Accepting again removed the old pair and appended a new one, so entity 0 now starts at index
  // 2, after the redaction of entity 1, and has fresh ids.
  EXPECT_NE(s.redactions[2].id, first_ids[0]);
  EXPECT_EQ(s.redactions[2].rect, (PageRect{0, 0, 10, 10}));
  EXPECT_EQ(s.redactions[2].origin, RedactionOrigin::Automatica);
  // Rejecting leaves the manual redaction over it in place.
  ASSERT_TRUE(review_entity(s.review(), s.entities[0].id, false));
  EXPECT_EQ(s.entities[0].review, ReviewDecision::Rejected);
  EXPECT_EQ(redaction_entities(s.redactions), (std::vector<Uuid>{Uuid{}, s.entities[1].id}));
  // An id that matches no entity is answered with false.
  EXPECT_FALSE(review_entity(s.review(), random_uuid_v4(), true));
}

TEST(ReviewEntity, SearchTermRedactionsAreOvunque) {
  Session s;
  s.entities = {finding(EntityKind::user_rule(random_uuid_v4()), "Rossi", {{0, 0, 10, 10}})};
  review_entity(s.review(), s.entities[0].id, true);
  ASSERT_EQ(s.redactions.size(), 1u);
  // The origin depends on the kind: a search term gives Ovunque where the name above gave
  // Automatica, and both count as redactions of an entity.
  EXPECT_EQ(s.redactions[0].origin, RedactionOrigin::Ovunque);
  EXPECT_TRUE(is_entity_redaction(s.redactions[0]));
}

TEST(SetTypeBoxEnabled, IbanBoxCoversBothIbanKinds) {
  Session s;
  s.entities = {finding(EntityKindValue::Iban, "DE89 3704 0044 0532 0130 00", {{0, 0, 10, 10}}),
                finding(EntityKindValue::IbanCh, "CH93 0076 2011 6238 5295 7", {{0, 20, 10, 30}}),
                name("Anna Rossi", {{0, 40, 10, 50}})};
  // Everything is accepted first, so that there are three redactions and switching the box off has
  // two to remove.
  for (const auto& e : s.entities) review_entity(s.review(), e.id, true);
  set_type_box_enabled(s.review(), "IBAN", false);
  EXPECT_EQ(s.disabled, std::set<std::string>{"IBAN"});
  EXPECT_EQ(s.entities[0].review, ReviewDecision::Rejected);
  EXPECT_EQ(s.entities[1].review, ReviewDecision::Rejected);
  EXPECT_EQ(redaction_entities(s.redactions), std::vector<Uuid>{s.entities[2].id});
  set_type_box_enabled(s.review(), "IBAN", true);
  EXPECT_TRUE(s.disabled.empty());
  // Switching the box on again accepts both IBANs anew, which brings their redactions back beside
  // that of the name.
  EXPECT_EQ(s.redactions.size(), 3u);
}

// The two names differ only in blanks and become one pair, while the e-mail with the same text
// stays because its category differs. The postcode, the QR code and the blank name yield nothing.
TEST(DatiNomiFile, SortedPairsWithoutRepeatsAndSwitchedOffKindsLeftOut) {
  const Uuid rule = random_uuid_v4();
  const std::vector<Detection> entities = {
      finding(EntityKindValue::Email, "rossi", {}),
      name("  rossi ", {}),
      name("rossi", {}),
      finding(EntityKindValue::IbanCh, "CH93 0076 2011 6238 5295 7", {}),
      finding(EntityKindValue::NpaCh, "8004", {}),
      finding(EntityKindValue::CodiceQr, "[codice QR]", {}),
      finding(EntityKind::user_rule(rule), "Progetto Alba", {}),
      name("   ", {}),
  };
  using C = CategoriaEtichetta;
  // A term the user asked to redact is a datum like any other.
  const std::vector<DatoPersonale> all = {
      {C::Nome, "rossi"}, {C::Iban, "CH93 0076 2011 6238 5295 7"}, {C::Email, "rossi"}, {C::Dato, "Progetto Alba"}};
  // The expected order goes by category and not by the order of the entities: the name comes
  // before the e-mail that precedes it in the input.
  EXPECT_EQ(dati_nomi_file(entities, {}), all);
  const std::vector<DatoPersonale> without_iban = {{C::Nome, "rossi"}, {C::Email, "rossi"}, {C::Dato, "Progetto Alba"}};
  // Here the box is named by its code "iban", unlike set_type_box_enabled, which takes the label
  // "IBAN".
  EXPECT_EQ(dati_nomi_file(entities, {"iban"}), without_iban);
}

}  // namespace
}  // namespace quarvelo
