#include "self_check/operazioni.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "analysis/analysis_run.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "self_check/campioni.hpp"
#include "self_check/documenti.hpp"
#include "self_check/verifica_installazione.hpp"
#include "test_networks.hpp"

namespace quarvelo::verifica {
namespace {
namespace fs = std::filesystem;

using testing::TempDir;

class OperazioniVerifica : public ::testing::Test {
 protected:
  Uuid apri(const std::string& nome, const std::string& pdf) {
    const fs::path percorso = dir_.write(nome, pdf);
    auto id = open_into_session(app_, percorso);
    EXPECT_TRUE(id) << (id ? "" : id.error().message());
    return id.value_or(Uuid{});
  }

  AppState app_;
  TempDir dir_;
};

// The text document through the operations of the installation check, step by step.
TEST_F(OperazioniVerifica, TheTextDocumentIsFoundPaintedAndMeasured) {
  const Uuid id = apri("verifica.pdf", pdf_verifica());
  const auto testo = session_text(app_, id);
  ASSERT_TRUE(testo) << testo.error();
  // One word a line as the engine delivers them; the apostrophe is Helvetica's standard closing quote.
  EXPECT_EQ(*testo, "Quarvelo - documento di verifica dell\u2019installazione Numero AVS: 756.9382.0461.72 ");

  // Not analysed yet: the export waits.
  const fs::path destinazione = dir_.path() / "verifica-redatto.pdf";
  EXPECT_EQ(export_for_check(app_, id, 150, destinazione).error(),
            "export non consentito: rilevazione non ancora conclusa: l'export aspetta");
  EXPECT_FALSE(fs::exists(destinazione));

  ASSERT_TRUE(run_document_analysis(app_, id, false));
  const auto parola = find_control_word(app_, id);
  ASSERT_TRUE(parola) << parola.error();
  ASSERT_EQ(parola->aree_avs.size(), 1u);
  const AreaMisura avs = parola->aree_avs[0];
  EXPECT_EQ(avs.pagina, 0u);
  // The second line, 20 points below the first (baseline 82 points from the top).
  EXPECT_LT(avs.rettangolo.y0, 102);
  EXPECT_GT(avs.rettangolo.y1, 98);
  ASSERT_TRUE(parola->controllo);
  // The engine's first word is the title line, above the number.
  EXPECT_EQ(parola->controllo->pagina, 0u);
  EXPECT_NEAR(parola->controllo->rettangolo.x0, 72, 2);
  EXPECT_GT(parola->controllo->rettangolo.y1, 70);
  EXPECT_LT(parola->controllo->rettangolo.y1, avs.rettangolo.y0);
  EXPECT_GT(parola->controllo->rettangolo.x1, 300);

  const auto esito = export_for_check(app_, id, 150, destinazione);
  ASSERT_TRUE(esito) << esito.error();
  EXPECT_GT(esito->redazioni_dipinte, 0u);
  // The destination is replaced, as the single export replaces it.
  ASSERT_TRUE(export_for_check(app_, id, 150, destinazione));

  auto id_export = open_into_session(app_, destinazione);
  ASSERT_TRUE(id_export);
  const auto testo_export = session_text(app_, *id_export);
  ASSERT_TRUE(testo_export);
  EXPECT_EQ(testo_export->find(GRUPPO_RICERCA), std::string::npos);
  const auto misura = measure_export(app_, *id_export, parola->aree_avs, *parola->controllo, 150);
  ASSERT_TRUE(misura) << misura.error();
  EXPECT_GE(misura->quota_avs, 0.9);
  EXPECT_LE(misura->quota_controllo, 0.6);
  // Measured on the source, the number is ink on white and the control word too.
  const auto sorgente = measure_export(app_, id, parola->aree_avs, *parola->controllo, 150);
  ASSERT_TRUE(sorgente);
  EXPECT_LT(sorgente->quota_avs, 0.6);
  EXPECT_LT(sorgente->quota_controllo, 0.6);
}

TEST_F(OperazioniVerifica, TheScansControlWordIsItsTitlesFirstWordReadByOcr) {
  const Uuid id = apri("scansione.pdf", pdf_scansione());
  const auto testo = session_text(app_, id);
  ASSERT_TRUE(testo);
  EXPECT_EQ(*testo, "");
  const auto controllo = ocr_control_word(app_, id);
  ASSERT_TRUE(controllo) << controllo.error();
  ASSERT_TRUE(*controllo);
  // On the title's ink (columns 154 to about 704, rows 208 to 240 at 150 dpi), OCR's box a little
  // wider than the ink; never on the number's line.
  const PageRect& r = (*controllo)->rettangolo;
  EXPECT_NEAR(r.x0, 154 * 72.0 / 150, 8);
  EXPECT_NEAR(r.y0, 208 * 72.0 / 150, 8);
  EXPECT_NEAR(r.y1, 240 * 72.0 / 150, 8);
  EXPECT_LT(r.y1, 298 * 72.0 / 150);
  EXPECT_LT(r.x1, 704 * 72.0 / 150);
}

// A page with black over two areas: [72,100]x[72,100] fully, [200,300]x[72,100] its left half.
std::string pagina_con_nero() {
  testing::DocumentSpec descrizione;
  testing::PageSpec pagina;
  // y upwards in the content: top 72 points is y 770.
  pagina.extra_content = "0 0 0 rg 72 742 28 28 re f 200 742 50 28 re f";
  descrizione.pages.push_back(pagina);
  return testing::make_pdf(descrizione);
}

TEST_F(OperazioniVerifica, TheAvsShareIsTheSmallestOverItsAreas) {
  const Uuid id = apri("nero.pdf", pagina_con_nero());
  const AreaMisura pieno{0, {72, 72, 100, 100}};
  const AreaMisura meta{0, {200, 72, 300, 100}};
  const AreaMisura bianco{0, {300, 300, 400, 400}};
  const struct {
    std::vector<AreaMisura> aree;
    double quota_avs;
  } casi[] = {{{pieno}, 1.0}, {{pieno, meta}, 0.5}, {{meta, pieno}, 0.5}, {{}, 1.0}, {{bianco, pieno}, 0.0}};
  for (const auto& c : casi) {
    const auto misura = measure_export(app_, id, c.aree, pieno, 150);
    ASSERT_TRUE(misura) << misura.error();
    // The edges of the half-black area are drawn smooth: a column or so either way.
    EXPECT_NEAR(misura->quota_avs, c.quota_avs, 0.01) << c.aree.size();
    EXPECT_DOUBLE_EQ(misura->quota_controllo, 1.0);
  }
  EXPECT_DOUBLE_EQ(measure_export(app_, id, {}, bianco, 150)->quota_controllo, 0.0);

  // The first failure ends the measurement, the control area's too.
  const AreaMisura fuori{0, {600, 0, 700, 10}};
  EXPECT_EQ(measure_export(app_, id, std::vector{pieno, fuori}, pieno, 150).error(), "area di misura vuota");
  EXPECT_EQ(measure_export(app_, id, std::vector{pieno}, fuori, 150).error(), "area di misura vuota");
  const AreaMisura pagina_mancante{3, {0, 0, 10, 10}};
  EXPECT_TRUE(
      measure_export(app_, id, std::vector{pagina_mancante}, pieno, 150).error().starts_with("resa della pagina: "));
}

TEST_F(OperazioniVerifica, AMissingSessionIsReportedByEveryOperation) {
  const Uuid nessuno = random_uuid_v4();
  EXPECT_EQ(session_text(app_, nessuno).error(), "sessione: documento non aperto");
  EXPECT_EQ(find_control_word(app_, nessuno).error(), "sessione: documento non aperto");
  EXPECT_EQ(ocr_control_word(app_, nessuno).error(), "sessione: documento non aperto");
  EXPECT_EQ(measure_export(app_, nessuno, {}, AreaMisura{}, 150).error(), "sessione: documento non aperto");
  EXPECT_EQ(export_for_check(app_, nessuno, 150, dir_.path() / "x.pdf").error(),
            "export non consentito: documento non aperto");
  EXPECT_EQ(testo_analisi(run_document_analysis(app_, nessuno, false).error()),
            "rilevazione non avviabile: documento non aperto");
  EXPECT_FALSE(open_into_session(app_, dir_.path() / "manca.pdf"));
}

TEST_F(OperazioniVerifica, AControlWordNeedsAnAreaAndNoSearchGroup) {
  // Only the number and an empty word: no control word.
  testing::DocumentSpec descrizione;
  testing::PageSpec pagina;
  pagina.runs.push_back({std::string(AVS_CAMPIONE), 72, 720, 14});
  descrizione.pages.push_back(pagina);
  const Uuid solo_numero = apri("numero.pdf", testing::make_pdf(descrizione));
  const auto nessuna = find_control_word(app_, solo_numero);
  ASSERT_TRUE(nessuna);
  EXPECT_FALSE(nessuna->controllo);

  // On the second page when the first has none.
  descrizione.pages.push_back(testing::PageSpec{.runs = {{"Seconda", 72, 720, 14}}});
  const Uuid due_pagine = apri("due.pdf", testing::make_pdf(descrizione));
  const auto seconda = find_control_word(app_, due_pagine);
  ASSERT_TRUE(seconda && seconda->controllo);
  EXPECT_EQ(seconda->controllo->pagina, 1u);
}

// The names check on model folders built here: the digests it is given are those sha256sum writes
// for the folder's files, so the rest of the check runs as with the shipped release.
class NomiVerifica : public ::testing::Test {
 protected:
  // A folder whose networks mark `marcate` of the names document's words as a name.
  fs::path modello(const std::vector<std::string>& marcate) {
    const auto vocabolario = ner_test::word_vocabulary(
        {"Madame", std::string(NOME_CAMPIONE), std::string(COGNOME_CAMPIONE), "a", "sign\u00e9"});
    const fs::path cartella = dir_.path() / "modello";
    ner_test::write_model_folder(
        cartella,
        ner_test::embedding_encoder(ner_test::marking_table(vocabolario, marcate), ner_test::EncoderForm::Int64Indices),
        ner_test::marking_head(), vocabolario.tokenizer.dump());
    ::setenv("QUARVELO_NER_DIR", cartella.c_str(), 1);
    return cartella;
  }
  static std::string sha256sum(const fs::path& cartella) {
    return testing::run_command("cd '" + cartella.string() + "' && sha256sum encoder.onnx testa.onnx tokenizer.json");
  }
  // Runs the names check; the lines it wrote go into `righe`.
  std::expected<std::string, std::string> verifica(std::string_view attese) {
    char* testo = nullptr;
    std::size_t lunghezza = 0;
    std::FILE* flusso = ::open_memstream(&testo, &lunghezza);
    Uscita uscita(flusso);
    auto esito = verifica_nomi(uscita, attese);
    std::fclose(flusso);
    righe.assign(testo, lunghezza);
    std::free(testo);
    return esito;
  }
  void TearDown() override { ::unsetenv("QUARVELO_NER_DIR"); }

