/*
 * Prepares the waiting rows of the batch one at a time: each is fingerprinted, opened as a
 * session, analysed, measured and then marked ready, held or failed. The run takes a row under the
 * batch lock, works on a copy of its data without that lock, and writes the result back if the row
 * is still there. Stopping relies on a shared flag: the progress callback throws when it is set,
 * which breaks off the running analysis, and the loop looks at it again between rows. Sessions
 * that end up without a row are closed here. The fingerprints stored in the row are what the
 * export later compares.
 */
#include "batch/preparazione.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>
#include <utility>
#include <vector>

#include "analysis/analysis_run.hpp"
#include "analysis/kinds.hpp"
#include "analysis/session_review.hpp"
#include "batch/riconciliazione.hpp"
#include "bridge/record.hpp"
#include "input/annusa_tipo.hpp"
#include "input/file_sistema.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/tail_check.hpp"
#include "sessions/document_commands.hpp"
#include "sessions/nomi_uscita.hpp"
#include "sessions/preflight.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// Thrown by the reporter into the analysis when the batch is asked to stop.
struct PreparazioneFermata {};

// What the preparation of one row found.
struct Preparata {
  // Starts as a failure, so a result is ready just when someone says so. A stopped preparation
  // keeps this value too, which is why `fermata` must be looked at before the state.
  RigaStato stato = RigaStato::Errore;
  std::set<MotivoRiga> motivi;
  std::optional<std::string> errore;
  ParametriErrore errore_parametri;
  std::optional<Uuid> documento;
  bool firmato = false;
  std::uint32_t pagine = 0;
  std::optional<std::string> impronta_originale;
  // Taken from the session after the selection is applied; the export refuses a row whose session
  // no longer gives the same value.
  std::optional<std::string> impronta_revisione;
  std::vector<DatoPersonale> dati_nomi_file;
  // The stop came while the document was analysed: the row is given back, its session closed.
  bool fermata = false;
};

// What the preparation needs of the row, copied when it is taken.
struct RigaPresa {
  std::uint32_t id = 0;
  fs::path percorso;
  std::string nome;
  std::optional<fs::path> sorgente;
  bool temporaneo = false;
};

// The fingerprint is kept even for a failed row, when the file could be read at all.
Preparata fallita(std::string_view codice, std::optional<std::string> impronta) {
  return Preparata{
      .stato = RigaStato::Errore, .errore = std::string(codice), .impronta_originale = std::move(impronta)};
}

Preparata fallita(const ErroreIpc& errore, std::optional<std::string> impronta) {
  Preparata preparata = fallita(errore.code, std::move(impronta));
  preparata.errore_parametri = parametri_errore(errore);
  return preparata;
}

// The set lists the boxes turned off, so a missing label means that names are anonymised.
bool anonimizza(const Selezione& selezione) {
  return !selezione.caselle_disattivate.contains(std::string(CASELLA_NOMI_FILE));
}

// Whether the row's output name differs from its own name; the language only picks the neutral
// word, which is not kept.
bool nome_cambiato(const Riga& riga, std::span<const DatoPersonale> valori, const Selezione& selezione) {
  // The export's suffix and sub-folder are not known yet, so the default ones set the length
  // limit. The result is a forecast; the export builds the name again.
  return nome_file_uscita(riga.nome, valori, anonimizza(selezione), nome_generico(riga),
                          static_cast<std::uint64_t>(riga.id) + 1, 3,
                          byte_per_stem(LIMITE_NOME_PREDEFINITO, SUFFISSO_PREDEFINITO, true))
      .nome_cambiato;
}

// The session's origin when the file does not show the row's name, and its source for a temporary
// file of the input job.
void origini_sessione(AppState& app, const Uuid& documento, const RigaPresa& riga) {
  if (riga.temporaneo) set_session_origin_detail(app, documento, riga.sorgente);
  // The names are compared in their repaired UTF-8 form, so a file name with invalid bytes does
  // not differ from the row's name for that reason alone.
  if (!riga.percorso.has_filename() || valid_utf8(riga.percorso.filename().native()) != riga.nome) {
    set_session_origin(app, documento, riga.nome);
  }
}

