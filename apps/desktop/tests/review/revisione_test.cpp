/*
 * Checks the commands by which a user reviews findings, draws and removes boxes, and reads the
 * words of a page. Most tests put findings into a session by hand, call a command and then read
 * back copies of the findings and boxes, or the built view. Two lists have to stay in step: the
 * decision on each finding, and the redactions that carry its id. Accepting appends one box for
 * each rectangle at the end of the list and rejecting takes them away, while manual boxes, which
 * carry no finding id, stay where they are. Errors are checked by code, and the last test runs the
 * commands against an analysis held halfway.
 */
#include "review/revisione.hpp"

#include <set>

#include "held_analysis.hpp"
#include "review/detection_state.hpp"
#include "review_fixture.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

using testing::box;
using testing::finding;
using testing::uuid;

class RevisioneTest : public testing::ReviewTest {
 protected:
  // The ids of the redactions made from the finding, in list order.
  std::vector<Uuid> boxes_of(const Uuid& doc, const Uuid& entity) {
    // Works on a copy of the list taken under the lock, so the ids show the state at the moment of
    // the call and don't follow later changes.
    std::vector<Uuid> ids;
    for (const Redaction& r : redactions(doc)) {
      if (r.detection_id == entity) ids.push_back(r.id);
    }
    return ids;
  }
  // The id must be in the list, because the result of find is dereferenced without a check. The
  // reference points into the list passed in, so callers keep that copy in a variable while they
  // use it.
  const Detection& entity_in(const std::vector<Detection>& list, const Uuid& id) {
    return *std::ranges::find(list, id, &Detection::id);
  }
  // Draws one area box on the first page and returns its id. New boxes go to the end of the list,
  // which is why back() is the one just added.
  Uuid manual_box(const Uuid& doc) {
    const RectDto r{1, 1, 5, 5};
    EXPECT_TRUE(add_manual_redactions(app_, doc, 0, std::span(&r, 1), false));
    return redactions(doc).back().id;
  }

  // A well-formed id that no session was opened with, for the unknown document cases.
  const Uuid missing_ = uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
};

TEST_F(RevisioneTest, OneFindingAcceptedRejectedAndAcceptedAgain) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  Detection three =
      finding(EntityKindValue::Avs, "756.1234.5678.97", {box(1, 1, 2, 2), box(3, 3, 4, 4), box(5, 5, 6, 6)});
  const Uuid id = three.id;
  edit(doc, [&](DocumentSession& s) { s.entities.push_back(three); });
  // Drawn before the finding is accepted, so it must stay at index 0 while the finding's boxes
  // come and go behind it.
  const Uuid manual = manual_box(doc);

  ASSERT_TRUE(set_entity_review(app_, doc, id, true));
  std::vector<Redaction> list = redactions(doc);
  // One manual box plus one for each of the three rectangles.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, manual);
  // Index 0 is the manual box, so list[1] goes with rects[0], list[2] with rects[1] and list[3]
  // with rects[2].
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(list[i].detection_id, id);
    EXPECT_EQ(list[i].rect, three.rects[i - 1]);
  }
  EXPECT_TRUE(build_detection_state(app_, doc)->entities[0].accepted);

  // Accepting again replaces its boxes: new ids, same count, still at the end.
  const std::vector<Uuid> first = boxes_of(doc, id);
  ASSERT_TRUE(set_entity_review(app_, doc, id, true));
  const std::vector<Uuid> second = boxes_of(doc, id);
  ASSERT_EQ(second.size(), 3u);
  // No old id may come back: an id kept from before the second acceptance no longer names a box.
  for (const Uuid& old : first) EXPECT_EQ(std::ranges::count(second, old), 0);

  ASSERT_TRUE(set_entity_review(app_, doc, id, false));
  list = redactions(doc);
  // Rejecting removes all three boxes of the finding at once and leaves the manual one.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, manual);
  EXPECT_EQ(entities(doc)[0].review, ReviewDecision::Rejected);
  EXPECT_FALSE(build_detection_state(app_, doc)->entities[0].accepted);
}

