#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sessions/anonimizza_nome_file.hpp"
#include "sessions/dato_personale.hpp"

namespace quarvelo {

// A file name split before its extension; `stem + estensione` is the name.
struct NomeDiviso {
  std::string stem;
  // The last "." and the one to five ASCII letters or digits after it (at least one letter), or
  // empty when the name has no such ending or begins with its only dot.
  std::string estensione;
  friend bool operator==(const NomeDiviso&, const NomeDiviso&) = default;
};

NomeDiviso separa_estensione(std::string_view nome);

// The neutral name: "Documento", "Dokument" or "Document" by language, a blank and the number with
// at least three digits ("Documento 007", "Dokument 1234").
std::string nome_di_riserva(LinguaIndice lingua, std::uint64_t numero);

// The separator between an archive's name and the path of a member inside it.
inline constexpr std::string_view SEPARATORE_ARCHIVIO = " \u203A ";

// The name of an input item as lists show it: unchanged without anonymisation; with it, the archive
// name, every folder and the file name lose their personal data (extensions stay), and when only
// tags would be left of the file name itself, or when `riserva` is set, the neutral name numbered
// `numero` stands for the whole.
std::string nome_visibile(std::string_view nome, const ValoriNomi& valori, bool anonimizza, bool riserva,
                          std::uint64_t numero, LinguaIndice lingua);
std::string nome_visibile(std::string_view nome, std::span<const DatoPersonale> dati, bool anonimizza, bool riserva,
                          std::uint64_t numero, LinguaIndice lingua);

}  // namespace quarvelo
