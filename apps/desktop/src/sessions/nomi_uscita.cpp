/*
 * Chooses the stem of an exported file's name and the limits it must fit. valida_suffisso settles
 * the suffix, limite_nome finds how long a name the folder takes, and byte_per_stem turns the two
 * into the byte budget that nome_file_uscita cuts the stem to. That function keeps the document's
 * own name, anonymises it or falls back to a neutral numbered one, and nome_generico tells from a
 * row's state when the neutral one is due.
 */
#include "sessions/nomi_uscita.hpp"

#include <unistd.h>

#include <unicode/uchar.h>

#include <algorithm>

#include "quarvelo/detection-core/unicode.hpp"
#include "sessions/nome_visibile.hpp"
#include "sessions/sanitize_file_name.hpp"

namespace quarvelo {
namespace {

// Alphabetic, or a number of any kind (decimal digit, letter number, other number).
bool lettera_o_cifra(char32_t c) {
  const auto tipo = u_charType(static_cast<UChar32>(c));
  return is_letter(c) || tipo == U_DECIMAL_DIGIT_NUMBER || tipo == U_LETTER_NUMBER || tipo == U_OTHER_NUMBER;
}

bool carattere_suffisso(char32_t c) { return c == U'-' || c == U'_' || lettera_o_cifra(c); }

}  // namespace

std::expected<std::string, SuffissoNonValido> valida_suffisso(const std::optional<std::string>& suffisso) {
  if (!suffisso) return std::string(SUFFISSO_PREDEFINITO);
  const std::u32string caratteri = decode_utf8(*suffisso);
  // The limit counts code points, not bytes: 32 characters outside ASCII can take up to 128 bytes,
  // which byte_per_stem then subtracts in full.
  if (caratteri.empty() || caratteri.size() > SUFFISSO_MAX_CARATTERI ||
      !std::all_of(caratteri.begin(), caratteri.end(), carattere_suffisso)) {
    return std::unexpected(SuffissoNonValido{});
  }
  return *suffisso;
}

std::size_t byte_per_stem(std::size_t limite_nome, std::string_view suffisso, bool numerato) {
  // With "-redatto" (8 bytes), ".pdf" (4) and a number (6), 18 bytes are set aside, so a limit of
  // 255 leaves 237 for the stem.
  const std::size_t resto = suffisso.size() + ESTENSIONE_PDF.size() + (numerato ? NUMERO_NOME_MAX_BYTE : 0);
  // The sizes are unsigned, so the comparison comes first: a plain subtraction would wrap to a
  // huge budget when the suffix alone fills the name.
  return limite_nome > resto ? limite_nome - resto : 0;
}

std::size_t limite_nome(const std::optional<std::filesystem::path>& cartella) {
  if (!cartella) return LIMITE_NOME_PREDEFINITO;
  // pathconf gives -1 both on failure and when there is no fixed limit; either way the default
  // applies.
  const long limite = ::pathconf(cartella->c_str(), _PC_NAME_MAX);
  return limite > 0 ? static_cast<std::size_t>(limite) : LIMITE_NOME_PREDEFINITO;
}

NomeUscita nome_file_uscita(std::string_view nome, const ValoriNomi& valori, bool anonimizza, bool generico,
                            std::uint64_t numero, LinguaIndice lingua, std::size_t byte_massimi) {
  const std::string stem = separa_estensione(nome).stem;
  // Tested before generico, so without anonymisation even a row whose analysis failed keeps its
  // own name.
  if (!anonimizza) return {sanitize_file_name(stem, byte_massimi), false};
  const auto riserva = [&] {
    return NomeUscita{std::string(tronca_a_byte(nome_di_riserva(lingua, numero), byte_massimi)), true};
  };
  if (generico) return riserva();
  const NomeAnonimizzato anonimo = anonimizza_nome_file(stem, valori, lingua);
  if (anonimo.solo_etichette) return riserva();
  // A change made by the cleaning alone is no taken-out personal datum.
  return {sanitize_file_name(anonimo.testo, byte_massimi), anonimo.cambiato};
}

NomeUscita nome_file_uscita(std::string_view nome, std::span<const DatoPersonale> valori, bool anonimizza,
                            bool generico, std::uint64_t numero, LinguaIndice lingua, std::size_t byte_massimi) {
  return nome_file_uscita(nome, ValoriNomi(valori), anonimizza, generico, numero, lingua, byte_massimi);
}

std::vector<DatoPersonale> unisci_dati_nomi_file(const Riga& riga, std::span<const DatoPersonale> del_blocco) {
  std::vector<DatoPersonale> dati = riga.dati_nomi_file;
  dati.insert(dati.end(), del_blocco.begin(), del_blocco.end());
  ordina_dati_personali(dati);
  return dati;
}

bool nome_generico(const Riga& riga) {
  if (riga.motivi.contains(MotivoRiga::Rilevazione)) return true;
  return riga.errore && !riga.id_documento && riga.pagine == 0 && riga.stato == RigaStato::Errore;
}

}  // namespace quarvelo
