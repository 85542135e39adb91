#pragma once

// The measurement behind the pre-flight check: a PDF may carry dark boxes drawn over text that is
// still in its text layer. Each visible word box is measured on the rendered page; boxes of one flat
// colour become zones, neighbouring zones are joined, and mostly dark zones are flagged.

#include <cstdint>
#include <optional>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/export/raster_rgb.hpp"

namespace quarvelo {

// A word box whose pixels all have one colour (each channel varies by at most 8).
struct UniformBox {
  PageRect rect;
  double red = 0, green = 0, blue = 0;
  double luma = 0;
  bool dark = false;
};

// Nothing when the box covers 3 pixels or fewer or its pixels are not of one colour.
std::optional<UniformBox> measure_box(const RasterRgb& image, double scale, const PageRect& box);

// The boxes to measure: the part boxes (else the box) of the visible words that are not form values.
std::vector<PageRect> measured_boxes(const std::vector<PageWord>& words);

// One or more joined uniform boxes of a page.
struct PreflightZone {
  PageRect rect;
  PageRect expanded;
  std::uint64_t boxes = 0;
  std::int64_t dark_boxes = 0;
  double luma_sum = 0;
  double red_sum = 0, green_sum = 0, blue_sum = 0;
  PageIndex page = 0;
};

// The page's zones: each uniform box a zone, zones whose rectangles grown by 2 points overlap joined
// until none do. Ordered by their first box.
std::vector<PreflightZone> zones_of_page(const std::vector<UniformBox>& boxes, PageIndex page);

// The flagged zones (mostly dark, grey and at least 10 points wide or any colour and at least 40),
// ordered by page and then by top edge.
std::vector<const PreflightZone*> select_preflight_zones(const std::vector<PreflightZone>& zones);

}  // namespace quarvelo