TEST_F(RevisioneTest, AFindingOfAnotherDocumentOrNoneIsRefused) {
  const Uuid a = open_session(testing::make_simple_pdf(1), "a.pdf");
  const Uuid b = open_session(testing::make_simple_pdf(1), "b.pdf");
  Detection of_b = finding(EntityKindValue::Email, "x@y.ch", {box(1, 1, 2, 2)});
  edit(b, [&](DocumentSession& s) { s.entities.push_back(of_b); });

  // The finding exists, but in the other session: the search is limited to the document named in
  // the call.
  const auto refused = set_entity_review(app_, a, of_b.id, true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "entita_non_del_documento");
  EXPECT_EQ(refused.error().message, "entita' non appartenente al documento aperto");
  // The refusal must leave the session that does own the finding as it was, with no decision and
  // no box.
  EXPECT_EQ(entities(b)[0].review, ReviewDecision::Undecided);
  EXPECT_TRUE(redactions(b).empty());
  // With an unknown document the error is about the document, not about the finding.
  EXPECT_EQ(set_entity_review(app_, missing_, of_b.id, true).error().code, "documento_sconosciuto");
}

TEST_F(RevisioneTest, ATypeBoxSwitchesBothIbanKindsAndOverridesTheUser) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  Detection iban = finding(EntityKindValue::Iban, "DE", {box(1, 1, 2, 2), box(3, 3, 4, 4)});
  Detection iban_ch = finding(EntityKindValue::IbanCh, "CH", {box(5, 5, 6, 6)});
  Detection mail = finding(EntityKindValue::Email, "m@x.ch", {box(7, 7, 8, 8)});
  // Set by hand because set_entity_review does not raise this flag; the flag is needed to show
  // that the type box overrides a choice marked as the user's.
  iban_ch.reviewed_by_user = true;
  add_accepted(doc, {iban, iban_ch, mail});
  // Four boxes were added, 2 + 1 + 1; this rejection takes one away and leaves three.
  ASSERT_TRUE(set_entity_review(app_, doc, iban_ch.id, false));

  // One label covers both IBAN kinds. The two boxes still left for them go, and only the email's
  // remains.
  ASSERT_TRUE(set_type_enabled(app_, doc, "IBAN", false));
  auto state = build_detection_state(app_, doc);
  EXPECT_EQ(state->redactions.size(), 1u);
  EXPECT_EQ(state->redactions[0].origin, RedactionOrigin::Automatica);
  const auto iban_box = std::ranges::find(state->type_boxes, std::string("IBAN"), &TypeBoxDto::label);
  ASSERT_NE(iban_box, state->type_boxes.end());
  EXPECT_FALSE(iban_box->enabled);
  // The total still counts both findings after the switch, while checked counts the accepted ones,
  // now none.
  EXPECT_EQ(iban_box->total, 2u);
  EXPECT_EQ(iban_box->checked, 0u);

  // Taken while the type is off, so it must be empty; that is checked further down, after the type
  // is on again.
  const std::vector<Uuid> before = boxes_of(doc, iban.id);
  ASSERT_TRUE(set_type_enabled(app_, doc, "IBAN", true));
  const auto after = entities(doc);
  // This one was rejected singly before the type was switched off, and switching on accepts it all
  // the same. The old decision is not remembered.
  EXPECT_EQ(entity_in(after, iban_ch.id).review, ReviewDecision::Accepted);
  // The switch changes the decision but not who made it: the flag stays true here and false on the
  // other finding.
  EXPECT_TRUE(entity_in(after, iban_ch.id).reviewed_by_user);
  EXPECT_FALSE(entity_in(after, iban.id).reviewed_by_user);
  EXPECT_EQ(boxes_of(doc, iban.id).size(), 2u);
  EXPECT_EQ(boxes_of(doc, iban_ch.id).size(), 1u);
  // Back to 2 + 1 + 1 boxes.
  EXPECT_EQ(redactions(doc).size(), 4u);
  EXPECT_TRUE(before.empty());

  // Any label is stored, even one no finding has; accepting a finding of a switched-off box is allowed.
  ASSERT_TRUE(set_type_enabled(app_, doc, "Nessuno", false));
  ASSERT_TRUE(set_type_enabled(app_, doc, "Indirizzo email", false));
  ASSERT_TRUE(set_entity_review(app_, doc, mail.id, true));
  state = build_detection_state(app_, doc);
  const auto mail_box = std::ranges::find(state->type_boxes, std::string("Indirizzo email"), &TypeBoxDto::label);
  EXPECT_FALSE(mail_box->enabled);
  // The switch and the count are independent: the box is off, yet its one finding is accepted
  // again and counts as checked.
  EXPECT_EQ(mail_box->checked, 1u);
  EXPECT_TRUE(with_session(doc, [](DocumentSession& s) { return s.disabled_type_boxes.contains("Nessuno"); }));
}

