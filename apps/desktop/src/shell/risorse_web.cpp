/*
 * Looks up an embedded file by its exact path and unpacks its Brotli bytes into a string.
 */
#include "shell/risorse_web.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace quarvelo {

const RisorsaWeb* trova_risorsa(std::span<const RisorsaWeb> tabella, std::string_view percorso) {
  const auto it = std::ranges::find(tabella, percorso, &RisorsaWeb::percorso);
  // The pointer leads into the caller's table.
  return it == tabella.end() ? nullptr : &*it;
}

std::expected<std::string, std::string> decomprimi(const RisorsaWeb& risorsa) {
  std::string out(risorsa.dimensione, '\0');
  std::size_t dimensione = out.size();
  const auto esito = BrotliDecoderDecompress(risorsa.brotli.size(), risorsa.brotli.data(), &dimensione,
                                             reinterpret_cast<std::uint8_t*>(out.data()));
  // The decoder also succeeds when it writes fewer bytes than the buffer holds, so the written
  // size is compared too.
  if (esito != BROTLI_DECODER_RESULT_SUCCESS || dimensione != risorsa.dimensione) {
    return std::unexpected("risorsa incorporata illeggibile: " + std::string(risorsa.percorso));
  }
  return out;
}

}  // namespace quarvelo
