/*
 * Runs tables of names through the split into stem and extension, the numbered fallback name and
 * the anonymised display name, comparing exact strings. The last test joins the other two topics:
 * "/" and " › " part a name into components, which are anonymised while the separators stay as
 * they were. The tests share no state.
 */
#include "sessions/nome_visibile.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarvelo {
namespace {

// The ending must be short, of ASCII letters and digits, and not digits alone: ".7z" is split off,
// while ".2023", six-letter ".backup" and accented ".pdé" stay in the stem.
TEST(SeparaEstensione, SplitsOnlyAtAShortAlphanumericEnding) {
  struct Case {
    const char* nome;
    const char* stem;
    const char* estensione;
  } cases[] = {
      {"contratto.pdf", "contratto", ".pdf"},
      {"foto.jpeg", "foto", ".jpeg"},
      {"archivio.tar.gz", "archivio.tar", ".gz"},
      {"x.7z", "x", ".7z"},
      {".profilo", ".profilo", ""},
      {"nota.", "nota.", ""},
      {"verbale.2023", "verbale.2023", ""},
      {"copia.backup", "copia.backup", ""},
      {"lettera.pdf ", "lettera.pdf ", ""},
      {"dati.pdé", "dati.pdé", ""},
      {"senza", "senza", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const NomeDiviso diviso = separa_estensione(c.nome);
    EXPECT_EQ(diviso, (NomeDiviso{c.stem, c.estensione})) << c.nome;
    EXPECT_EQ(diviso.stem + diviso.estensione, c.nome);
  }
}

// Three digits are a minimum width, not a limit: 7 is padded to 007, while 1234 and the largest
// 64-bit number are printed in full.
TEST(NomeDiRiserva, WordOfTheLanguageAndAtLeastThreeDigits) {
  EXPECT_EQ(nome_di_riserva(0, 7), "Documento 007");
  EXPECT_EQ(nome_di_riserva(1, 42), "Dokument 042");
  EXPECT_EQ(nome_di_riserva(1, 1234), "Dokument 1234");
  EXPECT_EQ(nome_di_riserva(2, 0), "Document 000");
  EXPECT_EQ(nome_di_riserva(3, 3), "Document 003");
  EXPECT_EQ(nome_di_riserva(3, UINT64_MAX), "Document 18446744073709551615");
}

TEST(NomeVisibile, AnonymisesEveryComponentAndKeepsTheStructure) {
  const std::vector<DatoPersonale> elio{{CategoriaEtichetta::Nome, "Elio Brenta"}};
  // Even with no values to look for, "12.03.1985.pdf" becomes "Documento 004", because the date is
  // recognised by its form.
  const std::vector<DatoPersonale> nessuno;
  struct Case {
    const char* name;
    const char* nome;
    const std::vector<DatoPersonale>& dati;
    bool anonimizza;
    bool riserva;
    std::uint64_t numero;
    LinguaIndice lingua;
    const char* expected;
  } cases[] = {
      {"off", "Elio_Brenta.pdf", elio, false, false, 0, 0, "Elio_Brenta.pdf"},
      {"extension put back", "Elio_Brenta_lettera.pdf", elio, true, false, 0, 0, "[Nome]_lettera.pdf"},
      {"folder in an archive", "documenti.zip \u203A 2019/Elio Brenta/ricevuta.pdf", elio, true, false, 0, 0,
       "documenti.zip \u203A 2019/[Nome]/ricevuta.pdf"},
      {"file name all tags", "documenti.zip \u203A Elio_Brenta.pdf", elio, true, false, 0, 0, "Documento 000"},
      {"fallback in German", "documenti.zip \u203A Elio_Brenta.pdf", elio, true, false, 12, 1, "Dokument 012"},
      {"folder all tags is no fallback", "Elio Brenta/nota.txt", elio, true, false, 0, 0, "[Nome]/nota.txt"},
      {"archive name all tags", "Elio Brenta.zip \u203A nota.txt", elio, true, false, 0, 0,
       "[Nome].zip \u203A nota.txt"},
      {"empty", "", elio, true, false, 0, 0, ""},
      {"date of birth by form", "12.03.1985.pdf", nessuno, true, false, 4, 0, "Documento 004"},
      {"fallback asked", "qualsiasi.pdf", elio, true, true, 3, 2, "Document 003"},
      {"fallback asked but off", "qualsiasi.pdf", elio, false, true, 3, 2, "qualsiasi.pdf"},
      {"digits after the dot stay in the stem", "rapporto.2019", nessuno, true, false, 0, 0, "rapporto.2019"},
      {"empty pieces stay", "a//Elio Brenta/ \u203A  \u203A x/", elio, true, false, 0, 0,
       "a//[Nome]/ \u203A  \u203A x/"},
      {"back slash is no separator", "Elio Brenta\\nota.txt", elio, true, false, 0, 0, "[Nome]\\nota.txt"},
  };
  for (const auto& c : cases) {
    // If the last component's stem becomes nothing but tags, the fallback replaces the whole path:
    // "documenti.zip › Elio_Brenta.pdf" with numero 12 and lingua 1 gives "Dokument 012". A folder
    // in the same situation keeps its tag.
    EXPECT_EQ(nome_visibile(c.nome, c.dati, c.anonimizza, c.riserva, c.numero, c.lingua), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quarvelo
