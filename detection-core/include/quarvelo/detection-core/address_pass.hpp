#pragma once

// The postal addresses of one page: streets with house numbers, Swiss postcodes with their
// localities, address complements, post-office boxes and the localities of domicile, birth and
// origin, in running text, in address blocks and in tables.

#include <optional>
#include <span>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// Walks the page's lines with the address rules and appends their findings (kind indirizzo) to
// `detections`, or merges a finding into an address finding of the page that already covers it.
// `line_pitch` is the page's line pitch (line_pitch of line_geometry.hpp); without one the lines
// above a postcode line are not looked at. Reads the list as it goes: a later rule sees what the
// earlier ones found, and the person names already in it.
void detect_addresses(std::span<const PageLine> lines, std::optional<double> line_pitch,
                      std::vector<Detection>& detections);

// The place written right after a person's name and a comma (Kopie an: Hans Muster, Bern; vertreten
// durch Rechtsanwältin Anna Muster, Olten,): a locality of the register that closes its clause. Runs
// after the name rules, whose findings in `detections` it reads.
void detect_localities_after_names(std::span<const PageLine> lines, std::vector<Detection>& detections);

}  // namespace quarvelo
