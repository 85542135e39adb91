/*
 * Drives the batch commands through the dispatcher, so that names, argument keys, checks and the
 * exact JSON of answers and errors are covered rather than the work behind them. The fixture
 * registers shared state and platform fakes, and call sends one command and waits for its answer.
 * Tests then read the answer together with the batch and input state that the commands changed.
 */
#include <gtest/gtest.h>

#include "blocco_fixture.hpp"
#include "canale_di_prova.hpp"
#include "platform/stato_ingresso.hpp"

namespace quarvelo {
namespace {

using nlohmann::json;

// Answers as a cancelled dialog, so a command that did open it would still finish without a
// window.
class DialogoMai : public Dialoghi {
 public:
  RispostaCartella scegli_cartella(const RichiestaCartella&) override { return std::optional<std::filesystem::path>(); }
};

class GestoreMai : public GestoreFile {
 public:
  std::expected<void, ErroreMostra> mostra(const std::filesystem::path&) override { return {}; }
};

// The batch commands as the page calls them: by name, with their argument keys, answered as JSON.
class ComandiDispatcherTest : public testing::BloccoTest {
 protected:
  // The application and the fixture share these pointers, so a test can look at the very state a
  // command worked on. The detection view stays empty because no test here gets as far as
  // reviewing an existing row.
  ComandiDispatcherTest() {
    app.stati().gestisci(state);
    app.stati().gestisci(blocco);
    app.stati().gestisci(ingresso);
    registra_comandi_blocco(dispatcher, PiattaformaBlocco{.dialoghi = std::make_shared<DialogoMai>(),
                                                          .gestore_file = std::make_shared<GestoreMai>(),
                                                          .vista_rilevazione = {}});
  }

  // Commands answer asynchronously, so this waits until the total number of answers reaches the
  // number of calls: the third call waits for three and takes the last. That holds only while
  // calls are made one at a time and each gives one answer.
  Risposte::Voce call(std::string command, json arguments = json::object()) {
    dispatcher.invoca(invocazione(std::move(command), std::move(arguments), risposte));
    return risposte.attendi(++answers).back();
  }

