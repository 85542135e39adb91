/*
 * Checks how personal data in a file name are replaced by bracketed tags such as [Nome], from the
 * small parts up to the whole. The first tests cover the comparison key, word boundaries, the
 * plate number rule and the choice of tag, language and category. The later ones call
 * anonimizza_nome_file, mostly through tables of Caso that verifica compares field by field. There
 * a name is searched both for the values passed in and for data recognisable by their form, and
 * overlapping or neighbouring findings are settled into the final tags. The tests share only
 * constants, so their order does not matter.
 */
#include "sessions/anonimizza_nome_file.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using C = CategoriaEtichetta;

// Works in UTF-8 so that the tables stay readable. The source positions in `origine` are dropped
// here and get their own check below.
std::string chiave(std::string_view testo, VarianteChiave variante) {
  return encode_utf8(chiave_confronto(decode_utf8(testo), variante).caratteri);
}

// The two variants differ in the umlauts: ü becomes u in Semplice and ue in Espansa, and ö and ä
// follow the same pattern. ß, Œ and Æ become two letters in both. The at sign and the apostrophe
// are not separators and stay, and so do Greek accents. İ lowers to two code points, so even the
// plain key can hold more characters than its text.
TEST(ChiaveConfronto, DropsSeparatorsLowersAndFolds) {
  struct Case {
    const char* testo;
    const char* semplice;
    const char* espansa;
  } cases[] = {
      {"Grüter-Lüthi", "gruterluthi", "grueterluethi"},
      {"Lüthi (AG)", "luthiag", "luethiag"},
      {"Straße Œuvre Æsir", "strasseoeuvreaesir", "strasseoeuvreaesir"},
      {"ÀÁÂÃÅĀ çÇ ÈÉÊËĒ ÌÍÎÏ Ñ ÒÓÔÕØ ÙÚÛ Ýÿ", "aaaaaacceeeeeiiiinooooouuuyy", "aaaaaacceeeeeiiiinooooouuuyy"},
      {"Ö ö Ä", "ooa", "oeoeae"},
      {"a@b 'x' 12", "a@b'x'12", "a@b'x'12"},
      {"( ) + , - . / : ; [ \\ ] _\t\u00A0\u3000", "", ""},
      {"Ελένη", "ελένη", "ελένη"},
      {"İ", "i\u0307", "i\u0307"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chiave(c.testo, VarianteChiave::Semplice), c.semplice) << c.testo;
    EXPECT_EQ(chiave(c.testo, VarianteChiave::Espansa), c.espansa) << c.testo;
  }
  // `origine` gives, for each key character, the index of the character it came from, which lets a
  // match in the key be led back to a span of the name. ü at 1 yields u and e, both marked 1; the
  // hyphen at 2 is dropped; ß at 3 yields two s, both marked 3.
  const ChiaveConfronto k = chiave_confronto(U"Lü-ß", VarianteChiave::Espansa);
  EXPECT_EQ(k.caratteri, U"luess");
  EXPECT_EQ(k.origine, (std::vector<std::size_t>{0, 1, 1, 3, 3}));
}

// A boundary lies where letters, digits and other characters meet, and also between a lower-case
// and an upper-case letter, which is what splits ElioBrenta. Upper to lower case is no boundary,
// or each capitalised word would be cut after its first letter. ² counts as a digit and ª as a
// letter.
TEST(ConfineParola, BetweenWordsNumbersAndCamelCase) {
  struct Case {
    char32_t a, b;
    bool confine;
  } cases[] = {
      {U'a', U'b', false}, {U'A', U'b', false}, {U'a', U'B', true},  {U'A', U'B', false}, {U'1', U'2', false},
      {U'a', U'1', true},  {U'1', U'a', true},  {U'a', U'_', true},  {U' ', U'a', true},  {U'a', U'@', true},
      {U'é', U'É', true},  {U'a', U'²', true},  {U'²', U'3', false}, {U'ª', U'b', false}, {U'\u00A9', U'a', true},
  };
  for (const auto& c : cases) EXPECT_EQ(confine_parola(c.a, c.b), c.confine) << int(c.a) << " " << int(c.b);
}

