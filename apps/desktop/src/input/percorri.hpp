#pragma once

// The walk of the paths the user chose: files are classified by their content and taken or refused,
// folders are listed and walked in a fixed order down to a depth limit. Links are never followed, and
// only regular files are ever read.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "input/contesto_ingresso.hpp"

namespace quarvelo::ingresso {

// One entry of a listed folder: its name as text (invalid UTF-8 replaced by U+FFFD) and its real path.
struct VoceCartella {
  std::string nome;
  std::filesystem::path percorso;
};

// Walks one path at folder depth `profondita` (0 for a chosen path).
EsitoCammino percorri_elemento(ContestoIngresso& contesto, const std::filesystem::path& percorso,
                               std::string_view origine, std::string_view nome, std::uint64_t profondita);

// Classifies one file and takes or refuses it.
EsitoCammino esamina_file(ContestoIngresso& contesto, const std::filesystem::path& percorso, std::string_view origine,
                          std::string_view nome);

// The entries of a folder (without "." and ".."), or errno. The folder itself is opened without
// following a link.
std::expected<std::vector<VoceCartella>, int> voci_cartella(const std::filesystem::path& cartella);
// Sorts by name, byte by byte, stably: "A.pdf" < "a.pdf" < "b.pdf", "10.pdf" < "2.pdf".
void ordina_voci(std::vector<VoceCartella>& voci);

// Whether one chosen path may open directly as a single document: a regular file (not a link, a folder
// or anything else) whose first bytes are a PDF, JPEG or PNG. Never refuses anything.
bool sonda_documento_singolo(const std::filesystem::path& percorso);

}  // namespace quarvelo::ingresso