TEST_F(RevisioneTest, DoubtsOfOneValue) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  Detection d1 =
      finding(EntityKindValue::NomePersona, "Anna Rossi", {box(1, 1, 2, 2), box(2, 1, 3, 2), box(3, 1, 4, 2)});
  Detection d2 =
      finding(EntityKindValue::NomePersona, "ANNA ROSSI", {box(1, 5, 2, 6), box(2, 5, 3, 6), box(3, 5, 4, 6)});
  Detection sure = finding(EntityKindValue::NomePersona, "Anna Rossi", {box(1, 9, 2, 10)});
  Detection other = finding(EntityKindValue::NomePersona, "Luca Bianchi", {box(1, 12, 2, 13)});
  // All four first get the same value, then the last gets its own, so it is a doubt of the same
  // kind with a different value.
  for (Detection* d : {&d1, &d2, &sure, &other}) d->normalized_value = "anna rossi";
  other.normalized_value = "luca bianchi";
  // sure is left out: it shares kind and value with the doubts but asks for no confirmation, so
  // the command must pass it by.
  d1.needs_confirmation = d2.needs_confirmation = other.needs_confirmation = true;
  add_accepted(doc, {d1, d2, sure, other});
  const Uuid manual = manual_box(doc);

  // A finding is touched only if its kind, its normalized value and its need for confirmation all
  // match. The texts of d1 and d2 differ in case, but their normalized value is the same.
  ASSERT_TRUE(set_doubt_value_review(app_, doc, "nome_persona", "anna rossi", false));
  auto list = entities(doc);
  EXPECT_EQ(entity_in(list, d1.id).review, ReviewDecision::Rejected);
  EXPECT_TRUE(entity_in(list, d1.id).reviewed_by_user);
  EXPECT_TRUE(entity_in(list, d2.id).reviewed_by_user);
  EXPECT_EQ(entity_in(list, sure.id).review, ReviewDecision::Accepted);
  EXPECT_FALSE(entity_in(list, sure.id).reviewed_by_user);
  EXPECT_FALSE(entity_in(list, other.id).reviewed_by_user);
  EXPECT_EQ(redactions(doc).size(), 3u);  // sure, other, manual: the six boxes went, none came

  ASSERT_TRUE(set_doubt_value_review(app_, doc, "nome_persona", "anna rossi", true));
  const auto after = redactions(doc);
  // The three boxes left plus three each for d1 and d2. The new ones go behind the manual box, in
  // the order of the findings: 3 to 5 for d1, 6 to 8 for d2.
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(after[2].id, manual);
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(after[i].detection_id, d1.id);
  for (std::size_t i = 6; i < 9; ++i) EXPECT_EQ(after[i].detection_id, d2.id);

  // No finding with this value has one of these kinds. Matching nothing is an error here, not a
  // success that does nothing.
  for (const char* kind : {"cercato_da_te", "email", "nome"}) {
    const auto none = set_doubt_value_review(app_, doc, kind, "anna rossi", true);
    ASSERT_FALSE(none) << kind;
    EXPECT_EQ(none.error().code, "nessun_dubbio");
    EXPECT_EQ(none.error().message, "nessun dubbio da controllare con quel tipo e quel valore");
  }
  // The value is compared as given with the normalized one: "Anna Rossi" is the text of a finding,
  // but its normalized value is in lower case.
  EXPECT_EQ(set_doubt_value_review(app_, doc, "nome_persona", "Anna Rossi", true).error().code, "nessun_dubbio");
}

