#pragma once

// The batch export: the chosen rows become image-only PDFs in a new sub-folder of the chosen folder,
// each under a free name (nothing there is ever replaced), each inspected after publication, and the
// report is written beside them at the end.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/codici_errore.hpp"
#include "bridge/eventi.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

struct ArgomentiEsportazione {
  // Exported in this order, then `ids_avviso` (rows held only for drawn data, exported with warning).
  std::vector<std::uint32_t> ids;
  std::vector<std::uint32_t> ids_avviso;
  std::string suffisso;
  std::string lingua;
  // "YYYY-MM-DD HHMM": names the sub-folder.
  std::string ora_locale;
  std::uint32_t dpi = 0;
};

// Exactly "DDDD-DD-DD DDDD" with ASCII digits; no range is checked.
bool ora_locale_valida(std::string_view ora);

// Creates "nome" inside `cartella`, else "nome (2)" to "nome (999)": one level only, never an existing
// folder.
std::expected<std::filesystem::path, TipoErroreBlocco> crea_sottocartella(const std::filesystem::path& cartella,
                                                                          std::string_view nome);

// The lower-cased names in the folder; empty when it cannot be listed.
std::set<std::string> nomi_presenti(const std::filesystem::path& cartella);

// What a row is exported with, the same for every row of a run.
struct ParametriRiga {
  std::filesystem::path sottocartella;
  std::string suffisso;
  std::string lingua;
  std::uint32_t dpi = 0;
  Selezione congelata;
};

// Exports one row and records the outcome in it; a failure is the row's, never the run's. A row that
// left its prepared state meanwhile (exported by hand) is skipped.
void export_batch_row(AppState& app, Blocco& blocco, Emettitore& eventi, std::uint32_t id, bool con_avviso,
                      const ParametriRiga& parametri);

// The run: checks, the sub-folder, every row, the report. `token` receives the run's token as soon as
// it is set, so that a caller whose worker failed can put the batch right.
std::expected<nlohmann::ordered_json, TipoErroreBlocco> lavoro_esportazione(AppState& app, Blocco& blocco,
                                                                            Emettitore& eventi,
                                                                            const ArgomentiEsportazione& argomenti,
                                                                            const Selezione& salvata,
                                                                            std::optional<TokenLavoro>& token);

}  // namespace quarvelo
