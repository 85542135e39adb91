// The self-check's test documents as independent readers see them: qpdf's structural check, poppler's
// text extraction and image list, and Tesseract on the scanned page.

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "self_check/campioni.hpp"
#include "self_check/documenti.hpp"

namespace quarvelo::verifica {
namespace {

using testing::run_command;
using testing::TempDir;

// Writes the three documents into a temporary directory of its own for a test, because the
// programs run here read files by path. A failed write in SetUp is fatal, and GoogleTest then
// skips the test body.
class DocumentiEsterni : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scrivi_documento(dir.path() / "verifica.pdf", pdf_verifica()));
    ASSERT_TRUE(scrivi_documento(dir.path() / "scansione.pdf", pdf_scansione()));
    ASSERT_TRUE(scrivi_documento(dir.path() / "nomi.pdf", pdf_nomi()));
  }
  // The single quotes keep blanks in the path together in the shell. The file need not exist yet:
  // the Tesseract test also names its output this way.
  std::string percorso(const char* nome) const { return "'" + (dir.path() / nome).string() + "'"; }
  TempDir dir;
};

TEST_F(DocumentiEsterni, QpdfFindsNoFault) {
  for (const char* nome : {"verifica.pdf", "scansione.pdf", "nomi.pdf"}) {
    int stato = -1;
    // Warnings may go to standard error, so it is merged into the output that is searched and
    // shown on failure.
    const std::string out = run_command("qpdf --check " + percorso(nome) + " 2>&1", &stato);
    EXPECT_EQ(stato, 0) << nome << "\n" << out;
    EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << nome << "\n" << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << nome << "\n" << out;
  }
}

TEST_F(DocumentiEsterni, PopplerReadsTheTextOfTheTextDocumentsAndNoneOfTheScan) {
  const std::string verifica = run_command("pdftotext -layout " + percorso("verifica.pdf") + " -");
  // Helvetica without an encoding reads its byte 0x27 as the closing quote of its standard encoding.
  const std::string titolo = "Quarvelo - documento di verifica dell\u2019installazione";
  EXPECT_NE(verifica.find(titolo), std::string::npos) << verifica;
  EXPECT_NE(verifica.find("Numero AVS: " + std::string(AVS_CAMPIONE)), std::string::npos) << verifica;
  // The AVS line is the second line, below the title.
  EXPECT_LT(verifica.find(titolo), verifica.find("Numero AVS"));

  const std::string scansione = run_command("pdftotext " + percorso("scansione.pdf") + " -");
  // pdftotext can still print a form feed for a page without text, so the test looks for letters
  // and digits instead of an empty output.
  EXPECT_FALSE(std::regex_search(scansione, std::regex("[[:alnum:]]"))) << scansione;

  const std::string nomi = run_command("pdftotext " + percorso("nomi.pdf") + " -");
  EXPECT_NE(nomi.find(std::string(RIGA_NOMI)), std::string::npos) << nomi;

  const std::string caratteri = run_command("pdffonts " + percorso("verifica.pdf"));
  EXPECT_NE(caratteri.find("Helvetica"), std::string::npos) << caratteri;
}

TEST_F(DocumentiEsterni, TheScanHoldsOneGreyImageOfA4At150Dpi) {
  const std::string elenco = run_command("pdfimages -list " + percorso("scansione.pdf"));
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  static const std::regex riga(R"(\n\s+1\s+0\s+image\s+1240\s+1754\s+gray\s+1\s+8\s+image\s+no\s+5\s+0\s+150\s+150\s)");
  EXPECT_TRUE(std::regex_search(elenco, riga)) << elenco;
  // Two header lines and one row: a second image would add a fourth line feed.
  EXPECT_EQ(std::count(elenco.begin(), elenco.end(), '\n'), 3) << elenco;
}

TEST_F(DocumentiEsterni, TesseractReadsTheScannedNumber) {
  // With -singlefile the name gets no page number, and -gray makes the suffix .pgm, which the next
  // command relies on.
  run_command("pdftoppm -r 300 -gray -singlefile " + percorso("scansione.pdf") + " " + percorso("pagina"));
  const std::string letto =
      run_command("OMP_THREAD_LIMIT=1 tesseract " + percorso("pagina.pgm") + " - -l deu+fra+ita 2>/dev/null");
  EXPECT_NE(letto.find(std::string(AVS_CAMPIONE)), std::string::npos) << letto;
  EXPECT_NE(letto.find("Quarvelo"), std::string::npos) << letto;
}

TEST(ScansioneGenerata, TheCommittedImageIsWhatTheGeneratorDraws) {
  const TempDir dir;
  const auto nuovo = dir.path() / "scansione.inc";
  int stato = -1;
  run_command(std::string("'") + QUARVELO_GENERA_SCANSIONE + "' /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf '" +
                  nuovo.string() + "'",
              &stato);
  // Without a successful run there is no new file to compare. The comparison is byte for byte, so
  // the drawing must come out the same from the font named above.
  ASSERT_EQ(stato, 0);
  EXPECT_EQ(testing::read_file(nuovo), testing::read_file(std::string(QUARVELO_DATI_VERIFICA) + "/scansione.inc"))
      << "run genera_scansione again and commit its output";
}

}  // namespace
}  // namespace quarvelo::verifica
