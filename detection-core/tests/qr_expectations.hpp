#pragma once

#include <gtest/gtest.h>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// A QR finding covers the whole symbol (in page points), and no more than `slack` beyond it on any side.
inline void expect_covers_symbol(const Detection& d, const PageRect& symbol, double slack) {
  ASSERT_EQ(d.rects.size(), 1u);
  const PageRect& r = d.rects[0];
  EXPECT_LE(r.x0, symbol.x0);
  EXPECT_LE(r.y0, symbol.y0);
  EXPECT_GE(r.x1, symbol.x1);
  EXPECT_GE(r.y1, symbol.y1);
  EXPECT_GE(r.x0, symbol.x0 - slack);
  EXPECT_GE(r.y0, symbol.y0 - slack);
  EXPECT_LE(r.x1, symbol.x1 + slack);
  EXPECT_LE(r.y1, symbol.y1 + slack);
}

}  // namespace quarvelo
