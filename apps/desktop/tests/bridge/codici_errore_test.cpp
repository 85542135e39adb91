/*
 * Pins the error envelopes that reach the user interface: category, code, message and optional
 * parameters. Typed errors from the engine, the batch, the intake gate, the file manager and the
 * platform go through their own conversion functions, and errore_in_json turns the result into
 * JSON that is compared as text. codice_noto ties the produced pairs to the list in
 * codici_errore(). Several tables also rely on enum values matching their position.
 */
#include "bridge/codici_errore.hpp"

#include <set>

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

// Pairs an engine error with the complete JSON it must produce, so an added or lost field shows up
// as well as a changed one.
struct CasoMotore {
  EngineError errore;
  const char* json;
};

// The raw strings use the delimiter j because a message may end in a parenthesis followed by a
// quote, which would close a plain raw string.
TEST(ErroreDaMotore, EveryVariantHasItsCodeMessageAndParameters) {
  // Keys are in alphabetical order and params is left out when there are none. The page is counted
  // from zero in the message and from one in the parameter: page 0 gives "1". At 4294967295 the
  // parameter stays at that value instead of wrapping to 0. An empty language list still yields
  // its key, with an empty text. For Pdfium the reason repeats the entire message, whereas the
  // other kinds give only the detail they were built with.
  const CasoMotore casi[] = {
      {EngineError::file_not_found("/a/b.pdf", 2, "No such file or directory"),
       R"j({"category":"motore","code":"file_non_trovato","message":"file non trovato: /a/b.pdf (No such file or directory)"})j"},
      {EngineError::bare(EngineErrorKind::UnsupportedFormat),
       R"j({"category":"motore","code":"formato_non_supportato","message":"formato non supportato"})j"},
      {EngineError::bare(EngineErrorKind::Encrypted),
       R"j({"category":"motore","code":"pdf_protetto","message":"documento cifrato o protetto"})j"},
      {EngineError::bare(EngineErrorKind::Malformed),
       R"j({"category":"motore","code":"pdf_corrotto","message":"PDF malformato"})j"},
      {EngineError::bare(EngineErrorKind::NoPages),
       R"j({"category":"motore","code":"pdf_vuoto","message":"il documento non contiene pagine"})j"},
      {EngineError::page_out_of_range(0, 0),
       R"j({"category":"motore","code":"pagina_fuori_intervallo","message":"pagina 0 fuori intervallo: il documento ne ha 0","params":{"count":"0","page":"1"}})j"},
      {EngineError::page_out_of_range(4294967295u, 3),
       R"j({"category":"motore","code":"pagina_fuori_intervallo","message":"pagina 4294967295 fuori intervallo: il documento ne ha 3","params":{"count":"3","page":"4294967295"}})j"},
      {EngineError::with_text(EngineErrorKind::RenderFailed, "bitmap"),
       R"j({"category":"motore","code":"render_fallito","message":"fallimento di rendering: bitmap","params":{"reason":"bitmap"}})j"},
      {EngineError::with_text(EngineErrorKind::ExtractionFailed, "testo"),
       R"j({"category":"motore","code":"estrazione_fallita","message":"fallimento di estrazione: testo","params":{"reason":"testo"}})j"},
      {EngineError::with_text(EngineErrorKind::LibraryUnavailable, "dlopen"),
       R"j({"category":"motore","code":"libreria_pdfium","message":"libreria PDFium non caricabile: dlopen","params":{"reason":"dlopen"}})j"},
      {EngineError::ocr_unavailable("manca", {"deu", "ita"}),
       R"j({"category":"motore","code":"ocr_non_disponibile","message":"OCR non disponibile: manca","params":{"languages":"deu, ita","reason":"manca"}})j"},
      {EngineError::ocr_unavailable("manca", {}),
       R"j({"category":"motore","code":"ocr_non_disponibile","message":"OCR non disponibile: manca","params":{"languages":"","reason":"manca"}})j"},
      {EngineError::with_text(EngineErrorKind::OcrFailed, "uscita 1"),
       R"j({"category":"motore","code":"ocr_fallito","message":"OCR fallito: uscita 1","params":{"reason":"uscita 1"}})j"},
      {EngineError::with_text(EngineErrorKind::Pdfium, "codice 3"),
       R"j({"category":"motore","code":"errore_pdfium","message":"errore PDFium: codice 3","params":{"reason":"errore PDFium: codice 3"}})j"},
  };
  // Collects the kinds met in the table, so that dropping one is noticed.
  std::set<EngineErrorKind> coperte;
  for (const auto& caso : casi) {
    coperte.insert(caso.errore.kind);
    const ErroreIpc e = errore_da_motore(caso.errore);
    // The pair must also be in the published list; a matching JSON text alone would not show that.
    EXPECT_TRUE(codice_noto(e.category, e.code)) << e.code;
    EXPECT_EQ(errore_in_json(e).dump(), caso.json);
  }
  // The table has 14 cases but 12 kinds, as the page and the unavailable OCR errors appear twice.
  // A new kind needs a row of its own and a higher number here.
  EXPECT_EQ(coperte.size(), 12u);
}

