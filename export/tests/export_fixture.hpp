#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "output_checks.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {

// A source document opened by the real engine, exported into a folder of its own. Every exported
// file is checked with independent readers.
class ExportFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }

  // Writes `bytes` as the source document and opens it.
  void open_source(const std::string& bytes, const std::string& name = "originale.pdf") {
    source_ = dir_.write(name, bytes);
    source_bytes_ = bytes;
    auto opened = open_pdf_locked(source_.string());
    ASSERT_TRUE(opened) << opened.error().message();
    document_.reset();
    document_.emplace(std::move(*opened));
  }

  ExportResult<EsitoRaster> export_to(const std::filesystem::path& destination,
                                      const std::vector<Redaction>& redactions = {}, std::uint32_t dpi = 72,
                                      OpzioniRaster options = {}, const ParolePagina& words = {}) {
    auto result = write_raster_pdf(*document_, words, source_, redactions, dpi, options, destination);
    // Every file an export produces goes through the independent readers.
    if (result) expect_image_only_pdf(destination, result->pagine);
    return result;
  }

  std::filesystem::path output(const std::string& name = "redatto.pdf") const { return dir_.path() / name; }

  // The source is untouched and no temporary file is left, whatever happened.
  void TearDown() override {
    EXPECT_EQ(read_file(source_), source_bytes_) << "the source is never written";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".quarvelo-")) << entry.path();
    }
  }

  TempDir dir_;
  std::filesystem::path source_;
  std::string source_bytes_;
  std::optional<EngineDocument> document_;
};

}  // namespace quarvelo::testing