// The years 1900 to 2100 are refused, both ends included, so that "ZH 2020" is not read as a
// plate; 1899 and 2101 pin the two edges. Digits of other scripts are refused too.
TEST(NumeroTarga, ThreeToSixDigitsThatAreNoYear) {
  EXPECT_TRUE(numero_targa("123"));
  EXPECT_TRUE(numero_targa("123456"));
  EXPECT_TRUE(numero_targa("1899"));
  EXPECT_TRUE(numero_targa("2101"));
  EXPECT_FALSE(numero_targa("1900"));
  EXPECT_FALSE(numero_targa("2100"));
  EXPECT_FALSE(numero_targa("12"));
  EXPECT_FALSE(numero_targa("1234567"));
  EXPECT_FALSE(numero_targa("12a"));
  EXPECT_FALSE(numero_targa("١٢٣"));
}

// The number is the index that lingua_indice returns: 0 Italian, 1 German, 2 French, 3 English. An
// index out of range, such as 9, gives the English tag. The French tag for Dato is spelt without
// its accent.
TEST(Etichetta, TagsOfEveryCategoryAndLanguage) {
  EXPECT_EQ(etichetta(C::Nome, 0), "[Nome]");
  EXPECT_EQ(etichetta(C::Nome, 2), "[Nom]");
  EXPECT_EQ(etichetta(C::Avs, 1), "[AHV]");
  EXPECT_EQ(etichetta(C::Email, 0), "[E-mail]");
  EXPECT_EQ(etichetta(C::Email, 3), "[E-Mail]");
  EXPECT_EQ(etichetta(C::Targa, 1), "[Kontrollschild]");
  EXPECT_EQ(etichetta(C::Dato, 2), "[Donnee]");
  EXPECT_EQ(etichetta(C::Telefono, 3), "[Phone]");
  EXPECT_EQ(etichetta(C::DataNascita, 9), "[Birthdate]");
}

TEST(LinguaIndice, OnlyTheThreeExactCodes) {
  EXPECT_EQ(lingua_indice("it"), 0);
  EXPECT_EQ(lingua_indice("de"), 1);
  EXPECT_EQ(lingua_indice("fr"), 2);
  // Codes are compared exactly: upper case, a region suffix or an extra letter leads to English.
  for (const char* altro : {"en", "", "IT", "de-CH", "rm", "itx"}) EXPECT_EQ(lingua_indice(altro), 3) << altro;
}

// Kinds can share a category: ContoBancario goes with Iban, and Egrid falls under the general
// Dato. nullopt means that the kind has no category, and so no tag to write.
TEST(CategoriaNomeFile, EveryKindHasItsCategory) {
  using K = EntityKindValue;
  EXPECT_EQ(categoria_nome_file(K::Email), C::Email);
  EXPECT_EQ(categoria_nome_file(K::IbanCh), C::Iban);
  EXPECT_EQ(categoria_nome_file(K::ContoBancario), C::Iban);
  EXPECT_EQ(categoria_nome_file(K::NomePersona), C::Nome);
  EXPECT_EQ(categoria_nome_file(K::NomeAzienda), C::Azienda);
  EXPECT_EQ(categoria_nome_file(K::Egrid), C::Dato);
  EXPECT_EQ(categoria_nome_file(K::NpaCh), std::nullopt);
  EXPECT_EQ(categoria_nome_file(K::CodiceQr), std::nullopt);
  // A term the user searched and redacted must not stay in the exported file's name.
  EXPECT_EQ(categoria_nome_file(EntityKind::user_rule(RuleId{})), C::Dato);
}

