/*
 * Drives the dispatcher from a named call to its recorded answer. A test registers bodies for
 * names of the command set, invokes them with a channel that writes into risposte, and blocks in
 * attendi until the wanted number of answers is there. Ordinary bodies run on worker threads, so
 * tests that check answers by index wait after each call, or make calls whose order is settled
 * otherwise. The cases cover refusals, thrown faults, invalid text, concurrency and the command
 * set itself.
 */
#include "bridge/dispatcher.hpp"

#include <atomic>
#include <set>

#include <gtest/gtest.h>

#include "bridge/codici_errore.hpp"
#include "canale_di_prova.hpp"

namespace quarvelo {
namespace {

using nlohmann::json;

// The declaration order matters: app is built from eventi and dispatcher from app, and destruction
// runs in reverse. The 4 given to the dispatcher is the upper bound that the test with fifty calls
// checks.
class DispatcherTest : public ::testing::Test {
 protected:
  std::shared_ptr<EventiRegistrati> eventi = std::make_shared<EventiRegistrati>();
  Applicazione app{eventi, 2};
  Dispatcher dispatcher{app, 4};
  Risposte risposte;
};

TEST_F(DispatcherTest, ANameNotRegisteredIsNotFoundAndRunsNothing) {
  // Atomic because a registered body runs on a worker, not on the test's thread.
  std::atomic<int> eseguiti = 0;
  dispatcher.registra("info_app", [&](Chiamata&) -> EsitoComando {
    ++eseguiti;
    return risposta_nulla();
  });
  // Not of the command set, a different case, one letter more, and a known command without a body.
  for (const char* nome : {"nessuno", "Info_app", "info_appx", "info_ap", "render_page", ""}) {
    dispatcher.invoca(invocazione(nome, json::object(), risposte));
  }
  const auto voci = risposte.attendi(6);
  ASSERT_EQ(voci.size(), 6u);
  // A refusal that is not an envelope arrives as a JSON string, so the quotation marks belong to
  // the expected text.
  EXPECT_EQ(voci[0].json, R"("Command nessuno not found")");
  EXPECT_EQ(voci[1].json, R"("Command Info_app not found")");
  // render_page belongs to the command set but has no body here, and gets the same answer as an
  // invented name.
  EXPECT_EQ(voci[4].json, R"("Command render_page not found")");
  for (const auto& v : voci) EXPECT_FALSE(v.risolta);
  EXPECT_EQ(eseguiti, 0);
}

TEST_F(DispatcherTest, AnswersEnvelopesArgumentErrorsAndBytes) {
  registra_corpi_di_prova(dispatcher);
  dispatcher.invoca(invocazione("close_document", json{{"documentId", "no"}}, risposte));
  // Waiting after each call fixes the order of the answers: two workers could otherwise finish the
  // other way round, and the indices below would point at the wrong call.
  risposte.attendi(1);
  dispatcher.invoca(
      invocazione("close_document", json{{"documentId", "0f8fad5b-d9cb-469f-a165-70867728950e"}}, risposte));
  risposte.attendi(2);
  dispatcher.invoca(invocazione("render_page", json{{"page", 0}}, risposte));
  risposte.attendi(3);
  dispatcher.invoca(invocazione("render_page", json{{"dpi", 72}}, risposte));
  const auto voci = risposte.attendi(4);
  ASSERT_EQ(voci.size(), 4u);
  EXPECT_FALSE(voci[0].risolta);
  // An argument that cannot be read gives a plain string, whereas a well-formed id of a document
  // that is not open gives an envelope object with category and code.
  EXPECT_TRUE(json::parse(voci[0].json).is_string());
  EXPECT_EQ(voci[1].json, R"({"category":"sessione","code":"documento_sconosciuto","message":"documento non aperto"})");
  EXPECT_EQ(json::parse(voci[2].json),
            "invalid args `dpi` for command `render_page`: command render_page missing required key dpi");
  EXPECT_TRUE(voci[3].risolta);
  // The image answer is delivered in the byte member, not as JSON text.
  EXPECT_EQ(voci[3].byte.size(), 14u);
}

TEST_F(DispatcherTest, FiftyConcurrentCallsAllAnswerOnTheWorkers) {
  // in_corso counts the bodies running now, massimo the highest count seen so far.
  std::atomic<int> in_corso = 0, massimo = 0;
  dispatcher.registra("traccia_evento", [&](Chiamata& c) -> EsitoComando {
    auto nome = c.argomenti.testo("nome");
    if (!nome) return std::unexpected(nome.error());
    const int ora = ++in_corso;
    // Raises massimo without a lock. A failed exchange reloads m with the stored value, so the
    // loop goes on only while ora is still larger. With ora 3 and m 2 it tries to store 3; if
    // another worker has stored 4 meanwhile, m becomes 4 and the loop ends.
    for (int m = massimo; ora > m && !massimo.compare_exchange_weak(m, ora);) {
    }
    // Keeps the bodies running long enough to overlap; without the pause massimo could stay at 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --in_corso;
    nlohmann::ordered_json eco;
    eco["eco"] = *nome;
    return Risposta(std::move(eco));
  });
  for (int i = 0; i < 50; ++i)
    dispatcher.invoca(invocazione("traccia_evento", json{{"nome", std::to_string(i)}}, risposte));
  const auto voci = risposte.attendi(50);
  ASSERT_EQ(voci.size(), 50u);
  // The answers come in no fixed order, so they are gathered in a set: fifty distinct values mean
  // that each call got its own argument back and none was answered twice in place of another.
  std::set<std::string> eco;
  for (const auto& v : voci) {
    EXPECT_TRUE(v.risolta);
    EXPECT_NE(v.thread, std::this_thread::get_id());
    eco.insert(json::parse(v.json)["eco"].get<std::string>());
  }
  EXPECT_EQ(eco.size(), 50u);
  // More than one body ran at once, yet never more than the four the dispatcher was built with.
  EXPECT_GT(massimo.load(), 1);
  EXPECT_LE(massimo.load(), 4);
}

TEST_F(DispatcherTest, AnImmediateCommandAnswersOnTheCallingThread) {
  dispatcher.registra_immediato("apertura_sistema_in_attesa",
                                [](Chiamata&) -> EsitoComando { return Risposta(nlohmann::ordered_json(true)); });
  dispatcher.invoca(invocazione("apertura_sistema_in_attesa", json::object(), risposte));
  const auto voci = risposte.attendi(1);
  ASSERT_EQ(voci.size(), 1u);
  EXPECT_EQ(voci[0].json, "true");
  // The body ran inside invoca itself, unlike those registered with registra, whose answers come
  // from another thread.
  EXPECT_EQ(voci[0].thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, AThrowingBodyIsAnsweredAndAMissingStateNamesItsKey) {
  // A type local to this test, so the application cannot hold a state of it and the lookup in the
  // second body has to fail.
  struct NonRegistrato {};
  dispatcher.registra("info_app", [](Chiamata&) -> EsitoComando { throw std::runtime_error("rotto"); });
  dispatcher.registra("ingresso_ferma", [](Chiamata& c) -> EsitoComando {
    // The key passed here is the name that appears in the refusal. The body returns the error
    // before it touches the state.
    auto s = c.stato<NonRegistrato>("ingresso");
    if (!s) return std::unexpected(s.error());
    return risposta_nulla();
  });
  dispatcher.invoca(invocazione("info_app", json::object(), risposte));
  risposte.attendi(1);
  dispatcher.invoca(invocazione("ingresso_ferma", json::object(), risposte));
  const auto voci = risposte.attendi(2);
  ASSERT_EQ(voci.size(), 2u);
  EXPECT_EQ(json::parse(voci[0].json), "command info_app failed: rotto");
  EXPECT_EQ(json::parse(voci[1].json),
            "invalid args `ingresso` for command `ingresso_ferma`: state not managed for field `ingresso` on command "
            "`ingresso_ferma`. You must call `.manage()` before using this command");
}

// Whatever goes wrong, the call is answered: a body may throw something that is no exception, and the
// answer of a page image may not be buildable (the window's channel copies the bytes, which can run out
// of memory; the channel below fails as that copy would). The page then shows its generic error.
TEST_F(DispatcherTest, EveryCallIsAnsweredWhateverIsThrownOrCannotBeBuilt) {
  // Only the two resolving methods fail. Refusing is left as inherited, so the dispatcher still
  // has a way to answer after std::bad_alloc.
  class CanaleSenzaMemoria : public CanaleDiProva {
   public:
    using CanaleDiProva::CanaleDiProva;
    void risolvi(std::string) override { throw std::bad_alloc(); }
    void risolvi_byte(std::vector<std::uint8_t>) override { throw std::bad_alloc(); }
  };
  // An int has no what() to quote, hence the fixed words "unknown fault" in the expected refusal.
  dispatcher.registra("info_app", [](Chiamata&) -> EsitoComando { throw 42; });
  dispatcher.registra("traccia_evento", [](Chiamata&) -> EsitoComando {
    struct Guasto {};
    throw Guasto{};
  });
  // This body succeeds; the failure comes later, when its bytes are handed to the channel. The
  // null answer of list_entities fails in the same way through the text method.
  dispatcher.registra("render_page",
                      [](Chiamata&) -> EsitoComando { return Risposta(std::vector<std::uint8_t>(1 << 20, 7)); });
  dispatcher.registra("list_entities", [](Chiamata&) -> EsitoComando { return risposta_nulla(); });
  const struct {
    const char* comando;
    bool senza_memoria;
    const char* rifiuto;
  } casi[] = {
      {"info_app", false, "command info_app failed: unknown fault"},
      {"traccia_evento", false, "command traccia_evento failed: unknown fault"},
      {"render_page", true, "command render_page failed: std::bad_alloc"},
      {"list_entities", true, "command list_entities failed: std::bad_alloc"},
  };
  for (std::size_t k = 0; k < std::size(casi); ++k) {
    const auto& c = casi[k];
    Invocazione chiamata = invocazione(c.comando, json::object(), risposte);
    // Replaces the channel made by invocazione but records into the same risposte, so the refusal
    // can be read like the others.
    if (c.senza_memoria) chiamata.canale = std::make_unique<CanaleSenzaMemoria>(risposte);
    dispatcher.invoca(std::move(chiamata));
    const auto voci = risposte.attendi(k + 1);
    // Stops before voci[k] is read if the answer did not come. An extra answer to one call would
    // also break the count.
    ASSERT_EQ(voci.size(), k + 1) << c.comando << " was never answered";
    EXPECT_FALSE(voci[k].risolta) << c.comando;
    EXPECT_EQ(json::parse(voci[k].json), c.rifiuto) << c.comando;
  }
}

TEST_F(DispatcherTest, AnswersHoldingBytesThatAreNoUtf8AreStillAnswered) {
  // A file name from the disk can hold such bytes; the page gets U+FFFD in their place.
  dispatcher.registra("info_app", [](Chiamata&) -> EsitoComando { return Risposta(nlohmann::ordered_json("a\xff")); });
  // The same replacement has to hold for a refusal, whose envelope is turned into text on a
  // different path from a result.
  dispatcher.registra("mostra_export", [](Chiamata&) -> EsitoComando {
    return std::unexpected(Rifiuto(errore_dialogo("cartella \xfe")));
  });
  dispatcher.invoca(invocazione("info_app", json::object(), risposte));
  risposte.attendi(1);
  dispatcher.invoca(invocazione("mostra_export", json::object(), risposte));
  const auto voci = risposte.attendi(2);
  ASSERT_EQ(voci.size(), 2u);
  EXPECT_EQ(voci[0].json, "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(json::parse(voci[1].json)["message"], "cartella \uFFFD");
}

TEST(InsiemeComandi, FortyTwoDistinctNamesOfEightTo27Bytes) {
  // The set folds repeated names together, so the 42 below counts distinct ones.
  std::set<std::string_view> nomi(insieme_comandi().begin(), insieme_comandi().end());
  EXPECT_EQ(nomi.size(), 42u);
  for (auto nome : nomi) {
    EXPECT_GE(nome.size(), 8u);
    EXPECT_LE(nome.size(), 27u);
  }
}

TEST(DispatcherDeathTest, ABodyOutsideTheCommandSetIsAProgrammingError) {
  auto eventi = std::make_shared<EventiRegistrati>();
  Applicazione app(eventi, 1);
  Dispatcher d(app, 1);
  // The statement runs in a child process, which has to end with this text on its error output;
  // the test process itself goes on.
  EXPECT_DEATH(d.registra("comando_inventato", [](Chiamata&) { return risposta_nulla(); }), "cannot be registered");
}

}  // namespace
}  // namespace quarvelo
