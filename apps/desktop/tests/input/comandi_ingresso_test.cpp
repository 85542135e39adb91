/*
 * Checks the desktop commands and events that bring files into the program: the multi-file
 * dialogs, a drop on the window and a path handed over by the system. The fixture registers shared
 * state objects with an Applicazione and the input commands with a Dispatcher, then sends commands
 * and reads their JSON answers; drops report through recorded events instead. `occupato` is the
 * gate that lets one input job run at a time, and the tests set it directly to play a job in
 * progress.
 */
#include "input/comandi_ingresso.hpp"

#include <future>

#include "../bridge/canale_di_prova.hpp"
#include "fixture_ingresso.hpp"
#include "platform/dialoghi.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ingresso::prova::pdf_di_prova;
using nlohmann::json;

// The user at the multi-file dialog: picks what the test says, cancels, or the dialog fails. A test
// may hold the dialog open until it lets it go.
class SceltaDiProva : public Dialoghi {
 public:
  std::expected<std::optional<fs::path>, std::string> apri_pdf() override { return std::nullopt; }
  std::expected<std::optional<std::vector<fs::path>>, std::string> apri_ingresso(std::string_view lingua) override {
    lingue.emplace_back(lingua);
    if (trattieni) trattieni->wait();
    return risposta;
  }
  // The language each dialog was shown in.
  std::vector<std::string> lingue;
  // Holds one of three outcomes: no value for a cancelled dialog, which is the default, a list of
  // chosen paths, or a text when the dialog fails.
  std::expected<std::optional<std::vector<fs::path>>, std::string> risposta = std::nullopt;
  std::optional<std::shared_future<void>> trattieni;
};

class ComandiIngressoTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (dir_.path() / "dati").c_str(), 1);
    // The commands work on the same objects that the tests hold, so a test can set or read state
    // around a call.
    app.stati().gestisci(stato);
    app.stati().gestisci(blocco);
    app.stati().gestisci(ingresso);
    app.stati().gestisci(coda);
    // The explicit type registers the object under the interface; without it the deduced type
    // would be SceltaDiProva.
    app.stati().gestisci<Dialoghi>(dialoghi);
    registra_comandi_ingresso(dispatcher);
  }

  // Counts the answers already received, then waits for one more and returns the last. This holds
  // as long as calls are made one after another.
  Risposte::Voce chiama(const std::string& nome, json argomenti = json::object()) {
    const std::size_t prima = risposte.attendi(0).size();
    dispatcher.invoca(invocazione(nome, std::move(argomenti), risposte));
    const auto tutte = risposte.attendi(prima + 1);
    EXPECT_EQ(tutte.size(), prima + 1) << nome << " did not answer";
    return tutte.back();
  }

  // `n` counts from the start of the test, not from the previous call. Polls for about 10 seconds
  // at most (2000 times 5 ms) and returns what is there, so callers check the size themselves.
  std::vector<std::pair<std::string, std::string>> eventi_dopo(std::size_t n) {
    for (int i = 0; i < 2000 && eventi->copia().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return eventi->copia();
  }

  std::shared_ptr<AppState> stato = std::make_shared<AppState>();
  std::shared_ptr<Blocco> blocco = std::make_shared<Blocco>();
  std::shared_ptr<StatoIngresso> ingresso =
      std::make_shared<StatoIngresso>(crea_cartella_istanza(dir_.path() / "istanze"));
  std::shared_ptr<CodaApertura> coda = std::make_shared<CodaApertura>();
  std::shared_ptr<SceltaDiProva> dialoghi = std::make_shared<SceltaDiProva>();
  std::shared_ptr<EventiRegistrati> eventi = std::make_shared<EventiRegistrati>();
  // app is built from `eventi` and dispatcher from `app`, so the three must stay declared in this
  // order.
  Applicazione app{eventi, 2};
  Dispatcher dispatcher{app, 4};
  Risposte risposte;
};

