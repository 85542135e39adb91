/*
 * Checks the batch report from a single CSV cell up to the file on disk. Rows held in a DatiBlocco
 * are turned by istantanea_rapporto into a snapshot with the names to show and the counts,
 * testo_rapporto turns that snapshot into text in one language, and pubblica_rapporto puts text
 * under a free name in a folder. The last test runs the whole chain through write_batch_report and
 * reads the outcome back from the shared Blocco. Expected texts are compared byte for byte, so
 * column order, separators and line ends are all part of the contract.
 */
#include "batch/rapporto.hpp"

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using C = CategoriaEtichetta;

// The UTF-8 byte order mark, which has to be the very first thing in the report, ahead of the
// header.
const std::string BOM = "\xEF\xBB\xBF";
// Also the header for a language code that is not matched, so it doubles as the fallback text.
const std::string INTESTAZIONE_EN =
    "document;output_file;result;reasons;type;redactions;pages;verification;selection;notes\r\n";

// scrivi_riga_csv appends to the string it is given, so starting from an empty one yields exactly
// one line, its CRLF included.
std::string riga_csv(std::vector<std::string> celle) {
  std::string out;
  scrivi_riga_csv(out, celle);
  return out;
}

// Two independent rules meet here. A cell starting with =, +, -, @, tab or carriage return gets an
// apostrophe in front; a cell holding a semicolon, a quote, a line feed or a carriage return is
// wrapped in quotes, with inner quotes doubled. The apostrophe goes in first and ends up inside
// the quotes: =a;b becomes "'=a;b". A leading tab needs only the apostrophe, a leading carriage
// return needs both. An equals sign further in, as in a=b, changes nothing, and a name already
// starting with an apostrophe gets no second one.
TEST(ScriviRigaCsv, FormulasBecomeTextAndSpecialCellsAreQuoted) {
  struct Case {
    const char* cella;
    const char* scritta;
  } cases[] = {
      {"", ""},
      {"semplice", "semplice"},
      {"=1+1", "'=1+1"},
      {"+41 79", "'+41 79"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"a;b", "\"a;b\""},
      {"dice \"ciao\"", "\"dice \"\"ciao\"\"\""},
      {"due\nrighe", "\"due\nrighe\""},
      {"=a;b", "\"'=a;b\""},
      {"a=b", "a=b"},
      {"'già", "'già"},
  };
  for (const auto& c : cases) EXPECT_EQ(riga_csv({c.cella}), std::string(c.scritta) + "\r\n") << c.cella;
  // An empty cell is written as nothing at all, not as a pair of quotes, but its separator stays
  // so that later columns do not shift.
  EXPECT_EQ(riga_csv({"a", "", "b"}), "a;;b\r\n");
}

TEST(TestoRapporto, EmptyBatchIsTheHeaderInTheLanguage) {
  const IstantaneaRapporto vuota;
  EXPECT_EQ(testo_rapporto(vuota, "it"),
            BOM + "documento;file_prodotto;esito;motivi;tipo;oscuramenti;pagine;verifica;selezione;note\r\n");
  EXPECT_EQ(testo_rapporto(vuota, "de"),
            BOM + "dokument;ausgabedatei;ergebnis;gruende;typ;schwaerzungen;seiten;pruefung;auswahl;hinweise\r\n");
  EXPECT_EQ(testo_rapporto(vuota, "fr"),
            BOM + "document;fichier_produit;resultat;motifs;type;caviardages;pages;verification;selection;notes\r\n");
  // The language is matched exactly: upper case, a regional form such as de-CH and the empty
  // string all get the English header.
  for (const char* altra : {"en", "EN", "IT", "de-CH", ""})
    EXPECT_EQ(testo_rapporto(vuota, altra), BOM + INTESTAZIONE_EN);
}

// The codes come out in alphabetical order whatever order they were given in, so equal selections
// give equal text; with none switched off the word nessuna stands in for the list.
TEST(TestoSelezioneRapporto, PrivacyAndCodes) {
  EXPECT_EQ(testo_selezione_rapporto({}), "privacy_massima=no caselle_disattivate=nessuna");
  EXPECT_EQ(testo_selezione_rapporto({{"nomi_file", "avs"}, true}),
            "privacy_massima=si caselle_disattivate=avs|nomi_file");
}

