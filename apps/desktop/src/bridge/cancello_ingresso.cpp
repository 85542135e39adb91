#include "bridge/cancello_ingresso.hpp"

namespace quarvelo {

std::expected<AmmissioneIngresso, ErroreIpc> occupa_ingresso(std::atomic<bool>& occupato, std::atomic<bool>& fermo,
                                                             const ControlliIngresso& controlli) {
  bool libero = false;
  if (!occupato.compare_exchange_strong(libero, true)) {
    // The flag belongs to the job that set it.
    return std::unexpected(errore_ingresso(RifiutoIngresso::InCorso));
  }
  AmmissioneIngresso ammissione(occupato);
  const auto rifiuta_se = [](const std::function<bool()>& controllo) { return controllo && controllo(); };
  if (rifiuta_se(controlli.blocco_in_corso)) return std::unexpected(errore_ingresso(RifiutoIngresso::BloccoOccupato));
  if (rifiuta_se(controlli.rilevazione_in_corso)) {
    return std::unexpected(errore_ingresso(RifiutoIngresso::RilevazioneInCorso));
  }
  if (rifiuta_se(controlli.attesa_password)) return std::unexpected(errore_ingresso(RifiutoIngresso::AttesaPassword));
  // A stop asked for before this admission does not end the new job.
  fermo.store(false);
  return ammissione;
}

}  // namespace quarvelo
