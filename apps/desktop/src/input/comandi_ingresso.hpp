#pragma once

// The input job as the page reaches it: the three picker commands, the drop road that reports through
// events, and the opening of a PDF handed over by the system.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "input/lavoro_ingresso.hpp"

namespace quarvelo {

// Runs the input job on the pool for blocking jobs and waits for it. A job that ends by an exception
// answers the fixed "panico nel lavoro" envelope, as a drop's job does; the batch is not touched.
std::expected<EsitoIngresso, ErroreIpc> avvia_ingresso(Applicazione& app, std::vector<std::filesystem::path> percorsi,
                                                       ModoIngresso modo, std::string lingua);

// The body of a drop's thread: "ingresso-lavoro" true, the job (adding to the batch when the batch
// screen receives input and the batch has rows), "ingresso-lavoro" false, then exactly one of
// "ingresso-esito" and "ingresso-errore".
void lavoro_ingresso(Applicazione& app, std::vector<std::filesystem::path> percorsi);

// Starts `lavoro_ingresso` on a thread of its own and returns at once; nothing waits for it.
void avvia_rilascio(Applicazione& app, std::vector<std::filesystem::path> percorsi);

// Takes the path waiting in the hand-over slot and opens it; nothing when none waits.
std::expected<std::optional<DocumentSummaryDto>, ErroreIpc> apri_da_sistema(AppState& app, CodaApertura& coda);

// Registers apri_ingresso, blocco_scegli_file, blocco_aggiungi_file and apri_da_sistema. They reach
// AppState, Blocco, StatoIngresso, CodaApertura and Dialoghi as managed states.
void registra_comandi_ingresso(Dispatcher& dispatcher);

}  // namespace quarvelo
