// The saved batch selection (blocco-selezione.json): the strict reading of its bytes and the loading
// of the file, which must agree, and the file written back from what was read, which must read back
// the same.
// Input: the file.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "sessions/selezione.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<Selezione> read = leggi_selezione(bytes);
  if (read) {
    for (const std::string& code : read->caselle_disattivate) {
      if (!in_catalogo(code)) std::abort();
    }
    if (leggi_selezione(testo_selezione(*read)) != read) std::abort();
  }

  file.write({data, size});
  const SelezioneCaricata loaded = carica_selezione(file.path());
  const bool readable = size <= SELEZIONE_MAX_BYTE && read;
  if (loaded.stato != (readable ? StatoCaricamento::Letta : StatoCaricamento::Illeggibile)) std::abort();
  if (loaded.selezione != (readable ? *read : Selezione{})) std::abort();
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include <nlohmann/json.hpp>

// Files as the application writes them, the view the front end receives (one key more), and the
// older array form.
std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> all_codes;
  for (const Casella& casella : catalogo_caselle()) all_codes.emplace_back(casella.codice);
  const Selezione everything = nuova_selezione(all_codes, true);
  const Selezione some{{"email", std::string(CASELLA_NOMI_FILE)}, false};
  return {
      testo_selezione({}),
      testo_selezione(everything),
      testo_selezione(some),
      vista_selezione(some, StatoCaricamento::Illeggibile).dump(),
      nlohmann::json::array({nlohmann::json(some.caselle_disattivate), true}).dump(),
  };
}
#endif
