#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/record.hpp"
#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/export/kind_tallies.hpp"
#include "sessions/anonimizza_nome_file.hpp"
#include "sessions/dato_personale.hpp"
#include "sessions/selezione.hpp"
#include "sessions/voci_ingresso.hpp"

namespace quarvelo {

// A batch holds at most this many documents.
inline constexpr std::size_t BLOCCO_MAX_FILE = 200;

// Where a row stands; the order is the value.
enum class RigaStato : std::uint8_t {
  InAttesa,
  InPreparazione,
  Pronto,
  Fermo,
  Errore,
  NonElaborato,
  InEsportazione,
  Esportato,
  EsportatoAMano,
};
std::string_view codice(RigaStato stato);

// Why a prepared row is held or noteworthy; the order is the value and the order of lists.
enum class MotivoRiga : std::uint8_t {
  Rilevazione,
  Densita,
  SenzaTesto,
  Ocr,
  OcrIncompleta,
  Modulo,
  Disegnata,
  DisegnataNonLetta,
  Prevolo,
  Troncato,
  Password,
  Modificato,
};
std::string_view codice(MotivoRiga motivo);

// The structural inspection of a row's exported file.
enum class Verifica : std::uint8_t { NonEseguita, Ok, Fallita };
std::string_view codice(Verifica verifica);

// The CSV report of the last export.
struct StatoRapporto {
  enum class Tipo : std::uint8_t {
    // Written, and it matches the rows; `nome_file` is the name it was published under.
    Salvato,
    // Written, but the batch has changed since.
    DaRisalvare,
    // The last attempt failed.
    NonSalvato,
  };
  Tipo tipo = Tipo::NonSalvato;
  std::string nome_file;
  friend bool operator==(const StatoRapporto&, const StatoRapporto&) = default;
};
std::string_view codice(StatoRapporto::Tipo tipo);

// The parameters of a row's failure that its text names (a page, a file, the system's reason): the row
// keeps its bare code, and these beside it, so that the page never shows a text with a gap.
using ParametriErrore = std::map<std::string, std::string>;
ParametriErrore parametri_errore(const ErroreIpc& errore);

// One document of the batch.
struct Riga {
  // Identity and input, set once when the input job hands the document over.
  std::uint32_t id = 0;
  // The file to open: the user's own PDF, or a temporary PDF in a work folder.
  std::filesystem::path percorso;
  // The document's own file name.
  std::string nome;
  // Where it came from, as the input job wrote it (an archive member: archive, " › ", inner path).
  std::string origine;
  // SHA-256 of the content as found, 64 lower-case hex digits.
  std::optional<std::string> impronta;
  // The photo or archive on disk the document was made from.
  std::optional<std::filesystem::path> sorgente;
  bool da_foto = false;
  // `percorso` lies in a work folder and belongs to the application.
  bool temporaneo = false;

  // Preparation and review.
  RigaStato stato = RigaStato::InAttesa;
  std::set<MotivoRiga> motivi;
  std::optional<std::string> errore;
  ParametriErrore errore_parametri;
  // The session that holds the opened document; owned by the application state.
  std::optional<Uuid> id_documento;
  bool firmato = false;
  std::uint32_t pagine = 0;
  // The personal values of the document, for file names; sorted, without duplicates.
  std::vector<DatoPersonale> dati_nomi_file;
  bool nome_cambiato = false;
  std::optional<std::string> impronta_originale;
  std::optional<std::string> impronta_revisione;

