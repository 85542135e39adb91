#pragma once

// The export of one open document: checks, the proposed name and folder, the save dialog, rendering
// and publication of the image-only PDF, the second inspection of the published file and the report.
//
// Locks: the sessions lock is held only to check the session and to copy what the export needs of
// it (the document itself is shared, not copied); pages are rendered under PDFIUM_LOCK alone, one
// engine call at a time; compression, writing, inspection and publication hold no lock, so the viewer
// and the other documents stay responsive while a long export runs. The batch mutex is never held
// together with the sessions lock, and no lock is held while the dialog is open.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/errore_ipc.hpp"
#include "bridge/eventi.hpp"
#include "export_command/rapporto_export.hpp"
#include "platform/dialoghi.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

struct ArgomentiExport {
  Uuid document_id;
  std::uint32_t dpi = 0;
  std::optional<std::string> suffisso;
  std::optional<std::string> lingua;
};

// The report, or nothing when the user cancelled the save dialog.
using EsitoExport = std::expected<std::optional<ExportReportDto>, ErroreIpc>;

// The command: checks in their fixed order (open document, ended analysis, suffix, resolution), the
// proposal, the dialog, then `run_export`. A cancelled dialog writes and records nothing.
EsitoExport export_document(AppState& app, Blocco& blocco, Emettitore& eventi, Dialoghi& dialoghi,
                            const ArgomentiExport& argomenti);

// Exports document `id` to `destination`, chosen by the user, and reports.
std::expected<ExportReportDto, ErroreIpc> run_export(AppState& app, Blocco& blocco, Emettitore& eventi, const Uuid& id,
                                                     std::uint32_t dpi, const std::filesystem::path& destination,
                                                     bool nome_ripulito);

// What the export of a document carries from its session to the end: the source, the counts by
// kind and the selection the batch row is given.
struct OrigineExport {
  std::filesystem::path sorgente;
  KindTally conteggio_tipi;
  Selezione selezione;
};

// After publication: inspects the published file again and decides; then marks the document's batch
// row (verification "ok" or "fallita"), and, only when the file is clean, records it for
// `mostra_export` and gives the report. A file that cannot be inspected, or that shows a forbidden
// structure, is a failure.
std::expected<ExportReportDto, ErroreIpc> concludi_export(AppState& app, Blocco& blocco, Emettitore& eventi,
                                                          const Uuid& id, const EsitoRaster& esito,
                                                          const OrigineExport& origine, bool nome_ripulito);

}  // namespace quarvelo
