#pragma once

// Character recognition of page images through the Tesseract program, run as a child process.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"
#include "quarvelo/pdf-engine/render.hpp"

namespace quarvelo {

// Names the Tesseract program; when set (even empty) it is used as it stands.
inline constexpr const char* TESSERACT_ENV = "QUARVELO_TESSERACT";
// Names the folder of Tesseract's language data; when set (even empty) it is passed as it stands.
inline constexpr const char* TESSDATA_ENV = "QUARVELO_TESSDATA";
// The languages every run loads.
inline constexpr const char* TESSERACT_LANGUAGES = "deu+fra+ita";
// How long one Tesseract run may take before it is stopped.
inline constexpr std::chrono::seconds TESSERACT_TIME_LIMIT{180};
// Page segmentation modes: a whole page, and sparse text (the strips of the ink re-reads).
inline constexpr std::uint8_t PSM_PAGE = 3;
inline constexpr std::uint8_t PSM_SPARSE = 11;

// A rendered page as the grey image Tesseract reads.
struct OcrImage {
  // A complete binary PGM (P5) file; the grey pixels are its last width x height bytes. Empty when
  // `empty` is set.
  std::vector<std::uint8_t> pgm;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // Page points per pixel.
  double scale_x = 0;
  double scale_y = 0;
  PageIndex page = 0;
  std::uint32_t dpi = 0;
  bool empty = false;
};

// Never fails: a raster without pixels gives an empty image (its scales still computed).
OcrImage rgb_to_pgm(const PageRaster& raster, double page_width, double page_height, PageIndex page, std::uint32_t dpi);

// The words of one page read by OCR.
struct OcrPage {
  std::vector<PageWord> words;
  // The first ink re-read left at least one dark region of the page unread.
  bool incomplete = false;
};

// Runs Tesseract once on a complete PGM image and returns its TSV output (UTF-8, invalid sequences
// replaced). Blocks until the program has ended or has been stopped at `time_limit`.
EngineResult<std::string> run_tesseract(std::span<const std::uint8_t> pgm, std::uint32_t dpi, std::uint8_t psm,
                                        std::chrono::milliseconds time_limit = TESSERACT_TIME_LIMIT);

// Reads the words of one page: a Tesseract run over the whole page, the two ink re-reads, then the
// TSV turned into page words. An empty image gives no words without starting Tesseract.
EngineResult<OcrPage> ocr_page(const OcrImage& image);

// Where the program and its language data are taken from, for a given environment.
struct TesseractSetup {
  std::string program;
  std::optional<std::string> tessdata;
  friend bool operator==(const TesseractSetup&, const TesseractSetup&) = default;
};
// The places beside an executable in `exe_dir` where a bundled Tesseract is looked for, in order.
std::vector<std::filesystem::path> tesseract_places_beside(const std::filesystem::path& exe_dir);
// The choice of `run_tesseract`: the environment variables when set, else the first bundled program
// beside `exe_dir`, else Debian's program. The language data beside the chosen program when present.
TesseractSetup choose_tesseract(const std::optional<std::filesystem::path>& exe_dir);
// The argument vector after the program name.
std::vector<std::string> tesseract_arguments(std::uint32_t dpi, std::uint8_t psm,
                                             const std::optional<std::string>& tessdata);

}  // namespace quarvelo
