#include "bridge/dispatcher.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace quarvelo {
namespace {

constexpr std::array<std::string_view, 42> COMANDI{
    "open_document",
    "open_document_with_password",
    "annulla_password",
    "apertura_sistema_in_attesa",
    "apri_da_sistema",
    "close_document",
    "render_page",
    "page_words",
    "add_redaction",
    "add_text_redaction",
    "remove_redaction",
    "list_redactions",
    "detect_entities",
    "list_entities",
    "set_entity_review",
    "set_type_enabled",
    "set_privacy_massima",
    "set_doubt_value_review",
    "confirm_all_doubts",
    "redact_everywhere",
    "count_everywhere",
    "preflight_document",
    "export_document",
    "mostra_export",
    "chiudi_finestra",
    "info_app",
    "traccia_evento",
    "apri_ingresso",
    "ingresso_schermata",
    "ingresso_ferma",
    "blocco_stato",
    "blocco_scegli_file",
    "blocco_aggiungi_file",
    "blocco_salva_selezione",
    "blocco_prepara",
    "blocco_ferma",
    "blocco_rivedi",
    "blocco_scegli_cartella",
    "blocco_esporta",
    "blocco_salva_rapporto",
    "blocco_mostra_cartella",
    "blocco_chiudi",
};

std::string stringa_json(std::string_view testo) { return testo_json(nlohmann::json(testo)); }

void rispondi(CanaleRisposta& canale, EsitoComando esito) {
  if (esito) {
    if (auto* byte = std::get_if<std::vector<std::uint8_t>>(&*esito)) {
      canale.risolvi_byte(std::move(*byte));
    } else {
      canale.risolvi(testo_json(std::get<nlohmann::ordered_json>(*esito)));
    }
    return;
  }
  if (auto* errore = std::get_if<ErroreIpc>(&esito.error())) {
    canale.rifiuta(testo_json(errore_in_json(std::move(*errore))));
  } else {
    canale.rifiuta(stringa_json(std::get<RifiutoArgomenti>(esito.error()).testo));
  }
}

// The rejection of a call whose body threw or whose answer could not be built. When even this text
// cannot be made, a fixed one goes.
void rifiuta_guasto(CanaleRisposta& canale, std::string_view comando, std::string_view guasto) noexcept {
  try {
    canale.rifiuta(stringa_json(fmt::format("command {} failed: {}", comando, guasto)));
    return;
  } catch (...) {
  }
  try {
    // Short enough to need no allocation.
    canale.rifiuta(R"("fault")");
  } catch (...) {
    // Nothing is left to answer with.
  }
}

}  // namespace

std::shared_ptr<Finestra> Applicazione::finestra_principale() const {
  std::lock_guard lock(mutex_);
  return finestra_;
}

void Applicazione::imposta_finestra_principale(std::shared_ptr<Finestra> finestra) {
  std::lock_guard lock(mutex_);
  finestra_ = std::move(finestra);
}

RifiutoArgomenti Chiamata::stato_non_gestito(std::string_view key) const {
  return argomenti.rifiuto(
      key, fmt::format("state not managed for field `{}` on command `{}`. You must call `.manage()` before using "
                       "this command",
                       key, comando));
}

std::span<const std::string_view> insieme_comandi() { return COMANDI; }

bool comando_noto(std::string_view nome) { return std::ranges::find(COMANDI, nome) != COMANDI.end(); }

Dispatcher::Dispatcher(Applicazione& app, std::size_t thread_comandi)
    : app_(app), lavoro_("quarvelo-comandi", thread_comandi) {}

void Dispatcher::aggiungi(std::string_view nome, Corpo corpo, bool immediato) {
  if (!comando_noto(nome) || comandi_.contains(nome)) {
    // A programming error: the command set is fixed and each body is registered once.
    std::fprintf(stderr, "quarvelo: command %.*s cannot be registered\n", static_cast<int>(nome.size()), nome.data());
    std::abort();
  }
  comandi_.emplace(std::string(nome), Voce{std::move(corpo), immediato});
}

void Dispatcher::registra(std::string_view nome, Corpo corpo) { aggiungi(nome, std::move(corpo), false); }

void Dispatcher::registra_immediato(std::string_view nome, Corpo corpo) { aggiungi(nome, std::move(corpo), true); }

bool Dispatcher::registrato(std::string_view nome) const { return comandi_.contains(nome); }

void Dispatcher::esegui(const Corpo& corpo, Invocazione& invocazione) {
  // Bodies report failures as values; anything thrown is a fault. So is an answer that cannot be built
  // (running out of memory while a page image is copied): either way the call is answered, as a plain
  // text, so the page never waits for ever.
  std::string guasto;
  try {
    const Argomenti argomenti(invocazione.comando, invocazione.argomenti);
    Chiamata chiamata(invocazione.comando, argomenti, app_, invocazione.finestra.get());
    rispondi(*invocazione.canale, corpo(chiamata));
    return;
  } catch (const std::exception& e) {
    guasto = e.what();
  } catch (...) {
    guasto = "unknown fault";
  }
  rifiuta_guasto(*invocazione.canale, invocazione.comando, guasto);
}

void Dispatcher::invoca(Invocazione invocazione) {
  const auto it = comandi_.find(invocazione.comando);
  if (it == comandi_.end()) {
    invocazione.canale->rifiuta(stringa_json(fmt::format("Command {} not found", invocazione.comando)));
    return;
  }
  if (it->second.immediato) {
    esegui(it->second.corpo, invocazione);
    return;
  }
  std::shared_ptr<Invocazione> condivisa;
  try {
    condivisa = std::make_shared<Invocazione>(std::move(invocazione));
    lavoro_.esegui([this, corpo = &it->second.corpo, condivisa] { esegui(*corpo, *condivisa); });
  } catch (...) {
    // The call is still in hand when its copy could not be made.
    const Invocazione& presa = condivisa ? *condivisa : invocazione;
    rifiuta_guasto(*presa.canale, presa.comando, "the task could not be started");
  }
}

}  // namespace quarvelo
