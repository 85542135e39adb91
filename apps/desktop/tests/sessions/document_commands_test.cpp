/*
 * Sends document commands through a dispatcher and checks the bytes or JSON that come back. The
 * fixture puts a shared state in the application and registers the commands; each test then opens
 * a generated PDF as a session in that state and names it by id in its calls. The last test needs
 * none of this: it hands one progress record to the event reporter and reads what the recorder
 * received.
 */
#include "sessions/document_commands.hpp"

#include <gtest/gtest.h>

#include "canale_di_prova.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo {
namespace {

using nlohmann::json;

class DocumentCommandsTest : public testing::SessionTest {
 protected:
  DocumentCommandsTest() {
    // The commands reach the state the shell puts in place; the fixture's own state is not managed.
    app.stati().gestisci(state);
    register_document_commands(dispatcher);
  }

  // The session goes into the managed state, the one the commands look in. Failure throws because
  // the fatal assertions of the test library cannot be used in a function that returns a value.
  Uuid open_managed(const std::string& bytes) {
    const auto path = dir_.write("comando.pdf", bytes);
    auto id = insert_session(*state, open_file(path), path);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
  }

  // The wait is for the running total of answers, so commands must go out one at a time through
  // this method and each must answer exactly once. Otherwise back() could return the reply to
  // another call.
  Risposte::Voce call(std::string command, json arguments) {
    dispatcher.invoca(invocazione(std::move(command), std::move(arguments), risposte));
    return risposte.attendi(++answers).back();
  }

  std::shared_ptr<AppState> state = std::make_shared<AppState>();
  // Members are built in the order they are declared: app needs eventi, and dispatcher needs app.
  std::shared_ptr<EventiRegistrati> eventi = std::make_shared<EventiRegistrati>();
  Applicazione app{eventi, 1};
  Dispatcher dispatcher{app, 2};
  Risposte risposte;
  std::size_t answers = 0;
};

TEST_F(DocumentCommandsTest, RenderPageAnswersBytesOrEnvelopes) {
  const Uuid id = open_managed(
      testing::make_layout_pdf(testing::DocumentLayout{.pages = {testing::PageLayout{.media = {0, 0, 72, 36}}}}));
  const auto image = call("render_page", {{"documentId", id.to_string()}, {"page", 0}, {"dpi", 144}});
  ASSERT_TRUE(image.risolta) << image.json;
  // A page of 72 by 36 points at 144 dpi becomes 144 by 72 pixels of 3 bytes each. With the 8
  // bytes in front that makes 31,112.
  EXPECT_EQ(image.byte.size(), 8u + 144u * 72u * 3u);
  EXPECT_EQ(image.byte[0], 144);

  const auto dpi = call("render_page", {{"documentId", id.to_string()}, {"page", 0}, {"dpi", 71}});
  EXPECT_FALSE(dpi.risolta);
  EXPECT_EQ(
      dpi.json,
      R"j({"category":"parametro","code":"dpi_non_valido","message":"risoluzione non valida: 71 dpi (ammesso 72-1200)"})j");
  // Pages count from 0 here, so page 1 is already past the end of a one-page document.
  const auto page = call("render_page", {{"documentId", id.to_string()}, {"page", 1}, {"dpi", 72}});
  EXPECT_EQ(json::parse(page.json)["code"], "pagina_fuori_intervallo");
  const auto unknown = call("render_page", {{"documentId", random_uuid_v4().to_string()}, {"page", 0}, {"dpi", 72}});
  EXPECT_EQ(json::parse(unknown.json)["code"], "documento_sconosciuto");
  // With an argument left out, the answer is a plain JSON string, not an object with category and
  // code.
  const auto missing = call("render_page", {{"documentId", id.to_string()}, {"page", 0}});
  EXPECT_TRUE(json::parse(missing.json).is_string());
}

TEST_F(DocumentCommandsTest, PreflightAnswersItsRecordInOrder) {
  // The black rectangle spans x 66 to 236 and y 690 to 716, over the text that starts at (72,
  // 700). That overlap is the one zone reported.
  const Uuid id = open_managed(testing::make_layout_pdf(testing::DocumentLayout{
      .pages = {testing::PageLayout{.texts = {{.text = "Anna Rossi wohnt in Bern", .x = 72, .y = 700}},
                                    .raw_content = "q 0 0 0 rg 66 690 170 26 re f Q\n"}}}));
  const auto answer = call("preflight_document", {{"documentId", id.to_string()}});
  ASSERT_TRUE(answer.risolta) << answer.json;
  // The ordered type keeps the keys as they were sent; the plain one would sort "zone" before
  // "zone_segnalate".
  const auto dto = nlohmann::ordered_json::parse(answer.json);
  std::vector<std::string> keys;
  for (const auto& [key, value] : dto.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"misura_valida", "pagine", "pagine_fallite", "zone_segnalate", "zone"}));
  EXPECT_EQ(dto["zone_segnalate"], 1);
  // Zones number their pages from 1, unlike the page argument of render_page.
  EXPECT_EQ(dto["zone"][0]["page"], 1);
  EXPECT_TRUE(dto["zone"][0]["rect"]["x0"].is_number());
  const auto unknown = call("preflight_document", {{"documentId", random_uuid_v4().to_string()}});
  EXPECT_EQ(unknown.json, R"({"category":"sessione","code":"documento_sconosciuto","message":"documento non aperto"})");
}

TEST(ProgressEvent, CarriesTheDocumentThePhaseAndThePage) {
  EventiRegistrati eventi;
  const Uuid id = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  progress_event_reporter(eventi)(ProgressDto{id, "ocr", 1, 3});
  const auto sent = eventi.copia();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "avanzamento");
  EXPECT_EQ(sent[0].second,
            R"({"id_documento":"0f8fad5b-d9cb-469f-a165-70867728950e","fase":"ocr","pagina":1,"pagine":3})");
}

}  // namespace
}  // namespace quarvelo
