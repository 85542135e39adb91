#pragma once

// The desktop's file dialogs as commands see them: opening a PDF or the input's files, saving the
// export and choosing the batch's folder. Commands reach them only through this interface, so they
// run (and are tested) without a display; the window application gives the real dialogs, put in place
// as a managed state. Each call shows its dialog on the window system's thread and blocks the calling
// task until the user closes it; it is never made on the window system's thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

// The user's answer to a dialog that chooses one path: the path, nothing when the dialog was cancelled,
// or the text of the dialog layer's failure (a choice that is no local path, a dialog that could not be
// shown).
using RispostaDialogo = std::expected<std::optional<std::filesystem::path>, std::string>;
using RispostaSalvataggio = RispostaDialogo;
using RispostaCartella = RispostaDialogo;
// The same for the dialog that chooses several files, in the dialog's order.
using RispostaIngresso = std::expected<std::optional<std::vector<std::filesystem::path>>, std::string>;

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

// What the folder dialog is given: the user's language, for its title and buttons, and the folder it
// opens in (when that is no folder any more, the user's home).
struct RichiestaCartella {
  std::string lingua;
  std::optional<std::filesystem::path> cartella;
};

// A dialog a implementation does not offer answers with the failure that says so.
class Dialoghi {
 public:
  virtual ~Dialoghi() = default;
  // One PDF file (the single filter "PDF"); also when the choice is no local file, a failure.
  virtual RispostaDialogo apri_pdf() { return std::unexpected(std::string("nessun dialogo per aprire un PDF")); }
  // Several PDFs, photos and ZIP archives (one filter, "PDF, foto, ZIP" in Italian; folders cannot be
  // chosen, they come in by drag and drop), its title and filter in the user's language `lingua`; a
  // choice that is no local file fails the whole.
  virtual RispostaIngresso apri_ingresso(std::string_view /*lingua*/) {
    return std::unexpected(std::string("nessun dialogo per scegliere i file"));
  }
  // The save dialog. An existing file is only ever chosen after the user confirmed replacing it in the
  // dialog.
  virtual RispostaSalvataggio salva(const RichiestaSalvataggio& /*richiesta*/) {
    return std::unexpected(std::string("nessun dialogo per salvare"));
  }
  // The folder dialog (no filter).
  virtual RispostaCartella scegli_cartella(const RichiestaCartella& /*richiesta*/) {
    return std::unexpected(std::string("nessun dialogo per scegliere una cartella"));
  }
};

}  // namespace quarvelo
