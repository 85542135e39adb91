/*
 * Connects the page, file drops and the system's hand-over of a PDF to the input job. The picker
 * commands ask for paths in a dialog and wait on the blocking pool, while a drop gets a detached
 * thread and answers through events. Both roads meet in `esegui_lavoro`, which looks up the shared
 * managed states and turns exceptions into an error value. A handed-over PDF skips that job and
 * goes straight to `open_document_path`.
 */
#include "input/comandi_ingresso.hpp"

#include <exception>
#include <thread>

#include "bridge/codici_errore.hpp"
#include "platform/dialoghi.hpp"
#include "review/apertura.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The managed states the job works on; missing ones are the command layer's rejection.
struct StatiLavoro {
  // Shared ownership keeps the three states alive until the job that fetched them returns.
  std::shared_ptr<StatoIngresso> ingresso;
  std::shared_ptr<AppState> app;
  std::shared_ptr<Blocco> blocco;
};

// All or nothing: one missing state gives nullopt, so the job never dereferences a null pointer.
std::optional<StatiLavoro> stati_lavoro(Applicazione& app) {
  StatiLavoro stati{app.stati().trova<StatoIngresso>(), app.stati().trova<AppState>(), app.stati().trova<Blocco>()};
  if (!stati.ingresso || !stati.app || !stati.blocco) return std::nullopt;
  return stati;
}

// The job, with an exception that escapes it turned into the fixed envelope. The gate's admission has
// cleared the busy flag while the exception unwound.
std::expected<EsitoIngresso, ErroreIpc> esegui_lavoro(Applicazione& app, const std::vector<fs::path>& percorsi,
                                                      ModoIngresso modo, std::string_view lingua) {
  // The state lookup sits inside the try too, so a throw there also becomes an error value.
  try {
    const auto stati = stati_lavoro(app);
    if (!stati) return std::unexpected(errore_panico_ingresso());
    return importa_elementi(*stati->ingresso, *stati->app, *stati->blocco, percorsi, modo, lingua);
  } catch (...) {
    return std::unexpected(errore_panico_ingresso());
  }
}

// A drop adds to the batch only when the batch screen receives input and the batch has rows.
ModoIngresso modo_rilascio(Applicazione& app) {
  const auto ingresso = app.stati().trova<StatoIngresso>();
  const auto blocco = app.stati().trova<Blocco>();
  if (!ingresso || !blocco || ingresso->schermata.load() != Schermata::Blocco) return ModoIngresso::Documento;
  // The batch is looked at once, before the job starts; the mode chosen here stays fixed even if
  // rows are added or removed afterwards.
  return blocco->blocca()->righe.empty() ? ModoIngresso::Documento : ModoIngresso::AggiungiAlBlocco;
}

// Turns a typed result into the dispatcher's answer. The serializer is picked at compile time: any
// T other than EsitoIngresso takes the document summary branch, which also receives the empty
// optional of `apri_da_sistema`.
template <typename T>
EsitoComando risposta(std::expected<T, ErroreIpc> esito) {
  if (!esito) return std::unexpected(Rifiuto(std::move(esito.error())));
  if constexpr (std::is_same_v<T, EsitoIngresso>) {
    return Risposta(serializza_esito_ingresso(*esito));
  } else {
    return Risposta(serialize_document_summary(*esito));
  }
}

// Shared body of the picker commands, which differ only in `modo`. Argument and state are checked
// before the dialog opens, so a bad call is rejected without showing one.
EsitoComando comando_scelta(Chiamata& c, ModoIngresso modo) {
  auto lingua = c.argomenti.testo_opzionale("lingua");
  if (!lingua) return std::unexpected(std::move(lingua.error()));
  auto dialoghi = c.stato<Dialoghi>("dialoghi");
  if (!dialoghi) return std::unexpected(std::move(dialoghi.error()));
  auto scelta = (*dialoghi)->apri_ingresso(lingua->value_or(std::string()));
  if (!scelta) return std::unexpected(Rifiuto(errore_dialogo(std::move(scelta.error()))));
  // Two layers: the outer value reports a dialog failure, the inner optional is empty when no
  // paths were chosen. That second case answers null and starts no job.
  if (!*scelta) return risposta_nulla();
  return risposta(avvia_ingresso(c.app, std::move(**scelta), modo, lingua->value_or(std::string())));
}

