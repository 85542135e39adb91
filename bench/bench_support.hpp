#pragma once

// What the benchmarks that read a generated PDF share: its opening, and the timing loop.

#include <optional>
#include <string>

#include <fmt/format.h>

#include "bench_timing.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::bench {

// Binds PDFium, writes the generated PDF into `dir` and opens it; on failure the reason is printed
// and nothing comes back.
inline std::optional<EngineDocument> open_generated_pdf(const testing::TempDir& dir, const std::string& name,
                                                        const std::string& bytes) {
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "{}\n", ready.error().message());
    return std::nullopt;
  }
  auto document = open_pdf_locked(dir.write(name, bytes).string());
  if (!document) {
    fmt::print(stderr, "{}\n", document.error().message());
    return std::nullopt;
  }
  return std::move(*document);
}

}  // namespace quarvelo::bench
