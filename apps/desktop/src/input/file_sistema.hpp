#pragma once

// The few file-system operations of the input job, on descriptors: files are opened without following
// links and without blocking, and only regular files are read, so a named pipe, a socket or a device
// among the chosen items can never hold the job up.

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/unique_fd.hpp"
// rimuovi_percorso: one removal without following links for the whole application.
#include "platform/cartella_istanza.hpp"

namespace quarvelo::ingresso {

// Why a file could not be opened as a regular file.
struct AperturaFallita {
  enum class Tipo : std::uint8_t {
    // The system refused (missing, no permission, ...); `errore` holds errno.
    Illeggibile,
    // The path names a symbolic link.
    Link,
    // The path names something else than a regular file (a folder, a pipe, a socket, a device).
    NonRegolare,
  };
  Tipo tipo;
  int errore = 0;
};

// Opens `percorso` for reading if it is a regular file: never follows a final symbolic link, never
// waits for a writer, and checks what was really opened.
std::expected<UniqueFd, AperturaFallita> apri_file_regolare(const std::filesystem::path& percorso);

// Reads until `buffer` is full or the file ends; the count read, or errno.
std::expected<std::size_t, int> leggi_fino_a(int fd, std::span<std::uint8_t> buffer);

// Creates `percorso` new (never over an existing file) for writing; errno on failure.
std::expected<UniqueFd, int> crea_file_nuovo(const std::filesystem::path& percorso);
// Writes all bytes; errno on failure.
std::expected<void, int> scrivi_tutto(int fd, std::span<const std::uint8_t> dati);

// The short description of an I/O error's kind ("permission denied", "entity not found", ...), the
// text an I/O failure of the job carries.
std::string testo_errore_io(int errore);

// The path as UTF-8 text, or none when it is not valid UTF-8.
std::optional<std::filesystem::path> percorso_come_testo(const std::filesystem::path& percorso);

}  // namespace quarvelo::ingresso
