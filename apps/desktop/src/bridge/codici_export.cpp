#include "bridge/codici_export.hpp"

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

ErroreIpc errore_da_export(ErroreExport e) {
  ErroreIpc out{.category = "export", .code = e.code(), .params = {}, .message = valid_utf8(e.message())};
  if (const auto pagina = e.page()) out = parametro_numero(std::move(out), "page", *pagina);
  // The page names the file and says why, in the user's words, beside its own sentence.
  if (const auto* io = std::get_if<ErroreExport::Io>(&e.variante)) {
    out.params["file"] = valid_utf8(io->percorso.native());
    out = parametro_reason(std::move(out), valid_utf8(io->errore.message()));
  }
  return out;
}

ErroreIpc errore_verifica(ErroreIspezione e) {
  // A path in the message may hold bytes that are no UTF-8; the envelope is text.
  ErroreIpc out{.category = "verifica", .code = "", .params = {}, .message = valid_utf8(e.message())};
  if (std::holds_alternative<ErroreIspezione::TroppePagine>(e.variante)) {
    out.code = "verifica_troppe_pagine";
  } else if (auto* n = std::get_if<ErroreIspezione::NonIspezionabile>(&e.variante)) {
    out.code = "verifica_non_ispezionabile";
    out = parametro_reason(std::move(out), valid_utf8(n->ragione));
  } else {
    out.code = "verifica_lettura";
  }
  return out;
}

}  // namespace quarvelo
