#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ocr_inchiostro/ink.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "text_classes.hpp"

namespace quarvelo {
namespace {

constexpr std::uint64_t CROP_MARGIN = 10;
constexpr std::uint64_t STRIP_MARGIN = 40;

// a * b, or nothing on overflow.
std::optional<std::uint64_t> times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r = 0;
  return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}

// 2 * v + extra, saturated.
std::uint64_t doubled(std::uint64_t v, std::uint64_t extra) { return plus(plus(v, v), extra); }

bool within_strip_limit(std::uint64_t width, std::uint64_t height) {
  const auto pixels = times(width, height);
  return pixels && *pixels <= STRIP_PIXEL_LIMIT;
}

// The smallest grey level at or below which at least `percent` % of the histogram's pixels lie.
int percentile(const std::array<std::uint64_t, 256>& histogram, std::uint64_t n, std::uint64_t percent) {
  std::uint64_t cumulated = 0;
  for (int g = 0; g < 256; ++g) {
    cumulated += histogram[static_cast<std::size_t>(g)];
    if (cumulated * 100 >= percent * n) return g;
  }
  return 255;
}

struct Crop {
  std::uint64_t left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

void stretch_contrast(std::vector<std::uint8_t>& pixels) {
  std::array<std::uint64_t, 256> histogram{};
  for (const auto p : pixels) ++histogram[p];
  const std::uint64_t n = pixels.size();
  const int lo = percentile(histogram, n, 1);
  const int hi = percentile(histogram, n, 99);
  if (hi - lo <= 20) return;
  for (auto& p : pixels) p = static_cast<std::uint8_t>(std::clamp((int{p} - lo) * 255 / (hi - lo), 0, 255));
}

std::optional<Crop> cut_crop(const GreyView& grey, const InkRegion& region) {
  Crop crop;
  crop.left = region.x > CROP_MARGIN ? region.x - CROP_MARGIN : 0;
  crop.top = region.y > CROP_MARGIN ? region.y - CROP_MARGIN : 0;
  const std::uint64_t right = std::min(grey.width, plus(plus(region.x, region.width), CROP_MARGIN));
  const std::uint64_t bottom = std::min(grey.height, plus(plus(region.y, region.height), CROP_MARGIN));
  if (crop.left >= right || crop.top >= bottom) return std::nullopt;
  crop.width = right - crop.left;
  crop.height = bottom - crop.top;
  crop.pixels.reserve(crop.width * crop.height);
  for (std::uint64_t r = crop.top; r < bottom; ++r) {
    for (std::uint64_t c = crop.left; c < right; ++c) crop.pixels.push_back(grey.at(c, r));
  }
  stretch_contrast(crop.pixels);
  return crop;
}

// Twice the size, bilinear, sampling at the centres of the output pixels.
std::vector<std::uint8_t> enlarge(const Crop& crop) {
  const std::uint64_t w = crop.width * 2, h = crop.height * 2;
  std::vector<std::uint8_t> out(w * h);
  const double max_x = static_cast<double>(crop.width - 1), max_y = static_cast<double>(crop.height - 1);
  for (std::uint64_t oy = 0; oy < h; ++oy) {
    const double sy = std::clamp((static_cast<double>(oy) + 0.5) * 0.5 - 0.5, 0.0, max_y);
    const auto y0 = static_cast<std::uint64_t>(std::floor(sy));
    const std::uint64_t y1 = std::min(y0 + 1, crop.height - 1);
    const double fy = sy - static_cast<double>(y0);
    for (std::uint64_t ox = 0; ox < w; ++ox) {
      const double sx = std::clamp((static_cast<double>(ox) + 0.5) * 0.5 - 0.5, 0.0, max_x);
      const auto x0 = static_cast<std::uint64_t>(std::floor(sx));
      const std::uint64_t x1 = std::min(x0 + 1, crop.width - 1);
      const double fx = sx - static_cast<double>(x0);
      const auto p = [&](std::uint64_t x, std::uint64_t y) {
        return static_cast<double>(crop.pixels[y * crop.width + x]);
      };
      const double v =
          p(x0, y0) * (1 - fx) * (1 - fy) + p(x1, y0) * fx * (1 - fy) + p(x0, y1) * (1 - fx) * fy + p(x1, y1) * fx * fy;
      out[oy * w + ox] = static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
    }
  }
  return out;
}

}  // namespace

RegionBatches batch_regions(std::vector<InkRegion> regions) {
  const std::size_t total = regions.size();
  std::stable_sort(regions.begin(), regions.end(),
                   [](const InkRegion& a, const InkRegion& b) { return a.weight > b.weight; });
  if (regions.size() > MAX_REREAD_REGIONS) regions.resize(MAX_REREAD_REGIONS);

  RegionBatches result;
  std::vector<InkRegion> batch;
  std::uint64_t e = 0, f = STRIP_MARGIN;
  std::size_t batched = 0;
  for (const InkRegion& region : regions) {
    if (!within_strip_limit(doubled(region.width, 120), doubled(region.height, 120))) continue;
    const std::uint64_t c = doubled(region.width, 40);
    if (!within_strip_limit(plus(std::max(e, c), 80), plus(plus(f, doubled(region.height, 0)), 80))) {
      result.batches.push_back(std::move(batch));
      batch.clear();
      e = 0;
      f = STRIP_MARGIN;
    }
    batch.push_back(region);
    ++batched;
    e = std::max(e, c);
    f = plus(plus(f, doubled(region.height, 0)), 80);
  }
  if (!batch.empty()) result.batches.push_back(std::move(batch));
  result.left_out = total - batched;
  return result;
}

ReadStrip build_strip(const GreyView& grey, std::span<const InkRegion> regions) {
  std::vector<Crop> crops;
  for (const InkRegion& region : regions) {
    if (auto crop = cut_crop(grey, region)) crops.push_back(std::move(*crop));
  }
  std::uint64_t widest = 0, height = STRIP_MARGIN;
  for (const Crop& crop : crops) {
    widest = std::max(widest, crop.width * 2);
    height += crop.height * 2 + STRIP_MARGIN;
  }
  const std::uint64_t width = widest + 2 * STRIP_MARGIN;

  ReadStrip strip;
  const std::string header = fmt::format("P5\n{} {}\n255\n", width, height);
  strip.pgm.reserve(header.size() + width * height);
  strip.pgm.assign(header.begin(), header.end());
  strip.pgm.resize(header.size() + width * height, 255);
  std::uint8_t* pixels = strip.pgm.data() + header.size();
  std::uint64_t row = STRIP_MARGIN;
  for (const Crop& crop : crops) {
    const auto enlarged = enlarge(crop);
    const std::uint64_t w = crop.width * 2, h = crop.height * 2;
    for (std::uint64_t y = 0; y < h; ++y) {
      std::copy_n(enlarged.data() + y * w, w, pixels + (row + y) * width + STRIP_MARGIN);
    }
    strip.placements.push_back(StripPlacement{crop.left, crop.top, STRIP_MARGIN, row, h});
    row += h + STRIP_MARGIN;
  }
  return strip;
}

EngineResult<std::string> run_strip(const ReadStrip& strip, std::uint32_t page_dpi) {
  const std::uint64_t dpi = std::uint64_t{page_dpi} * 2;
  if (dpi < 72 || dpi > 1200) {
    return std::unexpected(
        EngineError::with_text(EngineErrorKind::OcrFailed, fmt::format("risoluzione della rilettura: {}", dpi)));
  }
  return run_tesseract(strip.pgm, static_cast<std::uint32_t>(dpi), PSM_SPARSE);
}

std::vector<RereadWord> read_strip_words(std::string_view tsv, std::span<const StripPlacement> placements,
                                         std::uint64_t first_placement) {
  std::vector<RereadWord> words;
  for (const std::string_view line : tsv::lines(tsv)) {
    const auto row = tsv::word_row(line, true);
    if (!row || !accept_reread_text(row->text, row->conf)) continue;
    const double cy = row->box.y + row->box.height / 2;
    for (std::size_t i = 0; i < placements.size(); ++i) {
      const StripPlacement& p = placements[i];
      const double top = static_cast<double>(p.strip_y) - 20;
      const double bottom = static_cast<double>(p.strip_y) + static_cast<double>(p.strip_height) + 20;
      if (!(top <= cy && cy < bottom)) continue;
      words.push_back(RereadWord{
          .text = std::string(row->text),
          .confidence = row->conf,
          .x = static_cast<double>(p.page_x) + (row->box.x - static_cast<double>(p.strip_x)) / 2,
          .y = static_cast<double>(p.page_y) + (row->box.y - static_cast<double>(p.strip_y)) / 2,
          .width = row->box.width / 2,
          .height = row->box.height / 2,
          .placement = first_placement + i,
      });
      break;
    }
  }
  return words;
}

bool accept_reread_text(std::string_view text, double confidence) {
  if (!(confidence >= 60)) return false;
  return text::count_alphanumeric(text) >= 2 || (confidence >= 85 && text::count_ascii_digits(text) >= 1);
}

RereadResult reread_regions(const GreyView& grey, std::vector<InkRegion> regions, std::uint32_t dpi,
                            const StripReader& read) {
  RereadResult result;
  auto [batches, left_out] = batch_regions(std::move(regions));
  result.incomplete = left_out > 0;
  std::uint64_t first_placement = 0;
  for (auto& batch : batches) {
    std::stable_sort(batch.begin(), batch.end(),
                     [](const InkRegion& a, const InkRegion& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const ReadStrip strip = build_strip(grey, batch);
    if (auto tsv = read(strip, dpi)) {
      auto words = read_strip_words(*tsv, strip.placements, first_placement);
      result.words.insert(result.words.end(), std::make_move_iterator(words.begin()),
                          std::make_move_iterator(words.end()));
    } else {
      result.incomplete = true;
    }
    first_placement += batch.size();
  }
  return result;
}

}  // namespace quarvelo
