#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

// The native file dialogs as commands see them, a managed state put in place by the window shell.
// Each call shows its dialog on the window system's thread and blocks the calling task until the user
// closes it.
class Dialoghi {
 public:
  virtual ~Dialoghi() = default;
  // One PDF file (the single filter "PDF"): its path, nothing when the user cancelled, or the text of
  // the dialog's failure (also when the choice is no local file).
  virtual std::expected<std::optional<std::filesystem::path>, std::string> apri_pdf() = 0;
  // Several PDFs, photos and ZIP archives (one filter, "PDF, foto, ZIP" in Italian; folders cannot be
  // chosen, they come in by drag and drop), its title and filter in the user's language `lingua`: their
  // paths in the dialog's order, nothing when the user cancelled, or the text of the dialog's failure
  // (also when a choice is no local file).
  virtual std::expected<std::optional<std::vector<std::filesystem::path>>, std::string> apri_ingresso(
      std::string_view /*lingua*/) {
    return std::unexpected(std::string("nessun dialogo per scegliere i file"));
  }
};

}  // namespace quarvelo
