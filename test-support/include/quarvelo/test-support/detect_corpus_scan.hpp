#pragma once

// The scanned rendering of a labelled corpus document, made from its pages through the PDF engine's
// own render (the engine must be bound by the caller).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/detect_corpus.hpp"

namespace quarvelo::testing::corpus {

inline constexpr std::uint32_t SCAN_DPI = 200;
inline constexpr double MAX_SCAN_DEGREES = 0.8;

// The grey of each pixel of a rendered page (ITU-R BT.601 luma), row by row.
std::vector<std::uint8_t> grey_of(const PageRaster& raster);

// The angle of the scan of the document named `name` in a corpus drawn from `seed`: within
// ±MAX_SCAN_DEGREES, in thousandths of a degree.
double scan_rotation(std::uint64_t seed, std::string_view name);

// Every page of `source` rendered in grey at SCAN_DPI, turned by scan_rotation about its centre, with
// paper that is not quite white, toner that is not quite black, grain and specks of dust, wrapped as
// an image-only PDF (no text layer). The truth is the source's, its boxes turned the same way (their
// hulls); the name ends in -scan instead of the source's rendering. `degrees` replaces the drawn
// angle. The error tells what failed.
std::expected<CorpusDocument, std::string> scan_document(const CorpusDocument& source, std::uint64_t seed,
                                                         std::optional<double> degrees = std::nullopt);

}  // namespace quarvelo::testing::corpus
