#pragma once

#include "bridge/errore_ipc.hpp"
#include "quarvelo/export/errore_export.hpp"

namespace quarvelo {

// An export failure as the envelope of category "export": the variant's code and message, and the
// page for the variants that carry one. Nothing of the engine's cause, the system's error or the
// inspector's findings reaches the envelope.
ErroreIpc errore_da_export(ErroreExport e);

// The published file could not be inspected again: the envelope of category "verifica" for the
// inspector's failure ("reason" only for a file that cannot be inspected completely).
ErroreIpc errore_verifica(ErroreIspezione e);

}  // namespace quarvelo