TEST_F(RevisioneTest, ConfirmingAllDoubtsMarksOnlyAcceptedOnes) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  Detection accepted = finding(EntityKindValue::Telefono, "044", {box(1, 1, 2, 2)});
  Detection rejected = finding(EntityKindValue::Telefono, "045", {box(1, 3, 2, 4)});
  Detection undecided = finding(EntityKindValue::Telefono, "046", {box(1, 5, 2, 6)});
  Detection certain = finding(EntityKindValue::Telefono, "047", {box(1, 7, 2, 8)});
  accepted.needs_confirmation = rejected.needs_confirmation = undecided.needs_confirmation = true;
  // add_accepted marks whatever it is given as accepted, so the rejected finding is switched
  // afterwards and the undecided one is put in through edit().
  add_accepted(doc, {accepted, rejected, certain});
  edit(doc, [&](DocumentSession& s) { s.entities.push_back(undecided); });
  ASSERT_TRUE(set_entity_review(app_, doc, rejected.id, false));
  const auto boxes_before = redactions(doc);

  // The second round has no doubt left to confirm and must still succeed and leave the same state.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(confirm_all_doubts(app_, doc));
    const auto list = entities(doc);
    EXPECT_TRUE(entity_in(list, accepted.id).reviewed_by_user);
    // The rejected doubt is not marked, which also shows that the rejection above did not raise
    // the flag.
    EXPECT_FALSE(entity_in(list, rejected.id).reviewed_by_user);
    EXPECT_FALSE(entity_in(list, undecided.id).reviewed_by_user);
    EXPECT_EQ(entity_in(list, undecided.id).review, ReviewDecision::Undecided);
    EXPECT_FALSE(entity_in(list, certain.id).reviewed_by_user);
    // Confirming only marks findings: no box is added, removed or replaced.
    EXPECT_EQ(redactions(doc), boxes_before);
  }
}

TEST_F(RevisioneTest, MaximumPrivacyIsStoredAndShownInTheSummary) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  add_accepted(doc, {finding(EntityKindValue::Email, "m@x.ch", {box(7, 7, 8, 8)})});
  const auto before = serialize_detection_state(*build_detection_state(app_, doc));
  // The command gives back the value it stored. An expected equals a plain value only when it
  // holds one, so an error would fail here too.
  EXPECT_EQ(set_privacy_massima(app_, doc, true), true);
  EXPECT_TRUE(document_summary(app_, doc)->privacy_massima);
  // The detection view must not change with this setting; the summary of the document is where it
  // shows.
  EXPECT_EQ(serialize_detection_state(*build_detection_state(app_, doc)), before);
  EXPECT_EQ(set_privacy_massima(app_, doc, false), false);
  EXPECT_EQ(set_privacy_massima(app_, missing_, true).error().code, "documento_sconosciuto");
}

TEST_F(RevisioneTest, RemovingBoxes) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  Detection three = finding(EntityKindValue::Avs, "756", {box(1, 1, 2, 2), box(3, 3, 4, 4), box(5, 5, 6, 6)});
  three.needs_confirmation = true;
  // Two findings with the same text but different rule ids, each with one box, to show that
  // removing a box goes by finding and not by text.
  Detection term = finding(EntityKind::user_rule(random_uuid_v4()), "rossi", {box(9, 9, 10, 10)});
  Detection term2 = finding(EntityKind::user_rule(random_uuid_v4()), "rossi", {box(9, 19, 10, 20)});
  add_accepted(doc, {three, term, term2});
  const Uuid manual = manual_box(doc);
  const auto boxes = boxes_of(doc, three.id);

  // Removing one box rejects the whole finding but leaves its other boxes in place, unlike
  // set_entity_review, which takes them all. Here the first and third stay, with their ids
  // unchanged.
  ASSERT_TRUE(remove_redaction(app_, doc, boxes[1]));
  auto list = entities(doc);
  EXPECT_EQ(entity_in(list, three.id).review, ReviewDecision::Rejected);
  // The finding stays a doubt and is not marked as reviewed; only its decision changes.
  EXPECT_TRUE(entity_in(list, three.id).needs_confirmation);
  EXPECT_FALSE(entity_in(list, three.id).reviewed_by_user);
  EXPECT_EQ(boxes_of(doc, three.id), (std::vector<Uuid>{boxes[0], boxes[2]}));
  EXPECT_FALSE(build_detection_state(app_, doc)->entities[0].accepted);

  // The same id again, and an id of no box: nothing changes.
  const auto unchanged = redactions(doc);
  ASSERT_TRUE(remove_redaction(app_, doc, boxes[1]));
  ASSERT_TRUE(remove_redaction(app_, doc, missing_));
  EXPECT_EQ(redactions(doc), unchanged);

  // A box of a search everywhere rejects that occurrence only.
  ASSERT_TRUE(remove_redaction(app_, doc, boxes_of(doc, term.id)[0]));
  list = entities(doc);
  EXPECT_EQ(entity_in(list, term.id).review, ReviewDecision::Rejected);
  EXPECT_EQ(entity_in(list, term2.id).review, ReviewDecision::Accepted);
  EXPECT_EQ(boxes_of(doc, term2.id).size(), 1u);

  // A manual box changes no finding.
  const auto decisions = entities(doc);
  ASSERT_TRUE(remove_redaction(app_, doc, manual));
  EXPECT_EQ(entities(doc), decisions);
  EXPECT_EQ(std::ranges::count(redactions(doc), manual, &Redaction::id), 0);
  EXPECT_EQ(remove_redaction(app_, missing_, manual).error().code, "documento_sconosciuto");
}

