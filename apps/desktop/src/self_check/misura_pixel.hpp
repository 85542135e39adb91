#pragma once

// How dark an area of a rendered page is: the share of its pixels whose three channels are all below
// 40. The self-check measures it on its exported files, where the AVS number must be painted over and
// the control word must not.

#include <cstdint>
#include <expected>
#include <string>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/pdf-engine/render.hpp"

namespace quarvelo::verifica {

// An area to measure: a page and a rectangle in points, origin top-left, y downwards.
struct AreaMisura {
  PageIndex pagina = 0;
  PageRect rettangolo;
  friend bool operator==(const AreaMisura&, const AreaMisura&) = default;
};

// What the self-check measures on an exported file: the smallest dark share over the AVS areas (1.0
// without areas) and the dark share of the control word.
struct MisuraExport {
  double quota_avs = 1.0;
  double quota_controllo = 0.0;
};

// A pixel counts as dark when each channel is at most this value.
inline constexpr std::uint8_t SOGLIA_SCURO = 39;

// The pixel index of a coordinate in points at `dpi`: scaled, raised to 0 when negative or not a
// number, cut towards zero, and the largest value when it does not fit.
std::uint64_t indice_pixel(double punti, std::uint32_t dpi);

// The dark share of `rettangolo` on a raster rendered at `dpi`: columns and rows from the scaled
// start up to (not including) the scaled end, the ends held to the raster. "area di misura vuota"
// when no whole pixel is covered, "pixel fuori dal buffer" when the raster is shorter than its size.
std::expected<double, std::string> quota_scura(const PageRaster& raster, const PageRect& rettangolo, std::uint32_t dpi);

}  // namespace quarvelo::verifica