// Opens, analyses and measures the row's document. `creata` names the session as soon as it exists,
// so that a caller whose row's work failed can close it.
Preparata prepara_riga(AppState& app, const RigaPresa& riga, const Selezione& selezione, std::optional<Uuid>& creata) {
  // Hashed before the file is opened: if it is replaced in between, the stored value belongs to
  // the old content and the export notices the difference. Hashing afterwards would vouch for a
  // file that was not the one analysed.
  std::optional<std::string> impronta = impronta_file(riga.percorso);
  if (!impronta) return fallita("file_non_trovato", std::nullopt);
  // A tail that cannot be read back is not an intact one.
  const bool troncato = pdf_file_tail_truncated(riga.percorso.string()).value_or(true);

  auto aperto = open_pdf_locked(riga.percorso.string());
  if (!aperto) {
    if (aperto.error().kind == EngineErrorKind::Encrypted) {
      // A password holds the row instead of failing it. No session exists at this point, so the
      // row names no document.
      return Preparata{.stato = RigaStato::Fermo, .motivi = {MotivoRiga::Password}, .impronta_originale = impronta};
    }
    return fallita(errore_da_motore(std::move(aperto.error())), impronta);
  }
  // Read before the document is moved into the session on the next statement.
  const bool firmato = document_has_signatures(*aperto);
  auto inserito = insert_session(app, std::move(*aperto), riga.percorso);
  if (!inserito) return fallita(errore_da_motore(std::move(inserito.error())), impronta);
  const Uuid documento = *inserito;
  creata = documento;

  Preparata esito{.stato = RigaStato::Pronto,
                  .documento = documento,
                  .firmato = firmato,
                  .impronta_originale = std::move(impronta)};
  {
    auto sessions = app.announce_and_lock();
    if (const DocumentSession* session = sessions.find(documento)) esito.pagine = pdf_page_count(session->document);
  }

  bool conclusa = false;
  try {
    // An analysis that returns an error does not fail the row: the remaining steps still run and
    // the row is held with Rilevazione.
    conclusa = run_document_analysis(app, documento, true).has_value();
  } catch (const PreparazioneFermata&) {
    // The session is closed here and the returned value names no document, so the caller has
    // nothing left to close.
    remove_session(app, documento);
    return Preparata{.fermata = true};
  }

  {
    auto sessions = app.announce_and_lock();
    if (DocumentSession* session = sessions.find(documento)) {
      // Must come before the reasons, the file-name data and the revision fingerprint, which would
      // otherwise describe the session without the batch's selection.
      apply_selection(*session, selezione);
      esito.motivi = motivi_sessione(*session);
      esito.dati_nomi_file = dati_nomi_file(session->entities, selezione.caselle_disattivate);
    }
  }
  // Added after the block above, because the assignment there replaces the whole set.
  if (!conclusa) esito.motivi.insert(MotivoRiga::Rilevazione);

  const PreflightMeasure misura = measure_preflight(app, documento, PREFLIGHT_DPI);
  // A measure that could not be made counts against the row: missing zones or a single failed page
  // hold it, even when no zone was selected.
  if (!misura.zones || misura.failed_pages > 0 || !select_preflight_zones(*misura.zones).empty()) {
    esito.motivi.insert(MotivoRiga::Prevolo);
  }
  if (troncato) esito.motivi.insert(MotivoRiga::Troncato);

  {
    auto sessions = app.announce_and_lock();
    if (const DocumentSession* session = sessions.find(documento)) {
      // If the session has gone meanwhile the value stays empty, and the export turns such a row
      // down.
      esito.impronta_revisione = calcola_impronta_revisione(*session);
    }
  }
  if (!esito.motivi.empty()) esito.stato = RigaStato::Fermo;
  origini_sessione(app, documento, riga);
  return esito;
}

