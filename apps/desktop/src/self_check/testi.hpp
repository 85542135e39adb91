/*
 * Holds the wording as compile-time constants, some complete and some format strings that take
 * another entry or a measured value. Where a constant is passed directly to fmt::format its
 * placeholders are checked at compile time; texts handed to giudica_misura are checked only when
 * the failure occurs. The number, order and type of the placeholders are therefore a contract with
 * the calling code, and a change of wording must keep them.
 */
#pragma once

// Every text the installation self-check writes: its output lines and the failure texts of its steps,
// in one table. "{}" takes a value, "{:.2f}" a share with two decimals.

#include <string_view>

namespace quarvelo::verifica::testi {

// Output lines.
inline constexpr std::string_view RIGA_LIBRERIA = "libreria PDFium: {}";
inline constexpr std::string_view RIGA_CARTELLA_MODELLO = "cartella modello nomi: {}";
inline constexpr std::string_view RIGA_IMPRONTA = "impronta {} {} ({} byte)";
inline constexpr std::string_view VERDETTO_OK = "{}: OK";
// The check's name comes first, then the failure text: with VERIFICA_OCR and AREA_VUOTA it reads
// "VERIFICA_OCR: FALLITA area di misura vuota".
inline constexpr std::string_view VERDETTO_FALLITA = "{}: FALLITA {}";
inline constexpr std::string_view VERIFICA_INSTALLAZIONE = "VERIFICA_INSTALLAZIONE";
inline constexpr std::string_view VERIFICA_OCR = "VERIFICA_OCR";
inline constexpr std::string_view VERIFICA_NOMI = "VERIFICA_NOMI";

// Shared by the steps.
inline constexpr std::string_view DOCUMENTO_NON_APERTO = "documento non aperto";
// Wraps a reason: with DOCUMENTO_NON_APERTO it gives "sessione: documento non aperto".
inline constexpr std::string_view SESSIONE = "sessione: {}";
inline constexpr std::string_view CARTELLA_TEMPORANEA = "cartella temporanea: {}";
inline constexpr std::string_view SCRITTURA_PDF = "scrittura PDF: {}";
inline constexpr std::string_view APERTURA = "apertura: {} (pdfium)";
// Takes the engine's message when the words of a page cannot be read, in session_text and
// find_control_word.
inline constexpr std::string_view ESTRAZIONE_TESTO = "estrazione testo: {}";
// For a run that could not start; testo_analisi fills in DOCUMENTO_NON_APERTO or
// RILEVAZIONE_IN_CORSO.
inline constexpr std::string_view RILEVAZIONE_NON_AVVIABILE = "rilevazione non avviabile: {}";
inline constexpr std::string_view RILEVAZIONE_IN_CORSO = "rilevazione in corso: aspetta che finisca";
// For a run that ended in an engine error, whose message is the value.
inline constexpr std::string_view RILEVAZIONE = "rilevazione: {}";
// A refusal before anything is written: the session is missing or its analysis has not ended.
inline constexpr std::string_view EXPORT_NON_CONSENTITO = "export non consentito: {}";
inline constexpr std::string_view RILEVAZIONE_NON_CONCLUSA = "rilevazione non ancora conclusa: l'export aspetta";
// The export was attempted and failed; the value is the exporter's message.
inline constexpr std::string_view EXPORT = "export: {}";
inline constexpr std::string_view RIAPERTURA_EXPORT = "riapertura dell'export: {} (pdfium)";

// Check 1, installation.
inline constexpr std::string_view NESSUN_PERCORSO_PDFIUM = "libreria pdfium: nessun percorso risolvibile";
inline constexpr std::string_view PDFIUM_ASSENTE = "pdfium assente dal pacchetto: nessuna libreria in {}";
inline constexpr std::string_view TESTO_ATTESO_MANCANTE =
    "il PDF di verifica non contiene il testo atteso prima dell'oscuramento";
// Returned by giudica_riconoscimento both when there is no finding and when the findings have no
// area.
inline constexpr std::string_view AVS_NON_RICONOSCIUTO =
    "rilevazione: il numero AVS di verifica non e' stato riconosciuto";
inline constexpr std::string_view SENZA_RIGA_DI_CONTROLLO = "il PDF di verifica non ha una riga di controllo";
inline constexpr std::string_view NESSUNA_REDAZIONE = "export: nessuna redazione dipinta";
inline constexpr std::string_view RIVERIFICA_STRUTTURA = "riverifica della struttura: {}";
inline constexpr std::string_view STRUTTURA_VIETATA = "riverifica: l'export contiene struttura vietata";
inline constexpr std::string_view AVS_ESTRAIBILE = "riverifica: il numero AVS e' ancora estraibile dall'export";
// Takes the share, then the threshold. The share is rounded: 0.896 fails against 0.9 yet is
// printed as 0.90.
inline constexpr std::string_view AVS_NON_COPERTO =
    "riverifica sui pixel: l'area dell'AVS non e' coperta (quota scura {:.2f}, serve almeno {})";
// Takes the share alone, as giudica_misura passes no threshold here.
inline constexpr std::string_view CONTROLLO_COPERTO =
    "riverifica sui pixel: l'area di controllo fuori dall'AVS risulta coperta (quota scura {:.2f})";
// Four values in this order: AVS count, painted redactions, AVS share, control share.
inline constexpr std::string_view DETTAGLIO_INSTALLAZIONE =
    "{} AVS rilevato, {} redazioni dipinte, pixel dell'AVS coperti (quota {:.2f}, controllo {:.2f}), export "
    "riverificato";

// Check 2, OCR.
inline constexpr std::string_view SCANSIONE_CON_TESTO =
    "la scansione di verifica contiene testo estraibile: non prova l'OCR";
inline constexpr std::string_view OCR_NON_ESEGUIBILE =
    "OCR non eseguibile: {}; pagina non letta (Tesseract o i dati deu/fra/ita mancano?)";
inline constexpr std::string_view PAGINA_NON_LETTA_OCR = "la pagina scansionata non e' stata letta con l'OCR";
inline constexpr std::string_view OCR_AVS_NON_RICONOSCIUTO =
    "OCR: il numero AVS della scansione non e' stato riconosciuto";
inline constexpr std::string_view SCANSIONE_SENZA_RIGA_DI_CONTROLLO =
    "la scansione di verifica non ha una riga di controllo";
// Same placeholders as AVS_NON_COPERTO, so that giudica_misura can take either text.
inline constexpr std::string_view OCR_AVS_NON_COPERTO =
    "riverifica sui pixel: l'AVS letto dall'OCR non e' coperto nell'export (quota scura {:.2f}, serve almeno {})";
// Same single share as CONTROLLO_COPERTO, for the same reason.
inline constexpr std::string_view OCR_CONTROLLO_COPERTO =
    "riverifica sui pixel: la riga di controllo fuori dall'AVS risulta coperta (quota scura {:.2f})";
inline constexpr std::string_view DETTAGLIO_OCR =
    "OCR: {} pagina letta, AVS riconosciuto e coperto nei pixel dell'export (quota {:.2f}, controllo {:.2f})";

// Check 3, names.
inline constexpr std::string_view NESSUN_PERCORSO_MODELLO = "modello nomi: nessun percorso risolvibile";
inline constexpr std::string_view MODELLO_NON_SI_CARICA =
    "il modello dei nomi non si carica da {} (cartella mancante, file assenti o alterati)";
inline constexpr std::string_view MODELLO_NON_HA_LETTO_LA_PAGINA = "il modello dei nomi non ha letto la pagina";
// Shows only the two counts. Equal counts, such as 3 and 3, mean that a file name or a digest
// differs.
inline constexpr std::string_view IMPRONTE_DIVERSE =
    "le impronte del modello letto non sono quelle di v2 ({} attese, {} lette)";
inline constexpr std::string_view NESSUNA_LETTURA = "il modello non ha letto nessuna pagina";
// The second value is a list in brackets, the form lista_di_testi produces; with no names found it
// reads [].
inline constexpr std::string_view NOME_NON_TROVATO = "il modello non ha trovato {} (nomi trovati: {})";
inline constexpr std::string_view DETTAGLIO_NOMI =
    "nomi: modello v2 letto da {}, {} nome {} dal modello (non dalle regole), impronte uguali a "
    "checksums/gliner-split-v2.sha256";

// The pixel measurement.
inline constexpr std::string_view RESA_PAGINA = "resa della pagina: {}";
// Returned by quota_scura for a rectangle narrower than a pixel step or wholly beyond the raster.
inline constexpr std::string_view AREA_VUOTA = "area di misura vuota";
// Returned by quota_scura when the raster holds fewer bytes than its width and height require for
// the area.
inline constexpr std::string_view FUORI_BUFFER = "pixel fuori dal buffer";

}  // namespace quarvelo::verifica::testi
