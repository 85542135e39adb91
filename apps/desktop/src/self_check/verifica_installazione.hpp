#pragma once

// The installation self-check (`quarvelo --verifica-installazione`): proves on the installed machine,
// without a window, that the whole chain anonymises. Three checks in a fixed order, each on a test
// document it writes into a temporary folder of its own: installation (PDFium, analysis, AVS found and
// painted over, export inspected and measured), OCR (a scanned AVS number read, found and painted
// over) and names (the expected model files find a person name). The first check that fails ends the
// self-check.

#include <cstdio>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quarvelo::verifica {

// Writes each line with its line feed and flushes it at once, so that a crash inside a library can
// never hide a verdict already reached.
class Uscita {
 public:
  explicit Uscita(std::FILE* flusso) : flusso_(flusso) {}
  void riga(std::string_view testo);

 private:
  std::FILE* flusso_;
};

// A folder of its own for one check under $TMPDIR (else /tmp): "<prefix><random UUID>", created new
// and readable by its owner only, removed with everything in it when the object goes (links inside
// are removed, never followed).
class CartellaVerifica {
 public:
  // The failure is the system's text.
  static std::expected<CartellaVerifica, std::string> crea(std::string_view prefisso);
  CartellaVerifica(CartellaVerifica&& altra) noexcept;
  CartellaVerifica& operator=(CartellaVerifica&&) = delete;
  CartellaVerifica(const CartellaVerifica&) = delete;
  ~CartellaVerifica();
  const std::filesystem::path& percorso() const { return percorso_; }

 private:
  explicit CartellaVerifica(std::filesystem::path percorso) : percorso_(std::move(percorso)) {}
  std::filesystem::path percorso_;
};

// The user's temporary folder: $TMPDIR when set and not empty, else /tmp.
std::filesystem::path cartella_temporanea();

// The names check alone, with `attese` as the expected digests (lines of sha256sum's form): its
// detail text when it passed, else its failure text. Writes the model folder and fingerprint lines.
std::expected<std::string, std::string> verifica_nomi(Uscita& uscita, std::string_view attese);

// Runs the three checks, writing to `uscita`; 0 when all three passed, 1 otherwise.
int verify_installation(Uscita& uscita);
// The same on the standard output stream.
int verify_installation();

}  // namespace quarvelo::verifica
