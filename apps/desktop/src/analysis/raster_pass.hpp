#pragma once

// A page with a usable text layer can still carry drawn content: text painted as graphics, or a text
// layer that says something other than what is drawn at the same place. The raster pass reads the
// rendered page by OCR and compares what it sees with the text layer: words drawn where the text
// layer has nothing, OCR words that contradict the text layer, and the text words they contradict.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/qr_codes.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "sessions/drawn_data.hpp"

namespace quarvelo {

// The comparison of a page's OCR reading with its text layer.
struct RasterResult {
  // Words OCR reads where the text layer has nothing, one per run of unmatched parts, in OCR order.
  std::vector<PageWord> drawn_words;
  // Whole OCR words with at least one part that contradicts the text layer, in OCR order.
  std::vector<PageWord> replacement_words;
  // Positions in the text words of the words those parts overlap; ascending, no repeats.
  std::vector<std::uint64_t> contradicted_words;
  std::uint64_t parts_confirmed = 0;
  std::uint64_t parts_unmatched = 0;
  // Contradicting parts over hidden text only.
  std::uint64_t parts_different_hidden = 0;
  // Contradicting parts over at least one visible text part.
  std::uint64_t parts_different = 0;
  // Parts the text layer holds split into pieces on one line.
  std::uint64_t parts_split = 0;
  bool ocr_incomplete = false;
};

// Why a page has no comparison: the render or the OCR failed.
struct RasterFailure {
  std::string text;
};
inline constexpr const char* RASTER_RENDER_FAILED = "resa della pagina fallita";

// Not computed yet, failed, or computed.
using RasterOutcome = std::variant<std::monostate, RasterFailure, RasterResult>;

// One page while the analysis works on it. Built under the sessions lock, used outside it by the run
// alone.
struct PageWork {
  std::vector<PageWord> text_words;
  // The grey image to read by OCR: only for a page whose text layer is thin.
  std::optional<OcrImage> ocr_input;
  // The grey image of a page with a usable text layer, for the raster pass; released once read.
  std::optional<OcrImage> grey_image;
  std::vector<LumaImage> qr_images;
  // The displayed page size measured for the QR images (0 when the measurement failed).
  double page_width = 0;
  double page_height = 0;
  PageIndex page_index = 0;
  std::optional<std::vector<Detection>> qr_detections;
  RasterOutcome raster_result;
};

// The bytes of images a page still holds (what its work costs in memory).
std::uint64_t page_work_bytes(const PageWork& page);

// Compares an OCR reading of the page with its text-layer words.
RasterResult compare_with_text_layer(const std::vector<PageWord>& text_words, const OcrPage& reading);

// Reads the grey image by OCR and compares it with the text layer, once per page; nothing for a page
// read by OCR in the first place. The grey image is released.
void drawn_content_pass(PageWork& page);

// The QR findings of the page, decoded once.
const std::vector<Detection>& page_qr_detections(PageWork& page);

// The page's words with the drawn words, then the page's words merged with the reading (when it
// contradicts the text layer): the readings the detectors and the name model look at besides the
// page's own words.
std::vector<std::vector<PageWord>> extra_word_lists(const PageWork& page);

DrawnData drawn_data_of_page(const PageWork& page);

}  // namespace quarvelo
