#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/cartella_istanza.hpp"
#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {

// Which screen of the page receives dropped files.
enum class Schermata : std::uint8_t { Nessuna = 0, Documento = 1, Blocco = 2 };
// "documento" and "blocco" name their screens; any other text (the page sends "iniziale") none.
Schermata schermata_da_testo(std::string_view testo);

// The managed state of the input job and of the instance's work folder.
struct StatoIngresso {
  explicit StatoIngresso(std::expected<CartellaIstanza, std::string> creata);

  // The work folder with its held lock, or the text of the error that prevented it. Never changes.
  const std::variant<CartellaIstanza, std::string> cartella;

  // The input job's folder behind each open document made from a photo; closing the document
  // removes it.
  std::mutex mutex_file;
  std::map<Uuid, std::filesystem::path> file_temporanei;

  // Each input job takes the value before its increment for the name of its folder.
  std::atomic<std::uint64_t> contatore_lavori = 0;
  std::atomic<bool> occupato = false;
  std::atomic<bool> fermo = false;
  std::atomic<Schermata> schermata = Schermata::Nessuna;

  // The folder, or nullptr when it could not be made.
  const CartellaIstanza* cartella_istanza() const { return std::get_if<CartellaIstanza>(&cartella); }
};

// The PDF handed over by the system or by a second launch and not yet opened: one slot, a newer
// hand-over replaces the older one.
class CodaApertura {
 public:
  void imposta(std::filesystem::path percorso);
  // Takes the waiting path out, leaving the slot empty.
  std::optional<std::filesystem::path> prendi();
  bool in_attesa() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> percorso_;
};

}  // namespace quarvelo
