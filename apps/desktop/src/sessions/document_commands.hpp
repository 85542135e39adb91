#pragma once

// The document commands of the sessions as the command bridge runs them: their arguments read by key,
// their failures turned into envelopes, their answers into JSON or raw bytes; and the progress event
// of an analysis.

#include <memory>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"
#include "bridge/eventi.hpp"
#include "sessions/app_state.hpp"
#include "sessions/command_errors.hpp"
#include "sessions/preflight.hpp"

namespace quarvelo {

// The answer of `preflight_document`: misura_valida, pagine, pagine_fallite, zone_segnalate, zone (each
// page and rect), in this order.
nlohmann::ordered_json serialize_preflight(const PreflightDto& dto);

ErroreIpc envelope_of(const SessionError& error);
ErroreIpc envelope_of(const RenderPageError& error);

// Sends "avanzamento" with id_documento, fase, pagina and pagine; an error of the event system is
// ignored.
void emit_progress(Emettitore& eventi, const ProgressDto& progress);
// A reporter that sends every report as the event.
ProgressCallback progress_event_reporter(Emettitore& eventi);

// Registers `render_page` and `preflight_document`; both take the managed AppState.
void register_document_commands(Dispatcher& dispatcher);

}  // namespace quarvelo
