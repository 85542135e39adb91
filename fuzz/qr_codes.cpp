// QR codes on any page images: grey images given directly or as RGB whose stated size may disagree
// with the bytes, any page size.
// Input, read from the end: page width and height as raw doubles, page index, number of images
// (1 to 3); per image its width and height (1 to 512) and whether it is RGB. The images' bytes are
// taken from the front in turn; an image whose bytes run short keeps what there is.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "quarvelo/detection-core/qr_codes.hpp"

using namespace quarvelo;

namespace {

constexpr std::uint64_t MAX_SIDE = 512;
constexpr std::size_t MAX_IMAGES = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const double page_width = fuzz::any_double(in);
  const double page_height = fuzz::any_double(in);
  const auto page = in.ConsumeIntegral<PageIndex>();
  const auto count = in.ConsumeIntegralInRange<std::size_t>(1, MAX_IMAGES);
  std::vector<LumaImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    const auto width = in.ConsumeIntegralInRange<std::uint64_t>(1, MAX_SIDE);
    const auto height = in.ConsumeIntegralInRange<std::uint64_t>(1, MAX_SIDE);
    if (in.ConsumeBool()) {
      const auto rgb = in.ConsumeBytes<std::uint8_t>(width * height * 3);
      images.push_back(rgb_to_luma(width, height, rgb));
    } else {
      images.push_back({in.ConsumeBytes<std::uint8_t>(width * height), width, height});
    }
  }
  for (const Detection& d : detect_qr_codes(images, page, page_width, page_height)) {
    if (d.page != page || d.text != QR_TEXT || d.rects.size() != 1) std::abort();
    // The whole symbol is covered, within the page.
    const PageRect& r = d.rects[0];
    if (!(0 <= r.x0 && r.x0 <= r.x1 && r.x1 <= page_width && 0 <= r.y0 && r.y0 <= r.y1 && r.y1 <= page_height)) {
      std::abort();
    }
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "quarvelo/test-support/qr_fixture.hpp"

namespace {

struct Image {
  testing::RgbImage rgb;
  bool as_rgb;
};

std::string seed_of(const std::vector<Image>& images, double page_width, double page_height) {
  fuzz::TailWriter tail;
  tail.real(page_width).real(page_height).integral<PageIndex>(0);
  tail.integral<std::size_t>(images.size(), 1, MAX_IMAGES);
  std::string front;
  for (const Image& image : images) {
    tail.integral<std::uint64_t>(image.rgb.width, 1, MAX_SIDE).integral<std::uint64_t>(image.rgb.height, 1, MAX_SIDE);
    tail.boolean(image.as_rgb);
    if (image.as_rgb) {
      front.append(image.rgb.rgb.begin(), image.rgb.rgb.end());
    } else {
      const LumaImage grey = rgb_to_luma(image.rgb.width, image.rgb.height, image.rgb.rgb);
      front.append(grey.pixels.begin(), grey.pixels.end());
    }
  }
  return tail.finish(front);
}

}  // namespace

// A Swiss QR bill's code with its cross as a page rendering shows it, and a short code near the
// edge of a small image, given as grey and as RGB.
std::vector<std::string> quarvelo::fuzz::seeds() {
  const auto bill = testing::encode_qr(testing::swiss_qr_bill_payload());
  testing::RgbImage page = testing::white_image(200, 240);
  testing::paint_qr(page, bill, 20, 30, 2);
  testing::paint_swiss_cross(page, bill, 20, 30, 2);
  const auto short_code = testing::encode_qr("https://example.ch/r/4711", 'H');
  testing::RgbImage edge = testing::white_image(90, 90);
  testing::paint_qr(edge, short_code, 30, 30, 2);
  return {seed_of({{page, false}}, 595, 842), seed_of({{edge, true}, {edge, false}}, 100, 100)};
}
#endif
