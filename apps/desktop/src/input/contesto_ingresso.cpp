/*
 * Bookkeeping shared by the parts of one input job: recording refused and accepted items,
 * numbering and creating temporary files, and recognising names to skip. All state lives in the
 * context passed by reference, and nothing here locks it.
 */
#include "input/contesto_ingresso.hpp"

#include <fmt/format.h>

#include "input/file_sistema.hpp"

namespace quarvelo::ingresso {

void scarta(ContestoIngresso& contesto, std::string_view origine, MotivoScarto motivo,
            std::optional<std::string> dettaglio) {
  contesto.scartati.push_back({std::string(origine), motivo, std::move(dettaglio)});
}

void accetta(ContestoIngresso& contesto, ElementoIngresso elemento) {
  contesto.accettati.push_back(std::move(elemento));
}

// The counter rises before use and is never lowered here, so a failed creation still uses up its
// number. With the counter at 41, "pdf" gives "000042.pdf".
std::filesystem::path nome_temporaneo(ContestoIngresso& contesto, std::string_view estensione) {
  ++contesto.contatore_temporanei;
  return contesto.cartella_lavoro / fmt::format("{:06}.{}", contesto.contatore_temporanei, estensione);
}

std::expected<FileTemporaneo, std::string> crea_temporaneo(ContestoIngresso& contesto, std::string_view estensione,
                                                           std::span<const std::uint8_t> inizio) {
  FileTemporaneo temporaneo{nome_temporaneo(contesto, estensione), {}};
  auto file = crea_file_nuovo(temporaneo.percorso);
  if (!file) return std::unexpected(testo_errore_io(file.error()));
  temporaneo.file = std::move(*file);
  if (auto scritto = scrivi_tutto(temporaneo.file.get(), inizio); !scritto) {
    // Reached only once this call has created the file, so a file already at that path is never
    // removed. The descriptor is closed before the removal.
    temporaneo.file.reset();
    rimuovi_percorso(temporaneo.percorso);
    return std::unexpected(testo_errore_io(scritto.error()));
  }
  return temporaneo;
}

// "._foto.jpg" matches by prefix; the other names must match whole, so ".DS_Store.pdf" is not
// skipped.
bool nome_da_ignorare(std::string_view nome) {
  return nome == "__MACOSX" || nome == ".DS_Store" || nome == "Thumbs.db" || nome == "desktop.ini" ||
         (nome.size() >= 2 && nome.starts_with("._"));
}

}  // namespace quarvelo::ingresso
