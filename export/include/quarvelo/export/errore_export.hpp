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
    // The user's file concerned: the source, or the destination (also for a failure of the temporary
    // file that stands for it, whose name means nothing to the user).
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
  // The destination is another document open in the program (in the document screen or in the batch),
  // which the export must not write over.
  struct DestinazioneAperta {};

  std::variant<DestinazioneUgualeOriginale, OriginaleCambiato, MotorePagina, PdfVuoto, RasterIncoerente,
               PaginaTroppoGrande, SenzaCartella, Io, NonVerificabile, VerificaFallita, DestinazioneAperta>
      variante;

  // The Italian display text. Of what the variants carry it shows only the system's reason of an I/O
  // failure, never the engine's or the inspector's text.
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
