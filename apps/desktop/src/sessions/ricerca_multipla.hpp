#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvelo {

// Finds every occurrence of many patterns (sequences of code points) in one pass over a text, with
// overlapping occurrences: an Aho-Corasick automaton. A batch gathers thousands of personal values,
// and every row's name is searched for all of them.
class RicercaMultipla {
 public:
  using IdPattern = std::uint32_t;

  RicercaMultipla();

  // Adds a pattern and gives its id; the same pattern added again gives the same id. Empty patterns
  // are not allowed. Adding after `completa` is not allowed.
  IdPattern aggiungi(std::u32string_view pattern);
  // Builds the fall-back links; call once, after the last pattern.
  void completa();

  std::size_t lunghezza(IdPattern id) const { return lunghezze_[id]; }
  std::size_t patterns() const { return lunghezze_.size(); }

  // Calls trovato(id, inizio) for every occurrence, ordered by the position where it ends.
  template <class Trovato>
  void cerca(std::u32string_view testo, Trovato&& trovato) const {
    std::uint32_t stato = RADICE;
    for (std::size_t i = 0; i < testo.size(); ++i) {
      stato = passo(stato, testo[i]);
      for (std::uint32_t nodo = nodi_[stato].finale ? stato : nodi_[stato].uscita; nodo != NESSUNO;
           nodo = nodi_[nodo].uscita) {
        const IdPattern id = nodi_[nodo].pattern;
        trovato(id, i + 1 - lunghezze_[id]);
      }
    }
  }

 private:
  static constexpr std::uint32_t RADICE = 0;
  static constexpr std::uint32_t NESSUNO = UINT32_MAX;

  struct Nodo {
    std::uint32_t ripiego = RADICE;
    // The nearest node on the fall-back chain (this one excluded) where a pattern ends.
    std::uint32_t uscita = NESSUNO;
    IdPattern pattern = 0;
    bool finale = false;
  };

  static std::uint64_t chiave(std::uint32_t nodo, char32_t c) { return (std::uint64_t{nodo} << 32) | c; }
  std::uint32_t figlio(std::uint32_t nodo, char32_t c) const;
  std::uint32_t passo(std::uint32_t stato, char32_t c) const;

  std::vector<Nodo> nodi_;
  std::unordered_map<std::uint64_t, std::uint32_t> archi_;
  // For every node, its children's characters, in insertion order (for the breadth-first walk).
  std::vector<std::vector<char32_t>> figli_;
  std::vector<std::size_t> lunghezze_;
};

}  // namespace quarvelo
