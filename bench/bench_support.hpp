#pragma once

// What the benchmarks share: the best of a few runs of the same work, and a generated PDF opened
// with PDFium bound.

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::bench {

// In seconds.
inline double best_time(int runs, const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Binds PDFium, writes the PDF into the folder and opens it; none (with the reason on the standard
// error stream) when that fails.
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
