#pragma once

// Turns what an address rule found (a run of tokens of one line, with its reason) into an address
// finding of the page, or widens the address finding that already covers the same place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "indirizzi/address_reasons.hpp"
#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// A run of tokens [start, end) of one line that a rule takes for (part of) an address.
struct FindingRecord {
  AddressReason reason;
  std::size_t start = 0;
  std::size_t end = 0;
  // Confidence 0.6 when set, else 0.45.
  bool strong = false;
  // The finding is to be reviewed ("da controllare").
  bool doubt = false;
};

inline constexpr float STRONG_ADDRESS_CONFIDENCE = 0.6f;
inline constexpr float WEAK_ADDRESS_CONFIDENCE = 0.45f;

enum class CoverKind : std::uint8_t { None, Covered, Widened };

struct CoverResult {
  CoverKind kind = CoverKind::None;
  // The address finding that covers the run, or that the run widens.
  std::size_t index = 0;
  // For Widened: that finding's rectangles stretched over the run.
  std::vector<PageRect> rects;
};

// Appends the finding, or merges it into the address finding of the page that covers its boxes
// (clearing that finding's doubt when this one has none), or stretches that finding's rectangles
// where the run reaches higher or lower. A label word at the start of the run (Wohnort:, Adresse)
// is left out.
void add_address_detection(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                           const FindingRecord& finding, std::vector<Detection>& detections);
// The first address finding of the page whose rectangles cover the run's, else the first one that
// hosts every rectangle in its columns and can be stretched to hold them.
CoverResult find_covering_address(std::span<const Detection> detections, PageIndex page,
                                  std::span<const PageRect> rects);

}  // namespace quarvelo
