/*
 * Runs whole import jobs through importa_elementi on real files and checks what they leave in
 * three places: the sessions in app_, the rows in blocco_ and the job folders on disk. A job ends
 * as a single document, a batch, a list of refusals or an error. Its folder must outlive it just
 * as long as a session or the batch holds on to it. Imports within one test share this state, so
 * ids, folder numbers and duplicates depend on the order of the calls.
 */
#include "input/lavoro_ingresso.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "fixture_ingresso.hpp"
#include "review/apertura.hpp"
#include "sessions/session_fixture.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ingresso::prova::immagine_asimmetrica;
using ingresso::prova::jpeg_di;
using ingresso::prova::pdf_di_prova;
using ingresso::prova::zip_di;

class LavoroIngressoTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    // No saved batch selection unless a test writes one.
    ::setenv("XDG_DATA_HOME", (dir_.path() / "dati").c_str(), 1);
    // cartelle_lavoro() dereferences this pointer unchecked, so a test must not go on without the
    // instance folder.
    ASSERT_NE(ingresso_.cartella_istanza(), nullptr);
  }

  fs::path scrivi(const std::string& nome, std::string_view dati) { return dir_.write(nome, dati); }
  // An existing folder is no error, so a test may name the same one again.
  fs::path cartella(const std::string& nome) {
    fs::create_directories(dir_.path() / nome);
    return dir_.path() / nome;
  }

  // With the default mode the choice itself decides between a document and a batch; the tests that
  // build or extend a batch name their mode. The busy flag is checked here so that refused and
  // failed jobs are covered too.
  std::expected<EsitoIngresso, ErroreIpc> importa(std::vector<fs::path> percorsi,
                                                  ModoIngresso modo = ModoIngresso::Documento,
                                                  std::string_view lingua = "it") {
    auto esito = importa_elementi(ingresso_, app_, blocco_, percorsi, modo, lingua);
    EXPECT_FALSE(ingresso_.occupato.load()) << "every way out of the job clears the busy flag";
    return esito;
  }

  // The job folders left in the work folder.
  std::vector<std::string> cartelle_lavoro() {
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(ingresso_.cartella_istanza()->percorso())) {
      // The lock file belongs to the instance folder and not to a job, so it is left out of the
      // comparison.
      if (voce.path().filename() != ".lock") nomi.push_back(voce.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::ranges::sort(nomi);
    return nomi;
  }

  // The lock lasts until the end of the full expression, so the count is read while it is held.
  std::size_t sessioni() { return app_.sessions.lock()->documents.size(); }
  std::vector<std::uint32_t> id_righe() {
    std::vector<std::uint32_t> id;
    for (const Riga& r : blocco_.blocca()->righe) id.push_back(r.id);
    return id;
  }

  // A folder of `n` different PDFs.
  fs::path cartella_di_pdf(const std::string& nome, int n, const std::string& marca = "doc") {
    const fs::path c = cartella(nome);
    for (int i = 0; i < n; ++i) {
      // Counting from 1000 keeps the names equally long, so alphabetical order is numeric order;
      // with plain numbers doc10 would come before doc2. The content depends on the mark and the
      // index, so two folders need different marks to hold different PDFs.
      dir_.write(nome + "/" + marca + std::to_string(1000 + i) + ".pdf", pdf_di_prova(marca + std::to_string(i)));
    }
    return c;
  }

  // dir_ belongs to the base class and is therefore constructed before this member, which needs
  // its path.
  StatoIngresso ingresso_{crea_cartella_istanza(dir_.path() / "istanze")};
  Blocco blocco_;
};

TEST_F(LavoroIngressoTest, OnePdfOpensAsADocumentAndLeavesNoJobFolder) {
  const auto esito = importa({scrivi("Lettera.pdf", testing::make_simple_pdf(2))});
  ASSERT_TRUE(esito) << esito.error().message;
  EXPECT_EQ(esito->esito, Esito::Singolo);
  ASSERT_TRUE(esito->documento);
  EXPECT_EQ(esito->documento->file_name, "Lettera.pdf");
  EXPECT_EQ(esito->documento->pages.size(), 2u);
  EXPECT_EQ(esito->documenti, 1u);
  EXPECT_TRUE(blocco_.blocca()->righe.empty());
  EXPECT_TRUE(cartelle_lavoro().empty());
  // The counter keeps its value although the folder is gone, so a folder name is not used again by
  // the next job.
  EXPECT_EQ(ingresso_.contatore_lavori.load(), 1u);
  EXPECT_EQ(blocco_.blocca()->lingua, "it");
  // The parent of the work folder is known as the application's temporary area, once.
  importa({scrivi("Altra.pdf", testing::make_simple_pdf(1))});
  const auto radici = app_.sessions.lock()->temporary_roots;
  EXPECT_EQ(radici, std::vector<fs::path>{ingresso_.cartella_istanza()->percorso().parent_path()});
}

