/*
 * Runs the steps of the self-check on sessions: opening, reading words, choosing areas, exporting
 * and measuring. A session's AVS areas and control word are collected first, then the same areas
 * are measured on the session of the reopened export. Functions that take a session id lock the
 * sessions and look the id up themselves; avs_areas and dark_ratio take an object instead and rely
 * on the caller to keep it alive.
 */
#include "self_check/operazioni.hpp"

#include <cmath>

#include <fmt/format.h>

#include "analysis/page_reading.hpp"
#include "quarvelo/export/page_words.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "self_check/campioni.hpp"
#include "self_check/testi.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo::verifica {
namespace {

std::string sessione_mancante() { return fmt::format(testi::SESSIONE, testi::DOCUMENTO_NON_APERTO); }

bool ha_area(const PageRect& r) { return r.x1 - r.x0 > 0 && r.y1 - r.y0 > 0; }

// The first word without `escluso` that has an area, on page `pagina`.
std::optional<AreaMisura> prima_parola_senza(const std::vector<PageWord>& parole, std::string_view escluso,
                                             PageIndex pagina) {
  for (const PageWord& p : parole) {
    // A word without area would cover no pixel and make the later measurement fail.
    if (p.text.find(escluso) == std::string::npos && ha_area(p.rect)) return AreaMisura{pagina, p.rect};
  }
  return std::nullopt;
}

}  // namespace

std::expected<Uuid, EngineError> open_into_session(AppState& app, const std::filesystem::path& percorso) {
  auto documento = open_pdf_locked(percorso.string());
  if (!documento) return std::unexpected(documento.error());
  // The document is moved into the session, so it must not be used here afterwards. This function
  // takes no sessions lock itself.
  return insert_session(app, std::move(*documento), percorso);
}

std::expected<std::string, std::string> session_text(AppState& app, const Uuid& id) {
  // Held until return, because the session pointer is used throughout the extraction.
  auto sessioni = app.announce_and_lock();
  const DocumentSession* sessione = sessioni.find(id);
  if (!sessione) return std::unexpected(sessione_mancante());
  std::string testo;
  const std::uint32_t pagine = pdf_page_count(sessione->document);
  for (PageIndex p = 0; p < pagine; ++p) {
    auto parole = extract_page_text(sessione->document, p);
    if (!parole) return std::unexpected(fmt::format(testi::ESTRAZIONE_TESTO, parole.error().message()));
    for (const PageWord& parola : *parole) {
      testo += parola.text;
      // The blank keeps neighbouring words apart, also across pages, so a search for a text that
      // the engine splits into two words must allow for it.
      testo += ' ';
    }
  }
  return testo;
}

// Takes no lock: the caller must hold the sessions, as find_control_word does.
std::vector<AreaMisura> avs_areas(const DocumentSession& sessione) {
  std::vector<AreaMisura> aree;
  for (const Detection& d : sessione.entities) {
    if (d.kind.value() != EntityKindValue::Avs) continue;
    // A finding with several rectangles gives one area for each, all on the finding's page; one
    // without rectangles gives none.
    for (const PageRect& r : d.rects) aree.push_back({d.page, r});
  }
  return aree;
}

std::expected<ParolaDiControllo, std::string> find_control_word(AppState& app, const Uuid& id) {
  auto sessioni = app.announce_and_lock();
  const DocumentSession* sessione = sessioni.find(id);
  if (!sessione) return std::unexpected(sessione_mancante());
  ParolaDiControllo out{avs_areas(*sessione), std::nullopt};
  const std::uint32_t pagine = pdf_page_count(sessione->document);
  // Stops at the first page that yields a word. If no page does, the result is still a success
  // with controllo empty, which the caller must tell apart from an error.
  for (PageIndex p = 0; p < pagine && !out.controllo; ++p) {
    auto parole = extract_page_text(sessione->document, p);
    if (!parole) return std::unexpected(fmt::format(testi::ESTRAZIONE_TESTO, parole.error().message()));
    out.controllo = prima_parola_senza(*parole, GRUPPO_RICERCA, p);
  }
  return out;
}

