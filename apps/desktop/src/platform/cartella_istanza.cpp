#include "platform/cartella_istanza.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {
namespace fs = std::filesystem;
namespace {

constexpr const char* LUCCHETTO = ".lock";
// A folder being set up by a start that has not yet locked and renamed it.
constexpr std::string_view PREFISSO_NUOVA = ".n-";
constexpr std::string_view PREFISSO_ISTANZA = "i-";
// A half-made folder younger than this may belong to a start that is still running.
constexpr auto ETA_MINIMA_NUOVA = std::chrono::seconds(60);

std::string testo_errno(int numero) { return std::strerror(numero); }

bool cartella_vera(const struct stat& info) { return S_ISDIR(info.st_mode); }

std::optional<struct stat> attributi_senza_link(const fs::path& p) {
  struct stat info {};
  if (::lstat(p.c_str(), &info) != 0) return std::nullopt;
  return info;
}

std::string hex_senza_trattini(const Uuid& id) {
  std::string out;
  for (char c : id.to_string()) {
    if (c != '-') out.push_back(c);
  }
  return out;
}

std::optional<fs::path> cartella_home() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return fs::path(home);
  std::vector<char> buffer(16384);
  struct passwd voce {};
  struct passwd* trovata = nullptr;
  if (::getpwuid_r(::getuid(), &voce, buffer.data(), buffer.size(), &trovata) == 0 && trovata != nullptr &&
      trovata->pw_dir != nullptr && trovata->pw_dir[0] == '/') {
    return fs::path(trovata->pw_dir);
  }
  return std::nullopt;
}

std::optional<fs::path> cartella_cache_utente() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') return fs::path(xdg);
  if (auto home = cartella_home()) return *home / ".cache";
  return std::nullopt;
}

// Tries the exclusive lock on the ".lock" of a folder through a handle of its own. Opening never
// blocks and never follows a link; anything but a regular file is not a lock.
enum class StatoLucchetto { Assente, NonValido, Tenuto, Libero };
StatoLucchetto prova_lucchetto(const fs::path& cartella, UniqueFd& tenuto) {
  UniqueFd fd(::open((cartella / LUCCHETTO).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? StatoLucchetto::Assente : StatoLucchetto::NonValido;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return StatoLucchetto::NonValido;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return StatoLucchetto::Tenuto;
  tenuto = std::move(fd);
  return StatoLucchetto::Libero;
}

bool vecchia(const struct stat& info) {
  const auto modificata = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  return std::chrono::system_clock::now() - modificata > ETA_MINIMA_NUOVA;
}

}  // namespace

CartellaIstanza::~CartellaIstanza() {
  if (lucchetto_) rimuovi_cartella_istanza(percorso_);
}

std::optional<fs::path> radice_istanze() {
  auto cache = cartella_cache_utente();
  if (!cache) return std::nullopt;
  return *cache / "quarvelo" / "istanze";
}

std::expected<CartellaIstanza, std::string> crea_cartella_istanza() { return crea_cartella_istanza(radice_istanze()); }

std::expected<CartellaIstanza, std::string> crea_cartella_istanza(const std::optional<fs::path>& radice) {
  if (!radice) return std::unexpected(TESTO_CACHE_SCONOSCIUTA);
  std::error_code ec;
  fs::create_directories(radice->parent_path(), ec);
  if (ec) return std::unexpected(ec.message());
  if (::mkdir(radice->c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(testo_errno(errno));
  // Checked before anything is made in it: a linked root would gain a folder at every start that no
  // later start could ever clean.
  const auto info = attributi_senza_link(*radice);
  if (!info) return std::unexpected(testo_errno(errno));
  if (!cartella_vera(*info)) return std::unexpected(TESTO_RADICE_NON_VERA);

  // Made under a name no stale scan looks at, locked, and only then renamed into place: a concurrent
  // start can never take the lock of a folder that is still being made and delete it.
  const std::string hex = hex_senza_trattini(random_uuid_v4());
  const fs::path nuova = *radice / (std::string(PREFISSO_NUOVA) + hex);
  const fs::path finale = *radice / (std::string(PREFISSO_ISTANZA) + hex);
  if (::mkdir(nuova.c_str(), 0700) != 0) return std::unexpected(testo_errno(errno));
  UniqueFd lucchetto(::open((nuova / LUCCHETTO).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lucchetto) {
    const int numero = errno;
    rimuovi_percorso(nuova);
    return std::unexpected(testo_errno(numero));
  }
  if (::flock(lucchetto.get(), LOCK_EX | LOCK_NB) != 0) {
    lucchetto.reset();
    rimuovi_percorso(nuova);
    return std::unexpected(TESTO_LUCCHETTO);
  }
  if (::renameat2(AT_FDCWD, nuova.c_str(), AT_FDCWD, finale.c_str(), RENAME_NOREPLACE) != 0) {
    const int numero = errno;
    rimuovi_percorso(nuova);
    return std::unexpected(testo_errno(numero));
  }
  pulisci_istanze_orfane(*radice);
  return CartellaIstanza(finale, std::move(lucchetto));
}

void pulisci_istanze_orfane(const fs::path& radice) {
  std::unique_ptr<DIR, int (*)(DIR*)> elenco(::opendir(radice.c_str()), ::closedir);
  if (!elenco) return;
  std::vector<std::string> nomi;
  while (const dirent* voce = ::readdir(elenco.get())) nomi.emplace_back(voce->d_name);
  for (const auto& nome : nomi) {
    const bool istanza = nome.starts_with(PREFISSO_ISTANZA);
    const bool nuova = nome.starts_with(PREFISSO_NUOVA);
    if (!istanza && !nuova) continue;
    const fs::path cartella = radice / nome;
    const auto info = attributi_senza_link(cartella);
    if (!info || !cartella_vera(*info)) continue;
    // A young half-made folder is left alone without even trying its lock: the start that is making it
    // takes that lock next, and a scan holding it for a moment would make that start fail.
    if (nuova && !vecchia(*info)) continue;
    UniqueFd tenuto;
    const StatoLucchetto stato = prova_lucchetto(cartella, tenuto);
    // A folder without its ".lock" is only removed when it is a half-made one of a start that ended
    // long ago; an instance folder without one is never touched.
    const bool da_rimuovere =
        istanza ? stato == StatoLucchetto::Libero : stato == StatoLucchetto::Libero || stato == StatoLucchetto::Assente;
    if (da_rimuovere) rimuovi_percorso(cartella);
  }
}

void svuota_tranne_lucchetto(const fs::path& cartella) {
  std::error_code ec;
  std::vector<fs::path> voci;
  for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
    if (it->path().filename() != LUCCHETTO) voci.push_back(it->path());
  }
  for (const auto& voce : voci) rimuovi_percorso(voce);
}

void rimuovi_cartella_istanza(const fs::path& cartella) {
  svuota_tranne_lucchetto(cartella);
  ::unlink((cartella / LUCCHETTO).c_str());
  ::rmdir(cartella.c_str());
}

bool dentro_cartella(const fs::path& cartella, const fs::path& percorso) {
  const auto [fine_cartella, _] = std::ranges::mismatch(cartella, percorso);
  return fine_cartella == cartella.end();
}

void rimuovi_percorso(const fs::path& percorso) {
  const auto info = attributi_senza_link(percorso);
  if (!info) return;
  if (cartella_vera(*info)) {
    std::error_code ec;
    fs::remove_all(percorso, ec);
  } else {
    ::unlink(percorso.c_str());
  }
}

}  // namespace quarvelo
