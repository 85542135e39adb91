/*
 * Turns a corpus PDF into an imitation scan of itself: pages become grey pixels, are rotated by
 * one angle, dirtied and packed into a new PDF that holds nothing but images. scan_document drives
 * the helpers, and GreyPage carries each page between them with both its pixel and its page size.
 * The ground-truth boxes are rotated by the same angle, so they still match the picture. Angle and
 * noise both derive from the seed and the scan's name, so that name must be settled before either
 * is drawn.
 */
#include "quarvelo/test-support/detect_corpus_scan.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "corpus/corpus_people.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing::corpus {
namespace {

// FNV-1a: each document's scan draws its own angle and noise, whatever else the corpus holds.
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
  // change the hash between platforms.
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

struct GreyPage {
  std::vector<std::uint8_t> grey;
  std::uint32_t width = 0, height = 0;
  double page_width = 0, page_height = 0;

  double pixel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return grey[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }
  // Bilinear, white outside the page.
  double sample(double x, double y) const {
    // Floor, not truncation, keeps the weights within 0 to 1 left of the page: x = -0.3 gives
    // column -1 with weight 0.3 and column 0 with 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double ax = x - fx, ay = y - fy;
    return (pixel(ix, iy) * (1 - ax) + pixel(ix + 1, iy) * ax) * (1 - ay) +
           (pixel(ix, iy + 1) * (1 - ax) + pixel(ix + 1, iy + 1) * ax) * ay;
  }
};

std::expected<GreyPage, std::string> rendered_page(const EngineDocument& document, PageIndex p) {
  auto raster = render_pdf_page(document, p, SCAN_DPI, true);
  auto size = page_size(document, p);
  if (!raster || !size) return std::unexpected(fmt::format("page {} cannot be rendered", p + 1));
  GreyPage page{.width = raster->width,
                .height = raster->height,
                .page_width = size->displayed_width(),
                .page_height = size->displayed_height()};
  page.grey = grey_of(*raster);
  return page;
}

// Each pixel of the scan shows the source point that the turn brings there.
GreyPage turned(const GreyPage& source, double degrees) {
  GreyPage out = source;
  const double sx = source.page_width / source.width, sy = source.page_height / source.height;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      // Works backwards from the target, hence -degrees, so no output pixel is left unfilled. The
      // turn happens in page units at pixel centres (+0.5); dividing by the scale and taking off
      // 0.5 returns to the indices that sample expects.
      const PagePoint from =
          turned_point({(x + 0.5) * sx, (y + 0.5) * sy}, -degrees, source.page_width, source.page_height);
      out.grey[static_cast<std::size_t>(y) * out.width + x] =
          static_cast<std::uint8_t>(std::lround(source.sample(from.x / sx - 0.5, from.y / sy - 0.5)));
    }
  }
  return out;
}

// Paper that is not quite white, toner that is not quite black, grain, and specks of dust.
void add_noise(GreyPage& page, Rng& rng) {
  for (std::uint8_t& g : page.grey) {
    const int grain = static_cast<int>(rng.below(13)) - 6;
    // Black 0 lands on 18 to 30 and white 255 on 236 to 248, grain included.
    g = static_cast<std::uint8_t>(std::clamp(24 + g * 218 / 255 + grain, 0, 255));
  }
  const std::size_t pixels = page.grey.size();
  // Keeps the unsigned subtraction below from wrapping and the range given to below() above zero.
  if (pixels < 2 * static_cast<std::size_t>(page.width) + 2) return;
  for (std::size_t n = pixels / 20000; n > 0; --n) {
    // The highest start is pixels - width - 3, so the last of the four pixels of a speck, at +
    // width + 1, still lies inside the buffer.
    const std::size_t at = rng.below(pixels - page.width - 2);
    const auto ink = static_cast<std::uint8_t>(40 + rng.below(80));
    page.grey[at] = page.grey[at + 1] = page.grey[at + page.width] = page.grey[at + page.width + 1] = ink;
  }
}

