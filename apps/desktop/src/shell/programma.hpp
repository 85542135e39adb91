#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quarvelo {

inline constexpr std::string_view OPZIONE_VERIFICA = "--verifica-installazione";

// True when any argument, the program path included, is exactly "--verifica-installazione".
bool chiede_verifica_installazione(std::span<const char* const> argomenti);

// The one line a failed start writes to the standard error stream.
std::string riga_avvio_fallito(std::string_view errore);

}  // namespace quarvelo
