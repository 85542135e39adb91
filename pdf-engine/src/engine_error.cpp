/*
 * Builds engine errors and turns them into Italian text. Each factory sets the kind and the fields
 * that go with it, and message() picks its wording by kind, reading just the fields that wording
 * prints. A new kind therefore needs both a case in the switch and a factory that fills what the
 * case reads.
 */
#include "quarvelo/pdf-engine/engine_error.hpp"

#include <fmt/format.h>

namespace quarvelo {

// The system error number and the language list are not part of the text; a caller that needs them
// reads the fields.
std::string EngineError::message() const {
  switch (kind) {
    case EngineErrorKind::FileNotFound: return fmt::format("file non trovato: {} ({})", path, text);
    case EngineErrorKind::UnsupportedFormat: return "formato non supportato";
    case EngineErrorKind::Encrypted: return "documento cifrato o protetto";
    case EngineErrorKind::Malformed: return "PDF malformato";
    case EngineErrorKind::NoPages: return "il documento non contiene pagine";
    case EngineErrorKind::PageOutOfRange:
      // The page is printed as the stored zero-based index: index 5 in a five-page document gives
      // "pagina 5 fuori intervallo: il documento ne ha 5".
      return fmt::format("pagina {} fuori intervallo: il documento ne ha {}", page, page_count);
    case EngineErrorKind::RenderFailed: return fmt::format("fallimento di rendering: {}", text);
    case EngineErrorKind::ExtractionFailed: return fmt::format("fallimento di estrazione: {}", text);
    case EngineErrorKind::LibraryUnavailable: return fmt::format("libreria PDFium non caricabile: {}", text);
    case EngineErrorKind::OcrUnavailable: return fmt::format("OCR non disponibile: {}", text);
    case EngineErrorKind::OcrFailed: return fmt::format("OCR fallito: {}", text);
    case EngineErrorKind::Pdfium: return fmt::format("errore PDFium: {}", text);
  }
  // Reached when the kind holds a value that matches no case.
  return "errore PDFium: sconosciuto";
}

EngineError EngineError::file_not_found(std::string path, int system_error, std::string text) {
  EngineError e;
  e.kind = EngineErrorKind::FileNotFound;
  e.path = std::move(path);
  e.system_error = system_error;
  e.text = std::move(text);
  return e;
}

EngineError EngineError::bare(EngineErrorKind kind) {
  EngineError e;
  e.kind = kind;
  return e;
}

EngineError EngineError::page_out_of_range(PageIndex page, std::uint32_t page_count) {
  EngineError e;
  e.kind = EngineErrorKind::PageOutOfRange;
  e.page = page;
  e.page_count = page_count;
  return e;
}

EngineError EngineError::with_text(EngineErrorKind kind, std::string text) {
  EngineError e;
  e.kind = kind;
  e.text = std::move(text);
  return e;
}

EngineError EngineError::ocr_unavailable(std::string text, std::vector<std::string> languages) {
  // Goes through with_text so that message() finds its reason; the languages travel beside it.
  EngineError e = with_text(EngineErrorKind::OcrUnavailable, std::move(text));
  e.languages = std::move(languages);
  return e;
}

}  // namespace quarvelo
