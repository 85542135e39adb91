#pragma once

// The input job: the paths the user chose or dropped become one open document, a new batch, or rows
// added to the batch. It admits itself through the input busy gate, works in a folder of its own
// inside the instance's work folder, and lists every item it did not take.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

#include "bridge/errore_ipc.hpp"
#include "bridge/record.hpp"
#include "input/contesto_ingresso.hpp"
#include "platform/stato_ingresso.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

// What the caller asks for.
enum class ModoIngresso : std::uint8_t {
  // One document opens as a session; several become a new batch.
  Documento = 0,
  // The documents replace the batch.
  NuovoBlocco = 1,
  // The documents are added to the batch (to an empty batch: as NuovoBlocco).
  AggiungiAlBlocco = 2,
};

// The envelopes of the job's own failures (category "ingresso").
ErroreIpc errore_ingresso_cartella();
ErroreIpc errore_ingresso_interrotto();
// More documents than a batch holds: `scelti` the documents found, `totale` what the batch would hold,
// `max` the batch's cap.
ErroreIpc errore_troppi_documenti(std::uint64_t scelti, std::uint64_t totale);
// What a job that failed unexpectedly answers, on the picker and on the drop road alike.
ErroreIpc errore_panico_ingresso();

// "g" and the job number with at least five digits: g00000, g00001, ..., g123456.
std::string nome_cartella_lavoro(std::uint64_t numero);

// Runs one input job on the calling thread, which may block for long: never the window's thread.
// `lingua` is the interface language of the caller ("it", "de", "fr", "en"; empty from a drop): it is
// stored for the batch when not empty and chooses the language of the names in a "nessuno" answer.
// `limiti` exists for the tests, which lower the caps to reach them cheaply.
std::expected<EsitoIngresso, ErroreIpc> importa_elementi(StatoIngresso& ingresso, AppState& app, Blocco& blocco,
                                                         const std::vector<std::filesystem::path>& percorsi,
                                                         ModoIngresso modo, std::string_view lingua,
                                                         const ingresso::LimitiIngresso& limiti = {});

}  // namespace quarvelo
