/*
 * Connects the named commands of the page to the review operations. A handler fetches the states
 * and arguments it needs from the call, runs one operation and turns its result into a JSON answer
 * or an error envelope. Handlers that change findings or boxes then read the matching view afresh
 * and answer with that, so the page can replace what it shows instead of patching it. The handlers
 * keep no state of their own; what lasts between calls lives in the managed states, which the
 * operations lock for themselves.
 */
#include "review/comandi_revisione.hpp"

#include "analysis/analysis_run.hpp"
#include "platform/traccia.hpp"
#include "review/apertura.hpp"
#include "review/detection_state.hpp"
#include "review/revisione.hpp"
#include "review/ricerca_ovunque.hpp"
#include "sessions/document_commands.hpp"

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

// Wraps an error so that it converts to EsitoComando from any handler, whatever value type the
// operation had.
template <typename T>
std::unexpected<Rifiuto> rifiuto(T&& errore) {
  return std::unexpected(Rifiuto(std::forward<T>(errore)));
}

// The answer of an operation: its value written by `serializza`, or its envelope.
template <typename T, typename Serializza>
EsitoComando risposta(std::expected<T, ErroreIpc> esito, Serializza serializza) {
  // The operation has already returned here, so the serializer works on its result and not on the
  // live session.
  if (!esito) return rifiuto(std::move(esito.error()));
  return Risposta(Json(serializza(*esito)));
}

// A change followed by a fresh answer built in its own section (the document may be gone by then).
template <typename Leggi>
EsitoComando poi(std::expected<void, ErroreIpc> cambiato, Leggi leggi) {
  // A failed change is answered with its own error and the view is not read.
  if (!cambiato) return rifiuto(std::move(cambiato.error()));
  return leggi();
}

// The answer shared by the commands that touch findings. The state is copied under the sessions
// lock and written as JSON after the lock is released, so a long list of findings does not hold up
// other commands during serialization.
EsitoComando stato_rilevazione(AppState& app, const Uuid& id) {
  return risposta(build_detection_state(app, id), detection_state_response);
}

// The lighter answer for the commands that touch only boxes: the findings are left out.
EsitoComando lista_redazioni(AppState& app, const Uuid& id) {
  return risposta(build_redaction_list(app, id), serialize_redactions);
}

EsitoComando cmd_open_document(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(ingresso, c.stato<StatoIngresso>("ingresso"));
  QUARVELO_PRENDI(dialoghi, c.stato<Dialoghi>("dialoghi"));
  // The optional is handed over whole, so a closed dialog is also answered as a success.
  return risposta(open_document(**app, **blocco, **ingresso, **dialoghi),
                  [](const std::optional<DocumentSummaryDto>& d) { return serialize_document_summary(d); });
}

EsitoComando cmd_open_document_with_password(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(password, c.argomenti.testo("password"));
  // A wrong password and a call with no request waiting both come back as envelopes, with
  // different errors.
  return risposta(open_document_with_password(**app, **blocco, *password),
                  [](const DocumentSummaryDto& d) { return serialize_document_summary(d); });
}

EsitoComando cmd_annulla_password(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  // The answer is the same whether or not a request was waiting.
  annulla_password(**app);
  return risposta_nulla();
}

