#pragma once

#include "bridge/dispatcher.hpp"

namespace quarvelo {

// Registers the document commands of the review: opening, the password, closing, the analysis and the
// detection state, the review of findings, the redaction boxes, page words and the search everywhere.
// They reach AppState, Blocco, StatoIngresso and Dialoghi as managed states.
void registra_comandi_revisione(Dispatcher& dispatcher);

}  // namespace quarvelo