// Writes the outcome into the row, when it is still there; gives its view.
std::optional<ojson> registra(Blocco& blocco, std::uint32_t id, Preparata esito, const Selezione& selezione) {
  auto dati = blocco.blocca();
  Riga* riga = trova_riga(*dati, id);
  if (!riga) return std::nullopt;
  // Looked at first, since the other fields of a stopped result hold nothing but defaults. The row
  // can then be prepared again in a later run.
  if (esito.fermata) {
    azzera_riga(*riga);
    riga->stato = RigaStato::NonElaborato;
    return vista_riga(*riga);
  }
  riga->stato = esito.stato;
  riga->motivi = std::move(esito.motivi);
  riga->errore = std::move(esito.errore);
  riga->errore_parametri = std::move(esito.errore_parametri);
  riga->id_documento = esito.documento;
  riga->firmato = esito.firmato;
  riga->pagine = esito.pagine;
  riga->impronta_originale = std::move(esito.impronta_originale);
  riga->impronta_revisione = std::move(esito.impronta_revisione);
  ordina_dati_personali(esito.dati_nomi_file);
  riga->dati_nomi_file = std::move(esito.dati_nomi_file);
  // Uses the data just stored, and this row's alone; the end of the run works it out again with
  // the data of the whole batch.
  riga->nome_cambiato = nome_cambiato(*riga, riga->dati_nomi_file, selezione);
  return vista_riga(*riga);
}

}  // namespace

