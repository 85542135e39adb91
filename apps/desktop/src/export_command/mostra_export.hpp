#pragma once

// Showing the file that the last successful export of a document published.

#include <expected>

#include "bridge/errore_ipc.hpp"
#include "platform/piattaforma_export.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {

// Opens the folder of the document's last exported file in the file manager with the file selected.
// The document need not be open any more. Fails with the "mostra" envelopes: nothing exported, the
// file is gone, or the file manager failed.
std::expected<void, ErroreIpc> mostra_export(AppState& app, GestoreFile& gestore, const Uuid& id);

}  // namespace quarvelo
