#pragma once

// What an input item holds, decided by its first bytes only (never by its name or extension), and the
// fingerprints that keep one job from taking the same content twice.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/contesto_ingresso.hpp"

namespace quarvelo::ingresso {

// How many first bytes decide the kind.
inline constexpr std::size_t BYTE_ANNUSATI = 4096;

struct TipoContenuto {
  enum class Tipo : std::uint8_t { Pdf, Jpeg, Png, Zip, NonSupportato, Sconosciuto };
  Tipo tipo = Tipo::Sconosciuto;
  // For NonSupportato: the format's short label ("TIFF", "HEIC", "Office (formato vecchio)", ...).
  std::string_view etichetta;
  friend bool operator==(const TipoContenuto&, const TipoContenuto&) = default;
};

// Classifies the first bytes (at most BYTE_ANNUSATI are looked at) of a file or archive entry.
TipoContenuto annusa_tipo(std::span<const std::uint8_t> inizio);

// A running SHA-256.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void aggiungi(std::span<const std::uint8_t> dati);
  // The digest as 64 lower-case hexadecimal digits; the hash cannot be fed after this.
  std::string esadecimale() &&;

 private:
  struct Stato;
  std::unique_ptr<Stato> stato_;
};

// The digest of `dati` as 64 lower-case hexadecimal digits.
std::string impronta_di(std::span<const std::uint8_t> dati);

// Registers the digest of an item about to be taken. None when it is new; otherwise the `origine` of
// the item that had it first (nothing is registered then).
std::optional<std::string> registra_impronta(ContestoIngresso& contesto, const std::string& impronta,
                                             std::string_view origine);
// Forgets every digest registered after the first `quante`.
void ritira_impronte(ContestoIngresso& contesto, std::size_t quante);

}  // namespace quarvelo::ingresso
