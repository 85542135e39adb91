#pragma once

// The fingerprints the self-check expects of the name-recognition model: the SHA-256 digests of the
// model release that is shipped, compiled in from dati/gliner-split-v2.sha256 (lines of
// "<64 hexadecimal digits>  <file name>", as sha256sum writes them).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/ner-model/ner_model.hpp"

namespace quarvelo::verifica {

// (file name, digest) pairs.
using ListaImpronte = std::vector<std::pair<std::string, std::string>>;

// The compiled-in text of the expected digests.
std::string_view impronte_attese();

// The lines of `testo` (a carriage return before a line feed dropped) that hold two blanks in a row,
// cut at the first such pair into digest and file name, each trimmed; other lines are skipped.
ListaImpronte parse_digest_list(std::string_view testo);

// True when both lists hold the three model files and, each sorted by file name and then by digest,
// are equal pair by pair.
bool impronte_uguali(const ListaImpronte& attese, const std::vector<ModelFingerprint>& lette);

}  // namespace quarvelo::verifica
