/*
 * Forwards command registration to the review and input modules, and wraps avvia_rilascio in a
 * callback for dropped files.
 */
#include "shell/comandi_programma.hpp"

#include <utility>

#include "input/comandi_ingresso.hpp"
#include "review/comandi_revisione.hpp"

namespace quarvelo {

void registra_comandi_programma(Dispatcher& dispatcher) {
  registra_comandi_revisione(dispatcher);
  registra_comandi_ingresso(dispatcher);
}

std::function<void(std::vector<std::filesystem::path>)> rilascio_al_lavoro(ApplicazioneGtk& applicazione) {
  // Captures by reference, so applicazione must outlive the returned function.
  return [&applicazione](std::vector<std::filesystem::path> percorsi) {
    avvia_rilascio(applicazione.app(), std::move(percorsi));
  };
}

}  // namespace quarvelo
