/*
 * Drives the program's own open, analyse and export steps over generated PDFs and judges what
 * comes out. Each check returns an Esito, a detail text or a failure text, and leaves at its first
 * failed step; verdetto writes that text and reduces it to a bool, and verify_installation chains
 * the bools. A check works on its own CartellaVerifica and AppState, and copies what it needs out
 * of a session through leggi_sessione. The order inside a check matters: the areas to measure are
 * taken from the source session before the export is opened again and measured against them.
 */
#include "self_check/verifica_installazione.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "platform/avvio.hpp"
#include "platform/cartella_istanza.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "self_check/campioni.hpp"
#include "self_check/documenti.hpp"
#include "self_check/esiti.hpp"
#include "self_check/impronte.hpp"
#include "self_check/operazioni.hpp"
#include "self_check/testi.hpp"

namespace quarvelo::verifica {
namespace fs = std::filesystem;
namespace {

// The resolution the self-check exports and measures at.
constexpr std::uint32_t DPI_VERIFICA = 150;

using Esito = std::expected<std::string, std::string>;

// Leaves the value type open, so the same call serves functions returning a text, a Uuid or a
// DocumentoDiVerifica.
std::unexpected<std::string> fallita(std::string testo) { return std::unexpected(std::move(testo)); }

bool contiene(std::string_view testo, std::string_view parte) { return testo.find(parte) != std::string_view::npos; }

// The temporary folder and the test document of a check, written.
struct DocumentoDiVerifica {
  // Owns the folder on disk: the document, and an export written beside it, last only as long as
  // this object, so a check keeps it in a local until it returns.
  CartellaVerifica cartella;
  fs::path documento;
};

std::expected<DocumentoDiVerifica, std::string> prepara(std::string_view prefisso, std::string_view nome,
                                                        const std::string& contenuto) {
  auto cartella = CartellaVerifica::crea(prefisso);
  if (!cartella) return fallita(fmt::format(testi::CARTELLA_TEMPORANEA, cartella.error()));
  fs::path documento = cartella->percorso() / nome;
  // A failed write returns while cartella still owns the folder, so its destructor removes it.
  if (auto scritto = scrivi_documento(documento, contenuto); !scritto) {
    return fallita(fmt::format(testi::SCRITTURA_PDF, scritto.error()));
  }
  // The move empties the path in the local cartella; otherwise its destructor would delete the
  // folder just handed over.
  return DocumentoDiVerifica{std::move(*cartella), std::move(documento)};
}

// The caller picks the failure pattern, so that a source document and a reopened export fail with
// different texts. It is known only at run time, hence fmt::runtime, and is formatted with one
// argument, the error message.
std::expected<Uuid, std::string> apri(AppState& app, const fs::path& percorso, std::string_view testo) {
  auto id = open_into_session(app, percorso);
  if (!id) return fallita(fmt::format(fmt::runtime(testo), id.error().message()));
  return *id;
}

// The session's findings, read under the sessions lock.
template <typename Lettura>
auto leggi_sessione(AppState& app, const Uuid& id, Lettura lettura)
    -> std::expected<decltype(lettura(std::declval<const DocumentSession&>())), std::string> {
  // Held until the return, so lettura runs under the lock. Its result must own its data: a pointer
  // or view into the session would outlive the lock.
  auto sessioni = app.announce_and_lock();
  const DocumentSession* sessione = sessioni.find(id);
  if (!sessione) return fallita(fmt::format(testi::SESSIONE, testi::DOCUMENTO_NON_APERTO));
  return lettura(*sessione);
}

std::size_t conta_avs(const DocumentSession& s) {
  return static_cast<std::size_t>(
      std::ranges::count_if(s.entities, [](const Detection& d) { return d.kind.value() == EntityKindValue::Avs; }));
}

Esito verifica_installazione_pdfium(Uscita& uscita) {
  const auto libreria = pdfium_library_path();
  if (!libreria) return fallita(std::string(testi::NESSUN_PERCORSO_PDFIUM));
  // Written before the path is tested, so a failed check still shows where the library was
  // expected.
  uscita.riga(fmt::format(testi::RIGA_LIBRERIA, *libreria));
  // Looked at, not loaded: a link to a library file is how libraries are installed here.
  std::error_code ec;
  // With an error code the call returns false instead of throwing, so a path that cannot be
  // examined is reported like a missing file.
  if (!fs::is_regular_file(*libreria, ec)) return fallita(fmt::format(testi::PDFIUM_ASSENTE, *libreria));

  auto preparato = prepara("quarvelo-verifica-", "verifica.pdf", pdf_verifica());
  if (!preparato) return fallita(preparato.error());
  // Declared after preparato and so destroyed before it: the application state is gone by the time
  // the folder is removed.
  AppState app;
  auto id = apri(app, preparato->documento, testi::APERTURA);
  if (!id) return fallita(id.error());
  auto testo = session_text(app, *id);
  if (!testo) return fallita(testo.error());
  // The group must be extractable here, or its absence from the export's text further down would
  // prove nothing.
  if (!contiene(*testo, GRUPPO_RICERCA)) return fallita(std::string(testi::TESTO_ATTESO_MANCANTE));
  if (auto analisi = run_document_analysis(app, *id, false); !analisi) return fallita(testo_analisi(analisi.error()));

  auto trovati = leggi_sessione(app, *id, conta_avs);
  if (!trovati) return fallita(trovati.error());
  auto parola = find_control_word(app, *id);
  if (!parola) return fallita(parola.error());
  // Sets the number of AVS detections against the number of AVS areas on the page; a returned
  // value is the failure text, an empty one means the check goes on.
  if (auto scarto = giudica_riconoscimento(*trovati, parola->aree_avs.size())) return fallita(std::move(*scarto));
  // Without a control word, a page painted over completely could not be told from one where only
  // the AVS number is covered.
  if (!parola->controllo) return fallita(std::string(testi::SENZA_RIGA_DI_CONTROLLO));

  const fs::path destinazione = preparato->cartella.percorso() / "verifica-redatto.pdf";
  auto esito = export_for_check(app, *id, DPI_VERIFICA, destinazione);
  if (!esito) return fallita(esito.error());
  if (esito->redazioni_dipinte == 0) return fallita(std::string(testi::NESSUNA_REDAZIONE));
  auto rapporto = ispeziona(destinazione);
  if (!rapporto) return fallita(fmt::format(testi::RIVERIFICA_STRUTTURA, rapporto.error().message()));
  if (!rapporto->pulito()) return fallita(std::string(testi::STRUTTURA_VIETATA));

  // Opened as a second document in the same AppState, so text and measure come from the written
  // file and not from the source session.
  auto id_export = apri(app, destinazione, testi::RIAPERTURA_EXPORT);
  if (!id_export) return fallita(id_export.error());
  auto testo_export = session_text(app, *id_export);
  if (!testo_export) return fallita(testo_export.error());
  if (contiene(*testo_export, GRUPPO_RICERCA)) return fallita(std::string(testi::AVS_ESTRAIBILE));
  // The areas come from the source session, because the number should no longer be readable in the
  // export. The resolution is the one used for exporting.
  auto misura = measure_export(app, *id_export, parola->aree_avs, *parola->controllo, DPI_VERIFICA);
  if (!misura) return fallita(misura.error());
  if (auto scarto = giudica_misura(*misura, testi::AVS_NON_COPERTO, testi::CONTROLLO_COPERTO)) {
    return fallita(std::move(*scarto));
  }
  return fmt::format(testi::DETTAGLIO_INSTALLAZIONE, *trovati, esito->redazioni_dipinte, misura->quota_avs,
                     misura->quota_controllo);
}

// What the analysis of the scan left in its session.
struct LetturaScansione {
  std::size_t pagine_ocr_fallite = 0;
  std::size_t pagine_ocr = 0;
  std::vector<AreaMisura> aree_avs;
};

// Filled by position: the first two fields share a type, so swapping them in LetturaScansione
// would still compile and exchange the two counts.
LetturaScansione lettura_scansione(const DocumentSession& s) {
  // The run hands its failed pages to the entity building, which empties its own list of them; the
  // count of pages that were not analysed is what stays in the session.
  return {s.pages_not_analyzed, s.pages_ocr.size(), avs_areas(s)};
}

Esito verifica_ocr() {
  auto preparato = prepara("quarvelo-verifica-ocr-", "scansione.pdf", pdf_scansione());
  if (!preparato) return fallita(preparato.error());
  AppState app;
  auto id = apri(app, preparato->documento, testi::APERTURA);
  if (!id) return fallita(id.error());
  auto testo = session_text(app, *id);
  if (!testo) return fallita(testo.error());
  // A scan with extractable text could yield its AVS number without OCR, and the check would then
  // prove nothing about OCR.
  if (ha_lettere_o_cifre(*testo)) return fallita(std::string(testi::SCANSIONE_CON_TESTO));
  if (auto analisi = run_document_analysis(app, *id, false); !analisi) {
    // The scan's only page is read by OCR: when that fails, so does the whole run.
    if (const auto* motore = std::get_if<EngineError>(&analisi.error()); motore && errore_ocr(*motore)) {
      // A failed run gives no count of failed pages, so the document's page count stands in for
      // it: with the single page of the scan the message says 1.
      auto pagine = leggi_sessione(app, *id, [](const DocumentSession& s) { return pdf_page_count(s.document); });
      if (!pagine) return fallita(pagine.error());
      return fallita(fmt::format(testi::OCR_NON_ESEGUIBILE, *pagine));
    }
    return fallita(testo_analisi(analisi.error()));
  }

  auto lettura = leggi_sessione(app, *id, lettura_scansione);
  if (!lettura) return fallita(lettura.error());
  // A run can succeed and still leave pages unanalysed. Tested before the count of OCR pages, so
  // that a failed page is not reported as one that was never read.
  if (lettura->pagine_ocr_fallite > 0)
    return fallita(fmt::format(testi::OCR_NON_ESEGUIBILE, lettura->pagine_ocr_fallite));
  if (lettura->pagine_ocr == 0) return fallita(std::string(testi::PAGINA_NON_LETTA_OCR));
  if (lettura->aree_avs.empty()) return fallita(std::string(testi::OCR_AVS_NON_RICONOSCIUTO));
  auto controllo = ocr_control_word(app, *id);
  if (!controllo) return fallita(controllo.error());
  // Two layers: the outer one fails when the lookup fails, the inner one is empty when the lookup
  // worked but found no word.
  if (!*controllo) return fallita(std::string(testi::SCANSIONE_SENZA_RIGA_DI_CONTROLLO));

  const fs::path destinazione = preparato->cartella.percorso() / "scansione-redatta.pdf";
  auto esito = export_for_check(app, *id, DPI_VERIFICA, destinazione);
  if (!esito) return fallita(esito.error());
  auto id_export = apri(app, destinazione, testi::RIAPERTURA_EXPORT);
  if (!id_export) return fallita(id_export.error());
  // The source had no text to search for, so the proof here is the measured coverage of the areas
  // that OCR found.
  auto misura = measure_export(app, *id_export, lettura->aree_avs, **controllo, DPI_VERIFICA);
  if (!misura) return fallita(misura.error());
  if (auto scarto = giudica_misura(*misura, testi::OCR_AVS_NON_COPERTO, testi::OCR_CONTROLLO_COPERTO)) {
    return fallita(std::move(*scarto));
  }
  return fmt::format(testi::DETTAGLIO_OCR, lettura->pagine_ocr, misura->quota_avs, misura->quota_controllo);
}

// What the analysis of the names document left in its session.
struct LetturaNomi {
  // Person names that carry the model's reason code and contain the sample surname.
  std::size_t dal_modello = 0;
  // The person names found by whatever means, kept for the failure text.
  std::vector<std::string> nomi;
  std::optional<NerPhase> errore_modello;
};

LetturaNomi lettura_nomi(const DocumentSession& s) {
  LetturaNomi out;
  for (const Detection& d : s.entities) {
    if (d.kind.value() != EntityKindValue::NomePersona) continue;
    out.nomi.push_back(d.text);
    // Both conditions are needed: if the surname is found once by the model and once under another
    // reason code, nomi gets two entries and dal_modello is 1.
    if (d.reason_code == MODEL_NAME_REASON_CODE && contiene(d.text, COGNOME_CAMPIONE)) ++out.dal_modello;
  }
  out.errore_modello = s.ner_error;
  return out;
}

// Writes the check's verdict; true when it passed.
bool verdetto(Uscita& uscita, std::string_view verifica, const Esito& esito) {
  if (!esito) {
    uscita.riga(fmt::format(testi::VERDETTO_FALLITA, verifica, esito.error()));
    return false;
  }
  uscita.riga(*esito);
  uscita.riga(fmt::format(testi::VERDETTO_OK, verifica));
  return true;
}

}  // namespace

std::expected<std::string, std::string> verifica_nomi(Uscita& uscita, std::string_view attese) {
  const auto cartella_modello_nomi = cartella_modello(std::getenv("QUARVELO_NER_DIR"), cartella_eseguibile());
  if (!cartella_modello_nomi) return fallita(std::string(testi::NESSUN_PERCORSO_MODELLO));
  uscita.riga(fmt::format(testi::RIGA_CARTELLA_MODELLO, cartella_modello_nomi->string()));

  auto preparato = prepara("quarvelo-verifica-nomi-", "nomi.pdf", pdf_nomi());
  if (!preparato) return fallita(preparato.error());
  AppState app;
  app.ner_model = application_model_slot();
  // Set before the analysis runs, which needs the folder to find the model.
  app.ner_model->set_model_folder(*cartella_modello_nomi);
  auto id = apri(app, preparato->documento, testi::APERTURA);
  if (!id) return fallita(id.error());
  if (auto analisi = run_document_analysis(app, *id, false); !analisi) return fallita(testo_analisi(analisi.error()));

  auto lettura = leggi_sessione(app, *id, lettura_nomi);
  if (!lettura) return fallita(lettura.error());
  // An empty optional never equals a phase, so this catches only a loading error; the next test
  // takes the remaining phases.
  if (lettura->errore_modello == NerPhase::Caricamento) {
    return fallita(fmt::format(testi::MODELLO_NON_SI_CARICA, cartella_modello_nomi->string()));
  }
  if (lettura->errore_modello) return fallita(std::string(testi::MODELLO_NON_HA_LETTO_LA_PAGINA));

  const std::vector<ModelFingerprint> impronte = app.ner_model->fingerprints();
  // Written before the comparison, because the failure text gives only the two counts and not the
  // digests that differ.
  for (const ModelFingerprint& f : impronte) uscita.riga(fmt::format(testi::RIGA_IMPRONTA, f.name, f.sha256, f.size));
  const ListaImpronte lista = parse_digest_list(attese);
  if (!impronte_uguali(lista, impronte)) {
    return fallita(fmt::format(testi::IMPRONTE_DIVERSE, lista.size(), impronte.size()));
  }
  // A run without a recorded error does not yet show that the model was used; at least one timed
  // inference does.
  if (app.ner_model->inference_durations().count == 0) return fallita(std::string(testi::NESSUNA_LETTURA));
  if (lettura->dal_modello == 0) {
    return fallita(
        fmt::format(testi::NOME_NON_TROVATO, tra_virgolette(COGNOME_CAMPIONE), lista_di_testi(lettura->nomi)));
  }
  return fmt::format(testi::DETTAGLIO_NOMI, cartella_modello_nomi->string(), lettura->dal_modello,
                     tra_virgolette(COGNOME_CAMPIONE));
}

void Uscita::riga(std::string_view testo) {
  // Written by length, since a string_view need not end in a null character.
  std::fwrite(testo.data(), 1, testo.size(), flusso_);
  std::fputc('\n', flusso_);
  std::fflush(flusso_);
}

fs::path cartella_temporanea() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? fs::path(tmpdir) : fs::path("/tmp");
}