TEST_F(ComandiIngressoTest, PickerCommandsRunTheJobInTheirMode) {
  const fs::path a = dir_.write("a.pdf", pdf_di_prova("a"));
  const fs::path b = dir_.write("b.pdf", pdf_di_prova("b"));
  const fs::path c = dir_.write("c.pdf", pdf_di_prova("c"));

  // Cancelled: null, nothing reserved, the language untouched.
  auto voce = chiama("apri_ingresso", json{{"lingua", "de"}});
  EXPECT_TRUE(voce.risolta);
  EXPECT_EQ(voce.json, "null");
  EXPECT_EQ(blocco->blocca()->lingua, "");
  EXPECT_EQ(ingresso->contatore_lavori.load(), 0u);

  dialoghi->risposta = std::vector<fs::path>{a};
  voce = chiama("apri_ingresso", json{{"lingua", "de"}});
  ASSERT_TRUE(voce.risolta) << voce.json;
  EXPECT_EQ(json::parse(voce.json)["esito"], "singolo");
  // The language is stored once files have really been chosen; the cancelled dialog before sent
  // the same "de" and left it empty.
  EXPECT_EQ(blocco->blocca()->lingua, "de");

  dialoghi->risposta = std::vector<fs::path>{a, b};
  voce = chiama("blocco_scegli_file", json::object());
  ASSERT_TRUE(voce.risolta) << voce.json;
  EXPECT_EQ(json::parse(voce.json)["blocco"]["righe"].size(), 2u);
  EXPECT_EQ(blocco->blocca()->lingua, "de") << "no language leaves the stored one";

  // One file alone gave "singolo" above, but adding to a batch keeps the outcome "blocco", and the
  // new row gets the next id after the two present.
  dialoghi->risposta = std::vector<fs::path>{c};
  voce = chiama("blocco_aggiungi_file", json{{"lingua", nullptr}});
  ASSERT_TRUE(voce.risolta) << voce.json;
  const json esito = json::parse(voce.json);
  EXPECT_EQ(esito["esito"], "blocco");
  EXPECT_EQ(esito["blocco"]["righe"].size(), 3u);
  EXPECT_EQ(esito["blocco"]["righe"][2]["id"], 2);
  // Each dialog speaks the language the page sent, none when it sent none.
  EXPECT_EQ(dialoghi->lingue, (std::vector<std::string>{"de", "de", "", ""}));

  dialoghi->risposta = std::unexpected(std::string("il file scelto non e' un file locale"));
  voce = chiama("blocco_scegli_file", json::object());
  EXPECT_FALSE(voce.risolta);
  EXPECT_EQ(voce.json, R"({"category":"dialogo","code":"dialogo","message":"il file scelto non e' un file locale"})");

  voce = chiama("apri_ingresso", json{{"lingua", 3}});
  EXPECT_FALSE(voce.risolta);
  EXPECT_TRUE(json::parse(voce.json).is_string()) << "the argument error of the command layer";
}

TEST_F(ComandiIngressoTest, AStopWhileThePickerWaitsForItsJobAnswersInterrupted) {
  const fs::path enorme = dir_.write("enorme.pdf", "%PDF-1.7\n");
  // Stretches the file to 64 GiB without writing the contents, so on a file system with sparse
  // files it takes hardly any disk space. Reading it lasts far longer than the test waits before
  // the stop.
  fs::resize_file(enorme, 64ULL << 30);
  dialoghi->risposta = std::vector<fs::path>{enorme, dir_.write("b.pdf", pdf_di_prova("b"))};
  const std::size_t prima = risposte.attendi(0).size();
  dispatcher.invoca(invocazione("blocco_scegli_file", json::object(), risposte));
  while (!ingresso->occupato.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Set after `occupato` has shown that the job holds the gate, so the stop meets a running job.
  ingresso->fermo.store(true);
  const auto voce = risposte.attendi(prima + 1).back();
  EXPECT_FALSE(voce.risolta);
  EXPECT_EQ(json::parse(voce.json)["code"], "ingresso_interrotto");
  EXPECT_FALSE(ingresso->occupato.load());
}

TEST_F(ComandiIngressoTest, ADropReportsThroughEventsInOrder) {
  const fs::path pdf = dir_.write("a.pdf", pdf_di_prova("a"));
  avvia_rilascio(app, {pdf});
  auto visti = eventi_dopo(3);
  ASSERT_EQ(visti.size(), 3u);
  EXPECT_EQ(visti[0], (std::pair<std::string, std::string>{"ingresso-lavoro", "true"}));
  // The busy state ends before the result is sent, so the page is no longer waiting when the
  // outcome arrives.
  EXPECT_EQ(visti[1], (std::pair<std::string, std::string>{"ingresso-lavoro", "false"}));
  EXPECT_EQ(visti[2].first, "ingresso-esito");
  EXPECT_EQ(json::parse(visti[2].second)["esito"], "singolo");

  // On the batch screen with rows, a dropped folder adds to the batch; with a refusal of the gate the
  // last event is the envelope.
  dialoghi->risposta =
      std::vector<fs::path>{dir_.write("b.pdf", pdf_di_prova("b")), dir_.write("c.pdf", pdf_di_prova("c"))};
  ASSERT_TRUE(chiama("blocco_scegli_file").risolta);
  ingresso->schermata.store(Schermata::Blocco);
  fs::create_directories(dir_.path() / "cartella");
  dir_.write("cartella/d.pdf", pdf_di_prova("d"));
  avvia_rilascio(app, {dir_.path() / "cartella"});
  // Totals again: three events from the first drop and three from this one. The picker command in
  // between added none.
  visti = eventi_dopo(6);
  ASSERT_EQ(visti.size(), 6u);
  EXPECT_EQ(json::parse(visti[5].second)["blocco"]["righe"].size(), 3u);

  ingresso->occupato.store(true);
  avvia_rilascio(app, {pdf});
  // A refused drop also brings three events, and the last is ingresso-errore in place of
  // ingresso-esito.
  visti = eventi_dopo(9);
  ASSERT_EQ(visti.size(), 9u);
  EXPECT_EQ(visti[8].first, "ingresso-errore");
  EXPECT_EQ(visti[8].second, R"({"category":"ingresso","code":"ingresso_in_corso","message":"ingresso_in_corso"})");
  EXPECT_TRUE(ingresso->occupato.load()) << "the refusal leaves the flag to the job that holds it";
  ingresso->occupato.store(false);

  avvia_rilascio(app, {});
  // Nothing can be awaited when no event is expected, so a fixed pause gives a wrong one time to
  // show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(eventi->copia().size(), 9u) << "an empty drop starts nothing";
}

TEST_F(ComandiIngressoTest, APathHandedOverOpensOnceAndAGoneFileIsReported) {
  EXPECT_EQ(chiama("apri_da_sistema").json, "null");
  // The queue holds a single path, so the second hand-over wins and a.pdf is not opened later.
  coda->imposta(dir_.write("a.pdf", testing::make_simple_pdf(1)));
  coda->imposta(dir_.write("b.pdf", testing::make_simple_pdf(2)));
  auto voce = chiama("apri_da_sistema");
  ASSERT_TRUE(voce.risolta) << voce.json;
  EXPECT_EQ(json::parse(voce.json)["file_name"], "b.pdf") << "the later hand-over replaced the earlier one";
  EXPECT_FALSE(coda->in_attesa());
  EXPECT_EQ(chiama("apri_da_sistema").json, "null");

  // It opens even while an input job holds the gate.
  ingresso->occupato.store(true);
  coda->imposta(dir_.path() / "sparito.pdf");
  voce = chiama("apri_da_sistema");
  EXPECT_FALSE(voce.risolta);
  // The code is that of the missing file and not ingresso_in_corso, which shows that the gate was
  // not asked. The path is used up even though opening failed, so it is not tried again.
  EXPECT_EQ(json::parse(voce.json)["code"], "file_non_trovato");
  EXPECT_FALSE(coda->in_attesa());
}

}  // namespace
}  // namespace quarvelo
