/*
 * Keeps the outcome of creating the instance folder, and a slot for one path waiting to be opened,
 * whose operations all take the same mutex. Setting replaces what was waiting; taking empties the
 * slot.
 */
#include "platform/stato_ingresso.hpp"

namespace quarvelo {
namespace {

std::variant<CartellaIstanza, std::string> da_esito(std::expected<CartellaIstanza, std::string> creata) {
  // Moving the folder carries its lock along, so the moved-from value no longer removes it when
  // destroyed.
  if (creata) return std::variant<CartellaIstanza, std::string>(std::in_place_index<0>, std::move(*creata));
  return std::variant<CartellaIstanza, std::string>(std::in_place_index<1>, std::move(creata.error()));
}

}  // namespace

Schermata schermata_da_testo(std::string_view testo) {
  if (testo == "documento") return Schermata::Documento;
  if (testo == "blocco") return Schermata::Blocco;
  return Schermata::Nessuna;
}

StatoIngresso::StatoIngresso(std::expected<CartellaIstanza, std::string> creata)
    : cartella(da_esito(std::move(creata))) {}

void CodaApertura::imposta(std::filesystem::path percorso) {
  std::lock_guard lock(mutex_);
  percorso_ = std::move(percorso);
}

std::optional<std::filesystem::path> CodaApertura::prendi() {
  std::lock_guard lock(mutex_);
  // Read and cleared under one lock, so two callers can't both get the same path.
  return std::exchange(percorso_, std::nullopt);
}

bool CodaApertura::in_attesa() const {
  std::lock_guard lock(mutex_);
  return percorso_.has_value();
}

}  // namespace quarvelo
