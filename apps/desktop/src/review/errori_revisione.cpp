/*
 * Builds the error envelopes the review commands answer with. Failures of their own are a fixed
 * category and code with an Italian message, put together by busta; the others are translated from
 * below. errore_sessione takes out the unknown document and passes engine failures to
 * errore_motore_revisione, which builds the envelope itself only for a page out of range.
 */
#include "review/errori_revisione.hpp"

#include <string>

namespace quarvelo {
namespace {

ErroreIpc busta(std::string_view category, std::string_view code, std::string message) {
  return ErroreIpc{.category = category, .code = code, .params = {}, .message = std::move(message)};
}

}  // namespace

ErroreIpc errore_entita_non_del_documento() {
  return busta("sessione", "entita_non_del_documento", "entita' non appartenente al documento aperto");
}

ErroreIpc errore_nessun_dubbio() {
  return busta("sessione", "nessun_dubbio", "nessun dubbio da controllare con quel tipo e quel valore");
}

ErroreIpc errore_termine_troppo_corto() {
  // The message and the "min" parameter both come from TERMINE_MINIMO, so the text and the number
  // cannot drift apart.
  ErroreIpc e =
      busta("parametro", "termine_troppo_corto",
            "il termine dev'essere lungo almeno " + std::to_string(TERMINE_MINIMO) + " caratteri, spazi esclusi");
  return con_parametro_numero(std::move(e), "min", TERMINE_MINIMO);
}

ErroreIpc errore_password_errata() {
  return busta("password", "password_errata", "Password errata: il documento non si e' aperto.");
}

ErroreIpc errore_password_nessuna_attesa() {
  return busta("password", "password_nessuna_attesa", "Nessun documento sta aspettando una password.");
}

ErroreIpc errore_motore_revisione(EngineError e) {
  if (e.kind != EngineErrorKind::PageOutOfRange) return errore_da_motore(std::move(e));
  ErroreIpc out = busta("motore", "pagina_fuori_intervallo", e.message());
  out = parametro_numero(std::move(out), "page", e.page);
  return parametro_numero(std::move(out), "count", e.page_count);
}

ErroreIpc errore_sessione(SessionError e) {
  if (std::holds_alternative<UnknownDocument>(e)) return errore_documento_sconosciuto();
  // std::get throws std::bad_variant_access on any other alternative, so one added to SessionError
  // needs its own branch before this line.
  return errore_motore_revisione(std::get<EngineError>(std::move(e)));
}

}  // namespace quarvelo
