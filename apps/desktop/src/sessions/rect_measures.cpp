/*
 * Measures findings by the area of their rectangles and gives a repeatable choice between two of
 * them. Areas are compared by the total order of their bits, so NaN and signed zeros also have a
 * fixed place.
 */
#include "sessions/rect_measures.hpp"

#include <bit>
#include <cstdint>

namespace quarvelo {

double coverage(const PageRect& r, const std::vector<PageRect>& list) {
  double sum = 0;
  for (const PageRect& l : list) sum += intersection_area(r, l);
  return sum;
}

double summed_area(const Detection& d) {
  double sum = 0;
  for (const PageRect& r : d.rects) sum += rect_area(r);
  return sum;
}

double total_area(const Detection& d) {
  // Adding +0 to -0 gives +0, so a finding without rectangles ranks below one whose rectangles
  // have zero area.
  double sum = -0.0;
  for (const PageRect& r : d.rects) sum += rect_area(r);
  return sum;
}

namespace {

// Maps a double onto a signed integer that orders as the IEEE total order does.
std::int64_t total_order_key(double x) {
  auto k = std::bit_cast<std::int64_t>(x);
  // For a negative number the shifts give a mask of every bit but the sign, which reverses the
  // order of the negatives; positives are unchanged. So -0 maps to -1 and +0 to 0.
  k ^= static_cast<std::int64_t>(static_cast<std::uint64_t>(k >> 63) >> 1);
  return k;
}

}  // namespace

bool total_order_less(double a, double b) { return total_order_key(a) < total_order_key(b); }
bool total_order_equal(double a, double b) { return total_order_key(a) == total_order_key(b); }

bool preferred_by_area_and_text(double area_a, const Detection& a, double area_b, const Detection& b) {
  // The arguments are swapped so that the larger area comes first.
  if (!total_order_equal(area_a, area_b)) return total_order_less(area_b, area_a);
  if (a.text != b.text) return a.text < b.text;
  return a.normalized_value < b.normalized_value;
}

Detection with_rects(const Detection& f, std::vector<PageRect> rects) {
  Detection d = new_detection(f.kind, f.page, std::move(rects), f.text, f.normalized_value, f.confidence, f.reason_code,
                              f.reason, f.visible);
  // Not among the arguments of new_detection, so it is carried over separately.
  d.needs_confirmation = f.needs_confirmation;
  return d;
}

}  // namespace quarvelo
