#pragma once

#include <cstdint>
#include <optional>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {

using RedactionId = Uuid;
// A rectangle of the document model, in PDF points, in the same frame as page words and findings:
// origin at the top-left corner of the page as displayed, y growing downwards.
using DocumentRect = PageRect;

// How a redaction came about: from a finding, from "redact everywhere", from text the user chose,
// or from an area the user drew.
enum class RedactionOrigin : std::uint8_t {
  Automatica,
  Ovunque,
  ManualeTesto,
  ManualeArea,
};

// One area of a page that the export paints over.
struct Redaction {
  RedactionId id;
  PageIndex page = 0;
  DocumentRect rect;
  RedactionOrigin origin = RedactionOrigin::Automatica;
  // The finding it was made from; absent for redactions drawn or chosen by the user and for
  // automatic ones without a finding.
  std::optional<Uuid> detection_id;

  friend bool operator==(const Redaction&, const Redaction&) = default;
};

}  // namespace quarvelo