TEST_F(RevisioneTest, ManualRectanglesAreOrderedAndHeldOnThePage) {
  testing::DocumentSpec descrizione;
  // The second page is turned by 90 degrees, so its limits are 842 by 595 where the first page has
  // 595 by 842.
  descrizione.pages = {testing::PageSpec{}, testing::PageSpec{.rotate = 90}};
  const Uuid doc = open_session(testing::make_pdf(descrizione));
  // Corners may come in any order: 300, 200, 100, 50 is stored as 100, 50, 300, 200. Then each
  // coordinate is held to the page, so a box wholly to the right of it, from x 700 to 800, is
  // stored with both sides at 595 and no width, not refused.
  struct Case {
    PageIndex page;
    RectDto rect;
    DocumentRect stored;
  } cases[] = {
      {0, {300, 200, 100, 50}, {100, 50, 300, 200}},       {0, {-20, -5, 700, 900}, {0, 0, 595, 842}},
      {1, {-20, -5, 900, 900}, {0, 0, 842, 595}},          {0, {700, 10, 800, 20}, {595, 10, 595, 20}},
      {0, {10.25, 20.5, 110, 40}, {10.25, 20.5, 110, 40}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(add_manual_redactions(app_, doc, c.page, std::span(&c.rect, 1), false));
    const Redaction last = redactions(doc).back();
    EXPECT_EQ(last.rect, c.stored) << c.rect.x0;
    EXPECT_EQ(last.page, c.page);
    // A manual box has no finding behind it, which is what keeps it apart when findings are
    // accepted or rejected.
    EXPECT_FALSE(last.detection_id);
  }
  EXPECT_EQ(clamp_to_page({1, 2, 3, 4}, 595, 842), (DocumentRect{1, 2, 3, 4}));
}

TEST_F(RevisioneTest, TextAndAreaBoxesKeepTheirOrderAndOrigin) {
  const Uuid doc = open_session(testing::make_simple_pdf(2));
  // The first and third rectangles are equal on purpose: repeated ones are both kept.
  const std::vector<RectDto> three{{1, 1, 2, 2}, {3, 3, 4, 4}, {1, 1, 2, 2}};
  const RectDto area{5, 5, 6, 6};
  // The last argument chooses the origin: false gives ManualeArea, true gives ManualeTesto. Mixing
  // the calls shows that the list follows the order of arrival and is not grouped by origin.
  ASSERT_TRUE(add_manual_redactions(app_, doc, 1, std::span(&area, 1), false));
  ASSERT_TRUE(add_manual_redactions(app_, doc, 1, three, true));
  ASSERT_TRUE(add_manual_redactions(app_, doc, 1, std::span(&area, 1), false));
  const auto list = *build_redaction_list(app_, doc);
  ASSERT_EQ(list.size(), 5u);
  const std::vector<RedactionOrigin> origins{RedactionOrigin::ManualeArea, RedactionOrigin::ManualeTesto,
                                             RedactionOrigin::ManualeTesto, RedactionOrigin::ManualeTesto,
                                             RedactionOrigin::ManualeArea};
  std::set<Uuid> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].origin, origins[i]) << i;
    ids.insert(list[i].id);
  }
  // Equal rectangles still get ids of their own, so each can be removed alone.
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(list[1].rect, list[3].rect);
  // An empty list changes nothing on a page that exists.
  ASSERT_TRUE(add_manual_redactions(app_, doc, 1, {}, true));
  EXPECT_EQ(build_redaction_list(app_, doc)->size(), 5u);
}

