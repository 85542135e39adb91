#pragma once

// Showing a file in the desktop's file manager, for the export and the batch. Commands reach it only
// through this interface, so they run (and are tested) without a display; the window application gives
// the real one. The file dialogs are in dialoghi.hpp.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace quarvelo {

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