struct Caso {
  // Labels the row in failure messages; the function under test does not receive it.
  const char* name;
  const char* stem;
  // The values to look for. With an empty list, findings can come from the form of the text alone.
  std::vector<DatoPersonale> dati;
  LinguaIndice lingua;
  const char* testo;
  bool cambiato;
  // True when tags and separators are all that remains: "[Nome] - [Nome]" qualifies, "[Nome] x
  // [Nome]" does not. An unchanged name, even an empty one, gives false.
  bool solo_etichette;
};

// Uses EXPECT throughout, so one wrong field does not hide the others or stop the remaining rows.
void verifica(const Caso& c) {
  const NomeAnonimizzato out = anonimizza_nome_file(c.stem, c.dati, c.lingua);
  EXPECT_EQ(out.testo, c.testo) << c.name;
  EXPECT_EQ(out.cambiato, c.cambiato) << c.name;
  EXPECT_EQ(out.solo_etichette, c.solo_etichette) << c.name;
}

// The stems below write this name with an underscore, a hyphen or nothing between its words; all
// of them reduce to the key eliobrenta.
const DatoPersonale ELIO{C::Nome, "Elio Brenta"};

// A person's name is found whole, with its words reversed, or by a single word of three letters or
// more: "Ada Li" finds Ada, while Li alone is too short. An address is also found reversed, but
// not by single words, so Lugano on its own stays.
TEST(AnonimizzaNomeFile, DocumentValues) {
  // Names and other data must start and end at a word boundary: in Eliobrentano an n follows
  // directly, and in XRIF the X runs into the value. A phone number is found even inside a longer
  // run of digits, so x0791234567123 loses ten digits and keeps 123. Separators between the
  // matched words disappear with them.
  const Caso cases[] = {
      {"empty", "", {}, 0, "", false, false},
      {"nothing found", "contratto finale", {ELIO}, 0, "contratto finale", false, false},
      {"name", "Elio_Brenta_contratto", {ELIO}, 0, "[Nome]_contratto", true, false},
      {"name in French", "Elio_Brenta_contratto", {ELIO}, 2, "[Nom]_contratto", true, false},
      {"reversed", "Brenta Elio 2019", {ELIO}, 0, "[Nome] 2019", true, false},
      {"letter then digit", "ElioBrenta2023", {ELIO}, 0, "[Nome]2023", true, false},
      {"no boundary", "Eliobrentano", {ELIO}, 0, "Eliobrentano", false, false},
      {"single words", "lettera a Brenta", {ELIO}, 0, "lettera a [Nome]", true, false},
      {"whole stem", "Elio Brenta", {ELIO}, 0, "[Nome]", true, true},
      {"two-letter name never searched", "Li_Wang", {{C::Nome, "Li"}}, 0, "Li_Wang", false, false},
      {"three-letter name", "Ada_2020", {{C::Nome, "Ada"}}, 0, "[Nome]_2020", true, false},
      {"words of a longer name", "Ada_x", {{C::Nome, "Ada Li"}}, 0, "[Nome]_x", true, false},
      {"address reversed",
       "lugano 6900 5 lago via - nota",
       {{C::Indirizzo, "Via Lago 5, 6900 Lugano"}},
       0,
       "[Indirizzo] - nota",
       true,
       false},
      {"address single words not searched",
       "Lugano nota",
       {{C::Indirizzo, "Via Lago 5, 6900 Lugano"}},
       0,
       "Lugano nota",
       false,
       false},
      {"company", "Offerta_Muster_AG", {{C::Azienda, "Muster AG"}}, 1, "Offerta_[Firma]", true, false},
      {"other datum needs boundaries", "XRIF-2024-77", {{C::Dato, "RIF-2024-77"}}, 0, "XRIF-2024-77", false, false},
      {"other datum", "pratica RIF-2024-77", {{C::Dato, "rif 2024 77"}}, 0, "pratica [Dato]", true, false},
      {"phone inside digits", "x0791234567123", {{C::Telefono, "079 123 45 67"}}, 0, "x[Telefono]123", true, false},
      {"separators inside covered", "Elio - Brenta, nota", {ELIO}, 0, "[Nome], nota", true, false},
  };
  for (const auto& c : cases) verifica(c);
}

