/*
 * Turns failures of the engine, batch mode, the input gate and the window layer into error
 * envelopes with a category, a code, a message and, for some engine failures, parameters. Each
 * builder picks its code, by a switch, by enum position in a fixed table or as a literal, and
 * hands it to one shared helper. A separate list of category and code pairs serves lookups.
 * Builders never consult that list, so it has to be kept in step with them by hand. The tables are
 * constant, so nothing here needs locking or a call order.
 */
#include "bridge/codici_errore.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {
namespace {

// Parameters start out empty; a builder that has some adds them to the returned envelope
// afterwards.
ErroreIpc busta(std::string_view category, std::string_view code, std::string message) {
  return ErroreIpc{.category = category, .code = code, .params = {}, .message = std::move(message)};
}

struct RigaBlocco {
  std::string_view code;
  std::string_view message;
};
// Indexed by the numeric value of TipoErroreBlocco, so row order must equal enumerator order:
// OraNonValida is 5 and takes the sixth row. A row inserted in one place only shifts every later
// code without a compile error. Raising the size without adding a row also compiles and leaves an
// empty code and message at the end.
constexpr std::array<RigaBlocco, 12> TABELLA_BLOCCO{{
    {"blocco_troppi_file", "troppi file nel blocco"},
    {"blocco_occupato", "il blocco e' occupato"},
    {"blocco_riga_sconosciuta", "riga sconosciuta"},
    {"blocco_riga_non_pronta", "la riga non e' pronta"},
    {"blocco_nessuna_cartella", "nessuna cartella scelta"},
    {"blocco_ora_non_valida", "ora non valida"},
    {"blocco_nessun_pronto", "nessun documento pronto"},
    {"blocco_nessuna_preparazione", "nessuna preparazione fatta"},
    {"blocco_nessun_export", "nessun export fatto"},
    {"blocco_sottocartella", "sottocartella non creabile"},
    {"documento_sconosciuto", "documento non aperto"},
    {"blocco_selezione_cambiata", "le righe sono state preparate con una selezione diversa da quella salvata"},
}};

// Same positional rule, here against RifiutoIngresso. Only the gate's refusals belong here; the
// other "ingresso" codes appear in CODICI alone.
constexpr std::array<std::string_view, 4> CODICI_INGRESSO{"ingresso_in_corso", "ingresso_blocco_occupato",
                                                          "ingresso_rilevazione_in_corso", "ingresso_attesa_password"};

// Positions follow MotivoNonTrattato. These codes are not envelope codes: none of them is in
// CODICI, so codice_noto answers false for them under any category.
constexpr std::array<std::string_view, 13> CODICI_MOTIVO{
    "tipo_non_supportato",   "archivio_con_password",  "cifratura_non_supportata",
    "archivio_danneggiato",  "archivio_troppo_grande", "cartella_troppo_grande",
    "voce_pericolosa",       "link_simbolico",         "doppione",
    "tipo_non_riconosciuto", "foto_troppo_grande",     "foto_non_leggibile",
    "cartella_illeggibile",
};

// The switch has no default, which lets a compiler with the usual warning point out a new kind
// that has no code. The return after it covers a value outside the enumerators and gives the same
// code as Pdfium.
std::string_view codice_motore(EngineErrorKind kind) {
  switch (kind) {
    case EngineErrorKind::FileNotFound: return "file_non_trovato";
    case EngineErrorKind::UnsupportedFormat: return "formato_non_supportato";
    case EngineErrorKind::Encrypted: return "pdf_protetto";
    case EngineErrorKind::Malformed: return "pdf_corrotto";
    case EngineErrorKind::NoPages: return "pdf_vuoto";
    case EngineErrorKind::PageOutOfRange: return "pagina_fuori_intervallo";
    case EngineErrorKind::RenderFailed: return "render_fallito";
    case EngineErrorKind::ExtractionFailed: return "estrazione_fallita";
    case EngineErrorKind::LibraryUnavailable: return "libreria_pdfium";
    case EngineErrorKind::OcrUnavailable: return "ocr_non_disponibile";
    case EngineErrorKind::OcrFailed: return "ocr_fallito";
    case EngineErrorKind::Pdfium: return "errore_pdfium";
  }
  return "errore_pdfium";
}

// Joins with ", ": "ita" and "eng" give "ita, eng", and an empty list gives an empty string. The
// separator depends on the text built so far, so empty entries at the front leave no stray comma.
std::string unisci(const std::vector<std::string>& parti) {
  std::string out;
  for (const auto& p : parti) {
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

// Codes repeat across categories: "documento_sconosciuto" stands under "sessione" and "blocco",
// "pdf_vuoto" under "motore" and "export". Only the pair identifies an error. Some pairs are built
// in other files, such as those of "verifica" in errore_verifica. A new code in a table or builder
// needs its own row here, as nothing checks that at compile time.
constexpr CodiceErrore CODICI[] = {
    {"password", "password_richiesta"},
    {"password", "password_errata"},
    {"password", "password_nessuna_attesa"},
    {"sessione", "documento_sconosciuto"},
    {"sessione", "entita_non_del_documento"},
    {"sessione", "nessun_dubbio"},
    {"motore", "file_non_trovato"},
    {"motore", "formato_non_supportato"},
    {"motore", "pdf_protetto"},
    {"motore", "pdf_corrotto"},
    {"motore", "pdf_vuoto"},
    {"motore", "pagina_fuori_intervallo"},
    {"motore", "render_fallito"},
    {"motore", "estrazione_fallita"},
    {"motore", "libreria_pdfium"},
    {"motore", "ocr_non_disponibile"},
    {"motore", "ocr_fallito"},
    {"motore", "errore_pdfium"},
    {"blocco", "blocco_troppi_file"},
    {"blocco", "blocco_occupato"},
    {"blocco", "blocco_riga_sconosciuta"},
    {"blocco", "blocco_riga_non_pronta"},
    {"blocco", "blocco_nessuna_cartella"},
    {"blocco", "blocco_ora_non_valida"},
    {"blocco", "blocco_nessun_pronto"},
    {"blocco", "blocco_nessuna_preparazione"},
    {"blocco", "blocco_nessun_export"},
    {"blocco", "blocco_sottocartella"},
    {"blocco", "documento_sconosciuto"},
    {"blocco", "blocco_selezione_cambiata"},
    {"ingresso", "ingresso_in_corso"},
    {"ingresso", "ingresso_blocco_occupato"},
    {"ingresso", "ingresso_rilevazione_in_corso"},
    {"ingresso", "ingresso_attesa_password"},
    {"ingresso", "ingresso_cartella"},
    {"ingresso", "ingresso_interrotto"},
    {"ingresso", "ingresso_troppi_documenti"},
    {"export", "destinazione_uguale_originale"},
    {"export", "originale_cambiato"},
    {"export", "export_motore_pagina"},
    {"export", "pdf_vuoto"},
    {"export", "export_raster_incoerente"},
    {"export", "pagina_troppo_grande"},
    {"export", "export_senza_cartella"},
    {"export", "export_io"},
    {"export", "export_non_verificabile"},
    {"export", "export_verifica_fallita"},
    {"export", "destinazione_aperta"},
    {"verifica", "verifica_troppe_pagine"},
    {"verifica", "verifica_non_ispezionabile"},
    {"verifica", "verifica_lettura"},
    {"rilevazione", "rilevazione_non_conclusa"},
    {"rilevazione", "rilevazione_in_corso"},
    {"mostra", "mostra_nessun_export"},
    {"mostra", "mostra_non_trovato"},
    {"mostra", "mostra_gestore_file"},
    {"interno", "finestra_non_chiusa"},
    {"parametro", "suffisso_non_valido"},
    {"parametro", "dpi_non_valido"},
    {"parametro", "termine_troppo_corto"},
    {"dialogo", "dialogo"},
};

}  // namespace

ErroreIpc errore_password_richiesta() {
  return busta("password", "password_richiesta", "Questo PDF e' protetto da una password.");
}

ErroreIpc errore_documento_sconosciuto() { return busta("sessione", "documento_sconosciuto", "documento non aperto"); }

ErroreIpc errore_rilevazione_in_corso() {
  return busta("rilevazione", "rilevazione_in_corso", "rilevazione in corso: aspetta che finisca");
}

// Does not test the range itself; the caller has already decided that the value is refused.
ErroreIpc errore_dpi(std::uint32_t dpi) { return busta("parametro", "dpi_non_valido", InvalidDpi{dpi}.message()); }

// The message is built first, while the error is still whole, because some branches below move its
// text out. Kinds that reach the default keep empty parameters, and so would a new kind until it
// gets a case.
ErroreIpc errore_da_motore(EngineError e) {
  ErroreIpc out = busta("motore", codice_motore(e.kind), e.message());
  switch (e.kind) {
    case EngineErrorKind::PageOutOfRange: {
      // Counted from 1 for the user; the largest index cannot grow and stays as it is.
      const std::uint32_t pagina = e.page == std::numeric_limits<std::uint32_t>::max() ? e.page : e.page + 1;
      // Index 4 in a document of 3 pages gives "page" 5 and "count" 3.
      out = parametro_numero(std::move(out), "page", pagina);
      return parametro_numero(std::move(out), "count", e.page_count);
    }
    case EngineErrorKind::RenderFailed:
    case EngineErrorKind::ExtractionFailed:
    case EngineErrorKind::LibraryUnavailable:
    case EngineErrorKind::OcrFailed: return parametro_reason(std::move(out), std::move(e.text));
    // Moving the text out leaves the language list untouched, so it can still be read on the next
    // line.
    case EngineErrorKind::OcrUnavailable:
      out = parametro_reason(std::move(out), std::move(e.text));
      return con_parametro(std::move(out), "languages", unisci(e.languages));
    // The reason here is the whole message, the same text the envelope already carries, rather
    // than the bare text field.
    case EngineErrorKind::Pdfium: return parametro_reason(std::move(out), e.message());
    default: return out;
  }
}

// The checked access throws std::out_of_range for a value cast from outside the enum instead of
// reading past the table.
ErroreIpc errore_blocco(TipoErroreBlocco tipo) {
  const auto& riga = TABELLA_BLOCCO.at(static_cast<std::size_t>(tipo));
  return busta("blocco", riga.code, std::string(riga.message));
}

// RilevazioneInCorso is 2, so it yields "ingresso_rilevazione_in_corso". occupa_ingresso returns
// this envelope for each of its refusals.
ErroreIpc errore_ingresso(RifiutoIngresso rifiuto) {
  const std::string_view code = CODICI_INGRESSO.at(static_cast<std::size_t>(rifiuto));
  return busta("ingresso", code, std::string(code));
}

std::string_view codice_motivo(MotivoNonTrattato motivo) { return CODICI_MOTIVO.at(static_cast<std::size_t>(motivo)); }

ErroreIpc errore_rilevazione_non_conclusa() {
  return busta("rilevazione", "rilevazione_non_conclusa", "rilevazione non ancora conclusa: l'export aspetta");
}

ErroreIpc errore_suffisso_non_valido() {
  return busta("parametro", "suffisso_non_valido", "suffisso del nome file non valido");
}

ErroreIpc errore_mostra(MotivoMostra motivo) {
  struct Busta {
    ErroreIpc operator()(MotivoMostra::NessunExport) const {
      return busta("mostra", "mostra_nessun_export", "nessun export da mostrare");
    }
    ErroreIpc operator()(MotivoMostra::NonTrovato) const {
      return busta("mostra", "mostra_non_trovato", "il file esportato non c'e' piu'");
    }
    // Takes a mutable reference so that the text can be moved into the message. This works because
    // the visit below passes the by-value parameter as an lvalue; visiting an rvalue would not
    // bind to it. A new alternative in the variant needs its own overload here or the visit does
    // not compile.
    ErroreIpc operator()(MotivoMostra::GestoreFile& g) const {
      return busta("mostra", "mostra_gestore_file", "il gestore file non si e' aperto: " + std::move(g.testo));
    }
  };
  return std::visit(Busta{}, motivo.variante);
}

// Category and code pass through without a lookup, so a caller that brings a new pair has to add
// it to CODICI as well.
ErroreIpc errore_da_piattaforma(std::string testo, std::string_view category, std::string_view code) {
  return busta(category, code, std::move(testo));
}

ErroreIpc errore_dialogo(std::string testo) { return busta("dialogo", "dialogo", std::move(testo)); }

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const CodiceErrore> codici_errore() { return CODICI; }

// Both parts must match in the same row, exactly and with case: "motore" with "pdf_vuoto" is
// known, "sessione" with "pdf_vuoto" is not.
bool codice_noto(std::string_view category, std::string_view code) {
  return std::ranges::any_of(CODICI, [&](const CodiceErrore& c) { return c.category == category && c.code == code; });
}

}  // namespace quarvelo
