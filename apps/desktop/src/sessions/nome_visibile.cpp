/*
 * Turns the name of an input item into the one shown in lists. The name is cut at the archive
 * separator and each part again at "/"; every piece loses its extension, has its stem anonymised,
 * and is joined back with the same separators. The neutral name replaces the whole when the caller
 * asks for it or when the last piece is reduced to tags alone.
 */
#include "sessions/nome_visibile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace quarvelo {
namespace {

// Counts the dot as well: ".xhtml" has six bytes and just fits.
constexpr std::size_t ESTENSIONE_MAX_BYTE = 6;

bool lettera_o_cifra_ascii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool lettera_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The parts of a text between every occurrence of a separator; empty parts stay.
std::vector<std::string_view> dividi(std::string_view testo, std::string_view separatore) {
  std::vector<std::string_view> parti;
  for (;;) {
    const std::size_t pos = testo.find(separatore);
    if (pos == std::string_view::npos) break;
    parti.push_back(testo.substr(0, pos));
    // Each round removes the part and its separator, so "a//b" gives "a", "" and "b", and joining
    // them restores the text. The separator must not be empty: it would be found at 0 each time
    // and the loop would never end.
    testo.remove_prefix(pos + separatore.size());
  }
  parti.push_back(testo);
  return parti;
}

}  // namespace

NomeDiviso separa_estensione(std::string_view nome) {
  const std::size_t punto = nome.rfind('.');
  // A name whose only dot comes first, such as ".profilo", is all stem, so its text still goes
  // through anonymisation.
  if (punto == std::string_view::npos || punto == 0) return {std::string(nome), {}};
  const std::string_view estensione = nome.substr(punto);
  const std::string_view dopo = estensione.substr(1);
  // An ending of digits alone is no extension: "Rossi.1980" stays whole and the number is
  // anonymised with the stem, while "Rossi.pdf" splits into "Rossi" and ".pdf".
  if (estensione.size() < 2 || estensione.size() > ESTENSIONE_MAX_BYTE ||
      !std::all_of(dopo.begin(), dopo.end(), lettera_o_cifra_ascii) ||
      std::none_of(dopo.begin(), dopo.end(), lettera_ascii)) {
    return {std::string(nome), {}};
  }
  return {std::string(nome.substr(0, punto)), std::string(estensione)};
}

std::string nome_di_riserva(LinguaIndice lingua, std::uint64_t numero) {
  const std::string_view parola = lingua == 0 ? "Documento" : lingua == 1 ? "Dokument" : "Document";
  return fmt::format("{} {:03}", parola, numero);
}

std::string nome_visibile(std::string_view nome, const ValoriNomi& valori, bool anonimizza, bool riserva,
                          std::uint64_t numero, LinguaIndice lingua) {
  // Tested before riserva, so without anonymisation the real name is shown even when the neutral
  // one is asked for.
  if (!anonimizza) return std::string(nome);
  if (riserva) return nome_di_riserva(lingua, numero);
  const std::vector<std::string_view> parti = dividi(nome, SEPARATORE_ARCHIVIO);
  std::string out;
  for (std::size_t i = 0; i < parti.size(); ++i) {
    if (i > 0) out += SEPARATORE_ARCHIVIO;
    const std::vector<std::string_view> pezzi = dividi(parti[i], "/");
    for (std::size_t j = 0; j < pezzi.size(); ++j) {
      if (j > 0) out += '/';
      const NomeDiviso diviso = separa_estensione(pezzi[j]);
      const NomeAnonimizzato anonimo = anonimizza_nome_file(diviso.stem, valori, lingua);
      // Only the file name itself can turn the whole into the neutral name.
      const bool nome_del_file = i + 1 == parti.size() && j + 1 == pezzi.size();
      // This also discards the archive and folder names already gathered in out. A folder made
      // only of tags does not come here and keeps its tags.
      if (nome_del_file && anonimo.solo_etichette) return nome_di_riserva(lingua, numero);
      out += anonimo.testo;
      out += diviso.estensione;
    }
  }
  return out;
}

std::string nome_visibile(std::string_view nome, std::span<const DatoPersonale> dati, bool anonimizza, bool riserva,
                          std::uint64_t numero, LinguaIndice lingua) {
  // Builds a ValoriNomi on every call; for many names with the same values, build it once and use
  // the other overload.
  return nome_visibile(nome, ValoriNomi(dati), anonimizza, riserva, numero, lingua);
}

}  // namespace quarvelo
