#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/anonimizza_nome_file.hpp"
#include "sessions/blocco.hpp"
#include "sessions/dato_personale.hpp"

namespace quarvelo {

// The suffix put after the stem of every exported file when the user gives none.
inline constexpr std::string_view SUFFISSO_PREDEFINITO = "-redatto";
inline constexpr std::size_t SUFFISSO_MAX_CARATTERI = 32;
inline constexpr std::string_view ESTENSIONE_PDF = ".pdf";
// What the highest free-name number adds to a file name: " (999)".
inline constexpr std::size_t NUMERO_NOME_MAX_BYTE = 6;
// The name limit of a folder that does not say.
inline constexpr std::size_t LIMITE_NOME_PREDEFINITO = 255;

// A suffix that is not 1 to 32 letters, digits, '-' or '_'.
struct SuffissoNonValido {
  static constexpr std::string_view categoria = "parametro";
  static constexpr std::string_view codice = "suffisso_non_valido";
  static constexpr std::string_view messaggio = "suffisso del nome file non valido";
};

// The suffix to use: "-redatto" when none is given; a given one unchanged when it has 1 to 32
// characters, each a Unicode letter or digit, '-' or '_'.
std::expected<std::string, SuffissoNonValido> valida_suffisso(const std::optional<std::string>& suffisso);

// The most bytes the stem may take so that stem, suffix, the free-name number when the caller
// numbers its names, and ".pdf" fit in a folder whose names hold `limite_nome` bytes.
std::size_t byte_per_stem(std::size_t limite_nome, std::string_view suffisso, bool numerato);

// The longest file name the folder accepts; LIMITE_NOME_PREDEFINITO where it does not say or no folder
// is known yet.
std::size_t limite_nome(const std::optional<std::filesystem::path>& cartella);

// The stem of an output file name and whether personal data were taken out of it.
struct NomeUscita {
  std::string stem;
  bool nome_cambiato = false;
  friend bool operator==(const NomeUscita&, const NomeUscita&) = default;
};

// The stem of an output file name (without suffix and extension), by the first case that applies:
// not anonymising, the document's own stem cleaned; a generic name asked for (the analysis failed),
// the neutral name numbered `numero`; otherwise the stem anonymised with the values, or the neutral
// name when only tags would be left, then cleaned. The stem is cut to `byte_massimi` bytes at a
// character boundary. Never fails.
NomeUscita nome_file_uscita(std::string_view nome, const ValoriNomi& valori, bool anonimizza, bool generico,
                            std::uint64_t numero, LinguaIndice lingua, std::size_t byte_massimi);
NomeUscita nome_file_uscita(std::string_view nome, std::span<const DatoPersonale> valori, bool anonimizza,
                            bool generico, std::uint64_t numero, LinguaIndice lingua, std::size_t byte_massimi);

// The row's own values followed by the whole batch's, sorted and without duplicates.
std::vector<DatoPersonale> unisci_dati_nomi_file(const Riga& riga, std::span<const DatoPersonale> del_blocco);

// A row whose analysis did not conclude, or whose document could not be opened or read, is named
// generically.
bool nome_generico(const Riga& riga);

}  // namespace quarvelo
