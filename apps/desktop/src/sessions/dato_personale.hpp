#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// The kind of a personal value taken out of a file name. The order matters: it is the order of the
// value lists and decides ties between equal findings.
enum class CategoriaEtichetta : std::uint8_t {
  Nome,
  Avs,
  Iban,
  Uid,
  Telefono,
  Email,
  DataNascita,
  Targa,
  Indirizzo,
  Azienda,
  Dato,
};
inline constexpr int CATEGORIE_ETICHETTA = 11;

// One personal value that may stand in a file name: its text is trimmed and never empty.
struct DatoPersonale {
  CategoriaEtichetta categoria = CategoriaEtichetta::Dato;
  std::string testo;
  friend bool operator==(const DatoPersonale&, const DatoPersonale&) = default;
  // By category, then by text byte by byte (a proper prefix first).
  friend auto operator<=>(const DatoPersonale&, const DatoPersonale&) = default;
};

// The language of tags and neutral names: 0 Italian, 1 German, 2 French, 3 English.
using LinguaIndice = std::uint8_t;
inline constexpr LinguaIndice LINGUE = 4;

// Exactly "it" gives 0, "de" 1, "fr" 2; every other text (other codes, upper case, regions, the
// empty text) gives 3.
LinguaIndice lingua_indice(std::string_view lingua);

// The bracketed tag of a category in a language ("[Nome]", "[Geburtsdatum]", ...). A language index
// above 3 counts as 3.
std::string_view etichetta(CategoriaEtichetta categoria, LinguaIndice lingua);

// The category under which a finding of this kind is taken out of file names; postcodes and QR
// codes give none. The user's own search terms give Dato: a term the user asked to redact must not
// stay in the name of the exported file.
std::optional<CategoriaEtichetta> categoria_nome_file(EntityKind kind);

// Sorts by category and then by text, and removes exact duplicates: the form in which value lists
// are handed to the anonymisation.
void ordina_dati_personali(std::vector<DatoPersonale>& dati);

}  // namespace quarvelo
