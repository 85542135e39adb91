#pragma once

// The desktop operation batch mode needs beyond the export's: the native folder dialog in which the
// user chooses where the export's sub-folder goes.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace quarvelo {

// The chosen folder, nothing when the dialog was cancelled, or the text of the dialog layer's failure.
using RispostaCartella = std::expected<std::optional<std::filesystem::path>, std::string>;

// What the folder dialog is given: the user's language, for its title and buttons, and the folder it
// opens in (when that is no folder any more, the user's home).
struct RichiestaCartella {
  std::string lingua;
  std::optional<std::filesystem::path> cartella;
};

class DialogoCartella {
 public:
  virtual ~DialogoCartella() = default;
  // Shows the dialog (no filter) and waits for the user. Never called on the window system's thread.
  virtual RispostaCartella scegli(const RichiestaCartella& richiesta) = 0;
};

}  // namespace quarvelo
