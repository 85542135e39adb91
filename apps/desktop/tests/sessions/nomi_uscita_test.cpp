/*
 * Checks the steps that lead to an output file's name: validating the suffix, working out how many
 * bytes the stem may take, collecting the personal values of a batch and building the stem. The
 * stem comes back without its extension and with a flag that tells whether anonymisation changed
 * the name. Values found in one row also serve the names of other rows, so they are gathered over
 * the batch and merged with the row's own before the name is built.
 */
#include "sessions/nomi_uscita.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

using C = CategoriaEtichetta;

// Appends whole pieces, so multi-byte characters stay intact and the byte length is volte times
// the piece's: 120 times "東" is 360 bytes. A volte of zero gives an empty string.
std::string ripeti(std::string_view pezzo, int volte) {
  std::string out;
  for (int i = 0; i < volte; ++i) out += pezzo;
  return out;
}

TEST(ValidaSuffisso, OneToThirtyTwoLettersDigitsHyphensOrUnderscores) {
  // No suffix at all means the default, whereas an empty string is refused below.
  EXPECT_EQ(valida_suffisso(std::nullopt), "-redatto");
  // The limit of 32 counts characters, not bytes: 32 times U+1D400 is 128 bytes of UTF-8 and still
  // passes. Letters and digits of other scripts count too.
  for (const std::string& ok : {std::string("-redatto"), std::string("-ré_1"), std::string("_x"), ripeti("a", 32),
                                ripeti("\U0001D400", 32), std::string("٣"), std::string("Ⅻ"), std::string("東京")}) {
    EXPECT_EQ(valida_suffisso(ok), ok) << ok;
  }
  for (const std::string& no : {std::string(""), ripeti("a", 33), std::string("-redatto!"), std::string("a b"),
                                std::string("a/b"), std::string("a.b"), std::string("\xff")}) {
    const auto esito = valida_suffisso(no);
    ASSERT_FALSE(esito) << no;
    EXPECT_EQ(esito.error().codice, "suffisso_non_valido");
    EXPECT_EQ(esito.error().categoria, "parametro");
    EXPECT_EQ(esito.error().messaggio, "suffisso del nome file non valido");
  }
}

