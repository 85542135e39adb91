/*
 * Drives the review commands as the page does, by name and with JSON arguments through a real
 * Dispatcher, and reads the JSON text that comes back. The fixture installs the managed states and
 * registers the commands; ok and refused then make one call each, check whether it was resolved
 * and parse the answer. Refusals take two forms: a record with category, code and message for an
 * error of the command, and a plain string for arguments that cannot be read or a command that
 * cannot run. Events are collected apart from the answers and add up over a test.
 */
#include "review/comandi_revisione.hpp"

#include "../bridge/canale_di_prova.hpp"
#include "held_analysis.hpp"
#include "review/apertura.hpp"
#include "review_fixture.hpp"

namespace quarvelo {
namespace {

using nlohmann::json;

// A well-formed id that no session has. It gets through the reading of the arguments, so the
// refusal comes from the search for the document.
constexpr const char* SCONOSCIUTO = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The review commands behind the real dispatcher, with the managed states the window puts in place.
class ComandiRevisioneTest : public testing::ReviewTest {
 protected:
  ComandiRevisioneTest() {
    // The application wants shared ownership, but app_ is a member of the fixture. The empty
    // deleter keeps the last pointer from destroying it a second time.
    app_ptr_ = std::shared_ptr<AppState>(&app_, [](AppState*) {});
    applicazione_.stati().gestisci(app_ptr_);
    applicazione_.stati().gestisci(std::make_shared<Blocco>());
    applicazione_.stati().gestisci(
        std::make_shared<StatoIngresso>(std::unexpected(std::string("nessuna cartella nei test"))));
    registra_comandi_revisione(dispatcher_);
  }

  // One call; its answer as the page receives it.
  Risposte::Voce call(const std::string& command, json args) {
    Risposte risposte;
    dispatcher_.invoca(invocazione(command, std::move(args), risposte));
    // Waits for the single answer, so calls made through this helper run one after another and
    // risposte outlives the command that writes to it.
    return risposte.attendi(1).at(0);
  }
  json ok(const std::string& command, json args) {
    const auto v = call(command, std::move(args));
    // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns a
    // value. The text of a wrong answer is printed with the command.
    EXPECT_TRUE(v.risolta) << command << ": " << v.json;
    return json::parse(v.json);
  }
  json refused(const std::string& command, json args) {
    const auto v = call(command, std::move(args));
    EXPECT_FALSE(v.risolta) << command << ": " << v.json;
    return json::parse(v.json);
  }

  // The "avanzamento" events sent so far, as the page receives them.
  std::vector<json> progress() {
    // Gathered afresh from the full record at each call, with nothing cleared in between, so
    // counts grow with every analysis.
    std::vector<json> out;
    for (const auto& [name, payload] : eventi_->copia()) {
      if (name == "avanzamento") out.push_back(json::parse(payload));
    }
    return out;
  }