// Rows in every state, with what each line of the report shows for them.
DatiBlocco blocco_di_prova() {
  DatiBlocco dati;
  // Rows without a selection of their own are reported with this one; only row 1 carries its own
  // and so shows privacy_massima=si.
  dati.selezione_congelata = Selezione{{"email"}, false};
  // Fields left out keep their defaults, which is how the report comes to show 0 pages and
  // non_eseguita for the waiting rows. Row 6 has a nome that differs from its origine, to show
  // that the report prints the latter.
  dati.righe = {
      Riga{.id = 0, .nome = "pronta.pdf", .origine = "pronta.pdf", .stato = RigaStato::Pronto, .pagine = 2},
      Riga{.id = 1,
           .nome = "due.pdf",
           .origine = "due.pdf",
           .stato = RigaStato::Esportato,
           .motivi = {MotivoRiga::Ocr},
           .pagine = 3,
           .verifica = Verifica::Ok,
           .uscita = "due-redatto.pdf",
           .oscuramenti = 5,
           .oscuramenti_per_tipo = {{"avs", 2}, {"nome_persona", 3}},
           .selezione = Selezione{{}, true}},
      Riga{.id = 2,
           .nome = "rotta.pdf",
           .origine = "rotta.pdf",
           .stato = RigaStato::Errore,
           .errore = "export_verifica_fallita",
           .pagine = 1,
           .verifica = Verifica::Fallita,
           .uscita = "rotta-redatto.pdf",
           .oscuramenti = 4,
           .oscuramenti_per_tipo = {{"avs", 4}}},
      Riga{.id = 3,
           .nome = "firmata.pdf",
           .origine = "firmata.pdf",
           .stato = RigaStato::Errore,
           .errore = "originale_cambiato",
           .id_documento = Uuid{},
           .firmato = true,
           .pagine = 1},
      Riga{.id = 4,
           .nome = "avviso.pdf",
           .origine = "avviso.pdf",
           .stato = RigaStato::Esportato,
           .motivi = {MotivoRiga::Disegnata, MotivoRiga::Densita},
           .pagine = 1,
           .verifica = Verifica::Ok,
           .uscita = "avviso-redatto.pdf",
           .con_avviso = true,
           .oscuramenti = 0},
      Riga{.id = 5,
           .nome = "=cmd.pdf",
           .origine = "=cmd.pdf",
           .stato = RigaStato::EsportatoAMano,
           .pagine = 1,
           .uscita = "x;y.pdf",
           .oscuramenti_per_tipo = {{"email", 1}}},
      Riga{.id = 6, .nome = "attesa.pdf", .origine = "a \"b\".pdf"},
      Riga{.id = 7,
           .nome = "ferma.pdf",
           .origine = "ferma.pdf",
           .stato = RigaStato::Fermo,
           .motivi = {MotivoRiga::Password}},
      Riga{.id = 8, .origine = "n.pdf", .stato = RigaStato::NonElaborato},
      Riga{.id = 9, .origine = "p.pdf", .stato = RigaStato::InPreparazione},
      Riga{.id = 10, .origine = "e.pdf", .stato = RigaStato::InEsportazione},
  };
  return dati;
}

