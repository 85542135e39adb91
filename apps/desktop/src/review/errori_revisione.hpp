#pragma once

// The envelopes of the review commands: the failures of their own (a finding of another document, no
// doubt to answer, a term too short, the password answers) and the engine's failures as these commands
// report them. An analysis running is the bridge's `errore_rilevazione_in_corso`.

#include "bridge/codici_errore.hpp"
#include "bridge/errore_ipc.hpp"
#include "sessions/command_errors.hpp"

namespace quarvelo {

// The least number of characters other than white space a search term needs.
inline constexpr std::uint32_t TERMINE_MINIMO = 3;

ErroreIpc errore_entita_non_del_documento();
ErroreIpc errore_nessun_dubbio();
ErroreIpc errore_termine_troppo_corto();
ErroreIpc errore_password_errata();
ErroreIpc errore_password_nessuna_attesa();

// An engine failure; a page out of range names the page index that was asked for (from 0) and the
// page count, as the message does.
ErroreIpc errore_motore_revisione(EngineError e);
// An unknown document or an engine failure.
ErroreIpc errore_sessione(SessionError e);

}  // namespace quarvelo
