#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/errore_ipc.hpp"
#include "bridge/record.hpp"

namespace quarvelo {

// Delivers events to the page. Implementations queue the delivery to the window system's thread in the
// order of the calls; nothing waits for the page.
class Emettitore {
 public:
  virtual ~Emettitore() = default;
  virtual void consegna(std::string nome, std::string payload_json) = 0;
};

// Letters, digits and "-", "/", ":", "_" only, at least one character.
bool nome_evento_valido(std::string_view nome);

// Serialises the payload and hands it to the emitter; a name outside the allowed set is not sent.
// Gives whether the event was handed over.
bool emetti(Emettitore& eventi, std::string_view nome, const nlohmann::ordered_json& payload);

// The JSON text of a value; bytes in its strings that are no UTF-8 (a file name from the disk) become
// U+FFFD instead of failing the serialisation.
std::string testo_json(const nlohmann::ordered_json& valore);
std::string testo_json(const nlohmann::json& valore);

// One batch row changed: "blocco-riga" with the row's view.
void emetti_riga(Emettitore& eventi, const nlohmann::ordered_json& vista);

// The events of the shell and of the input job started by a drop.
void emetti_apri_da_sistema(Emettitore& eventi);
void emetti_trascinamento(Emettitore& eventi, bool dentro);
void emetti_lavoro_ingresso(Emettitore& eventi, bool in_corso);
void emetti_esito_ingresso(Emettitore& eventi, const EsitoIngresso& esito);
void emetti_errore_ingresso(Emettitore& eventi, const ErroreIpc& errore);

// The window's close request, offered to the page when it listens for it: the page settles unsaved
// work with the user and then calls `chiudi_finestra`.
inline constexpr std::string_view EVENTO_CHIUSURA = "finestra-chiusura";

}  // namespace quarvelo
