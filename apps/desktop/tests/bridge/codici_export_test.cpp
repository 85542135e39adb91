/*
 * Pins the exact JSON envelope that the export and inspection errors turn into before they reach
 * the page. Each table row pairs a variant with its complete expected text. The loops convert the
 * variant with errore_da_export or errore_verifica, look its category and code up with
 * codice_noto, and compare the dump character by character. A change in wording, member order or
 * parameters therefore fails here.
 */
#include "bridge/codici_export.hpp"

#include <gtest/gtest.h>

#include "bridge/codici_errore.hpp"

namespace quarvelo {
namespace {

// An I/O failure also carries the file and the system's reason, which the page shows in the user's
// words; nothing else of what a variant carries reaches the envelope.
TEST(ErroreDaExport, EveryVariantKeepsOnlyItsCodeMessageAndParameters) {
  using E = ErroreExport;
  // What goes in the message and what goes in params differ by row. RasterIncoerente{1, 10, 12, 2,
  // 2} puts all five numbers in the message but only page "1" in params. SenzaCartella names its
  // path in the message and has no params, while MotorePagina drops the engine's own text
  // "segreto" altogether.
  const std::pair<E, const char*> casi[] = {
      {E{E::DestinazioneUgualeOriginale{}},
       R"({"category":"export","code":"destinazione_uguale_originale","message":"la destinazione coincide con il PDF originale: scegli un altro file"})"},
      {E{E::OriginaleCambiato{}},
       R"({"category":"export","code":"originale_cambiato","message":"il PDF originale e' cambiato durante l'export: riaprilo e riprova"})"},
      {E{E::MotorePagina{3, EngineError::with_text(EngineErrorKind::RenderFailed, "segreto")}},
       R"({"category":"export","code":"export_motore_pagina","message":"il motore PDF ha fallito sulla pagina 3","params":{"page":"3"}})"},
      {E{E::PdfVuoto{}}, R"({"category":"export","code":"pdf_vuoto","message":"il documento non contiene pagine"})"},
      {E{E::RasterIncoerente{1, 10, 12, 2, 2}},
       R"({"category":"export","code":"export_raster_incoerente","message":"la pagina 1 ha un raster di 10 byte invece dei 12 attesi per 2x2 pixel RGB8","params":{"page":"1"}})"},
      {E{E::PaginaTroppoGrande{9}},
       R"({"category":"export","code":"pagina_troppo_grande","message":"la pagina 9 ha dimensioni fuori dai limiti rappresentabili","params":{"page":"9"}})"},
      {E{E::SenzaCartella{"x.pdf"}},
       R"({"category":"export","code":"export_senza_cartella","message":"il percorso di destinazione non ha una directory padre: x.pdf"})"},
      {E{E::Io{"/tmp/d.pdf", std::make_error_code(std::errc::no_space_on_device)}},
       R"({"category":"export","code":"export_io","message":"errore di I/O su /tmp/d.pdf: No space left on device","params":{"file":"/tmp/d.pdf","reason":"No space left on device"}})"},
      {E{E::VerificaFallita{{"annotazioni"}, {}}},
       R"({"category":"export","code":"export_verifica_fallita","message":"l'artefatto prodotto non ha superato la verifica strutturale"})"},
      {E{E::DestinazioneAperta{}},
       R"({"category":"export","code":"destinazione_aperta","message":"la destinazione e' un documento aperto in Quarvelo o nel blocco: scegli un altro file"})"},
  };
  for (const auto& [errore, atteso] : casi) {
    const ErroreIpc e = errore_da_export(errore);
    // The text comparison alone would accept a code missing from the known set, as long as table
    // and converter spell it alike.
    EXPECT_TRUE(codice_noto(e.category, e.code)) << e.code;
    EXPECT_EQ(errore_in_json(e).dump(), atteso);
  }
}

TEST(ErroreDaExport, PathsThatAreNoUtf8AreReplacedInTheMessage) {
  const ErroreIpc e =
      errore_da_export(ErroreExport{ErroreExport::Io{"/tmp/c\xff/d.pdf", std::make_error_code(std::errc::io_error)}});
  // The lone byte 0xFF becomes U+FFFD and the rest of the path stays. The parameter goes through
  // the same replacement, since the page shows it too.
  EXPECT_EQ(e.message, "errore di I/O su /tmp/c\uFFFD/d.pdf: Input/output error");
  EXPECT_EQ(e.params.at("file"), "/tmp/c\uFFFD/d.pdf");
}

TEST(ErroreVerifica, EachInspectorFailureHasItsCode) {
  using E = ErroreIspezione;
  // Raw literals do not process escapes, so the expected U+FFFD sits in an ordinary literal
  // between two raw ones. Lettura gives path and reason in the message only; NonIspezionabile
  // repeats its reason in params.
  const std::pair<E, const char*> casi[] = {
      {E{E::TroppePagine{}},
       R"({"category":"verifica","code":"verifica_troppe_pagine","message":"il PDF contiene troppe pagine per essere rappresentate"})"},
      {E{E::NonIspezionabile{"documento cifrato"}},
       R"({"category":"verifica","code":"verifica_non_ispezionabile","message":"il PDF non e' interamente ispezionabile: documento cifrato","params":{"reason":"documento cifrato"}})"},
      {E{E::Lettura{"/tmp/x\xfe.pdf", "No such file or directory"}},
       R"({"category":"verifica","code":"verifica_lettura","message":"impossibile leggere il PDF /tmp/x)"
       "\uFFFD"
       R"(.pdf: No such file or directory"})"},
  };
  for (const auto& [errore, atteso] : casi) {
    const ErroreIpc e = errore_verifica(errore);
    EXPECT_TRUE(codice_noto(e.category, e.code)) << e.code;
    // The dump uses no indentation and leaves non-ASCII text unescaped. It throws on invalid UTF-8
    // by default, so byte 0xFE must already be replaced inside errore_verifica.
    EXPECT_EQ(errore_in_json(e).dump(-1, ' ', false), atteso);
  }
}

}  // namespace
}  // namespace quarvelo
