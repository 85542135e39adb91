#pragma once

#include <string>

#include "platform/piattaforma_export.hpp"

namespace quarvelo {

// Shows a file in the desktop's file manager: asks the file manager over the session bus
// (org.freedesktop.FileManager1.ShowItems) to open its folder with it selected, waiting at most
// `attesa_ms`; when none answers, opens the folder with the default application for folders. The
// path travels as a URI and a program is started directly, never through a shell, so no character
// of a file name can change what runs.
class GestoreFileDesktop : public GestoreFile {
 public:
  static constexpr int ATTESA_PREDEFINITA_MS = 5000;
  explicit GestoreFileDesktop(int attesa_ms = ATTESA_PREDEFINITA_MS) : attesa_ms_(attesa_ms) {}
  std::expected<void, ErroreMostra> mostra(const std::filesystem::path& percorso) override;

 private:
  int attesa_ms_;
};

}  // namespace quarvelo
