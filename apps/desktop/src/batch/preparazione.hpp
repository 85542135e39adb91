#pragma once

// The batch preparation: every waiting row is read, fingerprinted, opened into a session, analysed
// with the batch's progress reporter, given the saved selection, measured by the pre-flight check,
// and recorded as ready, held with its reasons, or failed. One row after the other, on the caller's
// thread; the batch mutex is held only for short bookkeeping steps.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/codici_errore.hpp"
#include "bridge/eventi.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

// SHA-256 of a whole file as 64 lower-case hex digits, read in blocks; nothing when it cannot be read.
std::optional<std::string> impronta_file(const std::filesystem::path& percorso);

// The progress reporter of a preparation: every report goes to the front end as "avanzamento"; the
// first report of a document also announces its row with the document's id. While the batch is asked
// to stop, a report ends the analysis it comes from, so a long document stops between its pages.
ProgressCallback avanzamento_blocco(Blocco& blocco, Emettitore& eventi);

// Prepares the waiting rows with `selezione` and gives the batch view at the end; busy while another
// run is active. `token` receives the run's token as soon as it is set, so that a caller whose worker
// failed can put the batch right.
std::expected<nlohmann::ordered_json, TipoErroreBlocco> lavoro_preparazione(AppState& app, Blocco& blocco,
                                                                            Emettitore& eventi,
                                                                            const Selezione& selezione,
                                                                            std::optional<TokenLavoro>& token);

}  // namespace quarvelo
