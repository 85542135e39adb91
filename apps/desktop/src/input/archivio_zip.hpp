#pragma once

// ZIP archives among the input: the PDFs and photos inside them (and inside archives nested in them, up
// to three levels) are copied into the job's folder. Reading is defensive: entry counts, bytes per
// entry and per job and the nesting are capped, links, special files and names that would climb out of
// a folder are refused, encrypted entries are never read, methods other than stored and deflate are
// never decompressed, and an archive that passes a cap is undone as a whole.

#include <cstdint>
#include <span>
#include <string_view>

#include "input/contesto_ingresso.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo::ingresso {

// Reads the archive in the open file `archivio` (positioned anywhere) whose display text is `origine`,
// at nesting `livello` (1 for an archive found on disk). Closes the file. Continua, Interrotto or
// ErroreIo; a passed cap becomes the archive's refusal, never Tetto.
EsitoCammino apri_archivio(ContestoIngresso& contesto, UniqueFd archivio, std::string_view origine,
                           std::uint32_t livello);

// The same for an archive held in memory, which must outlive the call.
EsitoCammino apri_archivio_in_memoria(ContestoIngresso& contesto, std::span<const std::uint8_t> archivio,
                                      std::string_view origine, std::uint32_t livello);

// True for an entry name that must not be used: a NUL, a leading "/" or "\", a ":" anywhere (drive
// letters, alternate streams), or a ".." part.
bool nome_voce_pericoloso(std::string_view nome);

}  // namespace quarvelo::ingresso