// An exported row gives one line with the total, then one line for each type: due.pdf has 5,
// followed by avs 2 and nome_persona 3. The type lines leave verification, selection and notes
// empty. The row exported by hand has no total set, so its 1 is the sum of its types. The failed
// row with an output file shows 0 instead of its 4, and rows without an output file leave the cell
// empty. Reasons and notes are sorted and joined with a bar.
TEST(TestoRapporto, EveryRowStateAndItsLines) {
  IstantaneaRapporto istantanea = istantanea_rapporto(blocco_di_prova(), "it");
  // Items that never became rows follow after the rows: the reason goes under motivi, the optional
  // detail under tipo, and the remaining cells stay empty.
  istantanea.non_trattati = {{"doppia.pdf", "doppione", "originale.pdf"},
                             {"foto.tiff", "tipo_non_supportato", "TIFF"},
                             {"cartella", "cartella_illeggibile", std::nullopt}};
  const std::string sel = "privacy_massima=no caselle_disattivate=email";
  const std::string atteso =
      BOM + "documento;file_prodotto;esito;motivi;tipo;oscuramenti;pagine;verifica;selezione;note\r\n" +
      "pronta.pdf;;pronto_non_esportato;;;;2;non_eseguita;" + sel + ";\r\n" +
      "due.pdf;due-redatto.pdf;esportato;ocr;;5;3;ok;privacy_massima=si caselle_disattivate=nessuna;\r\n" +
      "due.pdf;due-redatto.pdf;esportato;ocr;avs;2;3;;;\r\n" +
      "due.pdf;due-redatto.pdf;esportato;ocr;nome_persona;3;3;;;\r\n" +
      "rotta.pdf;rotta-redatto.pdf;errore;;;0;1;fallita;" + sel + ";export_verifica_fallita\r\n" +
      "firmata.pdf;;errore;;;;1;non_eseguita;" + sel + ";firmato|originale_cambiato\r\n" +
      "avviso.pdf;avviso-redatto.pdf;esportato_con_avviso;densita|disegnata;;0;1;ok;" + sel + ";\r\n" +
      "'=cmd.pdf;\"x;y.pdf\";esportato_a_mano;;;1;1;non_eseguita;" + sel + ";\r\n" +
      "'=cmd.pdf;\"x;y.pdf\";esportato_a_mano;;email;1;1;;;\r\n" + "\"a \"\"b\"\".pdf\";;in_attesa;;;;0;non_eseguita;" +
      sel + ";\r\n" + "ferma.pdf;;fermo;password;;;0;non_eseguita;" + sel + ";\r\n" +
      "n.pdf;;non_elaborato;;;;0;non_eseguita;" + sel + ";\r\n" + "p.pdf;;in_preparazione;;;;0;non_eseguita;" + sel +
      ";\r\n" + "e.pdf;;in_esportazione;;;;0;non_eseguita;" + sel + ";\r\n" +
      "doppia.pdf;;non_trattato;doppione;originale.pdf;;;;;\r\n" +
      "foto.tiff;;non_trattato;tipo_non_supportato;TIFF;;;;;\r\n" +
      "cartella;;non_trattato;cartella_illeggibile;;;;;;\r\n";
  EXPECT_EQ(testo_rapporto(istantanea, "it"), atteso);
}

// The name in row 0 has no values of its own, yet Rossi is hidden there because row 1 contributed
// Mario Rossi. Row 1 consists of nothing but that value and falls back to its number in the batch,
// counted from one and padded to three digits. Row 2 gets a number because of its Rilevazione
// reason.
TEST(IstantaneaRapporto, NamesHiddenWithTheValuesOfTheWholeBatch) {
  DatiBlocco dati;
  dati.righe = {Riga{.id = 0, .origine = "archivio.zip \u203A Rossi/fattura.pdf"},
                Riga{.id = 1, .origine = "Mario Rossi.pdf", .dati_nomi_file = {{C::Nome, "Mario Rossi"}}},
                Riga{.id = 2, .origine = "analisi fallita.pdf", .motivi = {MotivoRiga::Rilevazione}}};
  // Captures dati by reference, so the selection changed further down takes effect on the next
  // call.
  auto nomi = [&dati](std::string_view lingua) {
    std::vector<std::string> out;
    for (const RigaRapporto& r : istantanea_rapporto(dati, lingua).righe) out.push_back(r.nome_mostrato);
    return out;
  };
  EXPECT_EQ(nomi("it"),
            (std::vector<std::string>{"archivio.zip \u203A [Nome]/fattura.pdf", "Documento 002", "Documento 003"}));
  // Only the placeholder word follows the report language; the rest of the name stays as it was.
  EXPECT_EQ(nomi("de")[0], "archivio.zip \u203A [Name]/fattura.pdf");
  // With nomi_file switched off, names are shown whole, even for the row that was numbered because
  // of its reason.
  dati.selezione_congelata = Selezione{{"nomi_file"}, false};
  EXPECT_EQ(nomi("it"), (std::vector<std::string>{"archivio.zip \u203A Rossi/fattura.pdf", "Mario Rossi.pdf",
                                                  "analisi fallita.pdf"}));
}

// A failed row may still carry an output name and counts; the snapshot drops both the total and
// the types, so the 3 never reaches the report.
TEST(IstantaneaRapporto, CountsOnlyForExportedRows) {
  DatiBlocco dati;
  dati.righe = {
      Riga{.stato = RigaStato::Errore, .uscita = "x.pdf", .oscuramenti = 3, .oscuramenti_per_tipo = {{"avs", 3}}}};
  const auto righe = istantanea_rapporto(dati, "it").righe;
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_FALSE(righe[0].oscuramenti);
  EXPECT_TRUE(righe[0].oscuramenti_per_tipo.empty());
}

class PubblicaRapporto : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, the failing publications included: no name starting with
  // .quarvelo- may stay behind in the folder. dir_ is still alive here, since members are
  // destroyed only after TearDown.
  void TearDown() override {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".quarvelo-")) << entry.path();
    }
  }
  testing::TempDir dir_;
};

