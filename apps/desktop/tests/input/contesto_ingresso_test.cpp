/*
 * Pins the small rules an input job relies on: which names are skipped, how temporary files are
 * numbered, how refusals are recorded and how their codes are spelled. The tests that need a job
 * build their own prova::Lavoro, so the counter and the list of refusals start fresh in each.
 */
#include "input/contesto_ingresso.hpp"

#include <gtest/gtest.h>

#include "fixture_ingresso.hpp"

namespace quarvelo::ingresso {
namespace {

TEST(NomeDaIgnorare, SkipsOnlyTheLitterOfOperatingSystemsByExactName) {
  const struct {
    const char* nome;
    bool ignorato;
  } casi[] = {
      {"__MACOSX", true}, {".DS_Store", true},  {"Thumbs.db", true}, {"desktop.ini", true},  {"._scan.pdf", true},
      {"._", true},       {"_scan.pdf", false}, {"x._pdf", false},   {"THUMBS.DB", false},   {"Desktop.ini", false},
      {".", false},       {"_", false},         {"", false},         {".hidden.pdf", false}, {"__MACOSX2", false},
  };
  for (const auto& c : casi) EXPECT_EQ(nome_da_ignorare(c.nome), c.ignorato) << c.nome;
}

TEST(NomeTemporaneo, NumbersTheJobsFilesWithAtLeastSixDigitsNeverCut) {
  prova::Lavoro lavoro;
  ContestoIngresso& c = lavoro.contesto;
  EXPECT_EQ(nome_temporaneo(c, "pdf"), c.cartella_lavoro / "000001.pdf");
  EXPECT_EQ(nome_temporaneo(c, "zip"), c.cartella_lavoro / "000002.zip");
  // Set to the last number that fits six digits: the next one is 1000000, and the name must widen
  // to seven digits instead of wrapping or losing one.
  c.contatore_temporanei = 999999;
  EXPECT_EQ(nome_temporaneo(c, "pdf"), c.cartella_lavoro / "1000000.pdf");
}

TEST(Scarta, KeepsEveryRefusalInTheOrderMetWithItsCodeAndDetail) {
  prova::Lavoro lavoro;
  scarta(lavoro.contesto, "a.tif", MotivoScarto::tipo_non_supportato, "TIFF");
  scarta(lavoro.contesto, "b.tif", MotivoScarto::tipo_non_supportato, "TIFF");
  scarta(lavoro.contesto, "c.bin", MotivoScarto::tipo_non_riconosciuto);
  EXPECT_EQ(prova::codici(lavoro.contesto.scartati),
            "a.tif tipo_non_supportato (TIFF); b.tif tipo_non_supportato (TIFF); c.bin tipo_non_riconosciuto");
}

TEST(CodiceMotivo, FollowsTheOrderOfTheCodeTable) {
  EXPECT_EQ(codice_motivo(MotivoScarto::tipo_non_supportato), "tipo_non_supportato");
  EXPECT_EQ(codice_motivo(MotivoScarto::archivio_troppo_grande), "archivio_troppo_grande");
  EXPECT_EQ(codice_motivo(MotivoScarto::doppione), "doppione");
  EXPECT_EQ(codice_motivo(MotivoScarto::cartella_illeggibile), "cartella_illeggibile");
  // Adding or removing an enumerator before this one shifts its number and fails here, a reminder
  // to keep the enum and the code table in step.
  EXPECT_EQ(static_cast<int>(MotivoScarto::cartella_illeggibile), 12);
}

}  // namespace
}  // namespace quarvelo::ingresso
