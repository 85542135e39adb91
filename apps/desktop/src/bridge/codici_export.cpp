#include "bridge/codici_export.hpp"

namespace quarvelo {

ErroreIpc errore_da_export(ErroreExport e) {
  ErroreIpc out{.category = "export", .code = e.code(), .params = {}, .message = e.message()};
  if (const auto pagina = e.page()) out = parametro_numero(std::move(out), "page", *pagina);
  return out;
}

}  // namespace quarvelo
