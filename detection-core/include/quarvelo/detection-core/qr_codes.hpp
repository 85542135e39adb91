#pragma once

// QR codes on rendered page images. Whatever a code says (most often a Swiss QR bill: creditor,
// debtor, account, reference), the whole symbol is covered; its content is not kept.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

inline constexpr std::string_view QR_REASON_CODE = "codice_qr";
inline constexpr std::string_view QR_TEXT = "[codice QR]";
inline constexpr std::string_view QR_NORMALIZED_VALUE = "codice_qr";

// An 8-bit grey image: one byte per pixel, rows top to bottom, each row left to right.
struct LumaImage {
  std::vector<std::uint8_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Grey values (306 R + 601 G + 117 B) >> 10 of RGB8 bytes. The pixel count is the byte length / 3
// (rounded down) whatever the given width and height say; the detector checks that they agree.
LumaImage rgb_to_luma(std::uint64_t width, std::uint64_t height, std::span<const std::uint8_t> rgb);

// One finding of kind codice_qr per distinct code area found in the renderings of one page. Each
// image is a rendering of the whole displayed page; `page_width` and `page_height` are the displayed
// page's size in points. The same code seen in several renderings gives one finding. Unusable images
// are skipped and a reader failure counts as no codes: this never fails.
std::vector<Detection> detect_qr_codes(const std::vector<LumaImage>& images, PageIndex page, double page_width,
                                       double page_height);

}  // namespace quarvelo
