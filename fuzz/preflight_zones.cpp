// The pre-flight measurement of one page over any words and any page image: the measured boxes of the
// words, each box measured on the image at any scale, the uniform boxes joined into zones and the
// flagged zones chosen.
// Input: page words as text (support/page_words_text.hpp), and in the same text
//
//   r <width> <height> <scale>          the page image, white, and the pixels per page point
//   d <x0> <y0> <x1> <y1> <r> <g> <b>   a box in page points painted in that colour on the image
//
// The image is at most 512 × 512 pixels: the measurement reads pixels only inside the boxes.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "sessions/preflight_zones.hpp"

using namespace quarvelo;

namespace {

constexpr std::uint32_t MAX_SIDE = 512;

struct Image {
  std::vector<std::uint8_t> rgb;
  std::uint32_t width = 0, height = 0;
  double scale = 1;
};

// Pixel index range of [from, to) page points at the scale, clamped to the side.
std::pair<std::uint32_t, std::uint32_t> pixel_range(double from, double to, double scale, std::uint32_t side) {
  const auto clamp = [&](double v) {
    return std::isnan(v) ? 0u : static_cast<std::uint32_t>(std::clamp(v, 0.0, static_cast<double>(side)));
  };
  return {clamp(std::floor(from * scale)), clamp(std::ceil(to * scale))};
}

Image read_image(std::string_view text) {
  Image image;
  fuzz::for_each_tagged_line(text, [&](char kind, std::string_view rest) {
    std::string numbers(rest);
    char* at = numbers.data();
    if (kind == 'r' && image.rgb.empty()) {
      image.width = static_cast<std::uint32_t>(std::min<unsigned long>(std::strtoul(at, &at, 10), MAX_SIDE));
      image.height = static_cast<std::uint32_t>(std::min<unsigned long>(std::strtoul(at, &at, 10), MAX_SIDE));
      image.scale = std::strtod(at, &at);
      image.rgb.assign(std::size_t{image.width} * image.height * 3, 255);
    } else if (kind == 'd') {
      double v[4];
      for (double& x : v) x = std::strtod(at, &at);
      std::uint8_t colour[3];
      for (std::uint8_t& c : colour) c = static_cast<std::uint8_t>(std::strtoul(at, &at, 10));
      const auto [x0, x1] = pixel_range(v[0], v[2], image.scale, image.width);
      const auto [y0, y1] = pixel_range(v[1], v[3], image.scale, image.height);
      for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
          std::copy(colour, colour + 3, image.rgb.begin() + (std::size_t{y} * image.width + x) * 3);
        }
      }
    }
  });
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto input = fuzz::read_page_words(text);
  const Image image = read_image(text);
  const RasterRgb raster{image.rgb, image.width, image.height};

  std::vector<UniformBox> uniform;
  for (const PageRect& box : measured_boxes(input.words)) {
    if (auto measured = measure_box(raster, image.scale, box)) {
      if (!(measured->luma >= 0 && measured->luma <= 255.5) || measured->dark != (measured->luma < 128)) std::abort();
      uniform.push_back(*measured);
    }
  }
  const PageIndex page = input.words.empty() ? 0 : input.words.front().page;
  const std::vector<PreflightZone> zones = zones_of_page(uniform, page);
  std::uint64_t boxes = 0;
  for (const PreflightZone& zone : zones) {
    if (zone.boxes == 0 || zone.dark_boxes < 0 || static_cast<std::uint64_t>(zone.dark_boxes) > zone.boxes) {
      std::abort();
    }
    boxes += zone.boxes;
  }
  // Every uniform box is in exactly one zone.
  if (boxes != uniform.size()) std::abort();
  for (const PreflightZone* zone : select_preflight_zones(zones)) {
    if (zone < zones.data() || zone >= zones.data() + zones.size()) std::abort();
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"
#include "quarvelo/test-support/page_words.hpp"

// The fixtures' words on a page image at 150 dpi with a black box over their first lines, and a page
// whose words lie under black, grey and coloured boxes, next to each other and apart.
std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out;
  for (const std::string& words : page_words_seeds()) {
    out.push_back(words + "r 512 512 2.0833\nd 0 0 300 120 0 0 0\n");
  }
  const auto words = testing::page_words({"Hans Muster wohnt an der Bahnhofstrasse 12", "Anna | Keller | Brunner",
                                          "Telefon 044 123 45 67", "Unterschrift"});
  out.push_back(write_page_words(words) +
                "r 400 300 1\nd 50 100 160 110 0 0 0\nd 50 114 200 124 90 90 90\nd 130 128 300 138 200 20 20\n"
                "d 50 142 150 152 10 10 10\n");
  return out;
}
#endif