  TempDir dir_;
  std::string righe;
};

// The model's span holds a known first name beside the surname: the name is confirmed by it.
TEST_F(NomiVerifica, TheExpectedModelFindsTheSurname) {
  const fs::path cartella = modello({std::string(NOME_CAMPIONE), std::string(COGNOME_CAMPIONE)});
  const std::string attese = sha256sum(cartella);
  const auto esito = verifica(attese);
  ASSERT_TRUE(esito) << esito.error();
  EXPECT_EQ(*esito, "nomi: modello v2 letto da " + cartella.string() +
                        ", 1 nome \"M\u00fcller_Rochat\" dal modello (non dalle regole), impronte uguali a "
                        "checksums/gliner-split-v2.sha256");
  // The folder, then one line a file with the digest sha256sum gives and the size.
  std::string atteso = "cartella modello nomi: " + cartella.string() + "\n";
  for (const char* nome : {"encoder.onnx", "testa.onnx", "tokenizer.json"}) {
    const std::string riga = attese.substr(attese.find(nome) - 66, 64);
    atteso += fmt::format("impronta {} {} ({} byte)\n", nome, riga, fs::file_size(cartella / nome));
  }
  EXPECT_EQ(righe, atteso);
}

// The rules may name the person from the honorific; only the model's own finding counts.
TEST_F(NomiVerifica, ANameTheModelDidNotFindFailsTheCheck) {
  const fs::path cartella = modello({"Madame"});
  const auto esito = verifica(sha256sum(cartella));
  ASSERT_FALSE(esito);
  EXPECT_TRUE(esito.error().starts_with("il modello non ha trovato \"M\u00fcller_Rochat\" (nomi trovati: ["))
      << esito.error();
}

TEST_F(NomiVerifica, OtherDigestsOrNoModelFailTheCheck) {
  const fs::path cartella = modello({std::string(COGNOME_CAMPIONE)});
  const std::string attese = sha256sum(cartella);
  std::string altre = attese;
  altre[0] = altre[0] == '0' ? '1' : '0';
  EXPECT_EQ(verifica(altre).error(), "le impronte del modello letto non sono quelle di v2 (3 attese, 3 lette)");
  EXPECT_EQ(std::count(righe.begin(), righe.end(), '\n'), 4);

  fs::remove(cartella / "testa.onnx");
  EXPECT_EQ(verifica(attese).error(), "il modello dei nomi non si carica da " + cartella.string() +
                                          " (cartella mancante, file assenti o alterati)");
  EXPECT_EQ(righe, "cartella modello nomi: " + cartella.string() + "\n");
}

TEST(CartellaVerifica, NewUnderTmpdirForItsOwnerAndRemovedWithItsContent) {
  const TempDir radice;
  const char* prima = std::getenv("TMPDIR");
  const std::string salvato = prima ? prima : "";
  ::setenv("TMPDIR", radice.path().c_str(), 1);
  fs::path percorso;
  {
    auto cartella = CartellaVerifica::crea("quarvelo-verifica-ocr-");
    ASSERT_TRUE(cartella) << cartella.error();
    percorso = cartella->percorso();
    EXPECT_EQ(percorso.parent_path(), radice.path());
    const std::string nome = percorso.filename().string();
    ASSERT_TRUE(nome.starts_with("quarvelo-verifica-ocr-"));
    EXPECT_EQ(nome.size(), std::string("quarvelo-verifica-ocr-").size() + 36);
    struct stat st {};
    ASSERT_EQ(::stat(percorso.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Content, a sub-folder and a link out: all go, the link's target stays.
    radice.write("fuori.txt", "resta");
    fs::create_directory(percorso / "sotto");
    std::ofstream(percorso / "sotto" / "a.pdf") << "x";
    fs::create_symlink(radice.path() / "fuori.txt", percorso / "link");
    auto spostata = std::move(*cartella);
    EXPECT_TRUE(fs::exists(percorso));
  }
  EXPECT_FALSE(fs::exists(percorso));
  EXPECT_EQ(testing::read_file(radice.path() / "fuori.txt"), "resta");

  // A temporary folder that is a file cannot hold one.
  const fs::path file = radice.write("file", "x");
  ::setenv("TMPDIR", file.c_str(), 1);
  EXPECT_FALSE(CartellaVerifica::crea("quarvelo-verifica-"));
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(cartella_temporanea(), fs::path("/tmp"));
  if (prima) {
    ::setenv("TMPDIR", salvato.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace quarvelo::verifica