TEST_F(LavoroIngressoTest, OnePhotoOpensUnderItsNameAndClosingItRemovesTheJobFolder) {
  const fs::path foto = scrivi("Ricevuta.jpg", jpeg_di(immagine_asimmetrica(300, 400)));
  const auto esito = importa({foto});
  ASSERT_TRUE(esito) << esito.error().message;
  ASSERT_EQ(esito->esito, Esito::Singolo);
  EXPECT_EQ(esito->documento->file_name, "Ricevuta.jpg");
  // The session reads the PDF made from the photo inside this folder, so the folder has to stay
  // until the document is closed.
  EXPECT_EQ(cartelle_lavoro(), std::vector<std::string>{"g00000"});
  const Uuid id = esito->documento->id;
  with_session(id, [&](DocumentSession& s) {
    EXPECT_TRUE(s.from_import);
    // The origin is the folder the photo came from, not the job folder where the PDF now lies.
    EXPECT_EQ(s.origin_folder, foto.parent_path());
    return 0;
  });
  EXPECT_TRUE(close_document(app_, ingresso_, id));
  EXPECT_TRUE(cartelle_lavoro().empty());
}

TEST_F(LavoroIngressoTest, WhatMakesABatchAndNotASingleDocument) {
  // Two PDFs, one archive holding one PDF, one folder holding one PDF: each a batch.
  const fs::path a = scrivi("a.pdf", pdf_di_prova("a"));
  const fs::path b = scrivi("b.pdf", pdf_di_prova("b"));
  const fs::path zip = scrivi("c.zip", zip_di({{.nome = "dentro.pdf", .dati = pdf_di_prova("c")}}));
  const fs::path c = cartella_di_pdf("cartella", 1, "d");
  struct Caso {
    std::vector<fs::path> scelti;
    std::vector<std::string> nomi;
  };
  // The three jobs run one after another on the same batch and make g00000, g00001 and g00002 in
  // turn.
  for (const Caso& caso : {Caso{{a, b}, {"a.pdf", "b.pdf"}}, Caso{{zip}, {"dentro.pdf"}}, Caso{{c}, {"d1000.pdf"}}}) {
    const auto esito = importa(caso.scelti);
    ASSERT_TRUE(esito) << esito.error().message;
    EXPECT_EQ(esito->esito, Esito::Blocco);
    EXPECT_EQ(esito->documenti, caso.nomi.size());
    ASSERT_TRUE(esito->blocco);
    std::vector<std::string> nomi;
    for (const auto& riga : (*esito->blocco)["righe"]) nomi.push_back(riga["nome"]);
    EXPECT_EQ(nomi, caso.nomi);
    // Making a batch only lists its rows; no document is opened for them yet.
    EXPECT_EQ(sessioni(), 0u);
  }
  // Each replacement removed the job folder of the batch before it.
  EXPECT_EQ(cartelle_lavoro(), std::vector<std::string>{"g00002"});
}

