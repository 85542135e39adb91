/*
 * Connects the session operations to the command bridge. A handler fetches the managed state, then
 * its arguments one by one, and stops at the first that fails; only then does it run the operation
 * and wrap the outcome as an answer or a refusal. Failures held in a variant pass through
 * envelope_of, and progress reports leave as events through a callback. The dispatcher knows the
 * handlers once register_document_commands has run.
 */
#include "sessions/document_commands.hpp"

#include "bridge/codici_errore.hpp"
#include "bridge/record.hpp"
#include "platform/traccia.hpp"
#include "sessions/page_render.hpp"

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

template <typename T>
EsitoComando refused(T error) {
  // The static type of the error picks the envelope_of overload, so one helper serves both error
  // variants.
  return std::unexpected(Rifiuto(envelope_of(error)));
}

EsitoComando render_page_command(Chiamata& c) {
  auto state = c.stato<AppState>("state");
  if (!state) return std::unexpected(state.error());
  auto id = c.argomenti.uuid("documentId");
  if (!id) return std::unexpected(id.error());
  auto page = c.argomenti.u32("page");
  if (!page) return std::unexpected(page.error());
  auto dpi = c.argomenti.u32("dpi");
  if (!dpi) return std::unexpected(dpi.error());
  traccia("render_page inizio");
  auto image = render_page(**state, *id, *page, *dpi);
  if (!image) return refused(image.error());
  // Written only after a successful render: a start trace without this one means that the command
  // was refused or did not finish.
  traccia("render_page fine-render");
  return Risposta(std::move(*image));
}

EsitoComando preflight_document_command(Chiamata& c) {
  auto state = c.stato<AppState>("state");
  if (!state) return std::unexpected(state.error());
  auto id = c.argomenti.uuid("documentId");
  if (!id) return std::unexpected(id.error());
  traccia("preflight_document inizio");
  auto dto = preflight_document(**state, *id);
  // No error value is read here, because a missing result has a single meaning for this command.
  if (!dto) return std::unexpected(Rifiuto(errore_documento_sconosciuto()));
  traccia("preflight_document fine");
  return Risposta(serialize_preflight(*dto));
}

}  // namespace

Json serialize_preflight(const PreflightDto& dto) {
  // An ordered_json object keeps insertion order, so the order of these assignments is the order
  // of the keys in the answer.
  Json out = Json::object();
  out["misura_valida"] = dto.misura_valida;
  out["pagine"] = dto.pagine;
  out["pagine_fallite"] = dto.pagine_fallite;
  out["zone_segnalate"] = dto.zone_segnalate;
  Json zones = Json::array();
  for (const PreflightZoneDto& zone : dto.zone) {
    Json z = Json::object();
    z["page"] = zone.page;
    z["rect"] = json_rettangolo(zone.rect);
    zones.push_back(std::move(z));
  }
  out["zone"] = std::move(zones);
  return out;
}

ErroreIpc envelope_of(const SessionError& error) {
  if (const auto* engine = std::get_if<EngineError>(&error)) return errore_da_motore(*engine);
  // With EngineError ruled out, UnknownDocument is the only alternative left. A new alternative in
  // SessionError would also end up here unless it gets its own test above.
  return errore_documento_sconosciuto();
}

ErroreIpc envelope_of(const RenderPageError& error) {
  if (const auto* invalid = std::get_if<InvalidDpi>(&error)) return errore_dpi(invalid->dpi);
  if (const auto* engine = std::get_if<EngineError>(&error)) return errore_da_motore(*engine);
  return errore_documento_sconosciuto();
}

void emit_progress(Emettitore& eventi, const ProgressDto& progress) {
  Json payload = Json::object();
  payload["id_documento"] = json_uuid(progress.id_documento);
  payload["fase"] = progress.fase;
  payload["pagina"] = progress.pagina;
  payload["pagine"] = progress.pagine;
  emetti(eventi, "avanzamento", payload);
}

ProgressCallback progress_event_reporter(Emettitore& eventi) {
  // The callback holds a reference to the emitter, not a copy, so the emitter must outlive every
  // use of the callback.
  return [&eventi](const ProgressDto& progress) { emit_progress(eventi, progress); };
}

void register_document_commands(Dispatcher& dispatcher) {
  dispatcher.registra("render_page", render_page_command);
  dispatcher.registra("preflight_document", preflight_document_command);
}

}  // namespace quarvelo
