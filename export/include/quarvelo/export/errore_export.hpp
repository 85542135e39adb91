#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// The ways an export fails, in their fixed order. Page numbers count from 1.
struct ErroreExport {
  struct DestinazioneUgualeOriginale {};
  struct OriginaleCambiato {};
  struct MotorePagina {
    std::uint32_t pagina = 0;
    EngineError causa;
  };
  struct PdfVuoto {};
  struct RasterIncoerente {
    std::uint32_t pagina = 0;
    std::uint64_t lunghezza = 0;
    std::uint64_t attesa = 0;
    std::uint32_t larghezza = 0;
    std::uint32_t altezza = 0;
  };
  struct PaginaTroppoGrande {
    std::uint32_t pagina = 0;
  };
  struct SenzaCartella {
    std::filesystem::path percorso;
  };
  struct Io {
    // The file concerned: source, temporary file or destination.
    std::filesystem::path percorso;
    std::error_code errore;
  };
  struct NonVerificabile {
    ErroreIspezione errore;
  };
  struct VerificaFallita {
    std::vector<std::string> rilievi;
    RapportoIspezione rapporto;
  };

  std::variant<DestinazioneUgualeOriginale, OriginaleCambiato, MotorePagina, PdfVuoto, RasterIncoerente,
               PaginaTroppoGrande, SenzaCartella, Io, NonVerificabile, VerificaFallita>
      variante;

  // The Italian display text: only what the message shows, never the system's or the engine's text.
  std::string message() const;
  // The stable error code ("pdf_vuoto", "export_io", ...).
  std::string_view code() const;
  // The "page" parameter of the variants that carry a page.
  std::optional<std::uint32_t> page() const;
};

template <typename T>
using ExportResult = std::expected<T, ErroreExport>;

// Errors of this component that the system has no code for.
enum class ErroreFileExport {
  // Something other than a regular file is at the destination (a folder, a link...).
  DestinazioneNonRegolare = 1,
};
const std::error_category& categoria_export();
std::error_code make_error_code(ErroreFileExport e);

}  // namespace quarvelo

template <>
struct std::is_error_code_enum<quarvelo::ErroreFileExport> : std::true_type {};