EsitoComando cmd_apri_da_sistema(Chiamata& c) {
  auto app = c.stato<AppState>("state");
  if (!app) return std::unexpected(std::move(app.error()));
  auto coda = c.stato<CodaApertura>("coda");
  if (!coda) return std::unexpected(std::move(coda.error()));
  return risposta(apri_da_sistema(**app, **coda));
}

}  // namespace

std::expected<EsitoIngresso, ErroreIpc> avvia_ingresso(Applicazione& app, std::vector<fs::path> percorsi,
                                                       ModoIngresso modo, std::string lingua) {
  try {
    // Capturing `app` by reference relies on this call waiting for the task; paths and language
    // are moved into the closure.
    return app.bloccante().esegui_e_attendi([&app, percorsi = std::move(percorsi), modo, lingua = std::move(lingua)] {
      return esegui_lavoro(app, percorsi, modo, lingua);
    });
  } catch (...) {
    // The task never ran to its end (the pool was closed): nothing was imported.
    return std::unexpected(errore_panico_ingresso());
  }
}

void lavoro_ingresso(Applicazione& app, std::vector<fs::path> percorsi) {
  emetti_lavoro_ingresso(app.eventi(), true);
  // The empty language stands in for the one a picker command would pass. A job failure comes back
  // as a value, so the closing event is sent for failed imports as well.
  auto esito = esegui_lavoro(app, percorsi, modo_rilascio(app), "");
  emetti_lavoro_ingresso(app.eventi(), false);
  if (esito) {
    emetti_esito_ingresso(app.eventi(), *esito);
  } else {
    emetti_errore_ingresso(app.eventi(), esito.error());
  }
}

void avvia_rilascio(Applicazione& app, std::vector<fs::path> percorsi) {
  // An empty drop starts no thread and sends no events.
  if (percorsi.empty()) return;
  try {
    // `mutable` lets the closure move its paths out. The thread is detached and holds `app` by
    // reference, so `app` must outlive it.
    std::thread([&app, percorsi = std::move(percorsi)]() mutable {
      lavoro_ingresso(app, std::move(percorsi));
    }).detach();
  } catch (const std::exception&) {
    // No thread for the job: the page hears that the drop came to nothing.
    emetti_errore_ingresso(app.eventi(), errore_panico_ingresso());
  }
}

std::expected<std::optional<DocumentSummaryDto>, ErroreIpc> apri_da_sistema(AppState& app, CodaApertura& coda) {
  std::optional<fs::path> percorso = coda.prendi();
  // This is a success holding an empty optional, not an error.
  if (!percorso) return std::nullopt;
  auto riassunto = open_document_path(app, std::move(*percorso));
  if (!riassunto) return std::unexpected(std::move(riassunto.error()));
  return std::move(*riassunto);
}

void registra_comandi_ingresso(Dispatcher& dispatcher) {
  dispatcher.registra("apri_ingresso", [](Chiamata& c) { return comando_scelta(c, ModoIngresso::Documento); });
  dispatcher.registra("blocco_scegli_file", [](Chiamata& c) { return comando_scelta(c, ModoIngresso::NuovoBlocco); });
  dispatcher.registra("blocco_aggiungi_file",
                      [](Chiamata& c) { return comando_scelta(c, ModoIngresso::AggiungiAlBlocco); });
  dispatcher.registra("apri_da_sistema", cmd_apri_da_sistema);
}

}  // namespace quarvelo
