#pragma once

// The ink re-reads: dark areas of a page image that Tesseract's first run left unread, or read with
// low confidence, are cut out, enlarged, stacked into strips and read again; what is read there is
// written back into the TSV text before it is parsed. Coordinates are pixels of the page image.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/tsv_text.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

using tsv::PixelBox;

// The grey page image, borrowed: one byte per pixel, rows top to bottom, 0 black, 255 white.
struct GreyView {
  std::span<const std::uint8_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  // Indices at or beyond the end of the bytes read as white.
  std::uint8_t at(std::uint64_t column, std::uint64_t row) const {
    if (column >= width) return 255;
    std::uint64_t index = 0;
    if (__builtin_mul_overflow(row, width, &index) || __builtin_add_overflow(index, column, &index)) return 255;
    return index < pixels.size() ? pixels[index] : 255;
  }
};

// A coordinate as a pixel index: negative values and NaN give 0, values too large the largest index.
std::uint64_t pixel_index(double value);

// A rectangle to re-read, with its ordering weight.
struct InkRegion {
  std::uint64_t x = 0, y = 0, width = 0, height = 0;
  std::uint64_t weight = 0;
  friend bool operator==(const InkRegion&, const InkRegion&) = default;
};

// Where one crop lies in a strip.
struct StripPlacement {
  std::uint64_t page_x = 0, page_y = 0;
  std::uint64_t strip_x = 0, strip_y = 0;
  std::uint64_t strip_height = 0;
  friend bool operator==(const StripPlacement&, const StripPlacement&) = default;
};

struct ReadStrip {
  std::vector<std::uint8_t> pgm;
  std::vector<StripPlacement> placements;
};

// A word read back from a strip, in page pixels.
struct RereadWord {
  std::string text;
  double confidence = 0;
  double x = 0, y = 0, width = 0, height = 0;
  std::uint64_t placement = 0;

  PixelBox box() const { return {x, y, width, height}; }
};

// Strips are kept below this many pixels, and a pass re-reads at most this many regions.
inline constexpr std::uint64_t STRIP_PIXEL_LIMIT = 40'000'000;
inline constexpr std::size_t MAX_REREAD_REGIONS = 40;

struct RegionBatches {
  std::vector<std::vector<InkRegion>> batches;
  std::size_t left_out = 0;
};
RegionBatches batch_regions(std::vector<InkRegion> regions);
ReadStrip build_strip(const GreyView& grey, std::span<const InkRegion> regions);
// Tesseract over a strip in sparse-text mode at twice the page's resolution; fails without starting
// it when that resolution lies outside 72 to 1200 dpi.
EngineResult<std::string> run_strip(const ReadStrip& strip, std::uint32_t page_dpi);
std::vector<RereadWord> read_strip_words(std::string_view tsv, std::span<const StripPlacement> placements,
                                         std::uint64_t first_placement);
bool accept_reread_text(std::string_view text, double confidence);

// How a strip is read: Tesseract (run_strip) in the application; the fuzz targets answer with TSV
// texts of their own.
using StripReader = std::function<EngineResult<std::string>(const ReadStrip& strip, std::uint32_t page_dpi)>;

// The regions re-read batch after batch, as the passes use them.
struct RereadResult {
  std::vector<RereadWord> words;
  // Regions were left out of the batches, or a strip run failed.
  bool incomplete = false;
};
RereadResult reread_regions(const GreyView& grey, std::vector<InkRegion> regions, std::uint32_t dpi,
                            const StripReader& read = run_strip);

// How far the clustering of unread ink reaches, in cells of 4 x 4 pixels, and the least number of
// dark pixels a cluster needs, at a resolution.
struct InkReach {
  std::uint64_t horizontal = 1, vertical = 1, min_mass = 1;
  friend bool operator==(const InkReach&, const InkReach&) = default;
};
InkReach ink_reach(std::uint32_t dpi);

// Dark pixels outside every word box, clustered into regions worth re-reading.
std::vector<InkRegion> find_unread_regions(const GreyView& grey, std::span<const PixelBox> word_boxes,
                                           std::uint32_t dpi);

// The level between light and dark below which a pixel of the box counts as ink; nothing when the
// box has too little contrast.
std::optional<int> ink_threshold(const GreyView& grey, const PixelBox& box, double factor);
PixelBox grow_box_to_ink(const GreyView& grey, std::span<const PixelBox> boxes, std::size_t own, const PixelBox& box);
PixelBox grow_box_vertically(const GreyView& grey, const PixelBox& box);

// A word row written by the first pass.
std::string format_reread_row(std::string_view block, std::string_view par, std::string_view line, std::uint64_t word,
                              const PixelBox& box, double confidence, std::string_view text);

// A valid word row of the TSV text as the passes see it.
struct InkWord {
  std::size_t line_index = 0;  // among the lines of the text, the header being line 0
  PixelBox box;                // as read; the first pass replaces it by the grown box
  double conf = 0;             // read by the second pass only
  std::string text;            // trimmed
  tsv::LineKey key;            // read by the second pass only
};

// The first pass up to the re-read: the lines with the grown boxes written into the word rows, the
// words with their grown boxes, and the regions of unread ink.
struct FirstPassPlan {
  std::vector<std::string> lines;
  std::vector<InkWord> words;
  std::vector<InkRegion> regions;
};
FirstPassPlan plan_reread_ink(std::string_view tsv, const GreyView& grey, std::uint32_t dpi);
// The first pass after the re-read: the words read in the strips that add something to the page,
// grown to their ink and written into the lines of their neighbours or into blocks of their own.
std::string place_reread_words(FirstPassPlan plan, const GreyView& grey, std::vector<RereadWord> read);

struct FirstPassResult {
  std::string tsv;
  bool incomplete = false;
};
FirstPassResult reread_ink(std::string_view tsv, const GreyView& grey, std::uint32_t dpi,
                           const StripReader& read = run_strip);

// The second pass up to the re-read: the valid word rows and the regions of the least confident runs.
struct SecondPassPlan {
  std::vector<InkWord> words;
  std::vector<InkRegion> regions;
};
SecondPassPlan plan_reread_ink_second(std::string_view tsv, const GreyView& grey);
// The second pass after the re-read: runs replaced by clearly better readings of a long number or an
// e-mail address. The text comes back unchanged when nothing is replaced.
std::string apply_second_readings(std::string_view tsv, const std::vector<InkWord>& words,
                                  std::vector<RereadWord> readings);
std::string reread_ink_second(std::string_view tsv, const GreyView& grey, std::uint32_t dpi,
                              const StripReader& read = run_strip);

}  // namespace quarvelo