std::optional<std::string> impronta_file(const fs::path& percorso) {
  // Never waits on a pipe or a device put where the document was.
  const UniqueFd fd(::open(percorso.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return std::nullopt;
  struct stat st {};
  // Asks the open descriptor, not the path, so the file that was checked is the one that gets
  // read. Anything but a regular file has no fingerprint.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  ingresso::Sha256 hash;
  std::vector<std::uint8_t> blocco(64 * 1024);
  for (;;) {
    const auto letti = ingresso::leggi_fino_a(fd.get(), blocco);
    // A read error gives no fingerprint at all, rather than the hash of a part. A file of 150000
    // bytes needs at least three reads with this 64 KiB buffer, then one that returns 0.
    if (!letti) return std::nullopt;
    if (*letti == 0) break;
    hash.aggiungi({blocco.data(), *letti});
  }
  return std::move(hash).esadecimale();
}

// The callback keeps references to the batch and the emitter, so both must outlive it. It passes
// the progress on, announces a document the first time it is seen, and last of all checks for a
// stop.
ProgressCallback avanzamento_blocco(Blocco& blocco, Emettitore& eventi) {
  struct Ultimo {
    std::mutex mutex;
    std::optional<Uuid> documento;
  };
  // Held by shared pointer because a std::function can be copied, and the copies must agree on the
  // last document seen.
  auto ultimo = std::make_shared<Ultimo>();
  return [&blocco, &eventi, ultimo](const ProgressDto& avanzamento) {
    emit_progress(eventi, avanzamento);
    bool nuovo = false;
    {
      std::lock_guard lock(ultimo->mutex);
      // The first report compares an empty value with an id and so counts as new.
      nuovo = ultimo->documento != avanzamento.id_documento;
      ultimo->documento = avanzamento.id_documento;
    }
    if (nuovo) {
      std::optional<ojson> vista;
      {
        auto dati = blocco.blocca();
        // The run prepares one row at a time, so the first row in this state is the one being
        // analysed.
        for (const Riga& riga : dati->righe) {
          if (riga.stato != RigaStato::InPreparazione) continue;
          vista = vista_riga(riga);
          break;
        }
      }
      // The row itself receives its document id when the preparation is recorded, so the id is
      // added to this view by hand.
      if (vista) {
        (*vista)["id_documento"] = json_uuid(avanzamento.id_documento);
        emetti_riga(eventi, *vista);
      }
    }
    // The exception unwinds through the analysis to prepara_riga. A stop therefore takes effect at
    // the next progress report, not at once.
    if (blocco.ferma.load()) throw PreparazioneFermata{};
  };
}

std::expected<ojson, TipoErroreBlocco> lavoro_preparazione(AppState& app, Blocco& blocco, Emettitore& eventi,
                                                           const Selezione& selezione,
                                                           std::optional<TokenLavoro>& token) {
  app.batch_progress.install(avanzamento_blocco(blocco, eventi));
  {
    auto dati = blocco.blocca();
    if (dati->in_corso()) return std::unexpected(TipoErroreBlocco::Occupato);
    // The comparison must come before the next line replaces the frozen selection. Results made
    // under a different selection are discarded.
    if (selezione_cambiata(*dati, selezione)) scarta_preparazione(app, *dati);
    dati->selezione_congelata = selezione;
    token = avvia_lavoro(*dati);
    // Just the rows not yet processed are queued; those already ready, held or failed keep their
    // results.
    for (Riga& riga : dati->righe) {
      if (riga.stato == RigaStato::NonElaborato) riga.stato = RigaStato::InAttesa;
    }
  }
  // A stop left over from an earlier run would throw at the first progress report of this one.
  blocco.ferma.store(false);

  for (;;) {
    RigaPresa presa;
    ojson vista;
    {
      // Searched from the start each time, because rows may have left the batch while the lock was
      // free.
      auto dati = blocco.blocca();
      Riga* riga = nullptr;
      for (Riga& r : dati->righe) {
        if (r.stato == RigaStato::InAttesa) {
          riga = &r;
          break;
        }
      }
      if (!riga) break;
      riga->stato = RigaStato::InPreparazione;
      presa = RigaPresa{riga->id, riga->percorso, riga->nome, riga->sorgente, riga->temporaneo};
      vista = vista_riga(*riga);
    }
    emetti_riga(eventi, vista);
    // A session no row will own is closed: the row's work failed, or the row left the batch meanwhile.
    std::optional<Uuid> creata;
    Preparata esito;
    try {
      esito = prepara_riga(app, presa, selezione, creata);
    } catch (...) {
      // Without this a failure after the session was created would leave it open with no row
      // naming it.
      if (creata) remove_session(app, *creata);
      throw;
    }
    // Both values are read before `esito` is moved into the call below.
    const bool fermata = esito.fermata;
    const std::optional<Uuid> documento = esito.documento;
    if (auto registrata = registra(blocco, presa.id, std::move(esito), selezione)) {
      emetti_riga(eventi, *registrata);
    } else if (documento) {
      remove_session(app, *documento);
    }
    // A stop that arrives after a row's last progress report does not undo that row: its result is
    // already stored, and the loop ends here.
    if (fermata || blocco.ferma.load()) break;
  }

  std::vector<ojson> non_elaborate;
  ojson out;
  {
    auto dati = blocco.blocca();
    termina_lavoro(*dati, *token);
    const std::vector<DatoPersonale> del_blocco = dati_nomi_file_blocco(dati->righe);
    for (Riga& riga : dati->righe) {
      if (riga.stato == RigaStato::Pronto || riga.stato == RigaStato::Fermo) {
        // A row prepared early could not know what the later documents contain: a name found in
        // the third can change the output name of the first. Hence this second pass with the data
        // of the whole batch.
        riga.nome_cambiato = nome_cambiato(riga, unisci_dati_nomi_file(riga, del_blocco), selezione);
      } else if (riga.stato == RigaStato::InAttesa) {
        // Rows still waiting after a stop go back to their unprocessed state, so the next run
        // queues them again. Their views are collected here and sent once the lock is free.
        riga.stato = RigaStato::NonElaborato;
        non_elaborate.push_back(vista_riga(riga));
      }
    }
    out = vista_blocco(*dati);
  }
  for (const ojson& vista : non_elaborate) emetti_riga(eventi, vista);
  return out;
}

}  // namespace quarvelo
