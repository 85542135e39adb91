/*
 * Checks the shell commands by name through a real dispatcher, comparing the JSON each one answers
 * and the shared state it leaves behind. The fixture puts the opening queue and the entry state
 * into the application before registering the commands. Each call goes through one helper that
 * waits for the reply, so a test can read the state straight afterwards.
 */
#include "shell/comandi_shell.hpp"

#include <gtest/gtest.h>

#include "../bridge/canale_di_prova.hpp"
#include "platform/stato_ingresso.hpp"

namespace quarvelo {
namespace {

using nlohmann::json;

// Its error text must come back as the `message` of the `finestra_non_chiusa` reply.
class FinestraCheFallisce : public Finestra {
 public:
  std::expected<void, std::string> distruggi() override { return std::unexpected("la finestra non c'e' piu'"); }
  void porta_avanti() override {}
};

class ComandiShellTest : public ::testing::Test {
 protected:
  ComandiShellTest() {
    licenze.reserve(1'300'000);
    // Every line carries quotes, a tab, a backslash, a non-ASCII letter and a newline, so the long
    // text also exercises JSON escaping throughout.
    for (int i = 0; licenze.size() < 1'300'000; ++i) licenze += "riga " + std::to_string(i) + " \"MIT\"\t\\ è\n";
    app.stati().gestisci(std::make_shared<CodaApertura>());
    app.stati().gestisci(std::make_shared<StatoIngresso>(std::unexpected(std::string("niente cartella"))));
    // The callback returns a view into `licenze`, which is declared before the dispatcher and so
    // outlives it.
    registra_comandi_shell(dispatcher, InfoApp{"0.1.0", "chromium/7000", [this] { return std::string_view(licenze); }});
  }
  std::vector<Risposte::Voce> chiama(const std::string& nome, json argomenti, std::shared_ptr<Finestra> f = nullptr) {
    // Replies pile up over a test: with two already in, this waits for a third, which `back()`
    // then reads.
    const std::size_t prima = risposte.attendi(0).size();
    Invocazione inv = invocazione(nome, std::move(argomenti), risposte);
    inv.finestra = std::move(f);
    dispatcher.invoca(std::move(inv));
    return risposte.attendi(prima + 1);
  }
  std::string licenze;
  Applicazione app{std::make_shared<EventiRegistrati>(), 1};
  Dispatcher dispatcher{app, 4};
  Risposte risposte;
};

TEST_F(ComandiShellTest, InfoAppAnswersItsThreeKeysInOrderWithTheWholeText) {
  const auto voce = chiama("info_app", json::object()).back();
  ASSERT_TRUE(voce.risolta);
  // Key order is checked on the raw text, because a parsed `json` object sorts its keys.
  EXPECT_TRUE(
      voce.json.starts_with(R"({"version":"0.1.0","pdfium":"chromium/7000","licenze":"riga 0 \"MIT\"\t\\ è\n)"));
  EXPECT_EQ(json::parse(voce.json)["licenze"].get<std::string>(), licenze);
}

TEST_F(ComandiShellTest, WindowTraceScreenAndStop) {
  auto voce = chiama("chiudi_finestra", json::object(), std::make_shared<FinestraCheFallisce>()).back();
  EXPECT_FALSE(voce.risolta);
  EXPECT_EQ(voce.json, R"({"category":"interno","code":"finestra_non_chiusa","message":"la finestra non c'e' piu'"})");

  voce = chiama("traccia_evento", json{{"nome", 3}}).back();
  EXPECT_EQ(json::parse(voce.json),
            "invalid args `nome` for command `traccia_evento`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(chiama("traccia_evento", json{{"nome", "canvas-disegnato"}}).back().json, "null");

  auto stato = app.stati().trova<StatoIngresso>();
  // Matching is case-sensitive: "Blocco" yields `Nessuna`, yet the command still answers null.
  for (const auto& [testo, attesa] : {std::pair{"documento", Schermata::Documento},
                                      {"blocco", Schermata::Blocco},
                                      {"iniziale", Schermata::Nessuna},
                                      {"Blocco", Schermata::Nessuna}}) {
    EXPECT_EQ(chiama("ingresso_schermata", json{{"schermata", testo}}).back().json, "null");
    EXPECT_EQ(stato->schermata.load(), attesa) << testo;
  }
  EXPECT_FALSE(stato->fermo);
  EXPECT_EQ(chiama("ingresso_ferma", json::object()).back().json, "null");
  EXPECT_TRUE(stato->fermo);
  // The error given in the constructor is held as the string alternative; `std::get` would throw
  // on another one.
  EXPECT_EQ(std::get<std::string>(stato->cartella), "niente cartella");
}

TEST_F(ComandiShellTest, WaitingPathQuestionLeavesThePathInPlace) {
  EXPECT_EQ(chiama("apertura_sistema_in_attesa", json::object()).back().json, "false");
  app.stati().trova<CodaApertura>()->imposta("/a.pdf");
  EXPECT_EQ(chiama("apertura_sistema_in_attesa", json::object()).back().json, "true");
  // Asked twice, because the first answer must not consume the path.
  EXPECT_EQ(chiama("apertura_sistema_in_attesa", json::object()).back().json, "true");
}

}  // namespace
}  // namespace quarvelo