TEST(ErroreBlocco, TwelveKindsInTheirOrder) {
  // Listed in enum order, which the loop checks against the numeric values; a kind inserted in the
  // middle shifts those after it.
  const std::pair<TipoErroreBlocco, const char*> attesi[] = {
      {TipoErroreBlocco::TroppiFile, "blocco_troppi_file"},
      {TipoErroreBlocco::Occupato, "blocco_occupato"},
      {TipoErroreBlocco::RigaSconosciuta, "blocco_riga_sconosciuta"},
      {TipoErroreBlocco::RigaNonPronta, "blocco_riga_non_pronta"},
      {TipoErroreBlocco::NessunaCartella, "blocco_nessuna_cartella"},
      {TipoErroreBlocco::OraNonValida, "blocco_ora_non_valida"},
      {TipoErroreBlocco::NessunPronto, "blocco_nessun_pronto"},
      {TipoErroreBlocco::NessunaPreparazione, "blocco_nessuna_preparazione"},
      {TipoErroreBlocco::NessunExport, "blocco_nessun_export"},
      {TipoErroreBlocco::Sottocartella, "blocco_sottocartella"},
      {TipoErroreBlocco::DocumentoSconosciuto, "documento_sconosciuto"},
      {TipoErroreBlocco::SelezioneCambiata, "blocco_selezione_cambiata"},
  };
  for (std::size_t i = 0; i < std::size(attesi); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(attesi[i].first), i);
    const ErroreIpc e = errore_blocco(attesi[i].first);
    EXPECT_EQ(e.category, "blocco");
    EXPECT_EQ(e.code, attesi[i].second);
    // Batch errors carry no parameters, so code and message have to say everything.
    EXPECT_TRUE(e.params.empty());
  }
  // This code exists in two categories. The message is the same as that of the session error, so
  // only the category, blocco against sessione, makes the two envelopes differ.
  const ErroreIpc riga = errore_blocco(TipoErroreBlocco::DocumentoSconosciuto);
  EXPECT_EQ(riga.message, "documento non aperto");
  EXPECT_NE(riga, errore_documento_sconosciuto());
  EXPECT_EQ(errore_blocco(TipoErroreBlocco::SelezioneCambiata).message,
            "le righe sono state preparate con una selezione diversa da quella salvata");
}