  std::shared_ptr<AppState> app_ptr_;
  std::shared_ptr<EventiRegistrati> eventi_ = std::make_shared<EventiRegistrati>();
  Applicazione applicazione_{eventi_, 2};
  // The order of these members matters: the dispatcher refers to the application, which takes the
  // events, so they are built in that order and destroyed in reverse.
  Dispatcher dispatcher_{applicazione_, 4};
};

// Kept by hand: a new command is checked for registration just when its name is added here.
const char* const COMANDI[] = {"open_document",          "open_document_with_password",
                               "annulla_password",       "close_document",
                               "detect_entities",        "list_entities",
                               "set_entity_review",      "set_type_enabled",
                               "set_doubt_value_review", "confirm_all_doubts",
                               "set_privacy_massima",    "list_redactions",
                               "remove_redaction",       "add_redaction",
                               "add_text_redaction",     "page_words",
                               "count_everywhere",       "redact_everywhere"};

TEST_F(ComandiRevisioneTest, EveryCommandIsRegisteredAndAnUnknownDocumentIsAnsweredAsSuch) {
  for (const char* c : COMANDI) EXPECT_TRUE(dispatcher_.registrato(c)) << c;
  const json unknown = {
      {"category", "sessione"}, {"code", "documento_sconosciuto"}, {"message", "documento non aperto"}};
  const json id = SCONOSCIUTO;
  // The arguments are complete and of the right types, so the unknown document is the one thing
  // left to refuse. For the same reason a command added to this table needs valid values for its
  // other arguments.
  const std::pair<const char*, json> calls[] = {
      {"detect_entities", {{"documentId", id}}},
      {"list_entities", {{"documentId", id}}},
      {"set_entity_review", {{"documentId", id}, {"entityId", id}, {"accepted", true}}},
      {"set_type_enabled", {{"documentId", id}, {"kind", "IBAN"}, {"enabled", false}}},
      {"set_doubt_value_review", {{"documentId", id}, {"kind", "email"}, {"value", "a"}, {"accepted", true}}},
      {"confirm_all_doubts", {{"documentId", id}}},
      {"set_privacy_massima", {{"documentId", id}, {"enabled", true}}},
      {"list_redactions", {{"documentId", id}}},
      {"remove_redaction", {{"documentId", id}, {"redactionId", id}}},
      {"add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {1, 2, 3, 4}}}},
      {"add_text_redaction", {{"documentId", id}, {"page", 0}, {"rects", json::array()}}},
      {"page_words", {{"documentId", id}, {"page", 0}}},
      {"count_everywhere", {{"documentId", id}, {"text", "rossi"}}},
      {"redact_everywhere", {{"documentId", id}, {"text", "rossi"}}},
  };
  for (const auto& [command, args] : calls) EXPECT_EQ(refused(command, args), unknown) << command;
  // Closing is the exception: an unknown document gives false and not an error.
  EXPECT_EQ(ok("close_document", {{"documentId", id}}), false);
  // A refused analysis reports nothing.
  EXPECT_TRUE(progress().empty());
}

TEST_F(ComandiRevisioneTest, TheAnalysisReportsEveryPageAndAnswersTheView) {
  // Small pages keep the analysis's own reading of the page images quick.
  const auto page = [](std::string line) {
    return testing::PageSpec{.media = {0, 0, 300, 100}, .runs = {{.text = std::move(line), .x = 10, .y = 50}}};
  };
  testing::DocumentSpec descrizione;
  // Just the middle page has something to find, so one entity on page 1, counted from zero, is the
  // whole expected result.
  descrizione.pages = {page("Gentile signora,"), page("CH93 0076 2011 6238 5295 7"), page("Cordiali saluti")};
  const Uuid doc = open_session(testing::make_pdf(descrizione));
  const json id = doc.to_string();
  const json state = ok("detect_entities", {{"documentId", id}});
  ASSERT_EQ(state["entities"].size(), 1u) << state.dump();
  EXPECT_EQ(state["entities"][0]["kind"], "iban_ch");
  EXPECT_EQ(state["entities"][0]["page"], 1);
  EXPECT_EQ(state["entities"][0]["accepted"], true);
  // The finding is accepted from the start, so each of its rectangles already has a redaction.
  EXPECT_EQ(state["redactions"].size(), state["entities"][0]["rects"].size());
  // The answer of the analysis and a later listing must be the same view, ids included, since the
  // whole objects are compared.
  EXPECT_EQ(state, ok("list_entities", {{"documentId", id}}));
  const std::vector<json> pages = progress();
  ASSERT_EQ(pages.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Pages are counted from zero and "pagine" is the total, so the series is 0, 1, 2, each with
    // 3, in this order.
    EXPECT_EQ(pages[i], (json{{"id_documento", id}, {"fase", "lettura"}, {"pagina", i}, {"pagine", 3}}));
  }
  // Analysed again: a fresh series, the same findings.
  EXPECT_EQ(ok("detect_entities", {{"documentId", id}})["entities"].size(), 1u);
  // Three events from the first run and three from the second.
  EXPECT_EQ(progress().size(), 6u);

  // While a run holds the document, a second one is refused at once and the first ends normally.
  {
    // Holds a run open on the document, so the refusal below does not depend on timing.
    testing::HeldAnalysis held(app_, doc);
    EXPECT_EQ(refused("detect_entities", {{"documentId", id}}),
              (json{{"category", "rilevazione"},
                    {"code", "rilevazione_in_corso"},
                    {"message", "rilevazione in corso: aspetta che finisca"}}));
    EXPECT_TRUE(held.finish());
  }
  // The findings of the last run replace the earlier ones: after three runs there is still one
  // entity.
  EXPECT_EQ(ok("list_entities", {{"documentId", id}})["entities"].size(), 1u);
}

TEST_F(ComandiRevisioneTest, ArgumentsAreReadBeforeAnythingHappens) {
  const Uuid doc = open_session(testing::make_simple_pdf(1));
  const json id = doc.to_string();
  // The array form of a rectangle is the object form.
  const json by_array = ok("add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {10, 20, 110, 40}}});
  const json by_object = ok(
      "add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {{"x0", 10}, {"y0", 20}, {"x1", 110}, {"y1", 40}}}});
  // The command answers with the whole list, so the rectangle added second stands at index 1 and
  // is compared with index 0 of the first answer.
  ASSERT_EQ(by_object.size(), 2u);
  for (const char* k : {"page", "x0", "y0", "x1", "y1", "origin"}) EXPECT_EQ(by_array[0][k], by_object[1][k]) << k;
  EXPECT_EQ(by_array[0]["origin"], "manuale_area");

  // Each row breaks one thing: an array or object with too few corners, a negative page, bare
  // numbers where rectangles are expected, a wrong second element, a missing id, a text that is no
  // id, a number as text, and no password.
  const std::pair<const char*, json> bad[] = {
      {"add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {10, 20, 110}}}},
      {"add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {{"x0", 1}, {"y0", 2}, {"x1", 3}}}}},
      {"add_redaction", {{"documentId", id}, {"page", -1}, {"rect", {1, 2, 3, 4}}}},
      {"add_text_redaction", {{"documentId", id}, {"page", 0}, {"rects", {1, 2, 3, 4}}}},
      {"add_text_redaction", {{"documentId", id}, {"page", 0}, {"rects", {{1, 2, 3, 4}, "no"}}}},
      {"set_entity_review", {{"documentId", id}, {"accepted", true}}},
      {"list_entities", {{"documentId", "nessuno"}}},
      {"count_everywhere", {{"documentId", id}, {"text", 3}}},
      {"open_document_with_password", json::object()},
  };
  for (const auto& [command, args] : bad) {
    const json answer = refused(command, args);
    // A string in place of a record tells the page that the arguments were not understood and the
    // command itself did not run.
    EXPECT_TRUE(answer.is_string()) << command << " " << args.dump();
    EXPECT_TRUE(answer.get<std::string>().starts_with("invalid args `")) << answer;
  }
  // Pins the full wording once: it names the argument, the command, and the length found against
  // the one expected.
  EXPECT_EQ(refused("add_redaction", {{"documentId", id}, {"page", 0}, {"rect", {10, 20, 110}}}),
            "invalid args `rect` for command `add_redaction`: invalid length 3, expected struct RectDto with 4 "
            "elements");
  // The two rectangles from the start are still the only ones, so none of the bad calls left part
  // of its work behind.
  EXPECT_EQ(ok("list_redactions", {{"documentId", id}}).size(), 2u);
}

TEST_F(ComandiRevisioneTest, AnswersHaveTheirShapes) {
  testing::DocumentSpec descrizione;
  descrizione.pages = {testing::text_page({"Signor Rossi"})};
  const Uuid doc = open_session(testing::make_pdf(descrizione));
  const json id = doc.to_string();
  EXPECT_EQ(ok("list_redactions", {{"documentId", id}}), json::array());
  // The answer is the setting as it now stands.
  EXPECT_EQ(ok("set_privacy_massima", {{"documentId", id}, {"enabled", true}}), true);
  const json words = ok("page_words", {{"documentId", id}, {"page", 0}});
  ASSERT_EQ(words.size(), 2u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : words[1].items()) keys.push_back(k);
  // The parsed object keeps its keys sorted, so this list is alphabetical and says nothing of the
  // order in which they were sent.
  EXPECT_EQ(keys, (std::vector<std::string>{"text", "visible", "x0", "x1", "y0", "y1"}));
  EXPECT_EQ(words[1]["text"], "Rossi");
  // The page has "Rossi" and the term is "rossi": upper and lower case do not matter.
  EXPECT_EQ(ok("count_everywhere", {{"documentId", id}, {"text", "rossi"}}), 1);

  // Uses call and not ok because the raw text is needed; parsing would sort the keys and hide the
  // order checked below.
  const auto v = call("redact_everywhere", {{"documentId", id}, {"text", "rossi"}});
  ASSERT_TRUE(v.risolta);
  // Written in the records' own key order.
  EXPECT_TRUE(v.json.starts_with(R"({"found":1,"state":{"entities":[{"id":")")) << v.json.substr(0, 80);
  const json state = ok("list_entities", {{"documentId", id}});
  const std::string entity = state["entities"][0]["id"];
  // A rejected entity stays in the list with accepted set to false, while its redactions go. As it
  // was the only source of them here, the list becomes empty.
  const json after = ok("set_entity_review", {{"documentId", id}, {"entityId", entity}, {"accepted", false}});
  EXPECT_EQ(after["entities"][0]["accepted"], false);
  EXPECT_EQ(after["redactions"], json::array());
  // The document is open and the id is well formed, so the error speaks of the entity and not of
  // the document.
  EXPECT_EQ(refused("set_entity_review", {{"documentId", id}, {"entityId", SCONOSCIUTO}, {"accepted", false}}),
            (json{{"category", "sessione"},
                  {"code", "entita_non_del_documento"},
                  {"message", "entita' non appartenente al documento aperto"}}));
  EXPECT_EQ(refused("set_doubt_value_review",
                    {{"documentId", id}, {"kind", "regola_utente"}, {"value", "rossi"}, {"accepted", true}})["code"],
            "nessun_dubbio");
  // "ro" has two characters and the minimum is three. The limit also travels in params, as text,
  // so it can be read without taking the message apart.
  EXPECT_EQ(refused("count_everywhere", {{"documentId", id}, {"text", "ro"}}),
            (json{{"category", "parametro"},
                  {"code", "termine_troppo_corto"},
                  {"message", "il termine dev'essere lungo almeno 3 caratteri, spazi esclusi"},
                  {"params", {{"min", "3"}}}}));
  // A document with one page has just page 0, so 1 is the first number out of range. The message
  // gives the number as it was sent, counted from zero.
  EXPECT_EQ(refused("add_redaction", {{"documentId", id}, {"page", 1}, {"rect", {1, 2, 3, 4}}}),
            (json{{"category", "motore"},
                  {"code", "pagina_fuori_intervallo"},
                  {"message", "pagina 1 fuori intervallo: il documento ne ha 1"},
                  {"params", {{"count", "1"}, {"page", "1"}}}}));
  EXPECT_EQ(refused("open_document_with_password", {{"password", "x"}})["code"], "password_nessuna_attesa");
  // A command without a result answers null, and cancelling is accepted even when no password is
  // awaited.
  EXPECT_EQ(ok("annulla_password", json::object()), nullptr);
  // Closing comes last because the calls above need the session. The second call finds nothing and
  // says false.
  EXPECT_EQ(ok("close_document", {{"documentId", id}}), true);
  EXPECT_EQ(ok("close_document", {{"documentId", id}}), false);
}

TEST_F(ComandiRevisioneTest, OpeningWithoutTheWindowsDialogsIsRefusedPlainly) {
  // The fixture installs no dialogs among the managed states, so the command cannot ask for a file
  // and is refused.
  const json answer = refused("open_document", json::object());
  EXPECT_TRUE(answer.is_string());
  // The flag must not stay raised after the refusal, or the next attempt to open a document would
  // be told that another one is under way.
  EXPECT_FALSE(applicazione_.stati().trova<StatoIngresso>()->occupato);
}

}  // namespace
}  // namespace quarvelo
