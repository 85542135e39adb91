#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// The PDF engine's failures, in their fixed order.
enum class EngineErrorKind : std::uint8_t {
  FileNotFound,
  UnsupportedFormat,
  Encrypted,
  Malformed,
  NoPages,
  PageOutOfRange,
  RenderFailed,
  ExtractionFailed,
  LibraryUnavailable,
  OcrUnavailable,
  OcrFailed,
  Pdfium,
};

struct EngineError {
  EngineErrorKind kind = EngineErrorKind::Pdfium;
  // FileNotFound: the path that could not be opened.
  std::string path;
  // FileNotFound: the system's error text; RenderFailed ... Pdfium: the variant's own text.
  std::string text;
  // FileNotFound: the system error number behind `text` (0 when PDFium reported the file error).
  int system_error = 0;
  // PageOutOfRange: the page index as requested and the document's page count.
  PageIndex page = 0;
  std::uint32_t page_count = 0;
  // OcrUnavailable: the Tesseract language codes that are missing (may be empty).
  std::vector<std::string> languages;

  // The Italian display text.
  std::string message() const;

  static EngineError file_not_found(std::string path, int system_error, std::string text);
  static EngineError bare(EngineErrorKind kind);
  static EngineError page_out_of_range(PageIndex page, std::uint32_t page_count);
  static EngineError with_text(EngineErrorKind kind, std::string text);
  static EngineError ocr_unavailable(std::string text, std::vector<std::string> languages);

  friend bool operator==(const EngineError&, const EngineError&) = default;
};

template <typename T>
using EngineResult = std::expected<T, EngineError>;

}  // namespace quarvelo
