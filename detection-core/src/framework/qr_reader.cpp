/*
 * Finds the QR codes of a luma image with ZXing, thinning the image first when it has more pixels
 * than the limit. The checks at the top of read_qr_codes must run before the helpers, which divide
 * by the limit and index the pixel buffer by width and height. The step chosen for thinning
 * travels with the view and later scales the corners back to original pixels.
 */
#include "framework/qr_reader.hpp"

#include <ZXing/ReadBarcode.h>

#include <climits>
#include <cmath>

namespace quarvelo::qr {
namespace {

// `pixels` points either into the caller's image or into `copy`, so the image must outlive this
// view, and a duplicate of the struct would still point at the first one's buffer.
struct ReaderImage {
  // Empty when the image is read in place.
  std::vector<std::uint8_t> copy;
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Original pixels per reader pixel along each axis.
  std::uint64_t step = 1;
};

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

bool fits(std::uint64_t width, std::uint64_t height, std::uint64_t max_pixels) {
  // Both factors are below 2^32 here, so the product cannot wrap.
  return width <= INT_MAX && height <= INT_MAX && width * height <= max_pixels;
}

// The smallest step k for which every k-th pixel of every k-th row fits the reader.
std::uint64_t decimation_step(std::uint64_t width, std::uint64_t height, std::uint64_t max_pixels) {
  // No step below the square root of the ratio can fit, so the search starts there, rounded down.
  // For 10 x 10 pixels and a limit of 30 it starts at 1, then stops at 2, where 5 x 5 = 25 fits.
  const long double ratio = static_cast<long double>(width) * static_cast<long double>(height) / max_pixels;
  std::uint64_t step = ratio > 1 ? static_cast<std::uint64_t>(std::sqrt(ratio)) : 1;
  if (step < 1) step = 1;
  while (!fits(ceil_div(width, step), ceil_div(height, step), max_pixels)) ++step;
  return step;
}

ReaderImage reader_image(const LumaImage& image, std::uint64_t max_pixels) {
  const std::uint64_t step = decimation_step(image.width, image.height, max_pixels);
  ReaderImage view{.copy = {},
                   .pixels = image.pixels.data(),
                   .width = static_cast<int>(ceil_div(image.width, step)),
                   .height = static_cast<int>(ceil_div(image.height, step)),
                   .step = step};
  if (step == 1) return view;
  view.copy.reserve(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
  // Starting at 0 yields exactly the rounded-up size: width 5 with step 2 keeps columns 0, 2 and
  // 4.
  for (std::uint64_t y = 0; y < image.height; y += step) {
    const std::uint8_t* row = image.pixels.data() + y * image.width;
    for (std::uint64_t x = 0; x < image.width; x += step) view.copy.push_back(row[x]);
  }
  view.pixels = view.copy.data();
  return view;
}

}  // namespace

std::vector<QrOutline> read_qr_codes(const LumaImage& image, std::uint64_t max_pixels) {
  if (image.width == 0 || image.height == 0 || max_pixels == 0) return {};
  if (image.width >= (std::uint64_t{1} << 32) || image.height >= (std::uint64_t{1} << 32)) return {};
  // The size checks above keep this product from wrapping.
  if (image.pixels.size() != image.width * image.height) return {};
  const ReaderImage view = reader_image(image, max_pixels);

  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
  const ZXing::Results results =
      ZXing::ReadBarcodes(ZXing::ImageView(view.pixels, view.width, view.height, ZXing::ImageFormat::Lum), hints);

  std::vector<QrOutline> outlines;
  const auto step = static_cast<float>(view.step);
  for (const ZXing::Result& result : results) {
    if (!result.isValid()) continue;
    QrOutline outline;
    for (const ZXing::PointI& corner : result.position()) {
      outline.push_back({static_cast<float>(corner.x) * step, static_cast<float>(corner.y) * step});
    }
    outlines.push_back(std::move(outline));
  }
  return outlines;
}

}  // namespace quarvelo::qr
