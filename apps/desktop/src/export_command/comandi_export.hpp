#pragma once

#include <memory>

#include "bridge/dispatcher.hpp"
#include "platform/dialoghi.hpp"
#include "platform/piattaforma_export.hpp"

namespace quarvelo {

// The desktop operations the export commands use: the save dialog and the file manager.
struct PiattaformaExport {
  std::shared_ptr<Dialoghi> dialoghi;
  std::shared_ptr<GestoreFile> gestore_file;
};

// Registers `export_document` and `mostra_export`. They take the application state under the key
// "state" and, for the export, the batch state under "blocco".
void registra_comandi_export(Dispatcher& dispatcher, PiattaformaExport piattaforma);

}  // namespace quarvelo
