// The batch report as a spreadsheet reads it: LibreOffice Calc opens the file headless and writes
// back what its cells show.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "batch/rapporto.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

// The cells of every line after the header, as Calc shows them, through its CSV export (text cells
// between quotes, numbers and formula results bare).
std::vector<std::vector<std::string>> celle_in_calc(const fs::path& csv, const testing::TempDir& dir) {
  const fs::path uscita = dir.path() / "calc";
  const std::string comando = fmt::format(
      "timeout 180 soffice --headless --norestore -env:UserInstallation=file://{}/profilo "
      "--infilter=CSV:59,34,76,1 --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir '{}' '{}' "
      ">/dev/null 2>&1",
      dir.path().string(), uscita.string(), csv.string());
  int stato = -1;
  testing::run_command(comando, &stato);
  EXPECT_EQ(stato, 0) << comando;
  const std::string testo = testing::read_file(uscita / csv.filename());
  std::vector<std::vector<std::string>> righe;
  std::vector<std::string> riga(1);
  bool tra_virgolette = false;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const char c = testo[i];
    if (c == '"') {
      if (tra_virgolette && i + 1 < testo.size() && testo[i + 1] == '"') {
        riga.back() += '"';
        ++i;
      } else {
        riga.back() += '"';
        tra_virgolette = !tra_virgolette;
      }
    } else if (c == ';' && !tra_virgolette) {
      riga.emplace_back();
    } else if (c == '\n' && !tra_virgolette) {
      righe.push_back(std::move(riga));
      riga.assign(1, "");
    } else if (c != '\r' || tra_virgolette) {
      riga.back() += c;
    }
  }
  if (riga.size() > 1 || !riga[0].empty()) righe.push_back(std::move(riga));
  if (!righe.empty()) righe.erase(righe.begin());
  return righe;
}

// scripts/setup installs Calc; a machine set up by hand may lack it, and then nothing here can be
// checked.
bool calc_installato() {
  int stato = -1;
  testing::run_command("command -v soffice >/dev/null 2>&1", &stato);
  return stato == 0;
}

// Names that a spreadsheet would evaluate reach the user as the text they are.
TEST(RapportoInCalc, NoCellIsEvaluated) {
  if (!calc_installato()) GTEST_SKIP() << "soffice (LibreOffice Calc) is not installed: scripts/setup installs it";
  const std::vector<std::string> nomi{"=1+1",
                                      "+41 79 123",
                                      "-2+3",
                                      "@SUM(1;2)",
                                      "=HYPERLINK(\"http://x\";\"y\")",
                                      "\t=3*3",
                                      "normale;con \"virgolette\""};
  IstantaneaRapporto istantanea;
  for (const std::string& nome : nomi) {
    istantanea.righe.push_back(
        RigaRapporto{.nome_mostrato = nome, .uscita = "=4+4.pdf", .esito = "esportato", .verifica = "ok", .pagine = 1});
  }
  testing::TempDir dir;
  const fs::path csv = dir.write("rapporto.csv", testo_rapporto(istantanea, "it"));
  const auto righe = celle_in_calc(csv, dir);
  ASSERT_EQ(righe.size(), nomi.size());
  for (std::size_t i = 0; i < nomi.size(); ++i) {
    ASSERT_GE(righe[i].size(), 2u);
    // A text cell, holding the name itself (behind the apostrophe that marks it as text).
    const std::string& cella = righe[i][0];
    EXPECT_TRUE(cella.starts_with('"') && cella.ends_with('"')) << cella;
    EXPECT_NE(cella.find(nomi[i]), std::string::npos) << cella;
    EXPECT_NE(righe[i][1].find("=4+4.pdf"), std::string::npos) << righe[i][1];
  }
}

}  // namespace
}  // namespace quarvelo
