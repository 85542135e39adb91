#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace quarvelo {

// What the user chose for every document of a batch: the check boxes switched off and maximum
// privacy. The file blocco-selezione.json keeps it from one run of the application to the next.
struct Selezione {
  // Codes of the catalogue, ascending by bytes.
  std::set<std::string> caselle_disattivate;
  bool privacy_massima = false;
  friend bool operator==(const Selezione&, const Selezione&) = default;
};

// How reading the saved selection went.
enum class StatoCaricamento {
  // No data folder, or no file.
  Assente,
  // The file could not be read or holds no valid selection.
  Illeggibile,
  Letta,
};

struct SelezioneCaricata {
  Selezione selezione;
  StatoCaricamento stato = StatoCaricamento::Assente;
};

// One check box of the batch screen.
struct Casella {
  std::string_view codice;
  std::string_view etichetta;
};

// The check box that switches off the anonymisation of file names; it is no kind of data.
inline constexpr std::string_view CASELLA_NOMI_FILE = "nomi_file";

// The 22 check boxes in screen order: one per kind of personal data, both IBAN kinds under "iban",
// none for the user's own search terms, and "nomi_file" last.
std::span<const Casella> catalogo_caselle();
bool in_catalogo(std::string_view codice);

// The labels of the switched-off check boxes, sorted: the names of the kind boxes that a session
// switches off for them.
std::vector<std::string> etichette_disattivate(const std::set<std::string>& codici);

// Same number of codes and the same codes.
bool selezioni_uguali(const std::set<std::string>& a, const std::set<std::string>& b);

// The selection the user asked for: duplicates collapse, codes outside the catalogue are dropped.
Selezione nuova_selezione(std::span<const std::string> codici, bool privacy_massima);

// The file stays small; anything larger is not a saved selection.
inline constexpr std::size_t SELEZIONE_MAX_BYTE = 64 * 1024;

// Reads the saved selection. Never fails: no path or no file gives the default selection with
// Assente; a file that is no regular file, is larger than 64 KiB, cannot be read, or is not exactly
// a selection (a byte-order mark, a key twice, a wrong type, text after the value) gives the default
// with Illeggibile. Codes no longer in the catalogue are dropped. A named pipe or a device at the
// path is never waited on.
SelezioneCaricata carica_selezione(const std::optional<std::filesystem::path>& percorso);

// The strict reading of the file's bytes; nothing when they are not a valid selection.
std::optional<Selezione> leggi_selezione(std::string_view bytes);

// The file's text: pretty-printed with two spaces, each code on its own line, no final line break.
std::string testo_selezione(const Selezione& selezione);

// Writes the selection to `percorso`, creating its folder when missing: into a new temporary file
// beside it, flushed, then renamed over the old file, so that a failure never leaves a half-written
// selection. On failure the temporary file is gone and the old file is untouched.
std::expected<void, std::error_code> salva_selezione_su_file(const std::filesystem::path& percorso,
                                                             const Selezione& selezione);

// The selection as the front end receives it; `avviso` from the load status, null without one.
nlohmann::ordered_json vista_selezione(const Selezione& selezione, std::optional<StatoCaricamento> stato);

// The catalogue as the front end receives it: objects with codice and etichetta, in order.
nlohmann::ordered_json vista_caselle();

}  // namespace quarvelo
