#pragma once

#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// The words of Tesseract's TSV text in page units: postcodes glued to localities split off, a
// locality's initial O read as zero repaired, e-mail addresses cut at the at sign joined, a house
// number 4 read as A after a street repaired, boxes widened sideways and the words of a line grouped
// into phrases. Fails only for a text without the TSV header line.
EngineResult<std::vector<PageWord>> parse_tesseract_tsv(std::string_view tsv, double scale_x, double scale_y,
                                                        PageIndex page);

// No at sign, at least one full stop, and a letter or digit at both ends.
bool looks_like_domain(std::string_view text);

}  // namespace quarvelo
