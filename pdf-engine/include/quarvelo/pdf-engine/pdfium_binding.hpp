#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// Names the PDFium library file explicitly; when set (even empty) the places beside the executable
// are not consulted.
inline constexpr const char* PDFIUM_LIB_ENV = "QUARVELO_PDFIUM_LIB";

// The three places beside an executable in `exe_dir` where the library is looked for, in order.
std::vector<std::filesystem::path> pdfium_places_beside(const std::filesystem::path& exe_dir);

// The library path beside the running executable: the first place that holds a file, else the first
// place itself. Nothing when the executable's folder cannot be determined.
std::optional<std::filesystem::path> candidati_pdfium();

// Streaming search for the bytes "v8::", which mark a PDFium build that carries the V8 script
// engine. The state carries across chunks.
class V8Scan {
 public:
  // True once the pattern has been seen (in this chunk or an earlier one).
  bool feed(std::span<const std::byte> chunk);
  bool found() const { return found_; }

 private:
  std::uint8_t state_ = 0;
  bool found_ = false;
};

// Checks, loads and binds the library at `path` and initialises PDFium. Used once per process by
// pdfium_ready(); exposed so that the checks can be exercised on chosen files. On failure the reason
// text is returned and nothing stays loaded.
std::expected<void, std::string> vincola_pdfium_at(const std::string& path);

// The path the binding uses: QUARVELO_PDFIUM_LIB when set, else candidati_pdfium().
std::expected<std::string, std::string> pdfium_library_path();

// Binds PDFium on the first call in the process (concurrent first callers wait for that one
// attempt); later calls read the stored outcome. The outcome is final until the process restarts.
std::expected<void, EngineError> pdfium_ready();

}  // namespace quarvelo
