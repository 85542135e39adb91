#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sessions/blocco.hpp"
#include "sessions/selezione.hpp"

namespace quarvelo {

// The report's file name; a taken name gets " (2)" to " (999)" before the extension.
inline constexpr std::string_view NOME_RAPPORTO = "rapporto-quarvelo.csv";
// The highest number a free name may carry, for the report, the sub-folder and the exported files.
inline constexpr unsigned NUMERO_NOME_MAX = 999;
inline constexpr std::size_t CELLE_RAPPORTO = 10;

// One batch row as the report shows it, copied under the batch mutex.
struct RigaRapporto {
  // Only for exported rows.
  std::optional<std::uint64_t> oscuramenti;
  std::string nome_mostrato;
  std::vector<std::string_view> motivi;
  // Only for exported rows.
  KindTally oscuramenti_per_tipo;
  // "firmato", then the row's error code.
  std::vector<std::string> note;
  std::optional<std::string> uscita;
  std::optional<Selezione> selezione;
  std::string_view esito;
  std::string_view verifica;
  std::uint32_t pagine = 0;
  friend bool operator==(const RigaRapporto&, const RigaRapporto&) = default;
};

// An input item that was not taken, as the report lists it.
struct VoceRapporto {
  std::string nome_mostrato;
  std::string motivo;
  std::optional<std::string> dettaglio;
  friend bool operator==(const VoceRapporto&, const VoceRapporto&) = default;
};

// What the report is written from, so that the text is built without holding the batch mutex.
struct IstantaneaRapporto {
  std::vector<RigaRapporto> righe;
  std::vector<VoceRapporto> non_trattati;
  // The frozen selection, or the default one.
  Selezione selezione;
  friend bool operator==(const IstantaneaRapporto&, const IstantaneaRapporto&) = default;
};

// The result word of a row: its state's code, "pronto_non_esportato" for a ready row and
// "esportato_con_avviso" for one exported although held.
std::string_view esito_riga(const Riga& riga);

// The copy of the rows the report needs; the caller holds the batch mutex. Names are shown as lists
// show them: anonymised with every value of the batch unless "nomi_file" is switched off.
IstantaneaRapporto istantanea_rapporto(const DatiBlocco& dati, std::string_view lingua);

// The selection column: "privacy_massima=si caselle_disattivate=email|nomi_file", "nessuna" when no
// box is switched off.
std::string testo_selezione_rapporto(const Selezione& selezione);

// The ten cells of a row's main line (`principale`) or of one of its per-kind lines.
std::array<std::string, CELLE_RAPPORTO> celle_riga_rapporto(const RigaRapporto& riga, std::string_view selezione,
                                                            std::string_view tipo,
                                                            std::optional<std::uint64_t> conteggio, bool principale);

// Appends one record: ";" between cells, CR LF at the end. A cell a spreadsheet would take for a
// formula (starting with = + - @, a tab or a carriage return) gets an apostrophe in front, so that it
// is read as text; a cell with ";", a double quote, CR or LF is quoted, its quotes doubled.
void scrivi_riga_csv(std::string& out, std::span<const std::string> celle);

// The whole file: byte-order mark, header in the language ("it", "de", "fr", else English), then for
// each row its main line and its per-kind lines, then the items not taken.
std::string testo_rapporto(const IstantaneaRapporto& istantanea, std::string_view lingua);

// Candidate k of a free name: the name itself for 1, else "stem (k)" followed by the extension.
std::string nome_candidato(std::string_view stem, std::string_view estensione, unsigned k);

// Writes the bytes into a new temporary file in `cartella`, flushed, and publishes it under the first
// free report name without ever replacing a file. Gives the name used. On failure, and when all 999
// names are taken, nothing is left behind.
std::expected<std::string, std::error_code> pubblica_rapporto(const std::filesystem::path& cartella,
                                                              std::string_view bytes);

// Records how writing the report went, with the batch mutex held: not saved when the publication
// failed; saved under its name when the batch still gives the text that was written; otherwise to be
// saved again.
void registra_rapporto(DatiBlocco& dati, std::string_view lingua, std::string_view testo_scritto,
                       const std::expected<std::string, std::error_code>& pubblicato);

// Writes the report of the batch into `sottocartella` and records the outcome in the batch: saved
// under its name, saved but changed since (the rows moved while the file was written), or not saved.
void write_batch_report(Blocco& blocco, std::string_view lingua, const std::filesystem::path& sottocartella);

}  // namespace quarvelo