EsitoComando cmd_close_document(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(ingresso, c.stato<StatoIngresso>("ingresso"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  // An unknown id is answered with false and not with an error, so closing the same document twice
  // does no harm.
  return Risposta(Json(close_document(**app, **ingresso, *id)));
}

// Maps the reasons an analysis could not run or finish. The last line takes whatever is neither of
// the two alternatives tested above, so an alternative added to AnalysisError would be reported as
// an unknown document until it gets its own test.
ErroreIpc envelope_of(const AnalysisError& error) {
  if (std::holds_alternative<DetectionRunning>(error)) return errore_rilevazione_in_corso();
  if (const auto* engine = std::get_if<EngineError>(&error)) return errore_da_motore(*engine);
  return errore_documento_sconosciuto();
}

// The analysis of the document, its pages reported as "avanzamento" events; the answer is the view
// read afresh after the run, so a document closed meanwhile is answered as unknown.
EsitoComando cmd_detect_entities(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  traccia("detect_entities inizio");
  // The run takes the event channel of the application, so progress reaches the page while this
  // call is still waiting for the result.
  const auto run = detect_entities(**app, *id, progress_event_reporter(c.app.eventi()));
  // On failure the closing trace line is not written: an "inizio" without a "fine" marks a run
  // that was refused or broke off.
  if (!run) return rifiuto(envelope_of(run.error()));
  traccia("detect_entities fine");
  return stato_rilevazione(**app, *id);
}

EsitoComando cmd_list_entities(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  // Only reads what the session holds; it starts no analysis.
  return stato_rilevazione(**app, *id);
}

EsitoComando cmd_set_entity_review(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(entita, c.argomenti.uuid("entityId"));
  QUARVELO_PRENDI(accettata, c.argomenti.booleano("accepted"));
  // The change and the reading lock the sessions separately. A change by another command in
  // between shows up in this answer, which is therefore the current state and not exactly the
  // result of this one change.
  return poi(set_entity_review(**app, *id, *entita, *accettata), [&] { return stato_rilevazione(**app, *id); });
}

EsitoComando cmd_set_type_enabled(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(tipo, c.argomenti.testo("kind"));
  QUARVELO_PRENDI(attiva, c.argomenti.booleano("enabled"));
  // One switch can affect many findings, so the whole state is answered and not a single entry.
  return poi(set_type_enabled(**app, *id, *tipo, *attiva), [&] { return stato_rilevazione(**app, *id); });
}

EsitoComando cmd_set_doubt_value_review(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(tipo, c.argomenti.testo("kind"));
  QUARVELO_PRENDI(valore, c.argomenti.testo("value"));
  QUARVELO_PRENDI(accettata, c.argomenti.booleano("accepted"));
  // The doubt is addressed by kind and value instead of by an entity id, so the call needs no list
  // of the findings that carry the value.
  return poi(set_doubt_value_review(**app, *id, *tipo, *valore, *accettata),
             [&] { return stato_rilevazione(**app, *id); });
}

EsitoComando cmd_confirm_all_doubts(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  // Takes no list of doubts from the page: which ones are confirmed is settled by the operation on
  // the session.
  return poi(confirm_all_doubts(**app, *id), [&] { return stato_rilevazione(**app, *id); });
}

EsitoComando cmd_set_privacy_massima(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(attiva, c.argomenti.booleano("enabled"));
  // Answers the boolean the operation returns and not the detection state; a page that needs the
  // findings as well must ask for them.
  return risposta(set_privacy_massima(**app, *id, *attiva), [](bool b) { return b; });
}

EsitoComando cmd_list_redactions(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  return lista_redazioni(**app, *id);
}

EsitoComando cmd_remove_redaction(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(redazione, c.argomenti.uuid("redactionId"));
  // The removal is followed by the box list alone, so a page that also shows findings keeps its
  // own copy of them.
  return poi(remove_redaction(**app, *id, *redazione), [&] { return lista_redazioni(**app, *id); });
}

EsitoComando cmd_add_redaction(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(pagina, c.argomenti.u32("page"));
  QUARVELO_PRENDI(rettangolo, c.argomenti.rettangolo("rect"));
  // The span views the local rectangle as a list of one, which is valid because the local outlives
  // the call. The last argument is false here and true for boxes drawn from selected text.
  return poi(add_manual_redactions(**app, *id, *pagina, std::span(&*rettangolo, 1), false),
             [&] { return lista_redazioni(**app, *id); });
}

EsitoComando cmd_add_text_redaction(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(pagina, c.argomenti.u32("page"));
  QUARVELO_PRENDI(rettangoli, c.argomenti.lista_rettangoli("rects"));
  // The rectangles of one selection go in as one call, so a selection over three lines is one
  // change with three boxes and one fresh list as its answer.
  return poi(add_manual_redactions(**app, *id, *pagina, *rettangoli, true),
             [&] { return lista_redazioni(**app, *id); });
}

EsitoComando cmd_page_words(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(pagina, c.argomenti.u32("page"));
  // Words are fetched for one page at a time; a page that the operation refuses is answered with
  // its envelope.
  return risposta(page_words(**app, *id, *pagina), serialize_page_words);
}

EsitoComando cmd_count_everywhere(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(testo, c.argomenti.testo("text"));
  // The count goes out as a bare JSON number, not inside an object.
  return risposta(count_everywhere(**app, *id, *testo), [](std::uint64_t n) { return n; });
}

EsitoComando cmd_redact_everywhere(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(id, c.argomenti.uuid("documentId"));
  QUARVELO_PRENDI(testo, c.argomenti.testo("text"));
  // The operation returns its own result, so no second reading follows as it does for the other
  // changes.
  return risposta(redact_everywhere(**app, *id, *testo), serialize_redact_everywhere);
}

#undef QUARVELO_PRENDI

}  // namespace

// The strings are the contract with the page: renaming a handler changes nothing outside, while
// changing a string breaks the calls that use it. The handlers are local to this unit, so a new
// one cannot be reached until it is registered here.
void registra_comandi_revisione(Dispatcher& dispatcher) {
  dispatcher.registra("open_document", cmd_open_document);
  dispatcher.registra("open_document_with_password", cmd_open_document_with_password);
  dispatcher.registra("annulla_password", cmd_annulla_password);
  dispatcher.registra("close_document", cmd_close_document);
  dispatcher.registra("detect_entities", cmd_detect_entities);
  dispatcher.registra("list_entities", cmd_list_entities);
  dispatcher.registra("set_entity_review", cmd_set_entity_review);
  dispatcher.registra("set_type_enabled", cmd_set_type_enabled);
  dispatcher.registra("set_doubt_value_review", cmd_set_doubt_value_review);
  dispatcher.registra("confirm_all_doubts", cmd_confirm_all_doubts);
  dispatcher.registra("set_privacy_massima", cmd_set_privacy_massima);
  dispatcher.registra("list_redactions", cmd_list_redactions);
  dispatcher.registra("remove_redaction", cmd_remove_redaction);
  dispatcher.registra("add_redaction", cmd_add_redaction);
  dispatcher.registra("add_text_redaction", cmd_add_text_redaction);
  dispatcher.registra("page_words", cmd_page_words);
  dispatcher.registra("count_everywhere", cmd_count_everywhere);
  dispatcher.registra("redact_everywhere", cmd_redact_everywhere);
}

}  // namespace quarvelo