TEST(AnonimizzaNomeFile, UmlautsMatchTheirExpandedAndPlainForms) {
  // The value has the keys gruter and grueter. Gruter meets the first, Grueter the second, and the
  // spellings with ü can meet either.
  for (const char* stem : {"Grueter", "GRÜTER", "Gruter", "grüter", "GRUETER"}) {
    verifica({stem, stem, {{C::Nome, "Grüter"}}, 0, "[Nome]", true, true});
  }
  // And the other way round: a value written with ue finds the umlaut.
  verifica({"ue value", "Grüter_nota", {{C::Nome, "Grueter"}}, 0, "[Nome]_nota", true, false});
}

// No values are passed, so each finding rests on its form. How strict that is depends on the kind:
// an IBAN with a wrong last digit is refused, a UID must not run on into a tenth digit, and a date
// needs a day that exists and a year early enough for a birth, so 1985 is taken and 2024 is not.
TEST(AnonimizzaNomeFile, DataFoundByFormAlone) {
  // A plate is the canton letters and a number accepted by numero_targa, joined directly or by one
  // separator; the three characters of " - " are too many. An e-mail address needs text before the
  // at sign and a full stop after it, and it ends before the underscore of "_bozza".
  const Caso cases[] = {
      {"date of birth", "nato 12.03.1985", {}, 0, "nato [Data-nascita]", true, false},
      {"year first", "nato 1985-03-12", {}, 1, "nato [Geburtsdatum]", true, false},
      {"date after 2012", "fattura 2024-01-15", {}, 0, "fattura 2024-01-15", false, false},
      {"impossible day", "nato 32.03.1985", {}, 0, "nato 32.03.1985", false, false},
      {"phone", "tel 079 123 45 67", {}, 0, "tel [Telefono]", true, false},
      // The page's phone detector takes the plus sign with the number.
      {"international phone", "+41 79 123 45 67", {}, 0, "[Telefono]", true, true},
      {"0041", "0041 79 123 45 67", {}, 3, "[Phone]", true, true},
      {"00 is no phone", "0079 123 456", {}, 0, "0079 123 456", false, false},
      {"AVS", "avs 756.1234.5678.97", {}, 0, "avs [AVS]", true, false},
      {"AVS in German", "756.1234.5678.97", {}, 1, "[AHV]", true, true},
      {"Swiss IBAN", "IBAN CH93 0076 2011 6238 5295 7", {}, 0, "IBAN [IBAN]", true, false},
      {"IBAN with a wrong digit",
       "IBAN CH93 0076 2011 6238 5295 8",
       {},
       0,
       "IBAN CH93 0076 2011 6238 5295 8",
       false,
       false},
      {"German IBAN", "DE89370400440532013000_x", {}, 0, "[IBAN]_x", true, false},
      {"UID", "CHE-123.456.789", {}, 0, "[UID]", true, true},
      {"UID with a tenth digit", "CHE-123.456.7890", {}, 0, "CHE-123.456.7890", false, false},
      {"plate", "Auto ZH 123456", {}, 0, "Auto [Targa]", true, false},
      {"plate with hyphen", "ZH-1234", {}, 2, "[Plaque]", true, true},
      {"plate in one token", "zh12345", {}, 0, "[Targa]", true, true},
      {"year is no plate", "ZH 2020", {}, 0, "ZH 2020", false, false},
      {"too short", "ZH 12", {}, 0, "ZH 12", false, false},
      {"number too far", "ZH - 123456", {}, 0, "ZH - 123456", false, false},
      {"e-mail", "mario.rossi@example.ch_bozza", {}, 0, "[E-mail]_bozza", true, false},
      {"e-mail in German", "an a.b@c.de", {}, 1, "an [E-Mail]", true, false},
      {"no full stop after the at sign", "utente@localhost", {}, 0, "utente@localhost", false, false},
      {"nothing before the at sign", "@example.ch", {}, 0, "@example.ch", false, false},
  };
  for (const auto& c : cases) verifica(c);
}