TEST_F(LavoroIngressoTest, NothingUsableListsTheRefusalsAndLeavesNothingBehind) {
  // The phone number in the name gives the anonymiser something to change; with a plain name both
  // rounds would look the same.
  const std::string nome = "chiamare 079 123 45 67.txt";
  const fs::path testo = scrivi(nome, "solo testo");
  const fs::path thumbs = scrivi("Thumbs.db", "x");
  // Without a saved selection the names are anonymised; a selection that switches "nomi_file" off
  // shows them as they are.
  for (const bool salvata : {false, true}) {
    if (salvata) {
      ASSERT_TRUE(salva_selezione_su_file(*percorso_selezione(),
                                          nuova_selezione(std::vector<std::string>{"nomi_file"}, false)));
    }
    // The second round passes an empty language, which lets the last check show that "it" from the
    // first round is kept.
    const auto esito = importa({testo, thumbs}, ModoIngresso::Documento, salvata ? "" : "it");
    ASSERT_TRUE(esito) << esito.error().message;
    EXPECT_EQ(esito->esito, Esito::Nessuno);
    // Two files were chosen but one is listed: Thumbs.db is passed over without a refusal.
    ASSERT_EQ(esito->non_trattati.size(), 1u);
    EXPECT_EQ(esito->non_trattati[0].motivo, MotivoNonTrattato::TipoNonRiconosciuto);
    // The comparison must be true exactly in the round with the saved selection, so one line
    // checks both the hidden and the plain name.
    EXPECT_EQ(esito->non_trattati[0].origine == nome, salvata) << esito->non_trattati[0].origine;
    EXPECT_EQ(esito->residui, 1u);
    EXPECT_EQ(esito->documenti, 0u);
    EXPECT_TRUE(cartelle_lavoro().empty());
  }
  EXPECT_EQ(blocco_.blocca()->lingua, "it") << "an empty language leaves the stored one";
}

TEST_F(LavoroIngressoTest, AProtectedPdfWaitsForItsPasswordAndHoldsOffTheNextJob) {
  const fs::path chiaro = scrivi("chiaro.pdf", testing::make_simple_pdf(1));
  const fs::path protetto = dir_.path() / "protetto.pdf";
  int stato = -1;
  // qpdf takes the user password first and the owner password second. A user password that is not
  // empty is what makes the file impossible to open without one.
  testing::run_command(
      "qpdf --encrypt segreto proprietario 256 -- '" + chiaro.string() + "' '" + protetto.string() + "'", &stato);
  ASSERT_EQ(stato, 0);
  const auto esito = importa({protetto});
  ASSERT_FALSE(esito);
  EXPECT_EQ(esito.error().code, "password_richiesta");
  // The remembered path is what marks the wait: while it is set, the readable PDF below is refused
  // as well.
  EXPECT_EQ(app_.sessions.lock()->pending_password, protetto);
  EXPECT_TRUE(cartelle_lavoro().empty());
  const auto dopo = importa({chiaro});
  ASSERT_FALSE(dopo);
  EXPECT_EQ(dopo.error().code, "ingresso_attesa_password");
  EXPECT_EQ(ingresso_.contatore_lavori.load(), 1u) << "a refused job makes no folder";
}

TEST_F(LavoroIngressoTest, FailuresOfTheJobAsAWhole) {
  // A PDF that cannot be opened: the engine's error, no row, no folder.
  const auto rotto = importa({scrivi("rotto.pdf", "%PDF-1.7\nniente\n")});
  ASSERT_FALSE(rotto);
  EXPECT_EQ(rotto.error().category, "motore");
  EXPECT_EQ(rotto.error().code, "pdf_corrotto");
  // The page names the file that did not open above the document still shown.
  EXPECT_EQ(rotto.error().params, (std::map<std::string_view, std::string>{{"file", "rotto.pdf"}}));
  EXPECT_TRUE(blocco_.blocca()->righe.empty());
  // The batch running.
  const auto token = avvia_lavoro(*blocco_.blocca());
  const auto occupato = importa({scrivi("x.pdf", testing::make_simple_pdf(1))});
  EXPECT_EQ(occupato.error().code, "ingresso_blocco_occupato");
  termina_lavoro(*blocco_.blocca(), *token);
  // No work folder.
  StatoIngresso senza{std::unexpected(std::string("nessuna cartella"))};
  const auto senza_cartella =
      importa_elementi(senza, app_, blocco_, {dir_.path() / "x.pdf"}, ModoIngresso::Documento, "");
  EXPECT_EQ(senza_cartella.error(), errore_ingresso_cartella());
  EXPECT_FALSE(senza.occupato.load());
  EXPECT_TRUE(cartelle_lavoro().empty());
}

