/*
 * Checks how the self-check turns its measurements into verdicts and messages. The judging
 * functions return nothing for a pass and the text to show for a failure, so the tests compare
 * whole messages. Helpers for recognising text, sorting errors and quoting names are tested on
 * small tables of cases. The last part covers the model digests: parse_digest_list reads a list in
 * sha256sum's form, impronte_uguali compares it with the fingerprints of the files, and the
 * compiled-in list must match the data file.
 */
#include "self_check/esiti.hpp"

#include <regex>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "self_check/impronte.hpp"
#include "self_check/testi.hpp"

namespace quarvelo::verifica {
namespace {

TEST(GiudicaMisura, ThresholdsAreInclusive) {
  // The shares are given as the AVS area first, then the control area. The quotients 9 / 10 and 6
  // / 10 check that shares obtained by division meet the limits as exactly as the literals do.
  const struct {
    MisuraExport misura;
    std::optional<std::string> atteso;
  } casi[] = {
      {{0.90, 0.60}, std::nullopt},
      {{1.0, 0.0}, std::nullopt},
      {{9.0 / 10.0, 6.0 / 10.0}, std::nullopt},
      {{0.89, 0.0}, "riverifica sui pixel: l'area dell'AVS non e' coperta (quota scura 0.89, serve almeno 0.9)"},
      {{0.0, 0.0}, "riverifica sui pixel: l'area dell'AVS non e' coperta (quota scura 0.00, serve almeno 0.9)"},
      {{0.95, 0.61}, "riverifica sui pixel: l'area di controllo fuori dall'AVS risulta coperta (quota scura 0.61)"},
      // The AVS share is judged first.
      {{0.5, 1.0}, "riverifica sui pixel: l'area dell'AVS non e' coperta (quota scura 0.50, serve almeno 0.9)"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(giudica_misura(c.misura, testi::AVS_NON_COPERTO, testi::CONTROLLO_COPERTO), c.atteso)
        << c.misura.quota_avs << " " << c.misura.quota_controllo;
  }
  // The share is judged before it is rounded for the message: 0.899 fails although it is printed
  // as 0.90.
  EXPECT_EQ(giudica_misura({0.899, 0.2}, testi::OCR_AVS_NON_COPERTO, testi::OCR_CONTROLLO_COPERTO),
            "riverifica sui pixel: l'AVS letto dall'OCR non e' coperto nell'export (quota scura 0.90, serve almeno "
            "0.9)");
}

// A finding without an area is not a recognition: the pixel check would measure nothing and pass.
TEST(Esiti, TheNumberIsRecognisedOnlyWithAnAreaToMeasure) {
  const std::string non_riconosciuto = "rilevazione: il numero AVS di verifica non e' stato riconosciuto";
  // Both counts must be at least 1, and they need not be equal.
  EXPECT_EQ(giudica_riconoscimento(1, 1), std::nullopt);
  EXPECT_EQ(giudica_riconoscimento(2, 1), std::nullopt);
  EXPECT_EQ(giudica_riconoscimento(1, 0), non_riconosciuto);
  EXPECT_EQ(giudica_riconoscimento(0, 0), non_riconosciuto);
  EXPECT_EQ(giudica_riconoscimento(0, 3), non_riconosciuto);
}

TEST(Esiti, LettersOrDigitsByUnicodeClasses) {
  const std::pair<std::string_view, bool> casi[] = {
      {"", false},
      {" \n\t ", false},
      {".-:;()", false},
      {"\u00a0\u2014", false},
      {"a", true},
      {"7", true},
      {" . \u00e9", true},
      {"\u0663", true} /* Arabic-Indic 3 */,
      {"\u216b", true} /* Roman numeral twelve */,
      {"\u4e2d", true},
  };
  // One letter or digit anywhere is enough, in any script. Blanks, dashes and punctuation do not
  // count, nor does the no-break space.
  for (auto [testo, atteso] : casi) EXPECT_EQ(ha_lettere_o_cifre(testo), atteso) << testo;
}

TEST(Esiti, OcrErrorsAreTheTwoOcrKinds) {
  EXPECT_TRUE(errore_ocr(EngineError::ocr_unavailable("manca", {"deu"})));
  // The same text "x" is used for a rendering error below, so only the kind can decide the answer.
  EXPECT_TRUE(errore_ocr(EngineError::with_text(EngineErrorKind::OcrFailed, "x")));
  EXPECT_FALSE(errore_ocr(EngineError::with_text(EngineErrorKind::RenderFailed, "x")));
  EXPECT_FALSE(errore_ocr(EngineError::bare(EngineErrorKind::Malformed)));
}

TEST(Esiti, NamesAreQuotedWithEscapes) {
  EXPECT_EQ(tra_virgolette("M\u00fcller_Rochat"), "\"M\u00fcller_Rochat\"");
  // Quotes, backslashes, line feeds and tabs get short escapes, and another control character its
  // hexadecimal code in braces. Accented letters stay as they are.
  EXPECT_EQ(tra_virgolette("a\"b\\c\nd\te\x01"), R"("a\"b\\c\nd\te\u{1}")");
  EXPECT_EQ(lista_di_testi({}), "[]");
  EXPECT_EQ(lista_di_testi({"Jean-Luc", "M\u00fcller \"R\""}), "[\"Jean-Luc\", \"M\u00fcller \\\"R\\\"\"]");
  EXPECT_EQ(fmt::format(testi::NOME_NON_TROVATO, tra_virgolette("X_Y"), lista_di_testi({"Anna"})),
            "il modello non ha trovato \"X_Y\" (nomi trovati: [\"Anna\"])");
}

// Strings of 64 characters, the length of a SHA-256 digest in hexadecimal.
const std::string A(64, 'a');
const std::string B(64, 'b');
const std::string C(64, 'c');

TEST(ListaImpronte, LinesWithTwoBlanksAreDigestAndName) {
  // Accepted variations in one text: a carriage return, blanks at either end of a line, a third
  // blank between the parts and no final line feed. Lines without two blanks in a row are skipped
  // without an error.
  const std::string testo = A + "  encoder.onnx\r\n" + "una riga senza coppia\n" + "\n" + " " + B + "  testa.onnx  \n" +
                            C + "   tokenizer.json";
  const ListaImpronte attesa{{"encoder.onnx", A}, {"testa.onnx", B}, {"tokenizer.json", C}};
  EXPECT_EQ(parse_digest_list(testo), attesa);
  EXPECT_TRUE(parse_digest_list("").empty());
  EXPECT_TRUE(parse_digest_list(A + " encoder.onnx\n").empty());
}

TEST(ListaImpronte, EqualOnlyForTheSameThreeFilesInAnyOrder) {
  const ListaImpronte attese{{"encoder.onnx", A}, {"testa.onnx", B}, {"tokenizer.json", C}};
  // The order differs from the expected list, and the third value has no counterpart there, so it
  // plays no part in the comparison.
  const std::vector<ModelFingerprint> lette{{"tokenizer.json", C, 5}, {"encoder.onnx", A, 9}, {"testa.onnx", B, 7}};
  EXPECT_TRUE(impronte_uguali(attese, lette));
  auto altra = lette;
  // Digests are compared with regard to case, so a capital letter makes them differ.
  altra[1].sha256[0] = 'A';
  EXPECT_FALSE(impronte_uguali(attese, altra));
  EXPECT_FALSE(impronte_uguali(attese, {lette[0], lette[1]}));
  EXPECT_FALSE(impronte_uguali({}, lette));
  // An empty expected list matches nothing, not even an empty set of files, so a missing list
  // cannot pass as agreement.
  EXPECT_FALSE(impronte_uguali({}, {}));
  auto quattro = attese;
  quattro.emplace_back("altro", A);
  EXPECT_FALSE(impronte_uguali(quattro, lette));
}

// The compiled-in list is the committed data file, in sha256sum's form. The model files of the
// release are not available here, so the list is empty until they are shipped with it.
TEST(ListaImpronte, TheCompiledInListIsTheDataFile) {
  const std::string file = testing::read_file(std::string(QUARVELO_DATI_VERIFICA) + "/gliner-split-v2.sha256");
  EXPECT_EQ(impronte_attese(), file);
  static const std::regex riga("[0-9a-f]{64}  (encoder\\.onnx|testa\\.onnx|tokenizer\\.json)");
  std::size_t righe = 0;
  for (std::size_t inizio = 0; inizio < file.size(); ++righe) {
    const std::size_t fine = file.find('\n', inizio);
    // The assertion also ends the loop: npos + 1 wraps round to 0, and the scan would start again
    // from the top.
    ASSERT_NE(fine, std::string::npos) << "every line ends with a line feed";
    EXPECT_TRUE(std::regex_match(file.substr(inizio, fine - inizio), riga)) << file.substr(inizio, fine - inizio);
    inizio = fine + 1;
  }
  EXPECT_TRUE(righe == 0 || righe == 3) << righe;
  // The parser drops lines it cannot read, so equal counts show that none was lost.
  EXPECT_EQ(parse_digest_list(impronte_attese()).size(), righe);
}

}  // namespace
}  // namespace quarvelo::verifica
