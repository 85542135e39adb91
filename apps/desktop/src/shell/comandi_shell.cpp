/*
 * Answers the page's shell commands through small handlers that registra_comandi_shell binds to
 * their names. Handlers that need state or arguments fetch them first and return a lookup failure
 * unchanged, before changing or tracing anything. The two input handlers only store values in the
 * shared StatoIngresso.
 */
#include "shell/comandi_shell.hpp"

#include "bridge/codici_errore.hpp"
#include "platform/stato_ingresso.hpp"
#include "platform/traccia.hpp"

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

EsitoComando apertura_sistema_in_attesa(Chiamata& c) {
  auto coda = c.stato<CodaApertura>("coda");
  if (!coda) return std::unexpected(coda.error());
  return Risposta(Json((*coda)->in_attesa()));
}

EsitoComando chiudi_finestra(Chiamata& c) {
  // A call without a window gets the same error codes as a failed destruction, but its own
  // message.
  if (c.finestra == nullptr) {
    return std::unexpected(Rifiuto(errore_da_piattaforma("finestra sconosciuta", "interno", "finestra_non_chiusa")));
  }
  if (auto fatto = c.finestra->distruggi(); !fatto) {
    return std::unexpected(Rifiuto(errore_da_piattaforma(std::move(fatto.error()), "interno", "finestra_non_chiusa")));
  }
  return risposta_nulla();
}

EsitoComando traccia_evento(Chiamata& c) {
  auto nome = c.argomenti.testo("nome");
  if (!nome) return std::unexpected(nome.error());
  traccia("[js] " + *nome);
  return risposta_nulla();
}

EsitoComando ingresso_schermata(Chiamata& c) {
  auto stato = c.stato<StatoIngresso>("ingresso");
  if (!stato) return std::unexpected(stato.error());
  auto schermata = c.argomenti.testo("schermata");
  // Checked before the store, so a call without a usable schermata leaves the previous screen in
  // place.
  if (!schermata) return std::unexpected(schermata.error());
  (*stato)->schermata.store(schermata_da_testo(*schermata));
  return risposta_nulla();
}

// Sets the flag and answers at once, without waiting for the job; repeating the call changes
// nothing.
EsitoComando ingresso_ferma(Chiamata& c) {
  auto stato = c.stato<StatoIngresso>("ingresso");
  if (!stato) return std::unexpected(stato.error());
  (*stato)->fermo.store(true);
  return risposta_nulla();
}

}  // namespace

Json serializza_info_app(const InfoApp& info) {
  Json out = Json::object();
  out["version"] = info.version;
  out["pdfium"] = info.pdfium;
  // Calling an empty std::function would throw; without a licenze source the key is still present,
  // with empty text.
  out["licenze"] = info.licenze ? info.licenze() : std::string_view();
  return out;
}

void registra_comandi_shell(Dispatcher& dispatcher, InfoApp info) {
  dispatcher.registra_immediato("apertura_sistema_in_attesa", apertura_sistema_in_attesa);
  dispatcher.registra("chiudi_finestra", chiudi_finestra);
  // The handler owns its InfoApp, and licenze is called anew for each request, not once at
  // registration.
  dispatcher.registra(
      "info_app", [info = std::move(info)](Chiamata&) -> EsitoComando { return Risposta(serializza_info_app(info)); });
  dispatcher.registra("traccia_evento", traccia_evento);
  dispatcher.registra("ingresso_schermata", ingresso_schermata);
  dispatcher.registra("ingresso_ferma", ingresso_ferma);
}

}  // namespace quarvelo
