#pragma once

// Inputs made from the test fixtures, for the seed makers (never linked into a fuzz target: the test
// fixtures bring the system's FreeType, which would take the place of PDFium's own).

#include <cstdint>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo::fuzz {

// Documents as users receive them (letters, forms, tables, rotated and cropped pages), the hostile
// documents of the export tests, and broken, rewritten and encrypted copies of them.
std::vector<std::string> fixture_pdfs();

// A small page rendered in grey by poppler and read by Tesseract, as the OCR reads scans.
struct OcrFixture {
  std::string tsv;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<std::uint8_t> grey;
  std::uint32_t dpi = 0;
  double scale = 0;  // page points per pixel
};
std::vector<OcrFixture> fixture_ocr_pages();

// The words of the fixture documents as the detectors receive them: the text layer read by an
// independent reader (poppler), filled form fields with their names, and the words OCR made of the
// fixture pages. Cut into runs of a few lines' words, which keeps the inputs small and fast: the
// builders and detectors work line by line and look only at neighbouring lines.
std::vector<std::vector<PageWord>> fixture_page_words();
// Those runs written as the page-word inputs of support/page_words_text.hpp, each with the terms.
std::vector<std::string> page_words_seeds(const std::vector<std::string>& terms = {});

}  // namespace quarvelo::fuzz
