#pragma once

// The two operations of the desktop that the export needs: the native save dialog and showing a file
// in the file manager. Commands reach them only through these interfaces, so the commands run (and
// are tested) without a display; the window application gives the real ones.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace quarvelo {

// What the save dialog offers.
struct RichiestaSalvataggio {
  // The name written in the dialog's name field.
  std::string nome_file;
  // The folder the dialog starts in; given only when it is an existing folder.
  std::optional<std::filesystem::path> cartella;
  // One filter: its name and the single extension it shows.
  std::string nome_filtro = "PDF";
  std::string estensione = "pdf";
  // The user's language, for the dialog's title and buttons.
  std::string lingua;
};

// The user's answer: the chosen path, nothing when the dialog was cancelled, or the text of the
// dialog layer's failure (a location that is no local path, a dialog that could not be shown).
using RispostaSalvataggio = std::expected<std::optional<std::filesystem::path>, std::string>;

class DialogoSalvataggio {
 public:
  virtual ~DialogoSalvataggio() = default;
  // Shows the dialog and waits for the user. An existing file is only ever chosen after the user
  // confirmed replacing it in the dialog. Never called on the window system's thread.
  virtual RispostaSalvataggio chiedi(const RichiestaSalvataggio& richiesta) = 0;
};

// The path to show is not there (or cannot be examined).
struct PercorsoAssente {};
// Why a path could not be shown: it is not there, or the text of any other failure.
using ErroreMostra = std::variant<PercorsoAssente, std::string>;

class GestoreFile {
 public:
  virtual ~GestoreFile() = default;
  // Opens the folder of `percorso` in the file manager with `percorso` selected.
  virtual std::expected<void, ErroreMostra> mostra(const std::filesystem::path& percorso) = 0;
};

}  // namespace quarvelo
