/*
 * Supports start-up: core dumps are switched off, PDF paths are picked from a command line and
 * handed to the page, and the model folder is located. Paths from a later launch are first made
 * absolute, then take the same route through the one-path slot that the caller passes in. The
 * functions keep no state of their own between calls.
 */
#include "platform/avvio.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>

namespace quarvelo {
namespace fs = std::filesystem;
namespace {

// The last component of a path as written, skipping "." components and separators; none for a root or
// a path that ends in "..".
std::optional<std::string_view> ultima_componente(std::string_view percorso) {
  // Each round that continues cuts at the last slash, so the view shrinks until a name is found or
  // nothing is left: "/x/a.pdf/." drops "." and yields "a.pdf", while "/" becomes empty.
  while (!percorso.empty()) {
    const auto barra = percorso.find_last_of('/');
    const std::string_view componente = barra == std::string_view::npos ? percorso : percorso.substr(barra + 1);
    if (componente.empty() || componente == ".") {
      if (barra == std::string_view::npos) return std::nullopt;
      percorso = percorso.substr(0, barra);
      continue;
    }
    if (componente == "..") return std::nullopt;
    return componente;
  }
  return std::nullopt;
}

bool estensione_pdf(std::string_view nome) {
  const auto punto = nome.find_last_of('.');
  // A leading dot marks a hidden name, not an extension, so ".pdf" alone is refused while
  // "a.b.PDF" passes.
  if (punto == std::string_view::npos || punto == 0) return false;
  const std::string_view estensione = nome.substr(punto + 1);
  return estensione.size() == 3 && std::ranges::equal(estensione, std::string_view("pdf"), [](char a, char b) {
           // std::tolower is undefined for negative values, which bytes above 127 give where char
           // is signed.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

void vieta_copie_della_memoria() {
  // Soft and hard limit alike: nothing started later can raise it again.
  const rlimit nessuna_copia{0, 0};
  ::setrlimit(RLIMIT_CORE, &nessuna_copia);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

unsigned numero_thread_modello(unsigned processori) { return std::min(std::max(processori, 1u), 4u); }

std::vector<fs::path> pdf_da_riga_di_comando(std::span<const std::string> argomenti) {
  std::vector<fs::path> out;
  for (std::size_t i = 1; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    if (a.starts_with('-')) continue;
    const auto nome = ultima_componente(a);
    if (nome && estensione_pdf(*nome)) out.emplace_back(a);
  }
  return out;
}

void imposta_apertura(CodaApertura& coda, Emettitore& eventi, const std::vector<fs::path>& percorsi) {
  if (percorsi.empty()) return;
  // The slot is filled before the event goes out, so a page that asks at once finds the path.
  // Later paths in the list are dropped.
  coda.imposta(percorsi.front());
  emetti_apri_da_sistema(eventi);
}

void gestisci_seconda_apertura(std::span<const std::string> argomenti, const fs::path& cartella_lavoro,
                               CodaApertura& coda, Emettitore& eventi, Finestra* finestra) {
  std::vector<fs::path> percorsi = pdf_da_riga_di_comando(argomenti);
  // The running instance has a working folder of its own: a relative name means the second launch's.
  for (auto& p : percorsi) {
    if (p.is_relative()) p = cartella_lavoro / p;
  }
  imposta_apertura(coda, eventi, percorsi);
  // Runs even when the command line held no PDF; a null window is skipped.
  if (finestra != nullptr) finestra->porta_avanti();
}

std::optional<fs::path> cartella_eseguibile() {
  std::error_code ec;
  const fs::path eseguibile = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !eseguibile.has_parent_path()) return std::nullopt;
  return eseguibile.parent_path();
}

std::vector<fs::path> cartelle_modello_accanto(const fs::path& cartella) {
  // For "/opt/q/bin" this gives "/opt/q/share/quarvelo/modelli/gliner", then
  // "/opt/q/bin/modelli/gliner".
  return {cartella.parent_path() / "share" / "quarvelo" / "modelli" / "gliner", cartella / "modelli" / "gliner"};
}

std::optional<fs::path> cartella_modello(const char* variabile, const std::optional<fs::path>& eseguibile) {
  if (variabile != nullptr) return fs::path(variabile);
  if (!eseguibile) return std::nullopt;
  for (const fs::path& posto : cartelle_modello_accanto(*eseguibile)) {
    std::error_code ec;
    // With the error code overload, a missing or unreadable place counts as no folder and the
    // search goes on instead of throwing.
    if (fs::is_directory(posto, ec)) return posto;
  }
  return std::nullopt;
}

}  // namespace quarvelo
