/*
 * Takes one document from the export request to a finished report in three stages. export_document
 * checks the request, proposes a destination and opens the dialog; run_export copies what it needs
 * from the session and has the raster PDF written; concludi_export inspects the published file and
 * settles the batch row, the map of exported files and the report. The session is looked up by id
 * once before the dialog and again for the copy, because it may be closed or analysed anew while
 * the user is choosing. A stage returns at its first failure, except that concludi_export marks
 * the row before it returns one.
 */
#include "export_command/export_document.hpp"

#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

#include "bridge/codici_errore.hpp"
#include "bridge/codici_export.hpp"
#include "export_command/destinazione_export.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/export/page_words.hpp"
#include "quarvelo/export/pubblicazione.hpp"
#include "sessions/nomi_uscita.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

// Concluded, or ended without concluding: both can be exported.
bool analisi_finita(DetectionStatus status) {
  return status == DetectionStatus::Concluded || status == DetectionStatus::Interrupted;
}

// What the export needs of the session, copied under the sessions lock. The document is shared with
// the session: closing the session meanwhile does not close it under the export.
struct Istantanea {
  std::shared_ptr<const EngineDocument> documento;
  std::vector<Redaction> redazioni;
  OcrWordsByPage parole_ocr;
  OrigineExport origine;
  // The files of the other open documents.
  std::vector<fs::path> altre_sorgenti;
};

std::expected<Istantanea, ErroreIpc> istantanea(AppState& app, const Uuid& id) {
  // Held until the function returns, so the document, its redactions and the paths of the other
  // sessions all belong to the same moment.
  auto sessions = app.announce_and_lock();
  const DocumentSession* session = sessions.find(id);
  if (!session) return std::unexpected(errore_documento_sconosciuto());
  // A new analysis may have been started while the dialog was open.
  if (!analisi_finita(session->detection_status)) return std::unexpected(errore_rilevazione_non_conclusa());
  Istantanea out{
      .documento = session->document.share(),
      .redazioni = session->redactions,
      .parole_ocr = session->ocr_words,
      .origine = {.sorgente = session->path,
                  .conteggio_tipi = redaction_kind_codes(session->entities, session->redactions),
                  .selezione = disabled_box_codes(*session)},
      .altre_sorgenti = {},
  };
  // The document itself is left out: its own source reaches the writer as a separate argument.
  for (const auto& [altro, documento] : sessions->documents)
    if (altro != id) out.altre_sorgenti.push_back(documento.path);
  return out;
}

std::vector<fs::path> file_delle_righe(Blocco& blocco) {
  std::vector<fs::path> out;
  // The paths are copied so that the mutex is free again on return, before identita_di goes to the
  // file system.
  auto dati = blocco.blocca();
  for (const Riga& riga : dati->righe) out.push_back(riga.percorso);
  return out;
}

