#pragma once

// The working state of one input job: what it took, what it refused and why, its counters and its
// fixed limits. The walk of the chosen paths, the archive reader and the photo conversion are its only
// writers; the job reads its lists at the end.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quarvelo/pdf-engine/unique_fd.hpp"
#include "sessions/voci_ingresso.hpp"

namespace quarvelo::ingresso {

// The caps of one job. Fixed for every job; tests may lower them to reach them cheaply.
struct LimitiIngresso {
  // Bytes read from archive entries in the whole job.
  std::uint64_t tetto_byte_totali = 2147483648ULL;
  // An archive entry may grow to this many times its compressed size ...
  std::uint64_t rapporto_espansione = 200;
  // ... and may always reach this size.
  std::uint64_t minimo_per_voce = 1048576;
  // Entries of all archives opened in the job.
  std::uint64_t max_voci_archivi = 10000;
  // Items visited by the walk.
  std::uint64_t max_elementi = 50000;
  // Folder depth below a chosen folder.
  std::uint64_t max_profondita = 32;
  // Archive nesting level.
  std::uint32_t max_annidamento = 3;
};

// The outcome of walking one item.
struct EsitoCammino {
  enum class Tipo : std::uint8_t {
    // Go on with the next item; refusals are records, not failures.
    Continua,
    // The stop flag was seen: the job ends.
    Interrotto,
    // A size or count cap of an archive was passed; the archive turns it into its refusal, so it never
    // leaves the archive reader.
    Tetto,
    // An I/O failure that ends the whole job; `testo` names its kind ("permission denied", ...).
    ErroreIo,
  };
  Tipo tipo = Tipo::Continua;
  std::string testo;

  static EsitoCammino continua() { return {}; }
  static EsitoCammino interrotto() { return {Tipo::Interrotto, {}}; }
  static EsitoCammino tetto() { return {Tipo::Tetto, {}}; }
  static EsitoCammino errore_io(std::string testo) { return {Tipo::ErroreIo, std::move(testo)}; }
  bool prosegue() const { return tipo == Tipo::Continua; }
  friend bool operator==(const EsitoCammino&, const EsitoCammino&) = default;
};

struct ContestoIngresso {
  ContestoIngresso(std::filesystem::path cartella, const std::atomic<bool>& stop, LimitiIngresso limiti_ = {})
      : cartella_lavoro(std::move(cartella)), ferma(stop), limiti(limiti_) {}

  // The job's own folder inside the per-instance work folder; every file the job writes goes here.
  std::filesystem::path cartella_lavoro;
  // Digests in the order they were registered, to undo registrations.
  std::vector<std::string> impronte;
  std::vector<ElementoIngresso> accettati;
  std::vector<VoceScartata> scartati;
  // The top-level archive being read (as text), the `sorgente` of what is taken from it.
  std::optional<std::filesystem::path> archivio_corrente;
  // The job's stop flag, set by other threads; only read here.
  const std::atomic<bool>& ferma;
  // Digest → `origine` of the first item that had it.
  std::unordered_map<std::string, std::string> doppioni;
  LimitiIngresso limiti;

  std::uint64_t byte_estratti = 0;
  std::uint64_t voci_archivi = 0;
  std::uint64_t elementi_visti = 0;
  std::uint64_t ignorati = 0;
  std::uint32_t contatore_temporanei = 0;

  bool fermato() const { return ferma.load(std::memory_order_relaxed); }
};

// Records a refusal.
void scarta(ContestoIngresso& contesto, std::string_view origine, MotivoScarto motivo,
            std::optional<std::string> dettaglio = std::nullopt);
// Records an accepted item.
void accetta(ContestoIngresso& contesto, ElementoIngresso elemento);
// The next temporary file of the job: "000001.pdf", "000002.zip", ... (at least six digits).
std::filesystem::path nome_temporaneo(ContestoIngresso& contesto, std::string_view estensione);
// A temporary file of the job, open for writing.
struct FileTemporaneo {
  std::filesystem::path percorso;
  UniqueFd file;
};
// Creates the job's next temporary file (never over an existing one) and writes `inizio` into it; the
// kind of the I/O failure otherwise, with nothing left behind.
std::expected<FileTemporaneo, std::string> crea_temporaneo(ContestoIngresso& contesto, std::string_view estensione,
                                                           std::span<const std::uint8_t> inizio);
// True for the names skipped silently (counted, never refused): the litter that operating systems
// leave beside documents. Compared byte for byte.
bool nome_da_ignorare(std::string_view nome);

}  // namespace quarvelo::ingresso
