#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/dato_personale.hpp"
#include "sessions/ricerca_multipla.hpp"

namespace quarvelo {

// The outcome of taking personal data out of a file-name stem.
struct NomeAnonimizzato {
  // The new stem.
  std::string testo;
  // At least one replacement was made.
  bool cambiato = false;
  // Once every tag is taken out of `testo`, no letter or digit is left.
  bool solo_etichette = false;
  friend bool operator==(const NomeAnonimizzato&, const NomeAnonimizzato&) = default;
};

// The normalised form under which names are compared: separators dropped, lower case, accents
// folded. `origine[k]` is the index of the input character that produced key character k.
struct ChiaveConfronto {
  std::u32string caratteri;
  std::vector<std::size_t> origine;
};

// How German umlauts fold: ä to a (Semplice) or to ae (Espansa).
enum class VarianteChiave { Semplice, Espansa };

// A stretch [inizio, fine) of the stem's characters to replace by the tag of its category.
struct Tratto {
  std::size_t inizio = 0;
  std::size_t fine = 0;
  CategoriaEtichetta categoria = CategoriaEtichetta::Dato;
  friend bool operator==(const Tratto&, const Tratto&) = default;
};

ChiaveConfronto chiave_confronto(std::u32string_view caratteri, VarianteChiave variante);

// Whether a word boundary lies between two adjacent characters: beside anything that is no letter
// or digit, between a letter and a digit, and from a lower-case to an upper-case letter.
bool confine_parola(char32_t a, char32_t b);

// Whether a text is the number part of a Swiss plate: 3 to 6 ASCII digits, and not a year 1900-2100.
bool numero_targa(std::string_view testo);

// The blanks, tabs and other white space, and the thirteen name separators ( ) + , - . / : ; [ \ ] _.
bool spazio_o_separatore(char32_t c);
// An ASCII letter or digit, an alphabetic character from U+00AA on, or a numeric one (Nd, Nl, No)
// from U+00B2 on.
bool alfanumerico_nome(char32_t c);

// A list of personal values made ready for searching many names: every value's patterns in one
// automaton. Build it once for a batch and use it for every name.
class ValoriNomi {
 public:
  // The list as the anonymisation expects it: sorted by category and text, without duplicates.
  explicit ValoriNomi(std::span<const DatoPersonale> dati);

  // A stretch found for the value at index `valore` of the list.
  struct TrattoDiValore {
    std::uint32_t valore = 0;
    Tratto tratto;
  };
  // Every occurrence of a value's patterns in the stem's keys, as stretches of the stem, in value
  // order; only those that stand on word boundaries where the value's category asks for them.
  std::vector<TrattoDiValore> cerca(std::u32string_view stem, const ChiaveConfronto& k0,
                                    const ChiaveConfronto& k1) const;

  bool vuoto() const { return categorie_.empty(); }

 private:
  RicercaMultipla ricerca_;
  std::vector<CategoriaEtichetta> categorie_;
  // For each pattern, the indices of the values it belongs to, ascending.
  std::vector<std::vector<std::uint32_t>> proprietari_;
};

// The keys under which one value is searched (whole value, words in reverse order, single words of
// a name), each at least as long as its category asks; no key twice.
std::vector<std::u32string> pattern_del_valore(const DatoPersonale& dato);

// Replaces the personal data in a file-name stem (given without its extension) by bracketed tags in
// the language: the document values, and the dates of birth, phone, AVS, IBAN, UID, plates and
// e-mail addresses that the name shows by their form alone.
NomeAnonimizzato anonimizza_nome_file(std::string_view stem, const ValoriNomi& valori, LinguaIndice lingua);
NomeAnonimizzato anonimizza_nome_file(std::string_view stem, std::span<const DatoPersonale> dati, LinguaIndice lingua);

}  // namespace quarvelo