std::string image_only_pdf(const std::vector<GreyPage>& pages) {
  PdfBuilder pdf;
  // Catalog and tree get their numbers first because each page must name its parent before the
  // list of kids is known.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (const GreyPage& page : pages) {
    const int image = pdf.add_flate_stream(
        fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray /BitsPerComponent 8",
                    page.width, page.height),
        std::string_view(reinterpret_cast<const char*>(page.grey.data()), page.grey.size()));
    const std::string w = pdf_number(page.page_width), h = pdf_number(page.page_height);
    // An image fills the unit square, so the matrix stretches it to the page size.
    const int content = pdf.add_stream("", fmt::format("q {} 0 0 {} 0 0 cm /Im1 Do Q\n", w, h));
    const int kid = pdf.add(
        fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 {} {}] /Resources << /XObject << /Im1 {} 0 R >> >> "
                    "/Contents {} 0 R >>",
                    tree, w, h, image, content));
    kids += fmt::format("{} 0 R ", kid);
  }
  pdf.set(tree, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
  pdf.set(catalog, fmt::format("<< /Type /Catalog /Pages {} 0 R >>", tree));
  return pdf.build(catalog);
}

void turn_boxes(std::vector<TruthBox>& boxes, double degrees, const std::vector<GreyPage>& pages) {
  for (TruthBox& box : boxes) {
    if (box.page >= pages.size()) continue;
    box = turned_hull(box, degrees, pages[box.page].page_width, pages[box.page].page_height);
  }
}

std::string scan_name(const CorpusDocument& source) {
  const std::string suffix = fmt::format("-{}", rendering_code(source.rendering));
  // The source's own rendering suffix is replaced, not extended; a name without it is kept whole.
  const std::string_view stem = std::string_view(source.name).ends_with(suffix)
                                    ? std::string_view(source.name).substr(0, source.name.size() - suffix.size())
                                    : std::string_view(source.name);
  return fmt::format("{}-{}", stem, rendering_code(Rendering::Scan));
}

}  // namespace

std::vector<std::uint8_t> grey_of(const PageRaster& raster) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(raster.width) * raster.height);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t* rgb = &raster.rgb[3 * i];
    // The weights add up to 1000 and 500 rounds to nearest: pure red gives 76745 / 1000 = 76,
    // white stays 255.
    grey[i] = static_cast<std::uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
  }
  return grey;
}

double scan_rotation(std::uint64_t seed, std::string_view name) {
  Rng rng(seed ^ name_hash(name));
  const auto steps = static_cast<int>(MAX_SCAN_DEGREES * 1000);
  // Drawn in thousandths of a degree, both ends included: a draw of -437 means -0.437.
  return static_cast<double>(rng.between(-steps, steps)) / 1000.0;
}

std::expected<CorpusDocument, std::string> scan_document(const CorpusDocument& source, std::uint64_t seed,
                                                         std::optional<double> degrees) {
  CorpusDocument scan = source;
  scan.name = scan_name(source);
  scan.rendering = Rendering::Scan;
  scan.rotation = degrees.value_or(scan_rotation(seed, scan.name));
  TempDir dir;
  auto document = open_pdf_locked(dir.write("source.pdf", source.pdf).string());
  if (!document) return std::unexpected(document.error().message());
  // The extra constant separates this stream from the one in scan_rotation, which would otherwise
  // start with the same number. One generator serves all pages in order, so a page's noise depends
  // on those before it.
  Rng noise(seed ^ name_hash(scan.name) ^ 0x5ca7ULL);
  std::vector<GreyPage> pages;
  for (PageIndex p = 0; p < pdf_page_count(*document); ++p) {
    auto page = rendered_page(*document, p);
    if (!page) return std::unexpected(page.error());
    pages.push_back(turned(*page, scan.rotation));
    // Noise follows the turn, so interpolation does not smooth the grain and the white corners
    // brought in are dirtied too.
    add_noise(pages.back(), noise);
  }
  scan.pdf = image_only_pdf(pages);
  scan.pages = static_cast<std::uint32_t>(pages.size());
  for (Datum& d : scan.data) turn_boxes(d.boxes, scan.rotation, pages);
  for (LookAlike& l : scan.look_alikes) turn_boxes(l.boxes, scan.rotation, pages);
  return scan;
}

}  // namespace quarvelo::testing::corpus