TEST_F(LavoroIngressoTest, AStopDuringTheWalkRemovesEverythingTheJobMade) {
  // A PDF from an archive is already in the job folder when the walk reaches a huge sparse PDF.
  const fs::path zip = scrivi("a.zip", zip_di({{.nome = "a.pdf", .dati = pdf_di_prova("a")}}));
  const fs::path enorme = scrivi("enorme.pdf", "%PDF-1.7\n");
  // Growing the file to 64 GiB writes no data, yet reading it through takes long enough for the
  // stop to arrive in the middle.
  fs::resize_file(enorme, 64ULL << 30);
  // The row is put in by hand with id 3, which a new batch of two would not hand out, so a
  // replaced batch could not be mistaken for the old one.
  blocco_.blocca()->righe.push_back(Riga{.id = 3, .nome = "vecchia.pdf"});
  // The import blocks this thread, so the stop has to come from another one, started first. It
  // waits for the job folder to appear, then leaves time for the archive's PDF to be written into
  // it.
  std::jthread ferma([&] {
    while (cartelle_lavoro().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ingresso_.fermo.store(true);
  });
  const auto esito = importa({zip, enorme}, ModoIngresso::NuovoBlocco);
  ASSERT_FALSE(esito);
  EXPECT_EQ(esito.error(), errore_ingresso_interrotto());
  EXPECT_TRUE(cartelle_lavoro().empty());
  EXPECT_EQ(id_righe(), std::vector<std::uint32_t>{3}) << "the batch is unchanged";
}

TEST_F(LavoroIngressoTest, ABatchHoldsTwoHundredDocuments) {
  // The indexes run from 0 to 200, so the names end at doc1200.pdf. Nothing is in the batch yet,
  // so the number chosen and the total are both 201.
  const auto troppi = importa({cartella_di_pdf("troppi", 201)});
  ASSERT_FALSE(troppi);
  EXPECT_EQ(troppi.error().code, "ingresso_troppi_documenti");
  EXPECT_EQ(troppi.error().message, "troppi documenti");
  EXPECT_EQ(troppi.error().params,
            (std::map<std::string_view, std::string>{{"scelti", "201"}, {"totale", "201"}, {"max", "200"}}));
  EXPECT_TRUE(cartelle_lavoro().empty());
  EXPECT_TRUE(blocco_.blocca()->righe.empty());

  // Taking away the last file leaves exactly 200, the largest number accepted, with ids from 0 to
  // 199.
  fs::remove(dir_.path() / "troppi" / "doc1200.pdf");
  const auto duecento = importa({dir_.path() / "troppi"}, ModoIngresso::NuovoBlocco);
  ASSERT_TRUE(duecento) << duecento.error().message;
  const auto id = id_righe();
  ASSERT_EQ(id.size(), 200u);
  EXPECT_EQ(id.front(), 0u);
  EXPECT_EQ(id.back(), 199u);
}

TEST_F(LavoroIngressoTest, AddingSkipsRowsAlreadyThereAndCountsWhatIsLeft) {
  // 150 rows, then 60 PDFs of which 15 are already rows: 195 rows and 15 duplicates.
  ASSERT_TRUE(importa({cartella_di_pdf("prima", 150)}, ModoIngresso::NuovoBlocco));
  {
    // The inner scope releases the lock before the next import. The report is marked as saved so
    // that adding rows can be seen to turn it into one to be saved again.
    auto dati = blocco_.blocca();
    dati->rapporto = StatoRapporto{.tipo = StatoRapporto::Tipo::Salvato, .nome_file = "rapporto-quarvelo.csv"};
  }
  const fs::path poi = cartella("poi");
  // Copies of rows 135 to 149 are the 15 duplicates; the 45 new files then bring the batch to 150
  // + 45 = 195.
  for (int i = 135; i < 150; ++i) fs::copy(dir_.path() / "prima" / ("doc" + std::to_string(1000 + i) + ".pdf"), poi);
  for (int i = 0; i < 45; ++i)
    dir_.write("poi/nuovo" + std::to_string(100 + i) + ".pdf", pdf_di_prova("nuovo" + std::to_string(i)));
  const auto esito = importa({poi}, ModoIngresso::AggiungiAlBlocco);
  ASSERT_TRUE(esito) << esito.error().message;
  EXPECT_EQ(esito->esito, Esito::Blocco);
  // This counts the documents found, duplicates included, and not the rows added.
  EXPECT_EQ(esito->documenti, 60u);
  const auto id = id_righe();
  ASSERT_EQ(id.size(), 195u);
  // New rows carry on from the ids already given, so the first added row gets 150.
  EXPECT_EQ(id[150], 150u);
  {
    auto dati = blocco_.blocca();
    EXPECT_EQ(dati->non_trattati.size(), 15u);
    EXPECT_EQ(dati->non_trattati.front().motivo, ingresso::MotivoScarto::doppione);
    // The detail names the row already holding the same content; doc1135 is the first of the
    // copied files.
    EXPECT_EQ(dati->non_trattati.front().dettaglio, "prima/doc1135.pdf");
    EXPECT_EQ(dati->rapporto->tipo, StatoRapporto::Tipo::DaRisalvare);
    // Adding keeps the folder of the first job beside that of the second, since rows from both are
    // now in the batch.
    EXPECT_EQ(dati->cartelle_lavoro.size(), 2u);
  }
  EXPECT_EQ((*esito->blocco)["rapporto"], "da_risalvare");

  // 10 more, none of them a row: 205 would be too many, counted after the duplicates went.
  const fs::path altri = cartella_di_pdf("altri", 10, "altro");
  fs::copy(dir_.path() / "prima" / "doc1000.pdf", altri);
  const auto troppi = importa({altri}, ModoIngresso::AggiungiAlBlocco);
  ASSERT_FALSE(troppi);
  // The 11 chosen files include the copy of doc1000, but the total is 195 + 10 = 205 because that
  // copy is dropped before the limit is tested.
  EXPECT_EQ(troppi.error().params.at("scelti"), "11");
  EXPECT_EQ(troppi.error().params.at("totale"), "205");
  EXPECT_EQ(id_righe().size(), 195u);
  EXPECT_EQ(cartelle_lavoro().size(), 2u) << "the refused job's folder is gone";
}

TEST_F(LavoroIngressoTest, AddingToAnEmptyBatchMakesANewOne) {
  // With no rows to extend, the job succeeds as a new batch would, and its ids start from 0.
  const auto esito = importa({cartella_di_pdf("uno", 1)}, ModoIngresso::AggiungiAlBlocco);
  ASSERT_TRUE(esito);
  EXPECT_EQ(esito->esito, Esito::Blocco);
  EXPECT_EQ(id_righe(), std::vector<std::uint32_t>{0});
}

TEST_F(LavoroIngressoTest, ReplacingTheBatchEndsItsSessionsButKeepsAFolderAnOutsideSessionReads) {
  // PDFs taken out of an archive are written into the job folder, so both rows depend on that
  // folder staying.
  const fs::path zip = scrivi(
      "a.zip", zip_di({{.nome = "a.pdf", .dati = pdf_di_prova("a")}, {.nome = "b.pdf", .dati = pdf_di_prova("b")}}));
  ASSERT_TRUE(importa({zip}, ModoIngresso::NuovoBlocco));
  fs::path file_b;
  fs::path cartella_vecchia;
  {
    auto dati = blocco_.blocca();
    cartella_vecchia = dati->cartelle_lavoro.front();
    file_b = dati->righe[1].percorso;
  }
  // Row a was prepared (its session belongs to the batch); b's file was opened outside the batch, as
  // the password road does.
  fs::path file_a = blocco_.blocca()->righe[0].percorso;
  const Uuid sessione_a = *insert_session(app_, open_file(file_a), file_a);
  // The id in the row is what ties the session to the batch. The next session gets no such link,
  // although its file is also that of a row.
  blocco_.blocca()->righe[0].id_documento = sessione_a;
  const Uuid fuori = *insert_session(app_, open_file(file_b), file_b);

  // Two PDFs in the default mode make a batch, which replaces the current one.
  ASSERT_TRUE(importa({scrivi("c.pdf", pdf_di_prova("c")), scrivi("d.pdf", pdf_di_prova("d"))}));
  EXPECT_FALSE(has_session(sessione_a));
  EXPECT_TRUE(has_session(fuori));
  EXPECT_TRUE(fs::exists(file_b)) << "the outside session's file stays";
  // The old folder passes from the batch to the outside session, so closing that session is what
  // finally removes it.
  EXPECT_EQ(ingresso_.file_temporanei.at(fuori), cartella_vecchia);
  EXPECT_TRUE(close_document(app_, ingresso_, fuori));
  EXPECT_FALSE(fs::exists(cartella_vecchia));
}

TEST(NomeCartellaLavoro, AtLeastFiveDigits) {
  EXPECT_EQ(nome_cartella_lavoro(0), "g00000");
  EXPECT_EQ(nome_cartella_lavoro(42), "g00042");
  // Five digits are a minimum width: 42 gains three zeros, while a longer number is kept whole and
  // not cut.
  EXPECT_EQ(nome_cartella_lavoro(123456), "g123456");
}

}  // namespace
}  // namespace quarvelo
