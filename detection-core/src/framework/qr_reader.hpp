#pragma once

// The QR-code reader behind detect_qr_codes, and the steps around it, open to the tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "quarvelo/detection-core/qr_codes.hpp"

namespace quarvelo::qr {

struct QrPoint {
  float x = 0;
  float y = 0;
};
// The outline of one code as the reader reports it, in image pixels.
using QrOutline = std::vector<QrPoint>;

// Reads every QR code of an image; may throw, which the detector takes as a failed reading.
using QrReader = std::function<std::vector<QrOutline>(const LumaImage&)>;

// The largest image the reader is given whole: ZXing addresses pixels with 32-bit signed integers.
inline constexpr std::uint64_t READER_MAX_PIXELS = 0x7FFFFFFF;

// All QR codes of the image, each with its four corner points. An image of more than `max_pixels`
// pixels is read from a copy that keeps every k-th pixel of every k-th row, with the points scaled
// back, so a huge rendering still has its codes found rather than overflowing the reader.
std::vector<QrOutline> read_qr_codes(const LumaImage& image, std::uint64_t max_pixels = READER_MAX_PIXELS);

// The box (in image pixels) of one reader result, grown by a margin; nothing for an outline of fewer
// than 4 points or a code smaller than 4 pixels.
std::optional<PageRect> qr_result_box(std::span<const QrPoint> outline);

std::vector<Detection> detect_qr_codes_with(const QrReader& reader, const std::vector<LumaImage>& images,
                                            PageIndex page, double page_width, double page_height);

}  // namespace quarvelo::qr