TEST_F(PubblicaRapporto, TakesTheFirstFreeNameAndReplacesNothing) {
  EXPECT_EQ(pubblica_rapporto(dir_.path(), "primo"), "rapporto-quarvelo.csv");
  EXPECT_EQ(pubblica_rapporto(dir_.path(), "secondo"), "rapporto-quarvelo (2).csv");
  // A file from elsewhere occupies number 3, so the next publication has to step over it to 4; the
  // reads below prove that its content survived.
  dir_.write("rapporto-quarvelo (3).csv", "altrui");
  EXPECT_EQ(pubblica_rapporto(dir_.path(), "terzo"), "rapporto-quarvelo (4).csv");
  EXPECT_EQ(testing::read_file(dir_.path() / "rapporto-quarvelo.csv"), "primo");
  EXPECT_EQ(testing::read_file(dir_.path() / "rapporto-quarvelo (2).csv"), "secondo");
  EXPECT_EQ(testing::read_file(dir_.path() / "rapporto-quarvelo (3).csv"), "altrui");
  EXPECT_EQ(testing::read_file(dir_.path() / "rapporto-quarvelo (4).csv"), "terzo");
}

TEST_F(PubblicaRapporto, AllNamesTakenIsAFailure) {
  // Takes each candidate name from the plain one (k = 1) up to the highest number, leaving nothing
  // free.
  for (unsigned k = 1; k <= NUMERO_NOME_MAX; ++k) dir_.write(nome_candidato("rapporto-quarvelo", ".csv", k), "");
  const auto esito = pubblica_rapporto(dir_.path(), "x");
  EXPECT_FALSE(esito);
  // Still 999 entries: the failed attempt added no file, and the highest number is pinned to 999
  // as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 999);
}

// The target folder is not created on demand.
TEST_F(PubblicaRapporto, MissingFolderIsAFailure) { EXPECT_FALSE(pubblica_rapporto(dir_.path() / "manca", "x")); }

// Number 1 means the bare name, so the first visible number is 2. With an empty extension the
// number simply ends the name.
TEST(NomeCandidato, NumberBeforeTheExtension) {
  EXPECT_EQ(nome_candidato("rapporto-quarvelo", ".csv", 1), "rapporto-quarvelo.csv");
  EXPECT_EQ(nome_candidato("rapporto-quarvelo", ".csv", 2), "rapporto-quarvelo (2).csv");
  EXPECT_EQ(nome_candidato("Quarvelo 2026-03-05 1430", "", 999), "Quarvelo 2026-03-05 1430 (999)");
}

TEST(WriteBatchReport, SavedNotSavedAndChangedSince) {
  testing::TempDir dir;
  Blocco blocco;
  // Only the rows are copied, not the frozen selection, so the expected text below is computed
  // from this same Blocco.
  blocco.blocca()->righe = blocco_di_prova().righe;
  write_batch_report(blocco, "fr", dir.path());
  {
    // The inner scope lets go of this handle before write_batch_report is given the same Blocco
    // again.
    auto dati = blocco.blocca();
    ASSERT_TRUE(dati->rapporto);
    EXPECT_EQ(*dati->rapporto, (StatoRapporto{StatoRapporto::Tipo::Salvato, "rapporto-quarvelo.csv"}));
    EXPECT_EQ(testing::read_file(dir.path() / "rapporto-quarvelo.csv"),
              testo_rapporto(istantanea_rapporto(*dati, "fr"), "fr"));
  }
  // The failure replaces the earlier Salvato state, although the first file is still there.
  write_batch_report(blocco, "fr", dir.path() / "manca");
  EXPECT_EQ(blocco.blocca()->rapporto->tipo, StatoRapporto::Tipo::NonSalvato);

  // A row that changed while the file was written.
  auto dati = blocco.blocca();
  // Taken before the row changes, this stands for the text that went to disk.
  const std::string scritto = testo_rapporto(istantanea_rapporto(*dati, "fr"), "fr");
  dati->righe[0].stato = RigaStato::Fermo;
  // The text is built again from the current rows and compared with what was written. Row 0 went
  // from Pronto to Fermo, so they differ, and the state becomes DaRisalvare without a file name
  // even though one was passed in.
  registra_rapporto(*dati, "fr", scritto, std::string("rapporto-quarvelo (2).csv"));
  EXPECT_EQ(dati->rapporto, (StatoRapporto{StatoRapporto::Tipo::DaRisalvare, {}}));
  EXPECT_EQ(vista_blocco(*dati)["rapporto"], "da_risalvare");
}

}  // namespace
}  // namespace quarvelo
