/*
 * Builds an Aho-Corasick automaton, which follows many patterns through a text in one pass.
 * aggiungi lays the patterns out as a tree of characters, completa adds the fallback links, and
 * passo then moves from state to state. Add every pattern before calling completa, which discards
 * the child lists that aggiungi writes to.
 */
#include "sessions/ricerca_multipla.hpp"

#include <deque>

namespace quarvelo {

RicercaMultipla::RicercaMultipla() : nodi_(1), figli_(1) {}

std::uint32_t RicercaMultipla::figlio(std::uint32_t nodo, char32_t c) const {
  const auto it = archi_.find(chiave(nodo, c));
  return it == archi_.end() ? NESSUNO : it->second;
}

std::uint32_t RicercaMultipla::passo(std::uint32_t stato, char32_t c) const {
  for (;;) {
    if (const std::uint32_t next = figlio(stato, c); next != NESSUNO) return next;
    if (stato == RADICE) return RADICE;
    // Retries from the longest suffix that is also a path: with patterns "abc" and "bd", state
    // "ab" on 'd' falls back to "b" and reaches "bd".
    stato = nodi_[stato].ripiego;
  }
}

RicercaMultipla::IdPattern RicercaMultipla::aggiungi(std::u32string_view pattern) {
  std::uint32_t nodo = RADICE;
  for (char32_t c : pattern) {
    std::uint32_t next = figlio(nodo, c);
    if (next == NESSUNO) {
      next = static_cast<std::uint32_t>(nodi_.size());
      nodi_.emplace_back();
      figli_.emplace_back();
      archi_.emplace(chiave(nodo, c), next);
      figli_[nodo].push_back(c);
    }
    nodo = next;
  }
  // A repeated pattern gets the number of its first insertion.
  if (!nodi_[nodo].finale) {
    nodi_[nodo].finale = true;
    nodi_[nodo].pattern = static_cast<IdPattern>(lunghezze_.size());
    lunghezze_.push_back(pattern.size());
  }
  return nodi_[nodo].pattern;
}

void RicercaMultipla::completa() {
  std::deque<std::uint32_t> coda;
  for (char32_t c : figli_[RADICE]) coda.push_back(figlio(RADICE, c));
  // Breadth first, because the links of a node rely on those of shorter paths being ready.
  while (!coda.empty()) {
    const std::uint32_t nodo = coda.front();
    coda.pop_front();
    for (char32_t c : figli_[nodo]) {
      const std::uint32_t next = figlio(nodo, c);
      // The longest proper suffix of next's path that is also a path from the root.
      std::uint32_t r = nodi_[nodo].ripiego;
      std::uint32_t ripiego = RADICE;
      for (;;) {
        // From the root the lookup finds next itself; without the second test a node would fall
        // back to itself and passo could loop forever.
        if (const std::uint32_t f = figlio(r, c); f != NESSUNO && f != next) {
          ripiego = f;
          break;
        }
        if (r == RADICE) break;
        r = nodi_[r].ripiego;
      }
      nodi_[next].ripiego = ripiego;
      // Points to the nearest pattern end along the fallback links, skipping the nodes that end
      // none.
      nodi_[next].uscita = nodi_[ripiego].finale ? ripiego : nodi_[ripiego].uscita;
      coda.push_back(next);
    }
  }
  figli_.clear();
  figli_.shrink_to_fit();
}

}  // namespace quarvelo
