#pragma once

// On a page with drawn zones the same datum is often found several times over overlapping areas (in
// the text layer and again in the reading of the drawn part). Every piece of such a page's area is
// given to one finding of a datum: findings are ranked, cut against better-ranked findings of their
// datum, and folded into a better finding that mostly covers them.

#include <map>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// Page index to the page's drawn zones (only pages with at least one zone).
using ZoneMap = std::map<PageIndex, std::vector<PageRect>>;

// The resolved list; findings on pages without drawn zones pass through untouched, in their places.
std::vector<Detection> resolve_drawn_duplicates(const std::vector<Detection>& findings, const ZoneMap& zones);

}  // namespace quarvelo