  // Export.
  Verifica verifica = Verifica::NonEseguita;
  std::optional<std::string> uscita;
  bool con_avviso = false;
  std::optional<std::uint64_t> oscuramenti;
  // Redactions per shown kind code at export time; kept apart from `motivi`.
  KindTally oscuramenti_per_tipo;
  std::optional<Selezione> selezione;
};

// Names a running preparation or export: only the run that set the running flag clears it.
using TokenLavoro = std::uint64_t;

// The batch data behind the batch mutex.
struct DatiBlocco {
  std::vector<Riga> righe;
  // The items the input jobs of this batch did not take.
  std::vector<ingresso::VoceScartata> non_trattati;
  // The user-interface language last sent by the front end.
  std::string lingua;
  // Work folders of this batch's input jobs, removed when the batch is replaced or closed.
  std::vector<std::filesystem::path> cartelle_lavoro;
  // The folder chosen for the export.
  std::optional<std::filesystem::path> cartella;
  // The sub-folder the last export created.
  std::optional<std::filesystem::path> sottocartella;
  std::optional<StatoRapporto> rapporto;
  // The selection the current rows were prepared with.
  std::optional<Selezione> selezione_congelata;
  // Items the input jobs skipped as system leftovers.
  std::uint64_t residui = 0;
  // The run now active (preparation or export), if any.
  std::optional<TokenLavoro> lavoro;
  TokenLavoro ultimo_lavoro = 0;

  bool in_corso() const { return lavoro.has_value(); }
};

// The managed state of batch mode. Lock order: this mutex before the sessions lock, never the other
// way round.
class Blocco {
 public:
  // The batch data while the mutex is held.
  class Accesso {
   public:
    DatiBlocco* operator->() const { return dati_; }
    DatiBlocco& operator*() const { return *dati_; }

   private:
    friend class Blocco;
    Accesso(std::mutex& mutex, DatiBlocco& dati) : lock_(mutex), dati_(&dati) {}
    std::unique_lock<std::mutex> lock_;
    DatiBlocco* dati_;
  };

  // Ends the program when the calling thread holds the sessions lock: that order deadlocks.
  Accesso blocca();

  // Asks the preparation to stop between rows; read and written without the mutex.
  std::atomic<bool> ferma{false};

 private:
  std::mutex mutex_;
  DatiBlocco dati_;
};

// Marks a run as active and gives its token; nothing when another run is active.
std::optional<TokenLavoro> avvia_lavoro(DatiBlocco& dati);
// Clears the running flag when `token` is the active run's; gives whether it did.
bool termina_lavoro(DatiBlocco& dati, TokenLavoro token);

// Puts the batch right after the task of the run `token` could not be joined: the flag is cleared,
// rows in preparation become non_elaborato and rows being exported fail with export_io. When the
// run is no longer the active one, nothing changes. Gives whether it did.
bool concludi_lavoro_blocco(Blocco& blocco, TokenLavoro token);

// The row of a document the input job took: identity and input from the item, everything else empty.
Riga riga_da_documento(const ingresso::ElementoIngresso& elemento, std::uint32_t id);

// An item the input job did not take, as lists show it: its origin (and the duplicated item's)
// anonymised with the values unless `anonimizza` is off.
NonTrattato voce_non_trattata(const ingresso::VoceScartata& voce, const ValoriNomi& valori, bool anonimizza,
                              LinguaIndice lingua);

// The first row with this id.
Riga* trova_riga(DatiBlocco& dati, std::uint32_t id);

// Back to in_attesa: what the preparation found goes, identity and export fields stay. The caller
// closes the row's session first.
void azzera_riga(Riga& riga);

// The personal values of all rows: sorted by category and text, without duplicates.
std::vector<DatoPersonale> dati_nomi_file_blocco(std::span<const Riga> righe);

// Names are anonymised unless the frozen selection switches "nomi_file" off.
bool anonimizza_nomi(const DatiBlocco& dati);

// The last normal component of the sub-folder path, as text; none when the path ends in none.
std::optional<std::string> nome_sottocartella(const std::filesystem::path& sottocartella);

// The view of one row sent to the front end (also the payload of the event "blocco-riga").
nlohmann::ordered_json vista_riga(const Riga& riga);
// The view of the whole batch; the caller holds the batch mutex.
nlohmann::ordered_json vista_blocco(const DatiBlocco& dati);

// The answer of the batch state commands: the batch view, the saved selection as read just now from
// `percorso_selezione` with its warning, and the check-box catalogue. Takes the batch mutex.
nlohmann::ordered_json risposta_stato_blocco(Blocco& blocco,
                                             const std::optional<std::filesystem::path>& percorso_selezione);

}  // namespace quarvelo
