/*
 * Builds the export report and its JSON from the writer's result and the second inspection, and
 * updates the batch row that belongs to the exported document. The JSON members come out in the
 * order of the assignments, because ordered_json keeps insertion order. The row and the state of
 * the saved report change under a single hold of the batch mutex, and the caller receives the
 * row's view to emit once the mutex is free.
 */
#include "export_command/rapporto_export.hpp"

#include <cstdlib>
#include <memory>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

bool riga_del_documento(const Riga& riga, const EsportazioneAMano& e) {
  if (riga.id_documento) {
    // A row with an id is decided here and does not fall through to the path test, so a row tied
    // to another session is not claimed even when it names the same file.
    return e.id_documento && *riga.id_documento == *e.id_documento &&
           (riga.stato == RigaStato::Pronto || riga.stato == RigaStato::Fermo);
  }
  // The state is tested first, so that percorso_finale goes to the file system only for held rows.
  return riga.stato == RigaStato::Fermo && percorso_finale(riga.percorso) == e.origine_risolta;
}

}  // namespace

VerificationDto verification_dto(const RapportoIspezione& r) { return VerificationDto{r, !r.pulito()}; }

std::string testo_nome_file(const fs::path& path) { return valid_utf8(path.filename().string()); }

ExportReportDto build_export_report(const fs::path& published, const EsitoRaster& esito, VerificationDto verification) {
  return ExportReportDto{.file_name = testo_nome_file(published),
                         .directory = valid_utf8(published.parent_path().string()),
                         .pages = esito.pagine,
                         .redactions_requested = esito.redazioni_richieste,
                         .redactions_painted = esito.redazioni_dipinte,
                         .dpi = esito.dpi,
                         .bytes = esito.byte,
                         .verification = verification,
                         .nome_ripulito = false};
}

void serialize_verification(ojson& report, const VerificationDto& v) {
  ojson out;
  out["page_count"] = v.page_count;
  out["has_document_info"] = v.has_document_info;
  out["has_xmp_metadata"] = v.has_xmp_metadata;
  out["has_annotations"] = v.has_annotations;
  out["has_forms"] = v.has_forms;
  out["has_attachments"] = v.has_attachments;
  out["has_javascript"] = v.has_javascript;
  out["has_optional_content"] = v.has_optional_content;
  out["has_outlines"] = v.has_outlines;
  out["has_incremental_update"] = v.has_incremental_update;
  out["has_forbidden_structure"] = v.has_forbidden_structure;
  report["verification"] = std::move(out);
}

ojson serializza_rapporto_export(const ExportReportDto& r) {
  ojson out;
  out["file_name"] = r.file_name;
  out["directory"] = r.directory;
  out["pages"] = r.pages;
  out["redactions_requested"] = r.redactions_requested;
  out["redactions_painted"] = r.redactions_painted;
  out["dpi"] = r.dpi;
  out["bytes"] = r.bytes;
  // Adds its member at this point of the order, between "bytes" and "nome_ripulito".
  serialize_verification(out, r.verification);
  out["nome_ripulito"] = r.nome_ripulito;
  return out;
}

fs::path percorso_finale(const fs::path& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence the free deleter. It
  // gives null when, for instance, a component of the path does not exist.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? fs::path(resolved.get()) : path;
}

std::optional<ojson> segna_riga_esportata(Blocco& blocco, const EsportazioneAMano& e) {
  // Only held rows without a session are compared by their path, so few paths are resolved here.
  auto dati = blocco.blocca();
  for (Riga& riga : dati->righe) {
    if (!riga_del_documento(riga, e)) continue;
    riga.stato = RigaStato::EsportatoAMano;
    // Without an id and no longer Fermo, the row cannot match a later export of the same document.
    riga.id_documento.reset();
    riga.uscita = e.pubblicato.has_filename() ? std::optional(testo_nome_file(e.pubblicato)) : std::nullopt;
    riga.oscuramenti_per_tipo = e.conteggio_tipi;
    riga.oscuramenti = e.dipinte;
    riga.pagine = e.pagine;
    riga.verifica = e.verificato ? Verifica::Ok : Verifica::Fallita;
    riga.selezione = e.selezione;
    // The row and the report's state change together: no one sees the row exported and the report
    // still current.
    if (dati->rapporto && dati->rapporto->tipo == StatoRapporto::Tipo::Salvato) {
      dati->rapporto = StatoRapporto{.tipo = StatoRapporto::Tipo::DaRisalvare, .nome_file = {}};
    }
    // Built while the mutex is still held, since riga refers into the batch.
    return vista_riga(riga);
  }
  return std::nullopt;
}

}  // namespace quarvelo
