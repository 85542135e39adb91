/*
 * Runs the batch commands as plain functions against the app and batch state of the fixture, with
 * fake dialogs and file managers in place of the platform ones. A test adds rows, prepares them,
 * changes a session, a row or the disk, then calls a command and reads back the row, the sessions
 * and the returned JSON. Rows and sessions are tied only by the row's id_documento, so many cases
 * break that tie and check how the next command settles it. The last tests cover the lock order,
 * batch first and sessions second.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "blocco_fixture.hpp"
#include "export_command/export_document.hpp"
#include "platform/stato_ingresso.hpp"
#include "review/apertura.hpp"
#include "sessions/ordine_lock.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

// Records each request and returns a canned answer, so a test can see both whether the dialog
// opened and what it was asked.
class DialogoCartellaFinto : public Dialoghi {
 public:
  RispostaCartella scegli_cartella(const RichiestaCartella& richiesta) override {
    ++aperture;
    richieste.push_back(richiesta);
    return risposta;
  }
  // Starts as an empty path, which stands for a dialog closed without a choice.
  RispostaCartella risposta = std::optional<fs::path>();
  int aperture = 0;
  std::vector<RichiestaCartella> richieste;
};

// Records the paths it is asked to show, in order, and reports success each time.
class GestoreFinto : public GestoreFile {
 public:
  std::expected<void, ErroreMostra> mostra(const fs::path& percorso) override {
    mostrati.push_back(percorso);
    return {};
  }
  std::vector<fs::path> mostrati;
};

class ComandiBloccoTest : public BloccoTest {
 protected:
  // Dereferences the optional path, so it needs a fixture that provides a selection file.
  fs::path file_selezione() { return *percorso_selezione(); }
  void salva(const Selezione& s) { ASSERT_TRUE(blocco_salva_selezione(app_, blocco_, s)); }

  // Its instance folder lies inside the test's temporary folder, so job folders created by a test
  // stay apart from those of other tests.
  StatoIngresso ingresso_{crea_cartella_istanza(dir_.path() / "istanze")};
};

// The fingerprint is computed from the session's current content alone: undoing a change brings
// back the earlier value, which is what lets a row be compared with its prepared state.
TEST_F(ComandiBloccoTest, FingerprintFollowsWhatIsPaintedOver) {
  const Uuid id = open_session(lettera());
  const std::string vuota = with_session(id, [](DocumentSession& s) { return calcola_impronta_revisione(s); });
  // Pins the exact text that is hashed for an untouched session. The length 8 covers the
  // characters of []|false and leaves out the terminating zero.
  EXPECT_EQ(vuota, ingresso::impronta_di(std::span(reinterpret_cast<const std::uint8_t*>("[]|false"), 8)));
  const Redaction r{random_uuid_v4(), 0, {70.5, 100, 200, 130}, RedactionOrigin::ManualeArea, {}};
  const auto con = [&](auto cambia) {
    return with_session(id, [&](DocumentSession& s) {
      cambia(s);
      return calcola_impronta_revisione(s);
    });
  };
  const std::string una = con([&](DocumentSession& s) { s.redactions.push_back(r); });
  EXPECT_NE(una, vuota);
  // Reading twice without a change gives the same value, so polling cannot make a row look
  // modified.
  EXPECT_EQ(con([](DocumentSession&) {}), una);
  EXPECT_EQ(con([](DocumentSession& s) { s.redactions.clear(); }), vuota);
  EXPECT_NE(con([](DocumentSession& s) { s.privacy_massima = true; }), vuota);
  // privacy_massima is still true here, so the two values differ only by the box. The arguments
  // may be evaluated in either order: one side always ends with Email in the set and the other
  // with an empty set.
  EXPECT_NE(con([](DocumentSession& s) { s.disabled_type_boxes.insert("Email"); }),
            con([](DocumentSession& s) { s.disabled_type_boxes.clear(); }));
}

// Three prepared rows take the three outcomes of the comparison: row 0 has a new redaction, row 1
// has lost its session, row 2 was changed and changed back.
TEST_F(ComandiBloccoTest, ReconciliationHoldsChangedRowsAndResetsRowsWithoutSession) {
  aggiungi("a.pdf", lettera());
  aggiungi("b.pdf", lettera());
  aggiungi("c.pdf", lettera());
  ASSERT_TRUE(prepara());
  with_session(*riga(0).id_documento, [](DocumentSession& s) {
    s.redactions.push_back(Redaction{random_uuid_v4(), 0, {1, 2, 3, 4}, RedactionOrigin::ManualeArea, {}});
    return 0;
  });
  // The session goes away behind the batch's back, so row 1 still holds an id that leads nowhere
  // until the state is next asked for.
  remove_session(app_, *riga(1).id_documento);
  // A change undone before the check leaves the row ready.
  const Uuid c = *riga(2).id_documento;
  with_session(c, [](DocumentSession& s) { return s.privacy_massima = true; });
  with_session(c, [](DocumentSession& s) { return s.privacy_massima = false; });

  // Asking for the state is what reconciles the rows. Row 0 keeps its session so the review can go
  // on, while row 1 drops both its id and its fingerprint and waits for a new preparation.
  blocco_stato(app_, blocco_, std::nullopt);
  EXPECT_EQ(riga(0).stato, RigaStato::Fermo);
  EXPECT_TRUE(riga(0).motivi.contains(MotivoRiga::Modificato));
  EXPECT_TRUE(riga(0).id_documento);
  EXPECT_EQ(riga(1).stato, RigaStato::InAttesa);
  EXPECT_FALSE(riga(1).id_documento);
  EXPECT_FALSE(riga(1).impronta_revisione);
  EXPECT_EQ(riga(2).stato, RigaStato::Pronto);
}

// Saving a selection may throw away prepared sessions, so it does so only after a successful write
// of a selection that differs from the one the rows were prepared with.
TEST_F(ComandiBloccoTest, SavingASelectionDiscardsOnlyWhenItDiffersAndIsWritten) {
  aggiungi("a.pdf", lettera());
  salva(Selezione{{"email"}, false});
  // Prepares with the selection just read from disk, so the frozen selection and the saved file
  // agree. With the default one, the identical save below would count as a change.
  ASSERT_TRUE(prepara(selezione_in_vigore(blocco_, carica_selezione(percorso_selezione()))));
  const Uuid prima = *riga(0).id_documento;

  salva(Selezione{{"email"}, false});
  EXPECT_EQ(riga(0).id_documento, prima);

  // A file that cannot be written keeps the preparation: a folder stands where the file goes.
  fs::remove(file_selezione());
  // The file has to be removed first, or the folder could not take its name. The inner folder x
  // keeps it from being empty, so it cannot simply be replaced by a file.
  fs::create_directories(file_selezione() / "x");
  auto fallito = blocco_salva_selezione(app_, blocco_, Selezione{{}, true});
  ASSERT_FALSE(fallito);
  EXPECT_EQ(fallito.error().code, "export_io");
  EXPECT_EQ(riga(0).id_documento, prima);

  // A missing or unreadable file never throws the review away.
  fs::remove_all(file_selezione());
  blocco_stato(app_, blocco_, std::nullopt);
  EXPECT_EQ(riga(0).id_documento, prima);
  // The file is there but starts with a byte order mark. It is reported as illeggibile, and the
  // prepared row is left alone.
  std::ofstream(file_selezione()) << "\xEF\xBB\xBF{}";
  auto stato = blocco_stato(app_, blocco_, std::nullopt);
  EXPECT_EQ(stato["selezione"]["avviso"], "illeggibile");
  EXPECT_EQ(riga(0).id_documento, prima);

  // A readable, different selection does.
  salva(Selezione{{}, true});
  EXPECT_FALSE(has_session(prima));
  EXPECT_EQ(riga(0).stato, RigaStato::InAttesa);
  // With the frozen selection gone, the batch counts as unprepared and the next run freezes the
  // new choice.
  EXPECT_FALSE(blocco_.blocca()->selezione_congelata);
}

TEST_F(ComandiBloccoTest, StateStoresTheLanguageAndCloseEmptiesTheBatch) {
  aggiungi("a.pdf", lettera());
  ASSERT_TRUE(prepara());
  const Uuid id = *riga(0).id_documento;
  blocco_stato(app_, blocco_, std::string("de"));
  blocco_stato(app_, blocco_, std::string(""));
  EXPECT_EQ(blocco_.blocca()->lingua, "de");
  const fs::path lavoro = dir_.path() / "g00001";
  fs::create_directories(lavoro);
  // Listing the folder hands it to the batch, and that is why closing deletes it. No open document
  // needs a file in it here.
  blocco_.blocca()->cartelle_lavoro.push_back(lavoro);

  auto vista = blocco_chiudi(app_, blocco_, ingresso_);
  EXPECT_TRUE(vista["righe"].empty());
  EXPECT_TRUE(vista["rapporto"].is_null());
  EXPECT_FALSE(has_session(id));
  EXPECT_FALSE(fs::exists(lavoro));
  EXPECT_EQ(blocco_.blocca()->lingua, "de");
  // Closing an empty batch is allowed and changes nothing, so the second view equals the first.
  EXPECT_EQ(blocco_chiudi(app_, blocco_, ingresso_), vista);
}

// Closing must separate two lifetimes: the rows end at once, but the job folder has to outlive
// them while a session still reads a file in it. Rows 0 and 1 are exported by hand and row 2 is
// opened with its password, so all three sessions survive the close.
TEST_F(ComandiBloccoTest, ClosingTheBatchLeavesTheFilesOfDocumentsStillOpenToThem) {
  // The documents taken out of one archive live in one job folder of the input job; one of them
  // needs a password.
  ASSERT_NE(ingresso_.cartella_istanza(), nullptr);
  const fs::path lavoro = ingresso_.cartella_istanza()->percorso() / "g00000";
  fs::create_directories(lavoro);
  for (const char* nome : {"a.pdf", "b.pdf"}) {
    std::ofstream(lavoro / nome, std::ios::binary) << lettera();
    aggiungi_percorso(lavoro / nome);
  }
  const fs::path chiaro = dir_.write("chiaro.pdf", lettera("Lettera chiusa da una password"));
  // Starts at a failing value, so a status that is never stored cannot pass for success.
  int uscita_qpdf = -1;
  run_command(
      "qpdf --encrypt segreta proprietario 256 -- '" + chiaro.string() + "' '" + (lavoro / "d.pdf").string() + "'",
      &uscita_qpdf);
  ASSERT_EQ(uscita_qpdf, 0);
  aggiungi_percorso(lavoro / "d.pdf");
  blocco_.blocca()->cartelle_lavoro.push_back(lavoro);
  ASSERT_TRUE(prepara());
  const Uuid a = *riga(0).id_documento;
  const Uuid b = *riga(1).id_documento;
  // The protected row opened with its password from the review of the row.
  ASSERT_TRUE(blocco_rivedi(app_, blocco_, 2, {}));
  const auto protetto = open_document_with_password(app_, blocco_, "segreta");
  ASSERT_TRUE(protetto) << protetto.error().message;
  const Uuid d = protetto->id;
  const fs::path uscita = dir_.path() / "uscita";
  fs::create_directories(uscita);
  const auto esporta_a_mano = [&](const Uuid& id, const std::string& nome) {
    const auto esito = run_export(app_, blocco_, eventi_, id, 72, uscita / nome, false);
    EXPECT_TRUE(esito) << nome << ": " << esito.error().code << " " << esito.error().message;
  };
  esporta_a_mano(a, "a1.pdf");
  esporta_a_mano(b, "b1.pdf");
  // A manual export also marks the batch row, because run_export receives the batch. Closing keeps
  // the sessions of rows in this state.
  ASSERT_EQ(riga(0).stato, RigaStato::EsportatoAMano);
  ASSERT_EQ(riga(1).stato, RigaStato::EsportatoAMano);

  blocco_chiudi(app_, blocco_, ingresso_);
  ASSERT_TRUE(has_session(a));
  ASSERT_TRUE(has_session(b));
  ASSERT_TRUE(has_session(d));
  for (const char* nome : {"a.pdf", "b.pdf", "d.pdf"}) EXPECT_TRUE(fs::exists(lavoro / nome)) << nome;

  // The documents still open export again, and the folder goes with the last of them.
  esporta_a_mano(a, "a2.pdf");
  EXPECT_TRUE(close_document(app_, ingresso_, a));
  EXPECT_TRUE(fs::exists(lavoro / "b.pdf")) << "closing one document of the folder keeps the others' files";
  EXPECT_TRUE(close_document(app_, ingresso_, b));
  EXPECT_TRUE(fs::exists(lavoro / "d.pdf")) << "the document opened with its password still reads its file";
  EXPECT_TRUE(close_document(app_, ingresso_, d));
  EXPECT_FALSE(fs::exists(lavoro));
  // The records of temporary files must go with the folder, or later closes would keep working
  // from stale paths.
  EXPECT_TRUE(ingresso_.file_temporanei.empty());
}

TEST_F(ComandiBloccoTest, ReviewOfARow) {
  const auto pronto = aggiungi("a.pdf", lettera());
  const auto errore = aggiungi("sparito.pdf", lettera());
  fs::remove(dir_.path() / "sparito.pdf");
  ASSERT_TRUE(prepara());
  // Stands in for the detection view. It returns the id it was given, so the test can tell that
  // the row's own document was asked for.
  VistaRilevazione vista = [](AppState&, const Uuid& id) -> std::expected<nlohmann::ordered_json, ErroreIpc> {
    return nlohmann::ordered_json{{"documento", id.to_string()}};
  };
  auto r = blocco_rivedi(app_, blocco_, pronto, vista);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["riassunto"]["file_name"], "a.pdf");
  EXPECT_EQ((*r)["stato"]["documento"], riga(pronto).id_documento->to_string());
  EXPECT_FALSE((*r)["serve_password"].get<bool>());
  EXPECT_EQ(blocco_rivedi(app_, blocco_, errore, vista).error().code, "blocco_riga_non_pronta");
  EXPECT_EQ(blocco_rivedi(app_, blocco_, 9, vista).error().code, "blocco_riga_sconosciuta");

  // A row held for its password becomes the pending request.
  {
    // The hold ends with this block, before blocco_rivedi needs the same batch.
    auto dati = blocco_.blocca();
    Riga& h = *trova_riga(*dati, errore);
    h.stato = RigaStato::Fermo;
    h.motivi = {MotivoRiga::Password};
  }
  auto p = blocco_rivedi(app_, blocco_, errore, vista);
  ASSERT_TRUE(p);
  EXPECT_TRUE((*p)["serve_password"].get<bool>());
  EXPECT_EQ(app_.sessions.lock()->pending_password, dir_.path() / "sparito.pdf");

  // The row still carries its id, and no state call has reset it, so the review itself has to
  // notice that the session is gone.
  remove_session(app_, *riga(pronto).id_documento);
  EXPECT_EQ(blocco_rivedi(app_, blocco_, pronto, vista).error().code, "documento_sconosciuto");
}

TEST_F(ComandiBloccoTest, FolderChoiceReportAndReveal) {
  DialogoCartellaFinto dialogo;
  GestoreFinto gestore;
  aggiungi("a.pdf", lettera());
  // The refusal comes before the dialog opens, as the count of zero openings below shows.
  EXPECT_EQ(blocco_scegli_cartella(app_, blocco_, dialogo).error().code, "blocco_nessuna_preparazione");
  EXPECT_EQ(dialogo.aperture, 0);
  EXPECT_EQ(blocco_salva_rapporto(app_, blocco_, "it").error().code, "blocco_nessun_export");
  EXPECT_EQ(blocco_mostra_cartella(blocco_, gestore).error().code, "mostra_nessun_export");

  ASSERT_TRUE(prepara());
  // A cancelled dialog is a success with JSON null, not an error.
  EXPECT_EQ(blocco_scegli_cartella(app_, blocco_, dialogo), nlohmann::ordered_json(nullptr));
  const fs::path cartella = dir_.path() / "uscita";
  fs::create_directories(cartella);
  dialogo.risposta = std::optional(cartella);
  auto riepilogo = blocco_scegli_cartella(app_, blocco_, dialogo);
  ASSERT_TRUE(riepilogo);
  // Compares the whole text, so the order of the keys counts as well as their values.
  EXPECT_EQ(riepilogo->dump(),
            R"({"pronti":1,"da_controllare":0,"selezione":{"caselle_disattivate":[],"privacy_massima":false,)"
            R"("avviso":null},"ids_pronti":[0],"cartella":)" +
                nlohmann::json(cartella.string()).dump() + "}");
  // The dialog opens where the documents came from, then where the user chose last, in the batch's
  // language.
  ASSERT_EQ(dialogo.richieste.size(), 2u);
  EXPECT_EQ(dialogo.richieste[0].cartella, dir_.path());
  EXPECT_EQ(dialogo.richieste[0].lingua, blocco_.blocca()->lingua);
  EXPECT_EQ(blocco_scegli_cartella(app_, blocco_, dialogo)->at("cartella"), cartella.string());
  EXPECT_EQ(dialogo.richieste.back().cartella, cartella);

  ASSERT_TRUE(esporta({0}));
  const fs::path sotto = *blocco_.blocca()->sottocartella;
  auto salvato = blocco_salva_rapporto(app_, blocco_, "de");
  ASSERT_TRUE(salvato);
  // The export run has already written rapporto-quarvelo.csv, so a report saved afterwards takes
  // the next free number and replaces nothing.
  EXPECT_EQ((*salvato)["nome_rapporto"], "rapporto-quarvelo (2).csv");

  ASSERT_TRUE(blocco_mostra_cartella(blocco_, gestore));
  // Each removal takes away the target just shown, which exposes the fallback order: the exported
  // document, then the last saved report, then the sub-folder itself.
  fs::remove(sotto / "a-redatto.pdf");
  ASSERT_TRUE(blocco_mostra_cartella(blocco_, gestore));
  fs::remove(sotto / "rapporto-quarvelo (2).csv");
  ASSERT_TRUE(blocco_mostra_cartella(blocco_, gestore));
  EXPECT_EQ(gestore.mostrati,
            (std::vector<fs::path>{sotto / "a-redatto.pdf", sotto / "rapporto-quarvelo (2).csv", sotto}));
}

TEST(OrdineLock, TheBatchMutexUnderTheSessionsLockEndsTheProgram) {
  // This style runs the death test in a freshly started process, which avoids forking one that may
  // already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        AppState app;
        Blocco blocco;
        auto sessions = app.sessions.lock();
        auto dati = blocco.blocca();
      },
      "ordine dei lock violato");
  // The right order is fine.
  AppState app;
  Blocco blocco;
  auto dati = blocco.blocca();
  auto sessions = app.sessions.lock();
  EXPECT_TRUE(sessioni_tenute_dal_thread());
}

// The per-thread count must fall once for each live hold, however often the object was moved. Of
// the three objects here only seconda is live.
TEST(OrdineLock, AMovedHoldIsCountedOffOnce) {
  {
    TenutaSessioni prima;
    TenutaSessioni seconda(std::move(prima));
    // Moving the emptied hold again must not make a second live one.
    TenutaSessioni terza(std::move(prima));
    EXPECT_TRUE(sessioni_tenute_dal_thread());
  }
  EXPECT_FALSE(sessioni_tenute_dal_thread());
  // A count lowered once too often would only be brought back to zero by this hold, and the next
  // check would fail.
  TenutaSessioni dopo;
  EXPECT_TRUE(sessioni_tenute_dal_thread());
}

}  // namespace
}  // namespace quarvelo::testing
