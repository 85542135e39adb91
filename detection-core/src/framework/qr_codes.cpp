#include "quarvelo/detection-core/qr_codes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "framework/qr_reader.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {
namespace qr {
namespace {

constexpr std::string_view QR_REASON = motivi::QR;

// Below this size (in pixels) an outline is noise, not a readable symbol.
constexpr double MIN_CODE_PIXELS = 4;
// The box grows by this share of its size, plus one pixel, so anti-aliased module edges are covered.
constexpr double MARGIN_SHARE = 0.03;
// Two boxes are one code when their overlap covers more than this share of the smaller one.
constexpr double SAME_CODE_OVERLAP = 0.5;

bool usable(const LumaImage& image) {
  constexpr std::uint64_t LIMIT = std::uint64_t{1} << 32;
  return image.width > 0 && image.height > 0 && image.width < LIMIT && image.height < LIMIT &&
         image.pixels.size() == image.width * image.height;
}

bool usable_page_size(double width, double height) {
  return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

double area(const PageRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

// The same code read in two renderings (or twice in one) gives overlapping boxes: they become one.
void merge_box(std::vector<PageRect>& boxes, const PageRect& box) {
  for (PageRect& listed : boxes) {
    const double smaller = std::min(area(listed), area(box));
    if (smaller > 0 && intersection_area(listed, box) / smaller > SAME_CODE_OVERLAP) {
      listed = rect_union(listed, box);
      return;
    }
  }
  boxes.push_back(box);
}

PageRect scaled(const PageRect& box, double sx, double sy) {
  return {box.x0 * sx, box.y0 * sy, box.x1 * sx, box.y1 * sy};
}

PageRect clamped_to_page(PageRect box, double width, double height) {
  box.x0 = std::max(box.x0, 0.0);
  box.y0 = std::max(box.y0, 0.0);
  box.x1 = std::min(box.x1, width);
  box.y1 = std::min(box.y1, height);
  if (box.x0 > box.x1) std::swap(box.x0, box.x1);
  if (box.y0 > box.y1) std::swap(box.y0, box.y1);
  return box;
}

// Reader failures (a ZXing exception, an allocation that fails on a huge image) count as no codes.
std::vector<QrOutline> read_or_nothing(const QrReader& reader, const LumaImage& image) {
  try {
    return reader(image);
  } catch (...) {
    return {};
  }
}

void collect_boxes(const QrReader& reader, const LumaImage& image, double page_width, double page_height,
                   std::vector<PageRect>& boxes) {
  const double sx = page_width / static_cast<double>(image.width);
  const double sy = page_height / static_cast<double>(image.height);
  for (const QrOutline& outline : read_or_nothing(reader, image)) {
    if (const auto box = qr_result_box(outline)) merge_box(boxes, scaled(*box, sx, sy));
  }
}

Detection qr_finding(const PageRect& box, PageIndex page) {
  return new_detection(EntityKindValue::CodiceQr, page, {box}, std::string(QR_TEXT), std::string(QR_NORMALIZED_VALUE),
                       1.0f, ReasonCode(QR_REASON_CODE), std::string(QR_REASON), true);
}

}  // namespace

std::optional<PageRect> qr_result_box(std::span<const QrPoint> outline) {
  if (outline.size() < 4) return std::nullopt;
  constexpr double INF = std::numeric_limits<double>::infinity();
  PageRect box{INF, INF, -INF, -INF};
  // A NaN coordinate is left out; it never replaces a number.
  for (const QrPoint& p : outline) {
    if (!std::isnan(p.x)) box.x0 = std::min(box.x0, double{p.x}), box.x1 = std::max(box.x1, double{p.x});
    if (!std::isnan(p.y)) box.y0 = std::min(box.y0, double{p.y}), box.y1 = std::max(box.y1, double{p.y});
  }
  if (!std::isfinite(box.x0) || !std::isfinite(box.x1) || !std::isfinite(box.y0) || !std::isfinite(box.y1)) {
    return std::nullopt;
  }
  const double size = std::max(box.x1 - box.x0, box.y1 - box.y0);
  if (size < MIN_CODE_PIXELS) return std::nullopt;
  const double margin = size * MARGIN_SHARE + 1;
  return PageRect{box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
}

std::vector<Detection> detect_qr_codes_with(const QrReader& reader, const std::vector<LumaImage>& images,
                                            PageIndex page, double page_width, double page_height) {
  // Without a usable page size no box can be placed on the page.
  if (!usable_page_size(page_width, page_height)) return {};
  std::vector<PageRect> boxes;
  for (const LumaImage& image : images) {
    if (usable(image)) collect_boxes(reader, image, page_width, page_height, boxes);
  }
  std::vector<Detection> findings;
  findings.reserve(boxes.size());
  for (const PageRect& box : boxes) findings.push_back(qr_finding(clamped_to_page(box, page_width, page_height), page));
  return findings;
}

}  // namespace qr

LumaImage rgb_to_luma(std::uint64_t width, std::uint64_t height, std::span<const std::uint8_t> rgb) {
  LumaImage image{.pixels = {}, .width = width, .height = height};
  const std::size_t count = rgb.size() / 3;
  image.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    image.pixels[i] = static_cast<std::uint8_t>((306 * r + 601 * g + 117 * b) >> 10);
  }
  return image;
}

std::vector<Detection> detect_qr_codes(const std::vector<LumaImage>& images, PageIndex page, double page_width,
                                       double page_height) {
  return qr::detect_qr_codes_with([](const LumaImage& image) { return qr::read_qr_codes(image); }, images, page,
                                  page_width, page_height);
}

}  // namespace quarvelo
