#pragma once

#include <span>
#include <vector>

#include "quarvelo/detection-core/redaction.hpp"
#include "quarvelo/export/raster_rgb.hpp"

namespace quarvelo {

// The rectangles to paint for the redactions of one page, in their order. Automatic redactions grow
// to the height of their text line and to the right, so that the bar does not give away the length
// of what it hides; redactions made by hand come back unchanged. `text_boxes` are the page's word
// boxes in word order, `page` the unpainted render at `scale` pixels per point, `page_width` the
// displayed width in points. Reads the raster, changes nothing.
std::vector<DocumentRect> allarga_redazioni(std::span<const Redaction> redactions,
                                            std::span<const DocumentRect> text_boxes, const RasterRgb& page,
                                            double scale, double page_width, bool privacy_massima);

}  // namespace quarvelo
