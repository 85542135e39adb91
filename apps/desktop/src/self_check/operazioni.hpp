#pragma once

// What the installation self-check does with its test documents, on the same sessions, analysis,
// export and engine as the window application. Each operation on a session announces itself and takes
// the sessions lock for its whole run, engine calls and OCR included. Failures are the self-check's
// own texts, ready for its verdict line.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_run.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "self_check/misura_pixel.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo::verifica {

// Opens a PDF without password and makes it a session; the engine's error otherwise.
std::expected<Uuid, EngineError> open_into_session(AppState& app, const std::filesystem::path& percorso);

// Every word of every page in the engine's order, each followed by one blank.
std::expected<std::string, std::string> session_text(AppState& app, const Uuid& id);

// The AVS areas of the analysis: every rectangle of every AVS finding, in the session's order.
std::vector<AreaMisura> avs_areas(const DocumentSession& sessione);

// The AVS areas of the analysis (as avs_areas gives them) and the control word: the first word of the text layer, from
// the first page on, that does not hold the search group and has a positive width and height.
struct ParolaDiControllo {
  std::vector<AreaMisura> aree_avs;
  std::optional<AreaMisura> controllo;
};
std::expected<ParolaDiControllo, std::string> find_control_word(AppState& app, const Uuid& id);

// The control word of a scan: the first word OCR reads on the first page that does not hold "756"
// and has a positive width and height. The page is rendered with its annotations at the resolution the
// analysis reads thin pages at.
std::expected<std::optional<AreaMisura>, std::string> ocr_control_word(AppState& app, const Uuid& id);

// The dark share of one area of a page, rendered at `dpi` without annotations.
std::expected<double, std::string> dark_ratio(const EngineDocument& documento, PageIndex pagina,
                                              const PageRect& rettangolo, std::uint32_t dpi);

// Measures the areas found on the source document on the pages of the reopened export.
std::expected<MisuraExport, std::string> measure_export(AppState& app, const Uuid& id,
                                                        std::span<const AreaMisura> aree_avs,
                                                        const AreaMisura& controllo, std::uint32_t dpi);

// Exports the session as the window application does, replacing `destinazione`: only once its
// analysis has ended (concluded or failed).
std::expected<EsitoRaster, std::string> export_for_check(AppState& app, const Uuid& id, std::uint32_t dpi,
                                                         const std::filesystem::path& destinazione);

// The text of a run that could not start or failed.
std::string testo_analisi(const AnalysisError& errore);

}  // namespace quarvelo::verifica
