#pragma once

// Findings read in a page's drawn content (text painted as graphics and read by OCR): joined with
// their twins found elsewhere on the page, resolved against duplicates, and those that only the
// drawing backs are counted and their pages listed for the user.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "analysis/drawn_duplicates.hpp"
#include "analysis/raster_pass.hpp"
#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// The page facts the reconciliation looks at, for the pages with at least one drawn zone.
struct DrawnPageMaps {
  ZoneMap zones;
  // The boxes of the visible text-layer words (part boxes where a word has them).
  std::map<PageIndex, std::vector<PageRect>> visible_boxes;
  // All text-layer words.
  std::map<PageIndex, std::vector<PageWord>> text_words;
};

// The text-layer words of a page, or nothing when they cannot be read.
using TextLayerOf = std::function<std::optional<std::vector<PageWord>>(PageIndex)>;

DrawnPageMaps drawn_page_maps(const DrawnDataByPage& drawn_data, const TextLayerOf& text_layer_of);

// The finding lies in a drawn zone and no visible text of the page backs it. QR codes never count.
bool read_in_drawn_part(const ZoneMap& zones, const std::map<PageIndex, std::vector<PageRect>>& visible_boxes,
                        const Detection& finding);
// The text-layer words under the finding, left to right, spell its value.
bool text_layer_confirms(const Detection& finding, const std::vector<PageWord>& words);

// What the reconciliation tells the session.
struct DrawnFindings {
  // Page numbers (from 1) holding a finding read only in a drawn zone; ascending, no repeats.
  std::vector<std::uint32_t> pages_drawn_data;
  std::uint64_t drawn_only_count = 0;
  // Page numbers whose drawn content has no reading, or an incomplete one.
  std::vector<std::uint32_t> pages_drawn_unread;
  std::vector<std::uint32_t> pages_drawn_incomplete;
};

// Replaces `detections` by the reconciled list.
DrawnFindings reconcile_drawn_findings(std::vector<Detection>& detections, const DrawnDataByPage& drawn_data,
                                       const DrawnPageMaps& maps);

// A page's words for term search: the words read for it without the words the raster pass found to
// contradict the text layer.
std::vector<PageWord> without_replaced_words(std::vector<PageWord> words, const DrawnData* record);

}  // namespace quarvelo
