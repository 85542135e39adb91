// The built program run as a user runs it: `quarvelo --verifica-installazione` with no display, its
// every output line, its exit code, nothing on the error stream and no temporary folder left behind.
// The negative controls each break one piece of the installation and must flip the check that
// depends on it.

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "self_check/campioni.hpp"
#include "test_networks.hpp"

namespace quarvelo::verifica {
namespace {
namespace fs = std::filesystem;

using testing::TempDir;

std::string tra_apici(const std::string& testo) {
  std::string out = "'";
  for (char c : testo) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Esecuzione {
  std::vector<std::string> righe;
  std::string errori;
  int codice = -1;
};

class ProgrammaVerifica : public ::testing::Test {
 protected:
  // Runs the program with `ambiente` ("NAME=value" each) added to an environment without a display.
  // The model folder is left to the program unless `ambiente` names one.
  Esecuzione esegui(const std::vector<std::string>& ambiente) {
    std::string riga =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QUARVELO_NER_DIR -u QUARVELO_PDFIUM_LIB "
        "-u QUARVELO_TESSERACT -u QUARVELO_TESSDATA TMPDIR=" +
        tra_apici(temporanea_.string());
    for (const std::string& voce : ambiente) riga += " " + tra_apici(voce);
    riga += " " + tra_apici(QUARVELO_APP) + " --verifica-installazione 2>" + tra_apici(errori_.string());
    Esecuzione e;
    const std::string uscita = testing::run_command(riga, &e.codice);
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = uscita.find('\n', inizio)) != std::string::npos; inizio = fine + 1) {
      e.righe.push_back(uscita.substr(inizio, fine - inizio));
    }
    EXPECT_EQ(inizio, uscita.size()) << "every line ends with a line feed";
    e.errori = testing::read_file(errori_);
    return e;
  }

  void TearDown() override {
    // Every check's folder is gone, after success and after failure.
    for (const auto& voce : fs::directory_iterator(temporanea_)) {
      EXPECT_FALSE(voce.path().filename().string().starts_with("quarvelo-verifica")) << voce.path();
    }
  }

  static fs::path libreria_accanto() {
    // As the program names it: from its own path, links resolved.
    return fs::canonical(QUARVELO_APP).parent_path() / ".." / "lib" / "quarvelo" / "libpdfium.so";
  }

  TempDir dir_;
  const fs::path temporanea_ = [this] {
    fs::create_directory(dir_.path() / "tmp");
    return dir_.path() / "tmp";
  }();
  const fs::path errori_ = temporanea_ / "stderr";
};

const std::regex DETTAGLIO_INSTALLAZIONE(
    R"(1 AVS rilevato, [1-9][0-9]* redazioni dipinte, pixel dell'AVS coperti \(quota (1\.00|0\.9[0-9]), controllo 0\.[0-5][0-9]\), export riverificato)");
const std::regex DETTAGLIO_OCR(
    R"(OCR: 1 pagina letta, AVS riconosciuto e coperto nei pixel dell'export \(quota (1\.00|0\.9[0-9]), controllo 0\.[0-5][0-9]\))");

// Lines 0 to 4: the library and the first two checks passed.
void prime_due_verifiche_passate(const Esecuzione& e, const fs::path& libreria) {
  ASSERT_GE(e.righe.size(), 5u);
  EXPECT_EQ(e.righe[0], "libreria PDFium: " + libreria.string());
  EXPECT_TRUE(std::regex_match(e.righe[1], DETTAGLIO_INSTALLAZIONE)) << e.righe[1];
  EXPECT_EQ(e.righe[2], "VERIFICA_INSTALLAZIONE: OK");
  EXPECT_TRUE(std::regex_match(e.righe[3], DETTAGLIO_OCR)) << e.righe[3];
  EXPECT_EQ(e.righe[4], "VERIFICA_OCR: OK");
}

std::string sha256(const std::string& byte) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(byte.data(), byte.size(), md, &n, EVP_sha256(), nullptr);
  std::string out;
  for (unsigned int i = 0; i < n; ++i) out += fmt::format("{:02x}", md[i]);
  return out;
}

// On this machine no model release is installed beside the program: the names check cannot pass.
TEST_F(ProgrammaVerifica, InstallationAndOcrPassAndTheNamesCheckNeedsTheModel) {
  const Esecuzione e = esegui({});
  prime_due_verifiche_passate(e, libreria_accanto());
  ASSERT_EQ(e.righe.size(), 6u);
  EXPECT_EQ(e.righe[5], "VERIFICA_NOMI: FALLITA modello nomi: nessun percorso risolvibile");
  EXPECT_EQ(e.codice, 1);
  EXPECT_EQ(e.errori, "");
}

