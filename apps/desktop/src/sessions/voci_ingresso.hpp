#pragma once

// What an input job hands over of the items it was given: the documents it took and the items it
// refused, with the reason's code. The batch keeps them in its data, so they are shared records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvelo::ingresso {

// Why an item was not taken, in the order of the code table shown to the user.
enum class MotivoScarto : std::uint8_t {
  tipo_non_supportato,
  archivio_con_password,
  cifratura_non_supportata,
  archivio_danneggiato,
  archivio_troppo_grande,
  cartella_troppo_grande,
  voce_pericolosa,
  link_simbolico,
  doppione,
  tipo_non_riconosciuto,
  foto_troppo_grande,
  foto_non_leggibile,
  cartella_illeggibile,
};

// The stable code of a refusal ("tipo_non_supportato", ...).
std::string_view codice_motivo(MotivoScarto motivo);

// One refused item. `dettaglio` is set for two reasons only: the format label of
// tipo_non_supportato and the `origine` of the first item with the same content for doppione.
struct VoceScartata {
  std::string origine;
  MotivoScarto motivo;
  std::optional<std::string> dettaglio;
  friend bool operator==(const VoceScartata&, const VoceScartata&) = default;
};

// One accepted item: a PDF on disk, or a PDF the job wrote into its folder (taken from an archive or
// made from a photo).
struct ElementoIngresso {
  // The file to open as a document.
  std::filesystem::path percorso;
  // What the user is shown: the file name, "folder/…/name", "archive.zip › inner/name".
  std::string origine;
  // The item's own file name.
  std::string nome;
  // SHA-256 of the item's bytes as found, 64 lower-case hexadecimal digits.
  std::string impronta;
  // The file on disk the item came from: the photo, or the top-level archive; none for a PDF on disk.
  std::optional<std::filesystem::path> sorgente;
  bool da_foto = false;
  // `percorso` was written by the job into its folder.
  bool temporaneo = false;
  friend bool operator==(const ElementoIngresso&, const ElementoIngresso&) = default;
};

}  // namespace quarvelo::ingresso