TEST(NomeFileUscita, CasesInOrder) {
  const std::vector<DatoPersonale> elio{{C::Nome, "Elio Brenta"}};
  // Far above the length of these names, so no row is shortened and only the choice of case
  // decides the result.
  const std::size_t senza_limite = 1000;
  struct Case {
    const char* name;
    const char* nome;
    bool anonimizza;
    bool generico;
    std::uint64_t numero;
    LinguaIndice lingua;
    // The flag is true for a tag or a generic name, but not for character cleaning alone:
    // "a:b.pdf" gives "a_b" and false.
    NomeUscita attesa;
  } cases[] = {
      {"off keeps personal data", "Elio_Brenta: lettera.pdf", false, false, 3, 0, {"Elio_Brenta_ lettera", false}},
      {"off ignores generic", "Elio_Brenta.pdf", false, true, 3, 0, {"Elio_Brenta", false}},
      {"only personal data", "Elio_Brenta.pdf", true, false, 3, 0, {"Documento 003", true}},
      {"generic whatever the name", "contratto.pdf", true, true, 3, 0, {"Documento 003", true}},
      {"generic in German", "contratto.pdf", true, true, 1234, 1, {"Dokument 1234", true}},
      {"generic in English", "contratto.pdf", true, true, 1, 3, {"Document 001", true}},
      {"anonymised and cleaned", "Elio_Brenta: lettera.pdf", true, false, 1, 0, {"[Nome]_ lettera", true}},
      {"cleaning alone is no change", "a:b.pdf", true, false, 1, 0, {"a_b", false}},
      {"extension taken off", "verbale.2023.pdf", true, false, 1, 0, {"verbale.2023", false}},
      {"no extension", "verbale.2023", true, false, 1, 0, {"verbale.2023", false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nome_file_uscita(c.nome, elio, c.anonimizza, c.generico, c.numero, c.lingua, senza_limite), c.attesa)
        << c.name;
  }
}

// 120 characters of a script that takes three bytes each: the name with the suffix, the highest
// free-name number and ".pdf" still fits in 255 bytes.
TEST(NomeFileUscita, StemLeavesRoomForSuffixNumberAndExtension) {
  const std::string suffisso = "-" + ripeti("é", 31);
  const std::size_t budget = byte_per_stem(LIMITE_NOME_PREDEFINITO, suffisso, true);
  // The suffix takes 1 + 31 * 2 = 63 bytes, " (999)" takes 6 and ".pdf" takes 4, which leaves 182
  // for the stem.
  EXPECT_EQ(budget, 255 - suffisso.size() - 6 - 4);
  const NomeUscita nome = nome_file_uscita(ripeti("東", 120) + ".pdf", {}, true, false, 1, 0, budget);
  const std::string completo = nome.stem + suffisso + " (999).pdf";
  EXPECT_LE(completo.size(), 255u);
  // The cut falls between characters: 182 / 3 gives 60 whole characters, 180 bytes, and the two
  // bytes left over stay unused.
  EXPECT_EQ(nome.stem, ripeti("東", budget / 3));
  // Suffix, number and extension need 18 bytes, more than the limit of 10. The result must stop at
  // zero, since an unsigned subtraction would wrap to a huge budget.
  EXPECT_EQ(byte_per_stem(10, "-redatto", true), 0u);
  // Without room for a number only the suffix and extension are taken off: 255 - 8 - 4 = 243.
  EXPECT_EQ(byte_per_stem(255, "-redatto", false), 243u);
}

TEST(NomeFileUscita, ValuesOfOneRowNameEveryRow) {
  Riga a{.id = 0, .nome = "Rossi_fattura.pdf", .dati_nomi_file = {}};
  Riga b{.id = 1, .nome = "lettera.pdf", .dati_nomi_file = {{C::Nome, "Mario Rossi"}}};
  const std::vector<Riga> righe{a, b};
  const auto blocco = dati_nomi_file_blocco(righe);
  const auto valori = unisci_dati_nomi_file(a, blocco);
  // Row a brings no values of its own, so this one can only come from row b. The surname alone is
  // then enough to turn "Rossi_fattura" into "[Nome]_fattura".
  EXPECT_EQ(valori, (std::vector<DatoPersonale>{{C::Nome, "Mario Rossi"}}));
  EXPECT_EQ(nome_file_uscita(a.nome, valori, true, nome_generico(a), a.id + 1, 0, 200),
            (NomeUscita{"[Nome]_fattura", true}));
}

TEST(UnisciDatiNomiFile, RowFirstThenBatchSortedWithoutDuplicates) {
  const Riga riga{.dati_nomi_file = {{C::Email, "x@y.ch"}, {C::Nome, "Ada"}}};
  const std::vector<DatoPersonale> blocco{{C::Nome, "Ada"}, {C::Dato, "P-1"}};
  EXPECT_EQ(unisci_dati_nomi_file(riga, blocco),
            (std::vector<DatoPersonale>{{C::Nome, "Ada"}, {C::Email, "x@y.ch"}, {C::Dato, "P-1"}}));
}

TEST(NomeGenerico, FailedAnalysisOrUnreadableDocument) {
  EXPECT_FALSE(nome_generico(Riga{}));
  EXPECT_TRUE(nome_generico(Riga{.stato = RigaStato::Fermo, .motivi = {MotivoRiga::Rilevazione}}));
  EXPECT_FALSE(nome_generico(Riga{.stato = RigaStato::Fermo, .motivi = {MotivoRiga::Ocr}}));
  // Counts as unreadable only while there are no pages, no document id and the state is Errore.
  // The copies below each change one of these and must lose the generic name.
  const Riga illeggibile{.stato = RigaStato::Errore, .errore = "file_non_trovato"};
  EXPECT_TRUE(nome_generico(illeggibile));
  Riga aperta = illeggibile;
  aperta.pagine = 2;
  EXPECT_FALSE(nome_generico(aperta));
  aperta = illeggibile;
  aperta.id_documento = Uuid{};
  EXPECT_FALSE(nome_generico(aperta));
  aperta = illeggibile;
  aperta.stato = RigaStato::InAttesa;
  EXPECT_FALSE(nome_generico(aperta));
}

}  // namespace
}  // namespace quarvelo
