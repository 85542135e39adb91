/*
 * Decides from a page's words and size whether and how finely to read it by OCR. The functions
 * keep no state; the figure from ocr_resolution is meant as the input of qr_resolutions.
 */
#include "analysis/page_reading.hpp"

#include <algorithm>
#include <cmath>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

bool page_text_is_thin(const std::vector<PageWord>& words) {
  std::size_t count = 0;
  for (const PageWord& word : words) {
    for (std::size_t pos = 0; pos < word.text.size();) {
      // The tenth letter or digit ends the scan, so a long text layer is not read through.
      if (is_alphanumeric(next_char(word.text, pos)) && ++count >= 10) return false;
    }
  }
  return true;
}

std::uint32_t ocr_resolution(double width, double height) {
  double longer = 0;
  if (std::isnan(width)) {
    longer = height;
  } else if (std::isnan(height)) {
    longer = width;
  } else {
    longer = std::max(width, height);
  }
  if (longer <= 0) return 300;
  // A longer side of 1200 points gives 216 dpi; 842 points would give 307.8 and is held at 300.
  const double dpi = std::clamp(259200.0 / longer, 72.0, 300.0);
  if (std::isnan(dpi)) return 0;
  return static_cast<std::uint32_t>(dpi);
}

std::vector<std::uint32_t> qr_resolutions(std::uint32_t ocr_dpi) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t r : {150u, 300u}) {
    const std::uint32_t q = std::min(r, ocr_dpi);
    // With an OCR resolution of 100 both candidates become 100, kept once.
    if (std::find(out.begin(), out.end(), q) != out.end()) continue;
    if (!check_dpi(q)) out.push_back(q);
  }
  return out;
}

bool page_is_blank(const std::vector<PageWord>& words) {
  return std::all_of(words.begin(), words.end(), [](const PageWord& w) { return trim_white_space(w.text).empty(); });
}

}  // namespace quarvelo
