/*
 * Counts redactions by kind over the whole document, and detections by page and kind. Both counts
 * go through ordered maps, so the results come out sorted by key.
 */
#include "quarvelo/export/kind_tallies.hpp"

#include <limits>
#include <map>
#include <string_view>

namespace quarvelo {

KindTally redaction_kind_codes(std::span<const Detection> entities, std::span<const Redaction> redactions) {
  std::map<Uuid, std::string_view> kind_of;
  // With duplicate ids the first detection's kind is kept.
  for (const Detection& entity : entities) kind_of.emplace(entity.id, entity.kind.kind_code());
  std::map<std::string, std::uint64_t> counts;
  for (const Redaction& redaction : redactions) {
    // A redaction without a detection counts as manual; one whose detection is not among the
    // entities counts as "sconosciuto".
    std::string_view code = "manuale";
    if (redaction.detection_id) {
      auto it = kind_of.find(*redaction.detection_id);
      code = it == kind_of.end() ? std::string_view("sconosciuto") : it->second;
    }
    ++counts[std::string(code)];
  }
  return KindTally(counts.begin(), counts.end());
}

std::vector<DensePageDto> count_per_page_and_kind(std::span<const Detection> detections) {
  struct Count {
    std::string_view kind_code;
    std::uint64_t count = 0;
  };
  std::map<std::pair<std::uint32_t, std::string_view>, Count> counts;
  for (const Detection& detection : detections) {
    // Pages become 1-based; the largest value stays as it is, since adding 1 would wrap it to 0.
    const std::uint32_t page =
        detection.page == std::numeric_limits<std::uint32_t>::max() ? detection.page : detection.page + 1;
    Count& count = counts[{page, detection.kind.code()}];
    count.kind_code = detection.kind.kind_code();
    ++count.count;
  }
  std::vector<DensePageDto> out;
  for (const auto& [key, count] : counts) {
    if (count.count < DENSE_PAGE_MIN_FINDINGS) continue;
    out.push_back({key.first, std::string(key.second), std::string(count.kind_code), count.count});
  }
  return out;
}

}  // namespace quarvelo
