/*
 * Scans the arguments for the installation check's option and words the line for a failed start.
 */
#include "shell/programma.hpp"

#include <algorithm>

namespace quarvelo {

bool chiede_verifica_installazione(std::span<const char* const> argomenti) {
  // The null test comes first: comparing with a string_view reads the characters.
  return std::ranges::any_of(argomenti, [](const char* a) { return a != nullptr && a == OPZIONE_VERIFICA; });
}

std::string riga_avvio_fallito(std::string_view errore) {
  std::string riga = "Quarvelo non si e' potuto avviare: ";
  riga += errore;
  riga += '\n';
  return riga;
}

}  // namespace quarvelo
