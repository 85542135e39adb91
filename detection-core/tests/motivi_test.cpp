/*
 * Checks that a reason text written by a detector can be taken apart again into a code, its suffix
 * parts and a piece count. The first test fixes the shape of the two text tables, on which the
 * parsing rests. The second feeds explain_reason strings built by hand, including malformed ones.
 * The third runs real detectors, or takes their exported reason constants, and passes the result
 * to explain_reason, so that a wording that drifts from the table shows up as a wrong or empty
 * code. The tests share no state and can run in any order.
 */
#include "quarvelo/detection-core/motivi.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "identifier_values.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/companies.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using Parts = std::vector<std::string>;

// The reason constants are string views, which have no + between them, so this joins them into one
// owned string.
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out += p;
  return out;
}

TEST(Motivi, TheTablesHoldEveryTextOnceAndTheSuffixesAreParts) {
  EXPECT_EQ(REASON_TEXTS.size(), 49u);
  EXPECT_EQ(REASON_SUFFIXES.size(), 4u);
  // The codes set runs through both loops, so a suffix may not reuse the code of a main text
  // either.
  std::set<std::string_view> codes, texts;
  for (const ReasonText& row : REASON_TEXTS) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_TRUE(texts.insert(row.text).second) << row.code;
    EXPECT_FALSE(row.text.empty());
    // A main text that held the separator would blur where it ends and where its suffixes begin.
    EXPECT_EQ(row.text.find(REASON_PART_SEPARATOR), std::string_view::npos) << row.code;
  }
  for (const ReasonText& row : REASON_SUFFIXES) {
    EXPECT_TRUE(row.text.starts_with(REASON_PART_SEPARATOR)) << row.code;
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
  }
  // These three checks pin row positions as well as content: a row added before index 2 or at the
  // end breaks them, and any added row also changes the count of 49.
  EXPECT_EQ(REASON_TEXTS.front().code, "email_forma");
  EXPECT_EQ(REASON_TEXTS[2].code, "iban_ch");
  EXPECT_EQ(REASON_TEXTS.back().code, "complemento_indirizzo");
  EXPECT_EQ(pieces_suffix(6), " \u2014 scritto in 6 pezzi di testo separati");
}

TEST(Motivi, ExplainReason) {
  // An empty code means that no table text begins the reason. A missing pieces value means that no
  // usable count was read, which is different from a count of zero.
  struct Case {
    std::string reason;
    std::string code;
    Parts parts;
    std::optional<std::uint32_t> pieces;
  };
  const std::string iban_int(motivi::IBAN_INT);
  const std::string iban_ch(motivi::IBAN_CH);
  // This is just the start of the pieces suffix, so a case can put text behind it that
  // pieces_suffix, which takes a number, would not write.
  const std::string marker(motivi::PEZZI_INIZIO);
  // The match is anchored at the first character: one leading space before iban_ch already gives
  // no code. For the count, 4294967295 is the largest 32-bit value, and one more gives no count
  // instead of wrapping to 0. Length alone does not matter, as 22 zeros and a 7 still give 7. With
  // two markers the first decides: "7" then marker then "9" gives 7, while two markers in a row
  // before "5" give nothing.
  const Case cases[] = {
      {iban_int, "iban_int", {}, std::nullopt},
      {iban_ch, "iban_ch", {}, std::nullopt},
      {std::string(motivi::IBAN_QR), "iban_qr", {}, std::nullopt},
      // Suffixes come in the table's order, whatever their order in the text.
      {cat({motivi::AZIENDA, motivi::SUFFISSO_AZIENDA_IRREGOLARE, motivi::SUFFISSO_INVISIBILE}),
       "azienda",
       {"invisibile", "azienda_irregolare"},
       std::nullopt},
      {iban_ch + pieces_suffix(3), "iban_ch", {}, 3},
      {cat({motivi::RIF_FORMA, motivi::SUFFISSO_SENZA_ETICHETTA, motivi::SUFFISSO_INVISIBILE}),
       "rif_forma",
       {"invisibile", "senza_etichetta"},
       std::nullopt},
      {cat({motivi::DATA_NASCITA, motivi::SUFFISSO_JAHRGANG}), "data_nascita", {"jahrgang"}, std::nullopt},
      {iban_ch + pieces_suffix(2) + std::string(motivi::SUFFISSO_INVISIBILE), "iban_ch", {"invisibile"}, 2},
      // A reason no table text begins: nothing else is looked for.
      {"lo stesso dato trovato altrove" + std::string(motivi::SUFFISSO_INVISIBILE) + pieces_suffix(4), "", {}, {}},
      {" " + iban_ch, "", {}, std::nullopt},
      {"", "", {}, std::nullopt},
      // The pieces marker: leading digits only, up to the next marker; nothing that is not a 32-bit number.
      {iban_ch + marker + "x pezzi", "iban_ch", {}, std::nullopt},
      {iban_ch + marker + "12x", "iban_ch", {}, 12},
      {iban_ch + marker, "iban_ch", {}, std::nullopt},
      {iban_ch + marker + "4294967295", "iban_ch", {}, 4294967295u},
      {iban_ch + marker + "4294967296", "iban_ch", {}, std::nullopt},
      {iban_ch + marker + "00000000000000000000007", "iban_ch", {}, 7},
      {iban_ch + marker + marker + "5", "iban_ch", {}, std::nullopt},
      {iban_ch + marker + "7" + marker + "9", "iban_ch", {}, 7},
  };
  for (const Case& c : cases) {
    const ReasonExplanation e = explain_reason(c.reason);
    EXPECT_EQ(e.reason_code, c.code) << c.reason;
    EXPECT_EQ(e.reason_parts, c.parts) << c.reason;
    EXPECT_EQ(e.reason_pieces, c.pieces) << c.reason;
  }
}

