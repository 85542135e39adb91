#include "input/contesto_ingresso.hpp"

#include <array>

#include <fmt/format.h>

#include "input/file_sistema.hpp"

namespace quarvelo::ingresso {

std::string_view codice_motivo(MotivoScarto motivo) {
  static constexpr std::array<std::string_view, 13> CODICI = {
      "tipo_non_supportato",   "archivio_con_password",  "cifratura_non_supportata",
      "archivio_danneggiato",  "archivio_troppo_grande", "cartella_troppo_grande",
      "voce_pericolosa",       "link_simbolico",         "doppione",
      "tipo_non_riconosciuto", "foto_troppo_grande",     "foto_non_leggibile",
      "cartella_illeggibile",
  };
  return CODICI.at(static_cast<std::size_t>(motivo));
}

void scarta(ContestoIngresso& contesto, std::string_view origine, MotivoScarto motivo,
            std::optional<std::string> dettaglio) {
  contesto.scartati.push_back({std::string(origine), motivo, std::move(dettaglio)});
}

void accetta(ContestoIngresso& contesto, ElementoIngresso elemento) {
  contesto.accettati.push_back(std::move(elemento));
}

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
    temporaneo.file.reset();
    rimuovi_percorso(temporaneo.percorso);
    return std::unexpected(testo_errore_io(scritto.error()));
  }
  return temporaneo;
}

bool nome_da_ignorare(std::string_view nome) {
  return nome == "__MACOSX" || nome == ".DS_Store" || nome == "Thumbs.db" || nome == "desktop.ini" ||
         (nome.size() >= 2 && nome.starts_with("._"));
}

}  // namespace quarvelo::ingresso
