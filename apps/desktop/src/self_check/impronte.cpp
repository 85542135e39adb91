/*
 * Reads a digest list into (file name, digest) pairs and compares it with the fingerprints of a
 * model, regardless of the order of either list.
 */
#include "self_check/impronte.hpp"

#include <algorithm>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::verifica {

ListaImpronte parse_digest_list(std::string_view testo) {
  ListaImpronte out;
  while (!testo.empty()) {
    const auto fine = testo.find('\n');
    std::string_view riga = testo.substr(0, fine);
    // A last line without a line feed is still read, then ends the loop.
    testo = fine == std::string_view::npos ? std::string_view() : testo.substr(fine + 1);
    if (riga.ends_with('\r')) riga.remove_suffix(1);
    const auto coppia = riga.find("  ");
    if (coppia == std::string_view::npos) continue;
    out.emplace_back(std::string(trim_white_space(riga.substr(coppia + 2))),
                     std::string(trim_white_space(riga.substr(0, coppia))));
  }
  return out;
}

bool impronte_uguali(const ListaImpronte& attese, const std::vector<ModelFingerprint>& lette) {
  constexpr std::size_t FILE_DEL_MODELLO = 3;
  // Without the count check two empty lists would pass as equal.
  if (attese.size() != FILE_DEL_MODELLO || lette.size() != FILE_DEL_MODELLO) return false;
  ListaImpronte a = attese;
  ListaImpronte b;
  for (const ModelFingerprint& f : lette) b.emplace_back(f.name, f.sha256);
  std::ranges::sort(a);
  std::ranges::sort(b);
  // The comparison is exact, so digests differing only in letter case are unequal.
  return a == b;
}

}  // namespace quarvelo::verifica
