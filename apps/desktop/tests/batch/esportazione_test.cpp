/*
 * Exports prepared rows into a new sub-folder and checks the file names, the row states and what
 * remains of each session. The tests prepare two rows with the same file name, choose a folder and
 * run the export. Interference during a run is staged from an event listener, which acts when a
 * row is announced as in_esportazione, before its output name is settled. A failing row records
 * its own error and the run still succeeds, while a failed check at the start refuses the whole
 * run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "blocco_fixture.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

class EsportazioneTest : public BloccoTest {
 protected:
  // Two rows prepared from files with the same name in two folders.
  void due_omonimi() {
    fs::create_directories(dir_.path() / "a");
    fs::create_directories(dir_.path() / "b");
    aggiungi("a/Rechnung.pdf", lettera());
    aggiungi("b/Rechnung.pdf", lettera("Altra fattura numero 13 per la carta"));
    ASSERT_TRUE(prepara());
    ASSERT_EQ(riga(0).stato, RigaStato::Pronto);
    ASSERT_EQ(riga(1).stato, RigaStato::Pronto);
  }
  // Valid only after a run has created its sub-folder, since it dereferences the optional.
  fs::path sottocartella() { return *blocco_.blocca()->sottocartella; }
};

// Only the shape is checked, digits and separators at fixed places, not the calendar: 2026-99-99
// 9999 passes. The text becomes part of a folder name, where a colon or a slash would do harm.
TEST(OraLocale, OnlyTheExactForm) {
  for (const char* ok : {"2026-03-05 1430", "2026-99-99 9999"}) EXPECT_TRUE(ora_locale_valida(ok)) << ok;
  for (const char* no :
       {"2026-3-05 1430", "2026-03-05T1430", "2026-03-05 14:30", "2026-03-05 143a", "", "2026-03-05 14300"}) {
    EXPECT_FALSE(ora_locale_valida(no)) << no;
  }
}

TEST_F(EsportazioneTest, SameNamesGetNumbersAndNothingIsReplaced) {
  due_omonimi();
  const auto cartella = scegli_cartella();
  // A folder of that name is there already, and in it nothing; the run takes the next name.
  fs::create_directories(cartella / "Quarvelo 2026-03-05 1430");
  auto vista = esporta({0, 1});
  ASSERT_TRUE(vista);
  EXPECT_EQ(sottocartella(), cartella / "Quarvelo 2026-03-05 1430 (2)");
  EXPECT_EQ((*vista)["sottocartella"], "Quarvelo 2026-03-05 1430 (2)");
  EXPECT_FALSE((*vista)["in_corso"].get<bool>());

  const Riga r0 = riga(0), r1 = riga(1);
  EXPECT_EQ(r0.stato, RigaStato::Esportato);
  EXPECT_EQ(r0.uscita, "Rechnung-redatto.pdf");
  EXPECT_EQ(r1.uscita, "Rechnung-redatto (2).pdf");
  EXPECT_EQ(r0.verifica, Verifica::Ok);
  // A published row gives up its session, so its result must be read from the row and from the
  // disk.
  EXPECT_FALSE(r0.id_documento);
  EXPECT_EQ(r0.selezione, Selezione{});
  // Inspects the written file itself, so the check does not rest on the outcome the row reports.
  auto rapporto = ispeziona(sottocartella() / "Rechnung-redatto (2).pdf");
  ASSERT_TRUE(rapporto);
  EXPECT_TRUE(rapporto->pulito());
  // The report is there, in the language of the run.
  EXPECT_EQ((*vista)["rapporto"], "salvato");
  EXPECT_TRUE(fs::is_regular_file(sottocartella() / "rapporto-quarvelo.csv"));
  {
    auto sessions = app_.sessions.lock();
    EXPECT_TRUE(sessions->documents.empty());
  }
  // The first three states come from the preparation in due_omonimi and the last two from the
  // export.
  EXPECT_EQ(eventi_.stati(1),
            (std::vector<std::string>{"in_preparazione", "in_preparazione", "pronto", "in_esportazione", "esportato"}));
}

TEST_F(EsportazioneTest, ANameTakenInAnotherCaseOrAppearingMeanwhileIsPassedOver) {
  due_omonimi();
  scegli_cartella();
  // Someone writes files into the new sub-folder while the run goes on.
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json& payload) {
    if (nome != "blocco-riga" || payload["stato"] != "in_esportazione") return;
    const fs::path cartella = *blocco_.blocca()->sottocartella;
    if (payload["id"] == 0) std::ofstream(cartella / "RECHNUNG-REDATTO.PDF") << "altrui";
    if (payload["id"] == 1) std::ofstream(cartella / "Rechnung-redatto (3).pdf") << "intruso";
  });
  ASSERT_TRUE(esporta({0, 1}));
  // The foreign file differs only in case, yet the name counts as taken, since on some file
  // systems both would be the same file.
  EXPECT_EQ(riga(0).uscita, "Rechnung-redatto (2).pdf");
  // The plain name is taken, (2) belongs to row 0 and (3) has just appeared, so row 1 ends at (4).
  EXPECT_EQ(riga(1).uscita, "Rechnung-redatto (4).pdf");
  EXPECT_EQ(read_file(sottocartella() / "RECHNUNG-REDATTO.PDF"), "altrui");
  EXPECT_EQ(read_file(sottocartella() / "Rechnung-redatto (3).pdf"), "intruso");
}

TEST_F(EsportazioneTest, NineHundredNinetyNineTakenNamesFailTheRowNotTheRun) {
  due_omonimi();
  scegli_cartella();
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json& payload) {
    if (nome != "blocco-riga" || payload["stato"] != "in_esportazione" || payload["id"] != 0) return;
    const fs::path cartella = *blocco_.blocca()->sottocartella;
    std::ofstream(cartella / "Rechnung-redatto.pdf") << "x";
    // The plain name and the numbers 2 to 999 make 999 taken names. The search gives up there and
    // does not try 1000.
    for (int k = 2; k <= 999; ++k)
      std::ofstream(cartella / ("Rechnung-redatto (" + std::to_string(k) + ").pdf")) << "x";
  });
  // The run as a whole succeeds; only the row carries the failure.
  ASSERT_TRUE(esporta({0}));
  const Riga r = riga(0);
  EXPECT_EQ(r.stato, RigaStato::Errore);
  EXPECT_EQ(r.errore, "export_io");
  // The row's text names the file and why, as the single export's does.
  EXPECT_EQ(r.errore_parametri, (ParametriErrore{{"file", (sottocartella() / "Rechnung-redatto.pdf").string()},
                                                 {"reason", "File exists"}}));
  // Nothing was published, so the row keeps its session for another try.
  EXPECT_TRUE(r.id_documento);
}

// Two separate comparisons guard a row: the source file's bytes against those prepared, and the
// session's review against its recorded fingerprint. Each row here trips one of them.
TEST_F(EsportazioneTest, ARowChangedSincePreparationIsNotExported) {
  due_omonimi();
  scegli_cartella();
  // The first row's source is overwritten; the second row's kinds are switched in its review.
  std::ofstream(dir_.path() / "a/Rechnung.pdf", std::ios::binary) << lettera("Contenuto diverso");
  with_session(*riga(1).id_documento, [](DocumentSession& s) { return s.disabled_type_boxes.insert("Email"); });
  ASSERT_TRUE(esporta({0, 1}));
  EXPECT_EQ(riga(0).errore, "originale_cambiato");
  EXPECT_TRUE(riga(0).id_documento);
  EXPECT_EQ(riga(1).errore, "blocco_non_piu_pronto");
  // Accepts an empty sub-folder or one that holds the report, since no document was exported.
  EXPECT_TRUE(fs::is_empty(sottocartella()) || fs::exists(sottocartella() / "rapporto-quarvelo.csv"));
  EXPECT_FALSE(fs::exists(sottocartella() / "Rechnung-redatto.pdf"));
}

// Row 1 changes while row 0 is being exported, so the run has to look at each row's state again
// when its turn comes, not just at the start.
TEST_F(EsportazioneTest, ARowExportedByHandDuringTheRunIsSkipped) {
  due_omonimi();
  scegli_cartella();
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json& payload) {
    if (nome != "blocco-riga" || payload["stato"] != "in_esportazione" || payload["id"] != 0) return;
    auto dati = blocco_.blocca();
    trova_riga(*dati, 1)->stato = RigaStato::EsportatoAMano;
  });
  ASSERT_TRUE(esporta({0, 1}));
  EXPECT_EQ(riga(0).stato, RigaStato::Esportato);
  EXPECT_EQ(riga(1).stato, RigaStato::EsportatoAMano);
  EXPECT_FALSE(riga(1).errore);
  // The last event of row 1 is still the one from its preparation: a skipped row is not announced.
  EXPECT_EQ(eventi_.stati(1).back(), "pronto");
}

TEST_F(EsportazioneTest, ARowThatLeftTheBatchDuringItsExportLeavesNoSession) {
  due_omonimi();
  scegli_cartella();
  eventi_.al_evento([&](const std::string& nome, const nlohmann::json& payload) {
    if (nome != "blocco-riga" || payload["stato"] != "in_esportazione") return;
    auto dati = blocco_.blocca();
    dati->righe.erase(dati->righe.begin());
  });
  // Read before the run, because the listener removes the row and its id could not be found
  // afterwards.
  const Uuid documento = *riga(0).id_documento;
  ASSERT_TRUE(esporta({0}));
  EXPECT_FALSE(has_session(documento));
  // Row 1 now stands first in the list, but it is looked up by its id and its session is
  // untouched.
  EXPECT_TRUE(has_session(*riga(1).id_documento));
}

// Each call passes the checks before it and fails at the next one, so the order of these lines
// follows the order of the checks.
TEST_F(EsportazioneTest, TheRunsChecksInTheirOrder) {
  due_omonimi();
  EXPECT_EQ(esporta({0}).error(), TipoErroreBlocco::NessunaCartella);
  scegli_cartella();
  EXPECT_EQ(esporta({0}, {}, "2026-03-05T1430").error(), TipoErroreBlocco::OraNonValida);
  EXPECT_EQ(esporta({}).error(), TipoErroreBlocco::NessunPronto);
  EXPECT_EQ(esporta({7}).error(), TipoErroreBlocco::RigaSconosciuta);
  // A repeated id is refused, or the same row would be exported twice.
  EXPECT_EQ(esporta({0, 0}).error(), TipoErroreBlocco::RigaNonPronta);
  // An id may not stand in both lists, and the next line shows that a Pronto row is refused in the
  // second list even on its own.
  EXPECT_EQ(esporta({0}, {0}).error(), TipoErroreBlocco::RigaNonPronta);
  EXPECT_EQ(esporta({}, {1}).error(), TipoErroreBlocco::RigaNonPronta);
  // None of the refusals so far has created anything on disk.
  EXPECT_FALSE(blocco_.blocca()->sottocartella);

  // A missing chosen folder: no sub-folder, the flag cleared, the rows as they were.
  blocco_.blocca()->cartella = dir_.path() / "non-esiste";
  EXPECT_EQ(esporta({0}).error(), TipoErroreBlocco::Sottocartella);
  EXPECT_FALSE(blocco_.blocca()->in_corso());
  EXPECT_EQ(riga(0).stato, RigaStato::Pronto);

  // The saved selection changed since the preparation: the preparation is thrown away.
  scegli_cartella();
  EXPECT_EQ(esporta({0}, {}, "2026-03-05 1430", Selezione{{"email"}, false}).error(),
            TipoErroreBlocco::SelezioneCambiata);
  EXPECT_EQ(riga(0).stato, RigaStato::InAttesa);
  EXPECT_FALSE(riga(0).id_documento);
  // The refused run has already discarded the preparation, so repeating it with the original
  // selection does not help.
  EXPECT_EQ(esporta({0}).error(), TipoErroreBlocco::NessunaPreparazione);
}

}  // namespace
}  // namespace quarvelo::testing