// The identities of the files at these paths; a path where nothing can be found protects nothing.
std::vector<IdentitaFile> identita_di(const std::vector<fs::path>& percorsi) {
  std::vector<IdentitaFile> out;
  for (const fs::path& percorso : percorsi) {
    struct stat st {};
    // stat follows links, so a link and its target give the same device and inode pair, and a
    // protected file is recognised by whatever path it is reached.
    if (::stat(percorso.c_str(), &st) == 0) {
      out.push_back({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
    }
  }
  return out;
}

}  // namespace

EsitoExport export_document(AppState& app, Blocco& blocco, Emettitore& eventi, Dialoghi& dialoghi,
                            const ArgomentiExport& argomenti) {
  const Uuid& id = argomenti.document_id;
  {
    // No pointer to the session may leave this block: the session can go away once the lock is
    // dropped, and run_export finds it again by its id.
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(id);
    if (!session) return std::unexpected(errore_documento_sconosciuto());
    if (!analisi_finita(session->detection_status)) return std::unexpected(errore_rilevazione_non_conclusa());
  }
  const auto suffisso = valida_suffisso(argomenti.suffisso);
  if (!suffisso) return std::unexpected(errore_suffisso_non_valido());
  // check_dpi gives a value when the resolution is refused, so this test runs the opposite way to
  // the one on the suffix.
  if (check_dpi(argomenti.dpi)) return std::unexpected(errore_dpi(argomenti.dpi));

  std::vector<DatoPersonale> valori_blocco;
  {
    auto dati = blocco.blocca();
    valori_blocco = dati_nomi_file_blocco(dati->righe);
  }
  auto proposta =
      propose_export_destination(app, id, *suffisso, argomenti.lingua.value_or(std::string()), valori_blocco);
  if (!proposta) return std::unexpected(std::move(proposta.error()));

  auto risposta = dialoghi.salva(richiesta_salvataggio(*proposta, argomenti.lingua.value_or(std::string())));
  if (!risposta) return std::unexpected(errore_dialogo(valid_utf8(risposta.error())));
  // risposta has three outcomes: an error, a value holding nothing for a cancelled dialog, and a
  // value holding the path, hence the double dereference below.
  if (!*risposta) return std::optional<ExportReportDto>();

  auto report = run_export(app, blocco, eventi, id, argomenti.dpi, **risposta, proposta->nome_ripulito);
  if (!report) return std::unexpected(std::move(report.error()));
  return std::optional(std::move(*report));
}

std::expected<ExportReportDto, ErroreIpc> run_export(AppState& app, Blocco& blocco, Emettitore& eventi, const Uuid& id,
                                                     std::uint32_t dpi, const fs::path& destination,
                                                     bool nome_ripulito) {
  auto copia = istantanea(app, id);
  if (!copia) return std::unexpected(std::move(copia.error()));
  std::vector<fs::path> protetti = std::move(copia->altre_sorgenti);
  const std::vector<fs::path> righe = file_delle_righe(blocco);
  // Every batch row is protected, including the row of the document being exported if it has one.
  protetti.insert(protetti.end(), righe.begin(), righe.end());

  // From here on no lock is held but the engine's, taken for each of its calls.
  const OpzioniRaster opzioni{.privacy_massima = copia->origine.selezione.privacy_massima,
                              .senza_sovrascrivere = false,
                              .file_protetti = identita_di(protetti)};
  // Valid only while copia holds its share of the document, so it must not be used after the reset
  // below.
  const EngineDocument& documento = *copia->documento;
  auto esito = write_raster_pdf(documento, page_words_of(documento, copia->parole_ocr), copia->origine.sorgente,
                                copia->redazioni, dpi, opzioni, destination);
  // A session closed meanwhile has its document closed here, under the engine lock alone.
  copia->documento.reset();
  if (!esito) return std::unexpected(errore_da_export(std::move(esito.error())));
  return concludi_export(app, blocco, eventi, id, *esito, copia->origine, nome_ripulito);
}

std::expected<ExportReportDto, ErroreIpc> concludi_export(AppState& app, Blocco& blocco, Emettitore& eventi,
                                                          const Uuid& id, const EsitoRaster& esito,
                                                          const OrigineExport& origine, bool nome_ripulito) {
  // The verdict comes first; the batch row and the map of exported files then follow it.
  std::optional<ErroreIpc> fallimento;
  // Keeps its defaults when the inspection cannot be made; it is not read then, because the
  // failure returns before the report is built.
  VerificationDto verifica;
  if (auto rapporto = ispeziona(esito.percorso); !rapporto) {
    fallimento = errore_verifica(std::move(rapporto.error()));
  } else {
    verifica = verification_dto(*rapporto);
    if (!rapporto->pulito()) {
      fallimento =
          errore_da_export(ErroreExport{ErroreExport::VerificaFallita{rilievi_ispezione(*rapporto), *rapporto}});
    }
  }

  // Filled in for a failed verification too, so the row shows the outcome either way. The source
  // path is resolved here, before segna_riga_esportata takes the batch mutex.
  const EsportazioneAMano riga{.id_documento = id,
                               .origine_risolta = percorso_finale(origine.sorgente),
                               .pubblicato = esito.percorso,
                               .dipinte = esito.redazioni_dipinte,
                               .pagine = esito.pagine,
                               .conteggio_tipi = origine.conteggio_tipi,
                               .selezione = origine.selezione,
                               .verificato = !fallimento};
  if (auto vista = segna_riga_esportata(blocco, riga)) emetti_riga(eventi, *vista);
  // Leaving here keeps the failed file out of exported_files; an entry left by an earlier
  // successful export of the same id stays as it was.
  if (fallimento) return std::unexpected(std::move(*fallimento));

  {
    auto sessions = app.sessions.lock();
    // Replaces the entry of an earlier export, so mostra_export shows the latest one.
    sessions->exported_files[id] = esito.percorso;
  }
  ExportReportDto report = build_export_report(esito.percorso, esito, verifica);
  report.nome_ripulito = nome_ripulito;
  return report;
}

}  // namespace quarvelo