// Names made on macOS, and ZIP archives made there, write accented letters decomposed (a letter and
// a combining accent); text taken from PDFs can be decomposed too.
TEST(AnonimizzaNomeFile, DecomposedAccentsMatchComposedValues) {
  const DatoPersonale hans{C::Nome, "Hans M\u00fcller"};
  const DatoPersonale zelie{C::Nome, "Z\u00e9lie Favre"};
  // The same name as `zelie`, with é written as e and U+0301. The two differ as bytes but must
  // find the same stems.
  const DatoPersonale zelie_scomposta{C::Nome, "Ze\u0301lie Favre"};
  // Composing is a means of comparison, not a change in itself: with no finding, the name comes
  // back exactly as given and `cambiato` stays false.
  const Caso cases[] = {
      {"decomposed umlaut in the name", "Facture_Mu\u0308ller_2024", {hans}, 2, "Facture_[Nom]_2024", true, false},
      {"decomposed acute in the name", "Lohnausweis Ze\u0301lie Favre", {zelie}, 1, "Lohnausweis [Name]", true, false},
      {"decomposed value, composed name",
       "Lohnausweis_Z\u00e9lie_Favre",
       {zelie_scomposta},
       0,
       "Lohnausweis_[Nome]",
       true,
       false},
      {"decomposed value and name", "Ze\u0301lie Favre", {zelie_scomposta}, 3, "[Name]", true, true},
      {"decomposed single word", "Brief an Herrn Mu\u0308ller", {hans}, 1, "Brief an Herrn [Name]", true, false},
      {"the rest of a changed name comes composed",
       "Re\u0301sume\u0301_Mu\u0308ller",
       {hans},
       2,
       "R\u00e9sum\u00e9_[Nom]",
       true,
       false},
      {"an unchanged name stays as it was", "Re\u0301sume\u0301", {hans}, 2, "Re\u0301sume\u0301", false, false},
  };
  for (const auto& c : cases) verifica(c);
}

// A number beside another number: the name is read in its own words and groups, as the detectors
// read a page line, so a year in front does not run into the digits that follow it.
TEST(AnonimizzaNomeFile, NumbersBesideNumbersAreFoundInTheirOwnGroups) {
  struct Nome {
    const char* stem;
    // The expected text with {} where the tag of `categoria` goes.
    const char* modello;
    // The category whose tag is filled in; one row thus serves all languages.
    CategoriaEtichetta categoria;
  };
  // With all separators dropped, "2024 756.1234.5678.97" would be a single run of digits with the
  // number starting in its middle. In the same way the last 1 in "12.03.1985 1" would join the
  // year. The underscore rows show that it parts groups just as a blank does.
  const Nome nomi[] = {
      {"Lohnausweis 2024 756.1234.5678.97", "Lohnausweis 2024 {}", C::Avs},
      {"Lohnausweis_2024_756.1234.5678.97", "Lohnausweis_2024_{}", C::Avs},
      {"Offerte 2024 079 123 45 67", "Offerte 2024 {}", C::Telefono},
      {"Offerte_2024_079_123_45_67", "Offerte_2024_{}", C::Telefono},
      {"Keller geb 12.03.1985 1", "Keller geb {} 1", C::DataNascita},
      {"Keller 12.03.1985 1", "Keller {} 1", C::DataNascita},
      // As for the whole name, a number by its form alone needs no check digit.
      {"Lohnausweis 2024 756.1234.5678.90", "Lohnausweis 2024 {}", C::Avs},
      {"Rechnung 2023 IBAN CH93 0076 2011 6238 5295 7", "Rechnung 2023 IBAN {}", C::Iban},
      {"Offerte 2024 CHE-123.456.789", "Offerte 2024 {}", C::Uid},
  };
  for (const Nome& nome : nomi) {
    // The language may change the tag but not what is found, so each name is tried in all of them.
    for (LinguaIndice lingua = 0; lingua < LINGUE; ++lingua) {
      std::string atteso = nome.modello;
      // Each `modello` must contain {}: without it find returns npos and replace throws.
      atteso.replace(atteso.find("{}"), 2, etichetta(nome.categoria, lingua));
      const NomeAnonimizzato out = anonimizza_nome_file(nome.stem, {}, lingua);
      EXPECT_EQ(out.testo, atteso) << nome.stem << " in language " << int(lingua);
      EXPECT_TRUE(out.cambiato) << nome.stem;
      EXPECT_FALSE(out.solo_etichette) << nome.stem;
    }
  }
  // Numbers that are none of these stay.
  for (const char* stem : {"Offerte 2024 2025", "Rechnung 2024 12345678", "Protokoll 2019 03 12"}) {
    // Comparing the whole result also checks both flags. 2019 03 12 reads as a date, but one too
    // late for a birth.
    EXPECT_EQ(anonimizza_nome_file(stem, {}, 0), (NomeAnonimizzato{stem, false, false})) << stem;
  }
}

