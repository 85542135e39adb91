#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {

// This instance's work folder, held by an exclusive lock on its ".lock" file for as long as the value
// lives. Other instances remove the folders whose lock they can take, so the lock is what keeps the
// folder alive. Dropping the value removes the folder and only then lets the lock go.
class CartellaIstanza {
 public:
  CartellaIstanza(std::filesystem::path percorso, UniqueFd lucchetto)
      : percorso_(std::move(percorso)), lucchetto_(std::move(lucchetto)) {}
  ~CartellaIstanza();
  CartellaIstanza(CartellaIstanza&&) noexcept = default;
  CartellaIstanza& operator=(CartellaIstanza&&) = delete;
  CartellaIstanza(const CartellaIstanza&) = delete;
  CartellaIstanza& operator=(const CartellaIstanza&) = delete;

  const std::filesystem::path& percorso() const { return percorso_; }

 private:
  std::filesystem::path percorso_;
  UniqueFd lucchetto_;
};

inline constexpr const char* TESTO_CACHE_SCONOSCIUTA = "cartella cache dell'utente sconosciuta";
inline constexpr const char* TESTO_LUCCHETTO = "lucchetto dell'istanza non ottenibile";
inline constexpr const char* TESTO_RADICE_NON_VERA = "la radice delle istanze non e' una cartella vera";

// <user cache folder>/quarvelo/istanze: the cache folder is XDG_CACHE_HOME when it is an absolute path,
// else ~/.cache. None when no home folder can be found.
std::optional<std::filesystem::path> radice_istanze();

// Creates this instance's folder "i-<32 hex digits>" under the root, locked, after removing the folders
// of instances that no longer run. The error is the text kept in place of the folder.
std::expected<CartellaIstanza, std::string> crea_cartella_istanza();
std::expected<CartellaIstanza, std::string> crea_cartella_istanza(const std::optional<std::filesystem::path>& radice);

// Removes the folders under the root whose ".lock" no running instance holds.
void pulisci_istanze_orfane(const std::filesystem::path& radice);
// Deletes every entry of the folder except the one named exactly ".lock".
void svuota_tranne_lucchetto(const std::filesystem::path& cartella);
// Empties the folder, deletes its ".lock" and removes it; the caller lets the lock go afterwards.
void rimuovi_cartella_istanza(const std::filesystem::path& cartella);
// Removes a path without following links: a real folder with its content, anything else (a link
// included) as a single entry. Failures are ignored.
void rimuovi_percorso(const std::filesystem::path& percorso);
// Whether the path lies in the folder (or is it), compared component by component, so "g00001" is
// never taken to lie in "g0000".
bool dentro_cartella(const std::filesystem::path& cartella, const std::filesystem::path& percorso);

}  // namespace quarvelo
