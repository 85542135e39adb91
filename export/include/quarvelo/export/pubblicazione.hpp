#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "quarvelo/export/errore_export.hpp"

namespace quarvelo {

// The identity of a file on its volume: the device and the inode number. Two paths name the same
// file exactly when both are equal.
struct IdentitaFile {
  std::uint64_t volume_serial = 0;
  std::uint64_t file_index = 0;
  friend bool operator==(const IdentitaFile&, const IdentitaFile&) = default;
};

// The source document as the export found it when it began.
struct IdentitaOriginale {
  // The identity could be recorded.
  bool presente = false;
  IdentitaFile identita;
  // The source path as resolved when the export began.
  std::filesystem::path percorso;
  // Other files the export must never replace (the other documents the user has open): a
  // destination that is one of them is refused as the source itself is.
  std::vector<IdentitaFile> protetti;
};

// The identity of the file open on `fd`.
std::expected<IdentitaFile, std::error_code> leggi_identita(int fd);

// Fails when the file at the source path is no longer the recorded one, or when the destination is
// the source itself or one of the protected files (under any name or link), is not a regular file,
// has a name longer than its folder allows, or cannot be examined.
ExportResult<void> verifica_destinazione(const IdentitaOriginale& identita, const std::filesystem::path& destination);

// The folder the destination goes into, checked before anything is rendered for it: a destination
// without a folder fails with SenzaCartella, a folder that is missing, is no folder or cannot be
// written into fails with Io naming the folder.
ExportResult<void> verifica_cartella_destinazione(const std::filesystem::path& destination);

// Writes `data` into a new file at `path` (never over an existing one), flushes it to the device and
// closes it. On failure nothing of it is left at `path`.
std::expected<void, std::error_code> scrivi_file_nuovo(const std::filesystem::path& path, std::string_view data);

// Makes the names just created or renamed in `folder` durable. The files are in place already; a
// failure here cannot be undone and is not reported.
void sincronizza_cartella(const std::filesystem::path& folder);

// Publishes the file at `source` under the name `target` without ever replacing anything: a hard
// link, or a flushed copy where links are not possible; the source name is removed on success.
std::expected<void, std::error_code> collega_o_copia(const std::filesystem::path& source,
                                                     const std::filesystem::path& target);

// How the temporary file of a publication is kept while it is written and inspected. Unnamed where
// possible: the file has no name in the destination's folder until it is verified and published, so
// a process that dies on the way leaves nothing behind (not where the file system cannot hold an
// unnamed file, nor where /proc is missing: there the named ".part" file is used). The named file
// alone is there for the tests of that way.
enum class FileTemporaneo : std::uint8_t { SenzaNomeDovePossibile, ConNome };

// Writes `data` into a temporary file beside `destination` (named ".quarvelo-{uuid}.part" when it has
// a name), readable by the user alone, flushes it, inspects it, checks the source and the destination
// again and only then publishes it with the mode a new file of the user has: by rename (replacing a
// regular file) or, with `senza_sovrascrivere`, without replacing anything. Gives the published size.
// On failure the destination is as it was and the temporary file is gone.
ExportResult<std::uint64_t> pubblica_verificato(std::string_view data, const std::filesystem::path& destination,
                                                const IdentitaOriginale& identita, bool senza_sovrascrivere,
                                                FileTemporaneo temporaneo = FileTemporaneo::SenzaNomeDovePossibile);

// The texts of the presence flags a report has set, in their fixed order.
std::vector<std::string> rilievi_ispezione(const RapportoIspezione& rapporto);

}  // namespace quarvelo
