#pragma once

// The batch commands as the command bridge runs them: state, stop and close, the saved selection,
// the preparation, the review of a row, the folder choice, the export, the report and the folder.

#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"
#include "bridge/errore_ipc.hpp"
#include "platform/dialoghi.hpp"
#include "platform/piattaforma_export.hpp"
#include "platform/stato_ingresso.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

// The detection-state view of a session, as the review screen shows it.
using VistaRilevazione = std::function<std::expected<nlohmann::ordered_json, ErroreIpc>(AppState&, const Uuid&)>;

struct PiattaformaBlocco {
  std::shared_ptr<Dialoghi> dialoghi;
  std::shared_ptr<GestoreFile> gestore_file;
  // Without it the review of a row answers the state as null.
  VistaRilevazione vista_rilevazione;
};

// The selection the batch works with: the saved one when the file was read; when it is missing or
// unreadable, the one the rows were prepared with (a broken file never throws the user's review
// away), else the default.
Selezione selezione_in_vigore(Blocco& blocco, const SelezioneCaricata& salvata);

// The command bodies, callable without the dispatcher.
nlohmann::ordered_json blocco_stato(AppState& app, Blocco& blocco, const std::optional<std::string>& lingua);
// The job folders of the batch go with it, except those an open document outside the batch still
// reads from (a row exported by hand or opened with its password): that document takes them over.
nlohmann::ordered_json blocco_chiudi(AppState& app, Blocco& blocco, StatoIngresso& ingresso);
std::expected<nlohmann::ordered_json, ErroreIpc> blocco_salva_selezione(AppState& app, Blocco& blocco,
                                                                        const Selezione& nuova);
std::expected<nlohmann::ordered_json, ErroreIpc> blocco_rivedi(AppState& app, Blocco& blocco, std::uint32_t id,
                                                               const VistaRilevazione& vista_rilevazione);
std::expected<nlohmann::ordered_json, ErroreIpc> blocco_scegli_cartella(AppState& app, Blocco& blocco,
                                                                        Dialoghi& dialoghi);
std::expected<nlohmann::ordered_json, ErroreIpc> blocco_salva_rapporto(AppState& app, Blocco& blocco,
                                                                       const std::string& lingua);
std::expected<void, ErroreIpc> blocco_mostra_cartella(Blocco& blocco, GestoreFile& gestore);

// The item that shows the last export: its first exported file still there, else the saved report,
// else the sub-folder itself; nothing before the first export.
std::optional<std::filesystem::path> elemento_da_mostrare(Blocco& blocco);

void registra_comandi_blocco(Dispatcher& dispatcher, PiattaformaBlocco piattaforma);

}  // namespace quarvelo