TEST_F(RevisioneTest, APageBeyondTheLastStoresNothing) {
  const Uuid doc = open_session(testing::make_simple_pdf(2));
  const RectDto r{1, 1, 2, 2};
  for (bool from_text : {false, true}) {
    // The empty list is refused as well, so the page is checked even when there is nothing to
    // store.
    for (const std::span<const RectDto> rects : {std::span<const RectDto>(&r, 1), std::span<const RectDto>()}) {
      const auto refused = add_manual_redactions(app_, doc, 2, rects, from_text);
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error().category, "motore");
      EXPECT_EQ(refused.error().code, "pagina_fuori_intervallo");
      // The page is an index counted from 0, so in a document of two pages 2 is the first one out
      // of range. Both numbers travel as text.
      EXPECT_EQ(refused.error().params, (std::map<std::string_view, std::string>{{"count", "2"}, {"page", "2"}}));
      EXPECT_EQ(refused.error().message, "pagina 2 fuori intervallo: il documento ne ha 2");
    }
  }
  EXPECT_TRUE(redactions(doc).empty());
  EXPECT_EQ(add_manual_redactions(app_, missing_, 0, std::span(&r, 1), true).error().code, "documento_sconosciuto");
}

TEST_F(RevisioneTest, PageWordsArePiecesOfLinesWithTheirVisibility) {
  testing::DocumentSpec descrizione;
  testing::PageSpec page = testing::text_page({"Sig. Anna, ROSSI.", "nascosto del tutto"});
  // Render mode 3 in a PDF draws nothing. These runs share y 740 with a drawn one, giving a line
  // that is part hidden and part visible.
  page.runs.push_back(testing::TextRun{.text = "nascosto", .x = 72, .y = 740, .render_mode = 3});
  page.runs.push_back(testing::TextRun{.text = "accanto", .x = 125, .y = 740, .render_mode = 3});
  page.runs.push_back(testing::TextRun{.text = "visibile", .x = 170, .y = 740});
  // Makes the second line, at y 760, hidden as a whole, unlike the mixed line below it.
  page.runs[1].render_mode = 3;
  descrizione.pages = {page, testing::PageSpec{}};
  const Uuid doc = open_session(testing::make_pdf(descrizione));
  const auto words = page_words(app_, doc, 0);
  ASSERT_TRUE(words);
  std::vector<std::pair<std::string, bool>> got;
  for (const PageWordDto& w : *words) got.emplace_back(w.text, w.visible);
  // Visibility goes by line: one drawn run makes all the words of its line visible, so "nascosto"
  // is false in the hidden line and true in the mixed one. Punctuation stays with its word, as in
  // "Anna,".
  const std::vector<std::pair<std::string, bool>> expected{{"Sig.", true},      {"Anna,", true},   {"ROSSI.", true},
                                                           {"nascosto", false}, {"del", false},    {"tutto", false},
                                                           {"nascosto", true},  {"accanto", true}, {"visibile", true}};
  EXPECT_EQ(got, expected);
  for (const PageWordDto& w : *words) {
    EXPECT_LT(w.rect.x0, w.rect.x1) << w.text;
    EXPECT_LT(w.rect.y0, w.rect.y1) << w.text;
  }
  // Each piece has its own box, left to right.
  EXPECT_LT((*words)[0].rect.x1, (*words)[1].rect.x0 + 0.01);

  // A page without a text layer gives the OCR words the session keeps for it.
  EXPECT_TRUE(page_words(app_, doc, 1)->empty());
  // The kept OCR word has a space in it, so it comes back as two pieces.
  edit(doc, [](DocumentSession& s) {
    PageWord ocr{.text = "Letto conOCR", .rect = {10, 10, 90, 20}, .page = 1};
    s.ocr_words[1] = {ocr};
  });
  const auto ocr = *page_words(app_, doc, 1);
  ASSERT_EQ(ocr.size(), 2u);
  EXPECT_EQ(ocr[1].text, "conOCR");
  // Both the key in ocr_words and the page in the call are indexes. The second piece carries the
  // rectangle of the whole OCR word, not a share of it.
  EXPECT_EQ(ocr[1].rect, (PageRect{10, 10, 90, 20}));

  const auto beyond = page_words(app_, doc, 2);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().code, "pagina_fuori_intervallo");
  EXPECT_EQ(beyond.error().params.at("page"), "2");
  EXPECT_EQ(page_words(app_, missing_, 0).error().code, "documento_sconosciuto");
}

