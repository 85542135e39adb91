/*
 * Runs the preparation of the batch on real PDF files and checks the state, error or reasons that
 * each row ends with. A run freezes the selection, takes the waiting rows in turn, opens and
 * analyses each file in a session, and records the outcome on the row. Events sent along the way
 * are recorded, and listeners on them stage a stop or a vanished row in the middle of the work.
 * The common rule is that a session stays only if a row in the batch still refers to it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "blocco_fixture.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

class PreparazioneTest : public BloccoTest {};

// Encrypts with a user password, so the file cannot be opened without it. An owner password alone
// would still let it be read.
fs::path cifrato(const TempDir& dir) {
  const auto chiaro = dir.write("chiaro.pdf", lettera());
  const auto out = dir.path() / "protetto.pdf";
  int status = 0;
  run_command("qpdf --encrypt utente proprietario 256 -- '" + chiaro.string() + "' '" + out.string() + "' 2>&1",
              &status);
  EXPECT_EQ(status, 0);
  return out;
}

TEST_F(PreparazioneTest, EveryOutcomeOfARow) {
  const auto pronto = aggiungi("lettera.pdf", lettera());
  const auto mancante = aggiungi("sparito.pdf", lettera());
  // Removed only after it was added, as when a file disappears between the drop and the run.
  fs::remove(dir_.path() / "sparito.pdf");
  const auto vuoto = aggiungi("vuoto.pdf", pdf_without_pages());
  std::string troncato_byte = lettera();
  // Cuts the file just before its last end marker. The rest is intact, so the document still opens
  // and the row is held for a look instead of failing.
  troncato_byte.resize(troncato_byte.rfind("%%EOF"));
  const auto troncato = aggiungi("troncato.pdf", troncato_byte);
  const auto protetto = aggiungi_percorso(cifrato(dir_));

  auto vista = prepara();
  ASSERT_TRUE(vista);
  EXPECT_FALSE((*vista)["in_corso"].get<bool>());

  const Riga r0 = riga(pronto);
  EXPECT_EQ(r0.stato, RigaStato::Pronto) << vista_riga(r0).dump();
  EXPECT_TRUE(r0.id_documento);
  EXPECT_EQ(r0.pagine, 1u);
  EXPECT_EQ(r0.impronta_originale, impronta_file(dir_.path() / "lettera.pdf"));
  EXPECT_EQ(r0.impronta_revisione->size(), 64u);
  EXPECT_TRUE(has_session(*r0.id_documento));

  const Riga r1 = riga(mancante);
  EXPECT_EQ(r1.stato, RigaStato::Errore);
  EXPECT_EQ(r1.errore, "file_non_trovato");
  EXPECT_FALSE(r1.impronta_originale);

  const Riga r2 = riga(vuoto);
  EXPECT_EQ(r2.stato, RigaStato::Errore);
  EXPECT_EQ(r2.errore, "pdf_vuoto");
  EXPECT_FALSE(r2.id_documento);
  // The file was hashed before its pages were looked at, so a row that fails later still has the
  // fingerprint. The missing file above has none.
  EXPECT_TRUE(r2.impronta_originale);

  const Riga r3 = riga(troncato);
  EXPECT_EQ(r3.stato, RigaStato::Fermo);
  EXPECT_TRUE(r3.motivi.contains(MotivoRiga::Troncato));
  EXPECT_TRUE(r3.id_documento);

  const Riga r4 = riga(protetto);
  EXPECT_EQ(r4.stato, RigaStato::Fermo);
  // Password is the only reason: a file that could not be opened gives no grounds for others, and
  // no session or page count either.
  EXPECT_EQ(r4.motivi, std::set<MotivoRiga>{MotivoRiga::Password});
  EXPECT_FALSE(r4.id_documento);
  EXPECT_EQ(r4.pagine, 0u);
  EXPECT_TRUE(r4.impronta_originale);

  // Each row announced when taken and when recorded; the analysed one also at its first progress,
  // with its document's id.
  EXPECT_EQ(eventi_.stati(mancante), (std::vector<std::string>{"in_preparazione", "errore"}));
  EXPECT_EQ(eventi_.stati(pronto), (std::vector<std::string>{"in_preparazione", "in_preparazione", "pronto"}));
  bool con_id = false, avanzamento = false;
  for (const auto& [nome, payload] : eventi_.eventi()) {
    if (nome == "avanzamento" && payload["id_documento"] == r0.id_documento->to_string()) avanzamento = true;
    if (nome == "blocco-riga" && payload["id"] == pronto && payload["stato"] == "in_preparazione" &&
        payload["id_documento"] == r0.id_documento->to_string()) {
      // Takes the value of the progress flag instead of true, so it proves the order as well: the
      // row event with the id must follow a progress event of the same document.
      con_id = avanzamento;
    }
  }
  EXPECT_TRUE(con_id);
}

TEST_F(PreparazioneTest, APreparedRowKeepsItsOutcomeUnlessTheSelectionChanged) {
  const auto a = aggiungi("a.pdf", lettera());
  ASSERT_TRUE(prepara());
  const Uuid prima = *riga(a).id_documento;
  const auto b = aggiungi("b.pdf", lettera());
  // Clears the events of the first run, so an empty list for row a below proves the second run did
  // not touch it.
  eventi_.svuota();
  ASSERT_TRUE(prepara());
  EXPECT_EQ(riga(a).id_documento, prima);
  EXPECT_TRUE(eventi_.stati(a).empty());
  EXPECT_EQ(riga(b).stato, RigaStato::Pronto);

  // Another selection: every row not exported loses its session and is prepared again with it.
  ASSERT_TRUE(prepara(Selezione{{"email"}, true}));
  EXPECT_FALSE(has_session(prima));
  // The row is prepared again in a new session, not changed inside the old one.
  EXPECT_NE(riga(a).id_documento, prima);
  EXPECT_TRUE(with_session(*riga(a).id_documento, [](DocumentSession& s) { return s.privacy_massima; }));
  EXPECT_EQ(blocco_.blocca()->selezione_congelata, (Selezione{{"email"}, true}));
}

// The three rows show a stop before, during and after their turn: the first keeps its result, the
// second is abandoned halfway and the third is never started.
TEST_F(PreparazioneTest, StopDuringARowsAnalysisGivesTheRowBackAndLeavesTheRestWaiting) {
  const auto primo = aggiungi("primo.pdf", lettera());
  DocumentLayout lungo;
  for (int i = 0; i < 4; ++i) lungo.pages.push_back(PageLayout{.texts = {PlacedText{.text = "Pagina di prova"}}});
  const auto secondo = aggiungi("lungo.pdf", make_layout_pdf(lungo));
  const auto terzo = aggiungi("terzo.pdf", lettera());
  // The user presses stop while the long document's first page is read.
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json& payload) {
    // Only the long document has four pages, so the stop cannot strike while the one-page first
    // file is analysed.
    if (nome == "avanzamento" && payload["pagine"] == 4) blocco_.ferma = true;
  });

  ASSERT_TRUE(prepara());
  EXPECT_EQ(riga(primo).stato, RigaStato::Pronto);
  const Riga r = riga(secondo);
  EXPECT_EQ(r.stato, RigaStato::NonElaborato);
  EXPECT_FALSE(r.id_documento);
  EXPECT_EQ(riga(terzo).stato, RigaStato::NonElaborato);
  // The waiting row gets its final state at once and is never announced as in_preparazione.
  EXPECT_EQ(eventi_.stati(terzo), std::vector<std::string>{"non_elaborato"});
  {
    auto sessions = app_.sessions.lock();
    // The one session left belongs to the first row; the half-analysed one has been removed.
    EXPECT_EQ(sessions->documents.size(), 1u);
  }

  // The next run clears the stop and prepares what was left.
  eventi_.al_evento({});
  ASSERT_TRUE(prepara());
  EXPECT_EQ(riga(secondo).stato, RigaStato::Pronto);
  EXPECT_EQ(riga(secondo).pagine, 4u);
  EXPECT_EQ(riga(terzo).stato, RigaStato::Pronto);
}

TEST_F(PreparazioneTest, ARowThatLeftTheBatchDuringItsPreparationLeavesNoSession) {
  aggiungi("a.pdf", lettera());
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json&) {
    // The rows vanish while the analysis is under way. When it ends there is no row to take the
    // result, so the session has to be dropped or nothing would ever close it.
    if (nome == "avanzamento") blocco_.blocca()->righe.clear();
  });
  ASSERT_TRUE(prepara());
  EXPECT_TRUE(app_.sessions.lock()->documents.empty());
}

TEST_F(PreparazioneTest, ABusyBatchIsRefusedAndUnchanged) {
  aggiungi("a.pdf", lettera());
  // The batch lock lasts only for this statement, while the busy mark stays until the token is
  // handed back. The refusal below therefore comes from the mark, not from waiting on a lock.
  const auto token = avvia_lavoro(*blocco_.blocca());
  EXPECT_EQ(prepara().error(), TipoErroreBlocco::Occupato);
  EXPECT_EQ(riga(0).stato, RigaStato::InAttesa);
  // The refusal comes before the selection is frozen, so a busy batch keeps what it had.
  EXPECT_FALSE(blocco_.blocca()->selezione_congelata);
  termina_lavoro(*blocco_.blocca(), *token);
}

TEST_F(PreparazioneTest, ATemporaryRowGivesItsSessionTheRowsNameAndTheFolderOfItsSource) {
  // The name on disk is deliberately unlike the row's name, so the check shows which of the two
  // the session takes.
  const auto percorso = dir_.write("tmp-0001.pdf", lettera());
  const auto id = aggiungi_percorso(percorso);
  {
    auto dati = blocco_.blocca();
    Riga& r = *trova_riga(*dati, id);
    r.nome = "contratto.pdf";
    r.temporaneo = true;
    // This archive is never created: the session needs only the folder part of the path.
    r.sorgente = dir_.path() / "posta" / "archivio.zip";
  }
  ASSERT_TRUE(prepara());
  with_session(*riga(id).id_documento, [&](DocumentSession& s) {
    EXPECT_EQ(s.display_name, "contratto.pdf");
    EXPECT_TRUE(s.from_import);
    // The export proposes the folder that holds the archive, never the archive as a folder.
    EXPECT_EQ(s.origin_folder, dir_.path() / "posta");
    return 0;
  });
}

}  // namespace
}  // namespace quarvelo::testing
