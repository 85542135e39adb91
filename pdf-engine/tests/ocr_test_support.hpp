#pragma once

// Page images for the OCR tests: pages written with the test PDF builder and rendered by PDFium,
// and fake Tesseract programs for the failures real Tesseract cannot be made to show.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {

// Renders the page at `dpi` and turns it into the grey image Tesseract reads.
OcrImage ocr_image_of(const PageSpec& page, std::uint32_t dpi);

// Sets an environment variable for the life of the object and restores the old state afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Writes an executable shell script `name` into `dir` and returns its path.
std::filesystem::path write_script(const TempDir& dir, const std::string& name, const std::string& body);

}  // namespace quarvelo::testing