TEST_F(RevisioneTest, ReviewChangesAreRefusedWhileTheAnalysisRuns) {
  testing::DocumentSpec descrizione;
  // Small pages keep the analysis's own reading of the page images quick.
  descrizione.pages = {testing::PageSpec{.media = {0, 0, 300, 150}, .runs = {{.text = "Anna Rossi", .x = 10, .y = 80}}},
                       testing::PageSpec{.media = {0, 0, 300, 150}}};
  const Uuid doc = open_session(testing::make_pdf(descrizione));
  edit(doc, [](DocumentSession& s) { s.search_terms = {"rossi"}; });
  Detection mine = finding(EntityKindValue::Email, "x@y.ch", {box(1, 1, 2, 2)});
  add_accepted(doc, {mine});
  // Both ids are taken before the analysis starts: one box belongs to a finding and the other does
  // not, and remove_redaction must treat them differently while it runs.
  const Uuid finding_box = redactions(doc)[0].id;
  const Uuid manual = manual_box(doc);
  {
    // The constructor returns only after the first progress report, so the session is surely being
    // analysed when the calls below are made.
    testing::HeldAnalysis analysis(app_, doc);
    // Each of these would change a decision on a finding, and all get the same error whatever they
    // ask for.
    const std::expected<void, ErroreIpc> refused[] = {
        set_entity_review(app_, doc, mine.id, false),
        set_type_enabled(app_, doc, "Indirizzo email", false),
        set_doubt_value_review(app_, doc, "email", "x@y.ch", false),
        confirm_all_doubts(app_, doc),
        remove_redaction(app_, doc, finding_box),
    };
    for (const auto& r : refused) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().category, "rilevazione");
      EXPECT_EQ(r.error().code, "rilevazione_in_corso");
      EXPECT_EQ(r.error().message, "rilevazione in corso: aspetta che finisca");
    }
    // What an analysis keeps goes through: manual boxes, maximum privacy, reading.
    EXPECT_TRUE(remove_redaction(app_, doc, manual));
    const RectDto area{1, 1, 9, 9};
    EXPECT_TRUE(add_manual_redactions(app_, doc, 0, std::span(&area, 1), false));
    EXPECT_TRUE(set_privacy_massima(app_, doc, true));
    EXPECT_TRUE(build_detection_state(app_, doc));
    EXPECT_TRUE(page_words(app_, doc, 0));
    // Lets the analysis end and waits for its thread, so the state below is final. The destructor
    // calls finish() again, which then has no thread left to join.
    ASSERT_TRUE(analysis.finish());
  }
  const auto state = *build_detection_state(app_, doc);
  // The name rules find the person too; the user's search term gives its own findings.
  std::vector<EntityDto> searched;
  std::ranges::copy_if(state.entities, std::back_inserter(searched),
                       [](const EntityDto& e) { return e.kind == "regola_utente"; });
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(searched.empty());
  for (const EntityDto& e : searched) {
    // The term was given as "rossi"; the finding keeps the spelling of the document.
    EXPECT_EQ(e.text, "Rossi");
    // Pages of findings are indexes, the page lists of the analysis page numbers.
    EXPECT_EQ(e.page, 0u);
  }
  // The second page has no text runs. Here it is number 2, while as an index it would be 1.
  EXPECT_EQ(state.pages_without_text, std::vector<std::uint32_t>{2});
  // The area drawn while the analysis ran survives it.
  EXPECT_EQ(std::ranges::count(state.redactions, RedactionOrigin::ManualeArea, &RedactionDto::origin), 1);
  // The refusal ends with the analysis. The id is read from the session now, since the list of
  // findings may have changed during the run.
  EXPECT_TRUE(
      set_entity_review(app_, doc, with_session(doc, [](DocumentSession& s) { return s.entities[0].id; }), false));
}

}  // namespace
}  // namespace quarvelo