  std::shared_ptr<AppState> state = std::make_shared<AppState>();
  // This is the batch the commands see. The inherited blocco_ is a different object, and changes
  // to it would not reach them.
  std::shared_ptr<Blocco> blocco = std::make_shared<Blocco>();
  std::shared_ptr<StatoIngresso> ingresso =
      std::make_shared<StatoIngresso>(std::unexpected(std::string("nessuna cartella nella prova")));
  std::shared_ptr<EventiRegistrati> eventi = std::make_shared<EventiRegistrati>();
  // Must be declared before the dispatcher, which is built on it and is destroyed first.
  Applicazione app{eventi, 1};
  Dispatcher dispatcher{app, 2};
  Risposte risposte;
  std::size_t answers = 0;
};

TEST_F(ComandiDispatcherTest, EveryBatchCommandIsRegistered) {
  for (const char* nome :
       {"blocco_stato", "blocco_ferma", "blocco_chiudi", "blocco_salva_selezione", "blocco_prepara", "blocco_rivedi",
        "blocco_scegli_cartella", "blocco_esporta", "blocco_salva_rapporto", "blocco_mostra_cartella"}) {
    EXPECT_TRUE(dispatcher.registrato(nome)) << nome;
  }
}

TEST_F(ComandiDispatcherTest, StateStopPrepareAndCloseAnswerTheirRecords) {
  const auto stato = call("blocco_stato", {{"lingua", "fr"}});
  ASSERT_TRUE(stato.risolta) << stato.json;
  // An ordered parse keeps the keys as they were sent. The plain json type would sort them and put
  // caselle before selezione, hiding a change of order.
  const auto risposta = nlohmann::ordered_json::parse(stato.json);
  std::vector<std::string> chiavi;
  for (const auto& [k, v] : risposta.items()) chiavi.push_back(k);
  EXPECT_EQ(chiavi, (std::vector<std::string>{"blocco", "selezione", "caselle"}));
  EXPECT_EQ(risposta["selezione"]["avviso"], "assente");
  EXPECT_EQ(risposta["caselle"].size(), 22u);
  EXPECT_EQ(blocco->blocca()->lingua, "fr");

  // One stop command raises both flags, for the batch and for the input job, as the next two
  // checks show.
  EXPECT_EQ(call("blocco_ferma").json, "null");
  EXPECT_TRUE(blocco->ferma.load());
  EXPECT_TRUE(ingresso->fermo.load());

  // An empty batch: the run sets and clears its flag, and the stop asked before it does not count.
  const auto preparato = call("blocco_prepara", {{"caselleDisattivate", json::array()}, {"privacyMassima", nullptr}});
  ASSERT_TRUE(preparato.risolta) << preparato.json;
  EXPECT_EQ(json::parse(preparato.json)["in_corso"], false);
  EXPECT_FALSE(blocco->ferma.load());
  EXPECT_TRUE(json::parse(preparato.json)["selezione_congelata"].is_object());
  // An argument of the wrong type is answered with a plain string, while a refusal by the command
  // is an object with a code. Null for the same key was accepted above.
  EXPECT_TRUE(json::parse(call("blocco_prepara", {{"privacyMassima", "si"}}).json).is_string());

  EXPECT_EQ(json::parse(call("blocco_chiudi").json)["selezione_congelata"], nullptr);
}

// Starts with several wrong arguments and corrects them one by one, so each answer shows which
// check comes next: suffix, resolution, then the chosen folder.
TEST_F(ComandiDispatcherTest, ExportArgumentsAreCheckedFirst) {
  json argomenti = {
      {"ids", {0}}, {"suffisso", "-redatto!"}, {"lingua", "it"}, {"oraLocale", "2026-03-05 1430"}, {"dpi", 71}};
  EXPECT_EQ(json::parse(call("blocco_esporta", argomenti).json)["code"], "suffisso_non_valido");
  // Hyphen, accented letter, digit and underscore are all accepted. The next refusal is for 71
  // dpi, one below the lowest allowed value.
  argomenti["suffisso"] = "-ré_1";
  EXPECT_EQ(
      call("blocco_esporta", argomenti).json,
      R"j({"category":"parametro","code":"dpi_non_valido","message":"risoluzione non valida: 71 dpi (ammesso 72-1200)"})j");
  // The upper limit is included: 1200 passes and the missing folder is reported instead.
  argomenti["dpi"] = 1200;
  EXPECT_EQ(json::parse(call("blocco_esporta", argomenti).json)["code"], "blocco_nessuna_cartella");
  // A missing key fails while the arguments are read, before any of the checks above, and so gives
  // a plain string.
  argomenti.erase("oraLocale");
  EXPECT_TRUE(json::parse(call("blocco_esporta", argomenti).json).is_string());
}

TEST_F(ComandiDispatcherTest, NothingToShowOrSaveBeforeAnExport) {
  // The full text is compared because the page receives these three keys in this order.
  EXPECT_EQ(call("blocco_mostra_cartella").json,
            R"({"category":"mostra","code":"mostra_nessun_export","message":"nessun export da mostrare"})");
  EXPECT_EQ(call("blocco_salva_rapporto", {{"lingua", "de"}}).json,
            R"({"category":"blocco","code":"blocco_nessun_export","message":"nessun export fatto"})");
  EXPECT_EQ(json::parse(call("blocco_rivedi", {{"id", 3}}).json)["code"], "blocco_riga_sconosciuta");
  EXPECT_EQ(json::parse(call("blocco_scegli_cartella").json)["code"], "blocco_nessuna_preparazione");
  // A selection saved with codes outside the catalogue keeps only the known ones.
  const auto salvata = call("blocco_salva_selezione",
                            {{"caselleDisattivate", {"email", "iban_ch", "email"}}, {"privacyMassima", false}});
  ASSERT_TRUE(salvata.risolta) << salvata.json;
  EXPECT_EQ(json::parse(salvata.json)["selezione"]["caselle_disattivate"], json::array({"email"}));
}

}  // namespace
}  // namespace quarvelo
