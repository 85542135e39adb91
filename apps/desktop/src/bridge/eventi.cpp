/*
 * Turns typed events into a name and a JSON text and hands both to the emitter. Each helper fixes
 * one event name and shapes its payload, then goes through emetti, which checks the name before it
 * serialises anything. The helpers ignore the result because their literal names pass that check.
 */
#include "bridge/eventi.hpp"

#include <algorithm>

namespace quarvelo {

std::string testo_json(const nlohmann::ordered_json& valore) {
  // The indent of -1 gives compact text on one line; the library's default handler would throw on
  // invalid UTF-8 instead of replacing it.
  return valore.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string testo_json(const nlohmann::json& valore) {
  return valore.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool nome_evento_valido(std::string_view nome) {
  // all_of is true for an empty range, so emptiness needs its own test.
  return !nome.empty() && std::ranges::all_of(nome, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

bool emetti(Emettitore& eventi, std::string_view nome, const nlohmann::ordered_json& payload) {
  if (!nome_evento_valido(nome)) return false;
  eventi.consegna(std::string(nome), testo_json(payload));
  return true;
}

void emetti_riga(Emettitore& eventi, const nlohmann::ordered_json& vista) { emetti(eventi, "blocco-riga", vista); }

void emetti_apri_da_sistema(Emettitore& eventi) { emetti(eventi, "apri-da-sistema", nullptr); }

void emetti_trascinamento(Emettitore& eventi, bool dentro) {
  emetti(eventi, "ingresso-trascinamento", dentro ? "dentro" : "fuori");
}

void emetti_lavoro_ingresso(Emettitore& eventi, bool in_corso) { emetti(eventi, "ingresso-lavoro", in_corso); }

void emetti_esito_ingresso(Emettitore& eventi, const EsitoIngresso& esito) {
  emetti(eventi, "ingresso-esito", serializza_esito_ingresso(esito));
}

void emetti_errore_ingresso(Emettitore& eventi, const ErroreIpc& errore) {
  emetti(eventi, "ingresso-errore", errore_in_json_ordinato(errore));
}

}  // namespace quarvelo
