/*
 * Turns a refusal reason into its fixed text by using the enumerator's number as an index into a
 * constant table.
 */
#include "sessions/voci_ingresso.hpp"

#include <array>

namespace quarvelo::ingresso {

std::string_view codice_motivo(MotivoScarto motivo) {
  // Must follow the enumerators' order exactly: doppione has value 8 and reads the ninth entry. A
  // value of 13 or more makes at() throw.
  static constexpr std::array<std::string_view, 13> CODICI = {
      "tipo_non_supportato",   "archivio_con_password",  "cifratura_non_supportata",
      "archivio_danneggiato",  "archivio_troppo_grande", "cartella_troppo_grande",
      "voce_pericolosa",       "link_simbolico",         "doppione",
      "tipo_non_riconosciuto", "foto_troppo_grande",     "foto_non_leggibile",
      "cartella_illeggibile",
  };
  return CODICI.at(static_cast<std::size_t>(motivo));
}

}  // namespace quarvelo::ingresso