std::expected<std::optional<AreaMisura>, std::string> ocr_control_word(AppState& app, const Uuid& id) {
  auto sessioni = app.announce_and_lock();
  const DocumentSession* sessione = sessioni.find(id);
  if (!sessione) return std::unexpected(sessione_mancante());
  // Only the first page is read, which is why the area below carries page 0.
  const auto pagina = page_size(sessione->document, 0);
  if (!pagina) return std::unexpected(pagina.error().message());
  const double larghezza = pagina->displayed_width();
  const double altezza = pagina->displayed_height();
  // A page whose size is not a number at all is read at the largest resolution.
  std::uint32_t dpi = ocr_resolution(larghezza, altezza);
  // A resolution of 0 cannot be rendered, so 300 takes its place.
  if (dpi == 0) dpi = 300;
  auto immagine = render_pdf_page(sessione->document, 0, dpi, true);
  if (!immagine) return std::unexpected(immagine.error().message());
  // The raster is converted with the same page size and dpi it was rendered with; they must stay
  // in step for the word rectangles to fit the page.
  auto lettura = ocr_page(rgb_to_pgm(*immagine, larghezza, altezza, 0, dpi));
  if (!lettura) return std::unexpected(lettura.error().message());
  return prima_parola_senza(lettura->words, PREFISSO_AVS, 0);
}

std::expected<double, std::string> dark_ratio(const EngineDocument& documento, PageIndex pagina,
                                              const PageRect& rettangolo, std::uint32_t dpi) {
  // Renders the whole page anew for each area. The same dpi goes to the rendering and the
  // measurement, as the points are scaled to pixels with it.
  auto immagine = render_pdf_page(documento, pagina, dpi, false);
  if (!immagine) return std::unexpected(fmt::format(testi::RESA_PAGINA, immagine.error().message()));
  return quota_scura(*immagine, rettangolo, dpi);
}

// The id is that of the reopened export, while the areas come from the source document, so page
// numbers and page sizes must agree between the two.
std::expected<MisuraExport, std::string> measure_export(AppState& app, const Uuid& id,
                                                        std::span<const AreaMisura> aree_avs,
                                                        const AreaMisura& controllo, std::uint32_t dpi) {
  auto sessioni = app.announce_and_lock();
  const DocumentSession* sessione = sessioni.find(id);
  if (!sessione) return std::unexpected(sessione_mancante());
  MisuraExport out;
  for (const AreaMisura& area : aree_avs) {
    auto quota = dark_ratio(sessione->document, area.pagina, area.rettangolo, dpi);
    if (!quota) return std::unexpected(quota.error());
    // Keeps the worst area: shares of 0.98 and 0.40 give 0.40, so one uncovered rectangle is
    // enough to show. Without areas the starting 1.0 remains.
    if (!std::isnan(*quota)) out.quota_avs = std::min(out.quota_avs, *quota);
  }
  auto quota = dark_ratio(sessione->document, controllo.pagina, controllo.rettangolo, dpi);
  if (!quota) return std::unexpected(quota.error());
  out.quota_controllo = *quota;
  return out;
}

std::expected<EsitoRaster, std::string> export_for_check(AppState& app, const Uuid& id, std::uint32_t dpi,
                                                         const std::filesystem::path& destinazione) {
  // Declared outside the block so that the result outlives the sessions lock, which is released
  // before the result is turned into text.
  ExportResult<EsitoRaster> esito;
  {
    auto sessioni = app.announce_and_lock();
    const DocumentSession* sessione = sessioni.find(id);
    if (!sessione) return std::unexpected(fmt::format(testi::EXPORT_NON_CONSENTITO, testi::DOCUMENTO_NON_APERTO));
    // An analysis still running could add findings after the export, so only an ended one is
    // accepted; an interrupted one counts as ended.
    if (sessione->detection_status != DetectionStatus::Concluded &&
        sessione->detection_status != DetectionStatus::Interrupted) {
      return std::unexpected(fmt::format(testi::EXPORT_NON_CONSENTITO, testi::RILEVAZIONE_NON_CONCLUSA));
    }
    // Runs under the lock, since the document, OCR words and redactions are all read from the
    // session.
    esito = write_raster_pdf(sessione->document, page_words_of(sessione->document, sessione->ocr_words), sessione->path,
                             sessione->redactions, dpi,
                             OpzioniRaster{.privacy_massima = sessione->privacy_massima, .senza_sovrascrivere = false},
                             destinazione);
  }
  if (!esito) return std::unexpected(fmt::format(testi::EXPORT, esito.error().message()));
  return *esito;
}

std::string testo_analisi(const AnalysisError& errore) {
  if (std::holds_alternative<UnknownDocument>(errore)) {
    return fmt::format(testi::RILEVAZIONE_NON_AVVIABILE, testi::DOCUMENTO_NON_APERTO);
  }
  if (std::holds_alternative<DetectionRunning>(errore)) {
    return fmt::format(testi::RILEVAZIONE_NON_AVVIABILE, testi::RILEVAZIONE_IN_CORSO);
  }
  // Reached only for an engine error; std::get would throw for any other alternative, so a new one
  // needs its own branch above.
  return fmt::format(testi::RILEVAZIONE, std::get<EngineError>(errore).message());
}

}  // namespace quarvelo::verifica
