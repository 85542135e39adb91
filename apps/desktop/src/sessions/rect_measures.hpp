#pragma once

// The measures on rectangles that merging, the drawn-area reconciliation and the duplicate
// resolution share. Coordinates are PDF points; a NaN coordinate never wins a min or a max.

#include <cmath>
#include <string>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// (x1 - x0) * (y1 - y0), unclamped: a reversed rectangle gives a negative product.
inline double rect_area(const PageRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

// The sum of the intersection areas of `r` with every rectangle of `list` (shared parts count twice).
double coverage(const PageRect& r, const std::vector<PageRect>& list);

// The sum of the areas of a finding's rectangles, as they are (negative products included).
double summed_area(const Detection& d);
// The same sum started from negative zero, so that a finding without rectangles totals -0.
double total_area(const Detection& d);

// The IEEE-754 total order of 64-bit floats: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
bool total_order_less(double a, double b);
bool total_order_equal(double a, double b);

// The choice between two findings of one datum: the larger total area (total order), then the
// byte-wise smaller text, then the smaller normalized value. True when `a` is preferred to `b`;
// false on a complete tie.
bool preferred_by_area_and_text(double area_a, const Detection& a, double area_b, const Detection& b);

// Same kind (and search rule) on the same page.
inline bool same_kind_and_page(const Detection& a, const Detection& b) { return a.kind == b.kind && a.page == b.page; }

// A finding rebuilt with other rectangles: a fresh id and cleared review flags; the doubt flag and
// every other field come from `f`.
Detection with_rects(const Detection& f, std::vector<PageRect> rects);

}  // namespace quarvelo