// A model folder whose networks load and find the sample surname, but which is not the release the
// program expects: three fingerprint lines, then the names check fails on them.
TEST_F(ProgrammaVerifica, AModelThatIsNotTheReleaseFailsOnItsFingerprints) {
  const std::string cognome(COGNOME_CAMPIONE);
  const auto vocabolario =
      ner_test::word_vocabulary({"Madame", std::string(NOME_CAMPIONE), cognome, "a", "sign\u00e9"});
  const fs::path modello = dir_.path() / "modello";
  ner_test::write_model_folder(
      modello,
      ner_test::embedding_encoder(ner_test::marking_table(vocabolario, {std::string(NOME_CAMPIONE), cognome}),
                                  ner_test::EncoderForm::Int64Indices),
      ner_test::marking_head(), vocabolario.tokenizer.dump());
  // Through a link to the library: how libraries are installed here.
  const fs::path link = dir_.path() / "libpdfium.so";
  fs::create_symlink(fs::canonical(libreria_accanto()), link);

  const Esecuzione e = esegui({"QUARVELO_NER_DIR=" + modello.string(), "QUARVELO_PDFIUM_LIB=" + link.string()});
  prime_due_verifiche_passate(e, link);
  ASSERT_EQ(e.righe.size(), 10u);
  EXPECT_EQ(e.righe[5], "cartella modello nomi: " + modello.string());
  const char* file[] = {"encoder.onnx", "testa.onnx", "tokenizer.json"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string byte = testing::read_file(modello / file[i]);
    EXPECT_EQ(e.righe[6 + i], fmt::format("impronta {} {} ({} byte)", file[i], sha256(byte), byte.size()));
  }
  EXPECT_EQ(e.righe[9],
            "VERIFICA_NOMI: FALLITA le impronte del modello letto non sono quelle di v2 (0 attese, 3 lette)");
  EXPECT_EQ(e.codice, 1);
  EXPECT_EQ(e.errori, "");
}

TEST_F(ProgrammaVerifica, AModelFolderOfJunkDoesNotLoad) {
  const fs::path modello = dir_.path() / "modello";
  fs::create_directory(modello);
  for (const char* nome : {"encoder.onnx", "testa.onnx", "tokenizer.json"}) std::ofstream(modello / nome) << "rotto";
  const Esecuzione e = esegui({"QUARVELO_NER_DIR=" + modello.string()});
  prime_due_verifiche_passate(e, libreria_accanto());
  ASSERT_EQ(e.righe.size(), 7u);
  EXPECT_EQ(e.righe[5], "cartella modello nomi: " + modello.string());
  EXPECT_EQ(e.righe[6], "VERIFICA_NOMI: FALLITA il modello dei nomi non si carica da " + modello.string() +
                            " (cartella mancante, file assenti o alterati)");
  EXPECT_EQ(e.codice, 1);
  EXPECT_EQ(e.errori, "");
}

// A library path that names nothing, or a folder: the first check fails before any folder is made.
TEST_F(ProgrammaVerifica, NoLibraryFileFailsTheInstallationCheck) {
  const fs::path cartella = dir_.path() / "cartella.so";
  fs::create_directory(cartella);
  for (const fs::path& percorso : {dir_.path() / "manca.so", cartella}) {
    const Esecuzione e = esegui({"QUARVELO_PDFIUM_LIB=" + percorso.string()});
    EXPECT_EQ(e.righe, (std::vector<std::string>{"libreria PDFium: " + percorso.string(),
                                                 "VERIFICA_INSTALLAZIONE: FALLITA pdfium assente dal pacchetto: "
                                                 "nessuna libreria in " +
                                                     percorso.string()}));
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori, "");
  }
}

TEST_F(ProgrammaVerifica, AFileThatIsNotALibraryFailsAtTheFirstOpen) {
  const fs::path falso = dir_.path() / "libpdfium.so";
  std::ofstream(falso) << "non una libreria";
  const Esecuzione e = esegui({"QUARVELO_PDFIUM_LIB=" + falso.string()});
  ASSERT_EQ(e.righe.size(), 2u);
  EXPECT_EQ(e.righe[0], "libreria PDFium: " + falso.string());
  EXPECT_TRUE(e.righe[1].starts_with("VERIFICA_INSTALLAZIONE: FALLITA apertura: libreria PDFium non caricabile: "))
      << e.righe[1];
  EXPECT_TRUE(e.righe[1].ends_with(" (pdfium)")) << e.righe[1];
  EXPECT_EQ(e.codice, 1);
  EXPECT_EQ(e.errori, "");
}

// Without Tesseract, or with language data that hold nothing, the text check passes and the OCR
// check fails on the scan's one page; the names check does not run.
TEST_F(ProgrammaVerifica, NoOcrFailsTheOcrCheck) {
  const fs::path vuota = dir_.path() / "tessdata";
  fs::create_directory(vuota);
  for (const std::string& guasto : {"QUARVELO_TESSERACT=" + (dir_.path() / "manca" / "tesseract").string(),
                                    "QUARVELO_TESSDATA=" + vuota.string()}) {
    const Esecuzione e = esegui({guasto});
    ASSERT_EQ(e.righe.size(), 4u) << guasto;
    EXPECT_EQ(e.righe[0], "libreria PDFium: " + libreria_accanto().string());
    EXPECT_EQ(e.righe[2], "VERIFICA_INSTALLAZIONE: OK");
    EXPECT_EQ(e.righe[3],
              "VERIFICA_OCR: FALLITA OCR non eseguibile: 1; pagina non letta (Tesseract o i dati deu/fra/ita mancano?)")
        << guasto;
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori, "");
  }
}

}  // namespace
}  // namespace quarvelo::verifica
