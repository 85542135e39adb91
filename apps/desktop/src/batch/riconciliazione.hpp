#pragma once

// What keeps the prepared rows honest: the fingerprint of what a session paints over, the check of
// ready rows against their sessions, the reasons a session's analysis gives to hold a row, and the
// discard of a preparation that no longer matches the saved selection.

#include <set>
#include <string>

#include "bridge/codici_errore.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

// SHA-256 (64 lower-case hex digits) of the redactions in their order, the switched-off kinds and
// maximum privacy: equal exactly when the session would be painted over in the same way. The caller
// holds the sessions lock.
std::string calcola_impronta_revisione(const DocumentSession& session);

// Ready rows whose session changed become held ("modificato"); those whose session is gone wait
// again. Does nothing while a run is active. Never holds the batch mutex and the sessions lock
// together.
void riconcilia_righe(Blocco& blocco, AppState& app);

// The reasons the session's analysis gives to hold its row. The caller holds the sessions lock.
std::set<MotivoRiga> motivi_sessione(const DocumentSession& session);

// Throws the preparation away: every row not exported loses its session and waits again; the frozen
// selection, the export sub-folder and the report state go. The caller holds the batch mutex; the
// sessions lock is taken inside it.
void scarta_preparazione(AppState& app, DatiBlocco& dati);

// Whether a frozen selection and the saved one differ.
bool selezione_cambiata(const DatiBlocco& dati, const Selezione& salvata);

// Busy while a run is active; when the rows were prepared with another selection than the saved one,
// the preparation is discarded and the answer is that it changed.
std::expected<void, TipoErroreBlocco> verifica_selezione(Blocco& blocco, AppState& app, const Selezione& salvata);

}  // namespace quarvelo
