/*
 * Checks how the detection data of a session turns into the view, and how that view turns into
 * JSON text. The tests open a session from a small PDF, write findings, boxes, page lists and
 * status straight into it with edit(), then build the view and compare it. Two of them compare the
 * whole serialized text with a golden file, so indentation, key order and number format count as
 * much as the values. The others look at one list of the view, the errors for an unknown document
 * and the two review flags.
 */
#include "review/detection_state.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "review_fixture.hpp"

namespace quarvelo {
namespace {

using testing::box;
using testing::finding;
using testing::uuid;
using Json = nlohmann::ordered_json;

class DetectionStateTest : public testing::ReviewTest {
 protected:
  // The view's JSON, also written where the front end's tests read the back end's records.
  std::string written(const DetectionStateDto& state, const std::string& name) {
    // The golden files must have the same shape: an indent of two spaces and one newline at the
    // end.
    const std::string text = serialize_detection_state(state).dump(2) + "\n";
    const std::filesystem::path folder = std::filesystem::path(QUARVELO_ARTEFATTI) / "json";
    // An ofstream does not create missing folders; without this the write would fail with no
    // message and the test would still go on.
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the text is returned.
    std::ofstream(folder / name) << text;
    return text;
  }

  static std::string golden(const std::string& name) {
    return testing::read_file(std::filesystem::path(QUARVELO_TESTS_REVIEW) / "golden" / name);
  }
};

TEST_F(DetectionStateTest, ANeverAnalysedDocumentGivesTheEmptyView) {
  const Uuid id = open_session(testing::make_simple_pdf(2));
  const auto state = build_detection_state(app_, id);
  ASSERT_TRUE(state);
  // The file is written before the comparison is made, so the new text is on disk even when it
  // differs from the golden one.
  EXPECT_EQ(written(*state, "stato_rilevazione_vuoto.json"), golden("detection_state_vuoto.json"));
}

// One session holding every case the view has to get right: confidences either side of 0.9, both
// IBAN kinds in one box, labels in byte order, a decision of each kind, reason parts and pieces, a
// rectangle that is not a number, every redaction origin, the merged drawn-unread pages, a switched
// off box and the name model's failure.
TEST_F(DetectionStateTest, GoldenView) {
  const Uuid id = open_session(testing::make_simple_pdf(3));
  edit(id, [](DocumentSession& s) {
    // 0.9f widened to double is about 0.89999998, so a threshold tested in double would put this
    // finding below 0.9 and one tested in float would not; the golden text fixes which side it
    // falls on.
    Detection email = finding(EntityKindValue::Email, "anna@example.ch", {box(10, 20, 110, 32)}, 0, 0.9f,
                              std::string(motivi::EMAIL_FORMA) + std::string(motivi::SUFFISSO_INVISIBILE));
    // Ids are fixed by hand here and below because they end up in text that is compared byte by
    // byte.
    email.id = uuid("11111111-1111-4111-8111-111111111111");
    email.normalized_value = "anna@example.ch";
    email.review = ReviewDecision::Accepted;
    email.visible = false;
    // Two rectangles go with pieces_suffix(2), so the reason names as many pieces as the finding
    // has. Its review is left as finding() gives it, undecided, while it asks for confirmation.
    Detection iban =
        finding(EntityKindValue::Iban, "DE89 3704 0044 0532 0130 00", {box(10, 40, 60, 52), box(62, 40, 200, 52)}, 1,
                0.89f, std::string(motivi::IBAN_INT) + pieces_suffix(2));
    iban.id = uuid("22222222-2222-4222-8222-222222222222");
    iban.normalized_value = "DE89370400440532013000";
    iban.needs_confirmation = true;
    // JSON has no form for NaN, and nlohmann's dump writes a non-finite number as null. Comparing
    // text also avoids comparing NaN with itself, which is never equal.
    Detection iban_ch = finding(EntityKindValue::IbanCh, "CH93 0076 2011 6238 5295 7", {box(std::nan(""), 60, 200, 72)},
                                1, 1.0f, std::string(motivi::IBAN_CH));
    iban_ch.id = uuid("33333333-3333-4333-8333-333333333333");
    iban_ch.normalized_value = "CH9300762011623852957";
    iban_ch.review = ReviewDecision::Rejected;
    iban_ch.needs_confirmation = true;
    iban_ch.reviewed_by_user = true;
    Detection card = finding(EntityKindValue::CartaCredito, "5412 3456 7890 1234", {box(10, 80, 120, 92)}, 2, 1.0f,
                             std::string(motivi::CARTA));
    card.id = uuid("44444444-4444-4444-8444-444444444444");
    card.review = ReviewDecision::Rejected;
    // A user rule is a kind that carries an id of its own, here different from the id of the
    // finding, so the two cannot be mixed up in the output unnoticed.
    Detection term = finding(EntityKind::user_rule(uuid("99999999-9999-4999-8999-999999999999")), "Rossi",
                             {box(300, 100, 330, 112)}, 2, 1.0f, std::string(motivi::CERCA_UTENTE));
    term.id = uuid("55555555-5555-4555-8555-555555555555");
    term.normalized_value = "rossi";
    term.review = ReviewDecision::Accepted;
    Detection other = finding(EntityKindValue::Uid, "CHE-116.281.710", {box(10, 100, 90, 112)}, 2, 0.5f,
                              "lo stesso dato trovato altrove nel documento, qui letto nella parte disegnata");
    other.id = uuid("66666666-6666-4666-8666-666666666666");
    other.normalized_value = "CHE-116281710";
    // The findings are copied in, not moved: email.id and term.id are still read below to tie
    // boxes to them.
    s.entities = {email, iban, iban_ch, card, term, other};

    // Passing nullopt as the last argument makes a box that belongs to no finding, as the manual
    // ones are.
    const auto redaction = [](const char* id, PageIndex page, PageRect r, RedactionOrigin origin,
                              std::optional<Uuid> from) {
      return Redaction{.id = uuid(id), .page = page, .rect = r, .origin = origin, .detection_id = from};
    };
    // The pages run 0, 2, 1, 1, 0, so the golden text also fixes the order in which the view gives
    // boxes. The odd coordinates test how numbers are printed: 5e-324 is the smallest positive
    // double, and there are a 1e300, a negative zero and an infinity.
    s.redactions = {
        redaction("aaaaaaaa-0000-4000-8000-000000000001", 0, box(10, 20, 110, 32), RedactionOrigin::Automatica,
                  email.id),
        redaction("aaaaaaaa-0000-4000-8000-000000000002", 2, box(300, 100, 330, 112), RedactionOrigin::Ovunque,
                  term.id),
        redaction("aaaaaaaa-0000-4000-8000-000000000003", 1, box(0.5, 0.25, 1e300, 5e-324),
                  RedactionOrigin::ManualeTesto, std::nullopt),
        redaction("aaaaaaaa-0000-4000-8000-000000000004", 1, box(-0.0, 10, std::numeric_limits<double>::infinity(), 20),
                  RedactionOrigin::ManualeArea, std::nullopt),
        // Made from a finding that a later analysis no longer has.
        redaction("aaaaaaaa-0000-4000-8000-000000000005", 0, box(1, 2, 3, 4), RedactionOrigin::Ovunque,
                  uuid("77777777-7777-4777-8777-777777777777")),
    };
    // This is the id of the ManualeTesto box above; the two must be kept in step.
    s.text_redaction_ids = {uuid("aaaaaaaa-0000-4000-8000-000000000003")};
    s.disabled_type_boxes = {"Carta di credito", "Nessun tipo"};
    s.filled_form_fields = 3;
    s.pages_not_analyzed = 1;
    s.pages_without_text = {3};
    s.pages_ocr = {2, 3};
    s.pages_ocr_incomplete = {3};
    s.pages_drawn_data = {1};
    // Between them this list and pages_drawn_incomplete hold 2, 5 and 7, with 2 in both, so the
    // merge meets a repeated page, an unsorted list and numbers past the three pages of the
    // document.
    s.pages_drawn_unread = {5, 2};
    s.pages_drawn_incomplete = {2, 7};
    s.ner_error = NerPhase::Lettura;
    s.detection_status = DetectionStatus::Concluded;
  });
  const auto state = build_detection_state(app_, id);
  ASSERT_TRUE(state);
  EXPECT_EQ(written(*state, "stato_rilevazione.json"), golden("detection_state.json"));
}

// The count is kept for each pair of page and kind, not for the page as a whole. Page index 4
// holds 99 findings, yet only its 50 emails are listed; its 49 names fall one short.
TEST_F(DetectionStateTest, PagesCrowdedWithOneKindFromFifty) {
  const Uuid id = open_session(testing::make_simple_pdf(5));
  edit(id, [](DocumentSession& s) {
    for (int i = 0; i < 50; ++i) s.entities.push_back(finding(EntityKindValue::NomePersona, "Anna", {}, 3));
    for (int i = 0; i < 49; ++i) s.entities.push_back(finding(EntityKindValue::NomePersona, "Anna", {}, 4));
    for (int i = 0; i < 50; ++i) s.entities.push_back(finding(EntityKindValue::Email, "a@b.ch", {}, 4));
  });
  // The findings were given page indexes 3 and 4, and the view gives page numbers, so 4 and 5 are
  // expected. In an ordered_json the order of the keys counts in the comparison too.
  const Json dense = serialize_detection_state(*build_detection_state(app_, id))["pages_dense"];
  EXPECT_EQ(dense, Json::parse(R"([{"page":4,"kind":"nome_persona","kind_code":"nome_persona","count":50},
                                   {"page":5,"kind":"email","kind_code":"email","count":50}])"));
}

TEST_F(DetectionStateTest, UnknownDocumentAndReviewFlags) {
  const auto missing = build_detection_state(app_, uuid("0f8fad5b-d9cb-469f-a165-70867728950e"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "documento_sconosciuto");
  EXPECT_EQ(session_review_flags(app_, uuid("0f8fad5b-d9cb-469f-a165-70867728950e")).error().code,
            "documento_sconosciuto");

  const Uuid id = open_session(testing::make_simple_pdf(1));
  // Only a concluded analysis clears the flag; an interrupted one counts as not concluded, just
  // like one that never ran.
  const std::pair<DetectionStatus, bool> cases[] = {{DetectionStatus::NeverRun, true},
                                                    {DetectionStatus::Running, true},
                                                    {DetectionStatus::Concluded, false},
                                                    {DetectionStatus::Interrupted, true}};
  for (const auto& [status, not_concluded] : cases) {
    edit(id, [&](DocumentSession& s) {
      s.detection_status = status;
      // Set to the opposite of the flag under test, so the two differ in each case and swapping
      // them in the result would fail.
      s.privacy_massima = !not_concluded;
    });
    const auto flags = session_review_flags(app_, id);
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->analysis_not_concluded, not_concluded) << static_cast<int>(status);
    EXPECT_EQ(flags->privacy_massima, !not_concluded);
  }
}

}  // namespace
}  // namespace quarvelo