// When findings overlap, one is kept and the other dropped whole. In Anna_Rossi_Bau the person
// covers nine letters and the company eight, so the person wins; Bau stays because a company is
// not searched by single words.
TEST(AnonimizzaNomeFile, ChoosesJoinsAndFlags) {
  // Two findings of the same category merge into one tag when at most two separators lie between
  // them: "-" and "_ " merge, " - " does not, nor does a letter in between. Different categories
  // keep their own tags. A tag already in the name counts as a tag, so "[Nome]_12.03.1985" ends
  // with solo_etichette true.
  const Caso cases[] = {
      // A value and a date of birth: two tags.
      {"name then birth date", "Elio_Brenta_12.03.1985", {ELIO}, 0, "[Nome]_[Data-nascita]", true, true},
      {"tags already in the input", "[Nome]_12.03.1985", {}, 0, "[Nome]_[Data-nascita]", true, true},
      {"same category, hyphen between", "Elio-Rossi", {{C::Nome, "Elio"}, {C::Nome, "Rossi"}}, 0, "[Nome]", true, true},
      {"underscore and blank", "Elio_ Rossi", {{C::Nome, "Elio"}, {C::Nome, "Rossi"}}, 0, "[Nome]", true, true},
      {"three characters between",
       "Elio - Rossi",
       {{C::Nome, "Elio"}, {C::Nome, "Rossi"}},
       0,
       "[Nome] - [Nome]",
       true,
       true},
      {"letter between", "Elio x Rossi", {{C::Nome, "Elio"}, {C::Nome, "Rossi"}}, 0, "[Nome] x [Nome]", true, false},
      // The longer finding wins over another category.
      {"longer wins",
       "Anna_Rossi_Bau",
       {{C::Nome, "Anna Rossi"}, {C::Azienda, "Rossi Bau"}},
       0,
       "[Nome]_Bau",
       true,
       false},
      // Equal length and start: the value that comes first in the list (the lower category).
      {"equal: lower category",
       "Musterhaus",
       {{C::Nome, "Musterhaus"}, {C::Azienda, "Musterhaus"}},
       0,
       "[Nome]",
       true,
       true},
      // Equal length and start, a value against a detector: the value comes first.
      {"equal: value before detector", "0791234567", {{C::Dato, "0791234567"}}, 0, "[Dato]", true, true},
      {"accents and case outside kept", "Überweisung_Elio_Brenta_É", {ELIO}, 0, "Überweisung_[Nome]_É", true, false},
  };
  for (const auto& c : cases) verifica(c);
}

}  // namespace
}  // namespace quarvelo