TEST(Motivi, TheDetectorsWriteTheTableTexts) {
  using namespace testing;
  struct Case {
    std::string text;
    std::string_view code;
  };
  // Both Swiss IBANs come from the same helper, so the arguments alone turn the code from iban_qr
  // (30000) to iban_ch (00762).
  const Case identifiers[] = {
      {"anna.muster@example.ch", "email_forma"},
      {ch_iban("30000", "001234567890"), "iban_qr"},
      {ch_iban("00762", "011623852957"), "iban_ch"},
      {iban_of("DE", "370400440532013000"), "iban_int"},
      {"123.45.678.901", "avs_vecchio"},
      {uid_of("11628171"), "uid"},
      {egrid_of("7656350641"), "egrid"},
      {with_luhn("541234567890123"), "carta"},
      {"ZH 123456", "targa"},
      {"044 123 45 67", "telefono"},
  };
  for (const Case& c : identifiers) {
    const auto m = classify_identifier(c.text);
    // The result is dereferenced on the next line, so an unrecognised value has to end the test
    // here.
    ASSERT_TRUE(m) << c.text;
    EXPECT_EQ(explain_reason(m->reason).reason_code, c.code) << c.text;
  }
  // A search term on hidden text carries the invisible part.
  PageWord hidden = word_at("Rossi", 10, 10, 50, 20);
  // Hiding the word is what adds the suffix. The term is in lower case and the word is not, so the
  // match also has to ignore case.
  hidden.visible = false;
  const auto found = find_search_term({hidden}, "rossi", random_uuid_v4());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(explain_reason(found[0].reason), (ReasonExplanation{"cerca_utente", {"invisibile"}, std::nullopt}));
  EXPECT_EQ(explain_reason(std::string(REFERENCE_LABEL_REASON)).reason_code, "rif_etichetta");
  // Names, companies and birth dates, with their own suffixes.
  const std::string_view name_codes[] = {"nome_titolo",          "modulo_nome",    "modulo_nome",
                                         "nome_cognome_virgola", "nome_battesimo", "nome_iniziale",
                                         "nome_autore",          "nome_citazione", "nome_ruolo"};
  // The index is cast to NameReason, so the array must follow the numeric order of the
  // enumerators. Values 1 and 2 share the code modulo_nome. A reason added after value 8 needs its
  // own entry here to be covered.
  for (std::size_t r = 0; r < std::size(name_codes); ++r) {
    EXPECT_EQ(explain_reason(name_reason_row(static_cast<NameReason>(r)).text).reason_code, name_codes[r]) << r;
  }
  EXPECT_EQ(explain_reason(cat({COMPANY_REASON, COMPANY_IRREGULAR_SUFFIX})),
            (ReasonExplanation{"azienda", {"azienda_irregolare"}, std::nullopt}));
  EXPECT_EQ(explain_reason(cat({BIRTH_DATE_REASON, BIRTH_DATE_JAHRGANG_SUFFIX})),
            (ReasonExplanation{"data_nascita", {"jahrgang"}, std::nullopt}));
  EXPECT_EQ(explain_reason(MODEL_NAME_REASON).reason_code, "nome_modello");
}

}  // namespace
}  // namespace quarvelo