std::expected<CartellaVerifica, std::string> CartellaVerifica::crea(std::string_view prefisso) {
  const fs::path radice = cartella_temporanea();
  std::error_code ec;
  // Creates a missing root and reports no error when the directory already exists.
  fs::create_directories(radice, ec);
  if (ec) return std::unexpected(ec.message());
  fs::path percorso = radice / (std::string(prefisso) + random_uuid_v4().to_string());
  // Made new, never taken over: a folder or link already there under the name is an error.
  if (::mkdir(percorso.c_str(), 0700) != 0) return std::unexpected(std::generic_category().message(errno));
  // Built only after mkdir succeeded, so the destructor can never remove a folder that was not
  // created here.
  return CartellaVerifica(std::move(percorso));
}

// A moved-from path has an unspecified value, so it is emptied explicitly: the destructor takes an
// empty path to mean there is nothing to remove.
CartellaVerifica::CartellaVerifica(CartellaVerifica&& altra) noexcept
    : percorso_(std::exchange(altra.percorso_, fs::path())) {}

CartellaVerifica::~CartellaVerifica() {
  if (!percorso_.empty()) rimuovi_percorso(percorso_);
}

int verify_installation(Uscita& uscita) {
  // The && skips the remaining checks after the first failure. Each check runs while the arguments
  // of verdetto are evaluated, so the lines it writes itself come before its verdict.
  const bool passata = verdetto(uscita, testi::VERIFICA_INSTALLAZIONE, verifica_installazione_pdfium(uscita)) &&
                       verdetto(uscita, testi::VERIFICA_OCR, verifica_ocr()) &&
                       verdetto(uscita, testi::VERIFICA_NOMI, verifica_nomi(uscita, impronte_attese()));
  return passata ? 0 : 1;
}

int verify_installation() {
  Uscita uscita(stdout);
  return verify_installation(uscita);
}

}  // namespace quarvelo::verifica
