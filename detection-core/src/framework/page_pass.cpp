#include "quarvelo/detection-core/page_pass.hpp"

#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/companies.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/person_columns.hpp"
#include "quarvelo/detection-core/references.hpp"

namespace quarvelo {

std::vector<Detection> detect_page_text(const std::vector<PageWord>& words) {
  const std::vector<PageWord> repaired = words_from_fragments(words);
  const std::vector<PageLine> lines = lines_from_words(repaired);
  const std::optional<double> pitch = line_pitch(lines);

  std::vector<Detection> detections;
  // Without a pitch no two lines share a left edge one below the other: there is no block.
  if (pitch) find_address_blocks(lines, *pitch, detections);
  // Each detector reads what the ones before it found: the name rules skip names already covered,
  // the references skip numbers lying on a birth date.
  detect_addresses(lines, pitch, detections);
  detect_names_in_text(lines, detections);
  detect_birth_dates(lines, detections);
  // A table of people declares its cells in its header: what the word rules missed in it is added.
  detect_person_columns(lines, detections);
  detect_localities_after_names(lines, detections);
  detect_references(lines, detections);
  detect_companies(lines, detections);
  extend_to_adjacent_fragments(repaired, detections);
  return detections;
}

}  // namespace quarvelo
