/*
 * Looks up the path recorded for a document id and asks the file manager to show it, giving each
 * kind of failure its own reason.
 */
#include "export_command/mostra_export.hpp"

#include <optional>

#include "bridge/codici_errore.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

std::expected<void, ErroreIpc> mostra_export(AppState& app, GestoreFile& gestore, const Uuid& id) {
  std::optional<std::filesystem::path> percorso;
  {
    // A short look-up that makes no analysis wait: not announced.
    auto sessions = app.sessions.lock();
    if (const auto it = sessions->exported_files.find(id); it != sessions->exported_files.end()) {
      // Copied so that the lock is released before the file manager is called.
      percorso = it->second;
    }
  }
  if (!percorso) return std::unexpected(errore_mostra({MotivoMostra::NessunExport{}}));
  auto mostrato = gestore.mostra(*percorso);
  if (mostrato) return {};
  if (std::holds_alternative<PercorsoAssente>(mostrato.error())) {
    return std::unexpected(errore_mostra({MotivoMostra::NonTrovato{}}));
  }
  // The error must hold a std::string once PercorsoAssente is ruled out, or std::get would throw.
  return std::unexpected(
      errore_mostra({MotivoMostra::GestoreFile{valid_utf8(std::get<std::string>(mostrato.error()))}}));
}

}  // namespace quarvelo
