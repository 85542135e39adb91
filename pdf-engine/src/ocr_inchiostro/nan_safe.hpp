#pragma once

#include <cmath>

namespace quarvelo {

// A strict weak order on doubles for sorts: NaN after every number, NaNs equal among themselves.
inline bool nan_safe_less(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace quarvelo