// 1201 is the first resolution above the accepted range of 72 to 1200, and the message repeats the
// refused value.
TEST(CodiciErrore, FixedEnvelopesAndRefusals) {
  EXPECT_EQ(
      errore_in_json(errore_password_richiesta()).dump(),
      R"j({"category":"password","code":"password_richiesta","message":"Questo PDF e' protetto da una password."})j");
  EXPECT_EQ(errore_in_json(errore_documento_sconosciuto()).dump(),
            R"j({"category":"sessione","code":"documento_sconosciuto","message":"documento non aperto"})j");
  EXPECT_EQ(
      errore_in_json(errore_rilevazione_in_corso()).dump(),
      R"j({"category":"rilevazione","code":"rilevazione_in_corso","message":"rilevazione in corso: aspetta che finisca"})j");
  EXPECT_EQ(
      errore_in_json(errore_dpi(1201)).dump(),
      R"j({"category":"parametro","code":"dpi_non_valido","message":"risoluzione non valida: 1201 dpi (ammesso 72-1200)"})j");
  // Intake refusals have no sentence of their own: the message is the code itself.
  for (auto r : {RifiutoIngresso::InCorso, RifiutoIngresso::BloccoOccupato, RifiutoIngresso::RilevazioneInCorso,
                 RifiutoIngresso::AttesaPassword}) {
    const ErroreIpc e = errore_ingresso(r);
    EXPECT_EQ(e.category, "ingresso");
    EXPECT_EQ(e.message, e.code);
    EXPECT_TRUE(codice_noto(e.category, e.code));
  }
  EXPECT_EQ(errore_ingresso(RifiutoIngresso::RilevazioneInCorso).code, "ingresso_rilevazione_in_corso");
  // The arguments are message, category and code, while the envelope starts with the category. All
  // three are strings, so swapping them would still compile.
  const ErroreIpc finestra = errore_da_piattaforma("finestra sparita", "interno", "finestra_non_chiusa");
  EXPECT_EQ(errore_in_json(finestra).dump(),
            R"j({"category":"interno","code":"finestra_non_chiusa","message":"finestra sparita"})j");
  EXPECT_EQ(errore_dialogo("portale assente").code, "dialogo");
}

TEST(CodiciErrore, EnvelopesOfTheExportCommand) {
  // 71 is the first resolution below the accepted range, the counterpart of the 1201 tested above.
  // The failure of the file manager appends its detail to the message and adds no params, unlike
  // the engine errors with a reason.
  const std::pair<ErroreIpc, const char*> casi[] = {
      {errore_rilevazione_non_conclusa(),
       R"j({"category":"rilevazione","code":"rilevazione_non_conclusa","message":"rilevazione non ancora conclusa: l'export aspetta"})j"},
      {errore_dpi(71),
       R"j({"category":"parametro","code":"dpi_non_valido","message":"risoluzione non valida: 71 dpi (ammesso 72-1200)"})j"},
      {errore_suffisso_non_valido(),
       R"j({"category":"parametro","code":"suffisso_non_valido","message":"suffisso del nome file non valido"})j"},
      {errore_mostra({MotivoMostra::NessunExport{}}),
       R"j({"category":"mostra","code":"mostra_nessun_export","message":"nessun export da mostrare"})j"},
      {errore_mostra({MotivoMostra::NonTrovato{}}),
       R"j({"category":"mostra","code":"mostra_non_trovato","message":"il file esportato non c'e' piu'"})j"},
      {errore_mostra({MotivoMostra::GestoreFile{"bus assente"}}),
       R"j({"category":"mostra","code":"mostra_gestore_file","message":"il gestore file non si e' aperto: bus assente"})j"},
  };
  for (const auto& [e, atteso] : casi) {
    EXPECT_TRUE(codice_noto(e.category, e.code)) << e.code;
    EXPECT_EQ(errore_in_json(e).dump(), atteso);
  }
}

// The codes are looked up by casting the position to the enum, so the order of this table is the
// order of MotivoNonTrattato. A reason added at the end leaves the existing positions alone; one
// added earlier moves those that follow.
TEST(CodiciErrore, RefusalCodesOfInputItemsInTheirOrder) {
  const char* attesi[] = {"tipo_non_supportato",   "archivio_con_password",  "cifratura_non_supportata",
                          "archivio_danneggiato",  "archivio_troppo_grande", "cartella_troppo_grande",
                          "voce_pericolosa",       "link_simbolico",         "doppione",
                          "tipo_non_riconosciuto", "foto_troppo_grande",     "foto_non_leggibile",
                          "cartella_illeggibile"};
  for (std::size_t i = 0; i < std::size(attesi); ++i) {
    EXPECT_EQ(codice_motivo(static_cast<MotivoNonTrattato>(i)), attesi[i]);
  }
}

// Uniqueness applies to the pair of category and code, not to the code alone.
TEST(CodiciErrore, TheListHoldsEachPairOnce) {
  std::set<std::pair<std::string_view, std::string_view>> visti;
  // insert reports false in second when the pair was already there, which is how a repeated entry
  // is caught and named.
  for (const auto& c : codici_errore()) EXPECT_TRUE(visti.insert({c.category, c.code}).second) << c.code;
  // One code in two categories.
  EXPECT_TRUE(codice_noto("sessione", "documento_sconosciuto"));
  EXPECT_TRUE(codice_noto("blocco", "documento_sconosciuto"));
  // A known code under a category it does not belong to is not accepted.
  EXPECT_FALSE(codice_noto("export", "documento_sconosciuto"));
}

}  // namespace
}  // namespace quarvelo
