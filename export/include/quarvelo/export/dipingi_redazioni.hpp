#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quarvelo/detection-core/redaction.hpp"
#include "quarvelo/export/raster_rgb.hpp"

namespace quarvelo {

// One box in pixels of the page raster: columns x0 .. x1 - 1 and rows y0 .. y1 - 1 are painted.
// interno_y0 / interno_y1 are the rows of the rectangle without its vertical margin: they tell which
// text line the box belongs to and never change once the box is made.
struct Riquadro {
  std::uint64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint64_t interno_y0 = 0, interno_y1 = 0;
  friend bool operator==(const Riquadro&, const Riquadro&) = default;
};

// The group of boxes on the line of box `start`: the start box, then, breadth first, every box with
// exactly the same rows as a box already found whose columns touch or overlap it.
std::vector<std::size_t> raggruppa_riga(std::span<const Riquadro> boxes, std::size_t start);

// Whether the rows that `trial` takes away from box `index` hold ink that no box of the trial covers:
// for a box of `upper` the rows between its trial and its standing bottom, for any other box those
// between its standing and its trial top. An index outside the lists, or a pixel outside the
// raster, counts as ink.
bool banda_con_inchiostro(std::span<const Riquadro> standing, std::span<const Riquadro> trial,
                          std::span<const std::size_t> upper, std::size_t index, const RasterRgb& raster);

// The boxes of `rects` (points, displayed page of page_width x page_height) in raster pixels: a margin
// of 2 points, rounded outwards, boxes of one line given the same rows, and redacted lines that touch
// cut apart by `margin` free rows where the cut uncovers no ink. Rectangles outside the page give
// no box.
std::vector<Riquadro> riquadri_da_dipingere(const RasterRgb& raster, double page_width, double page_height,
                                            double scale, std::uint64_t margin, std::span<const DocumentRect> rects);

// Paints the boxes of `rects` black into the raster (RGB8 of width x height pixels) and gives their
// number.
std::uint64_t dipingi_redazioni(std::span<std::uint8_t> rgb, std::uint32_t width, std::uint32_t height,
                                double page_width, double page_height, double scale, std::uint64_t margin,
                                std::span<const DocumentRect> rects);

}  // namespace quarvelo
