#include <algorithm>
#include <string>

#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {

OcrImage rgb_to_pgm(const PageRaster& raster, double page_width, double page_height, PageIndex page,
                    std::uint32_t dpi) {
  OcrImage image;
  image.width = raster.width;
  image.height = raster.height;
  image.scale_x = page_width / static_cast<double>(std::max<std::uint64_t>(image.width, 1));
  image.scale_y = page_height / static_cast<double>(std::max<std::uint64_t>(image.height, 1));
  image.page = page;
  image.dpi = dpi;
  image.empty = image.width == 0 || image.height == 0;
  if (image.empty) return image;

  const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  // Never more pixels than the header announces, so the grey pixels stay the last width x height
  // bytes even for a raster that carries surplus bytes.
  const std::size_t pixels = std::min<std::uint64_t>(raster.rgb.size() / 3, image.width * image.height);
  image.pgm.reserve(header.size() + pixels);
  image.pgm.assign(header.begin(), header.end());
  const std::uint8_t* rgb = raster.rgb.data();
  for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
    image.pgm.push_back(static_cast<std::uint8_t>((299u * rgb[0] + 587u * rgb[1] + 114u * rgb[2]) / 1000u));
  }
  return image;
}

}  // namespace quarvelo
