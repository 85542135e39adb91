/*
 * Folds new detections into an entity list, so that a datum found twice in one place becomes one
 * entity with wider coverage. For each detection, merge_target looks for an entity of the same
 * kind and page with a matching text key and a largely shared area. Without one the detection is
 * appended; with one, merge_one carries over only its rectangles, trimmed where they are already
 * covered. The rectangle helpers cut, rejoin and measure those areas, and absorb strips too thin
 * to stand alone.
 */
#include "analysis/merging.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo {

// In these kinds a single differing character means a different value, so same_entity accepts them
// only when one key contains the other, not by near-equality.
bool is_exact_value_kind(EntityKind kind) {
  switch (kind.value()) {
    case EntityKindValue::Telefono:
    case EntityKindValue::Iban:
    case EntityKindValue::IbanCh:
    case EntityKindValue::Avs:
    case EntityKindValue::Uid:
    case EntityKindValue::NpaCh:
    case EntityKindValue::Egrid:
    case EntityKindValue::CartaCredito:
    case EntityKindValue::DataNascita:
    case EntityKindValue::RiferimentoPagamento:
    case EntityKindValue::ContoBancario: return true;
    default: return false;
  }
}

std::size_t count_numeric(std::u32string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char32_t c) { return (c >= U'0' && c <= U'9') || is_numeric(c); }));
}

// Keeps two rows of the edit table: previous holds the distances from the first i - 1 characters
// of a to every prefix of b. The swap leaves the finished row in previous, which is also why an
// empty a correctly yields b.size(). Time grows with the product of the lengths.
std::size_t edit_distance(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

bool same_entity(const Detection& a, const Detection& b) {
  const std::string ka = match_key(a.text);
  const std::string kb = match_key(b.text);
  // An empty key is found inside every string, so without this check it would match any entity.
  if (ka.empty() || kb.empty()) return false;
  if (ka.find(kb) != std::string::npos || kb.find(ka) != std::string::npos) return true;
  if (is_exact_value_kind(a.kind) || is_exact_value_kind(b.kind)) return false;
  const std::u32string ca = decode_utf8(ka);
  const std::u32string cb = decode_utf8(kb);
  const std::size_t la = ca.size();
  const std::size_t lb = cb.size();
  // A key that is mostly digits is a number: numbers never match by near-equality.
  if (2 * count_numeric(ca) > la || 2 * count_numeric(cb) > lb) return false;
  // In a short key one edit weighs too much to be trusted as the same datum; the upper limit
  // bounds the cost of edit_distance.
  if (std::min(la, lb) < 6 || std::max(la, lb) > 200) return false;
  const double longest = static_cast<double>(std::max(la, lb));
  // Two edits between keys of 8 characters give 1 - 2/8 = 0.75 and match; three give 0.625 and do
  // not.
  return 1.0 - static_cast<double>(edit_distance(ca, cb)) / longest >= 0.75;
}

// Cuts the plane into vertical strips at every rectangle edge and adds up the covered height of
// each, so overlaps count once. Spans of 0 to 2 and 1 to 3, both 1 high, give three strips of area
// 1: 3 in all, not 4.
double union_area(const std::vector<PageRect>& rects) {
  std::vector<PageRect> kept;
  for (const PageRect& r : rects) {
    if (rect_area(r) > 0) kept.push_back(r);
  }
  if (kept.empty()) return 0;
  std::vector<double> xs;
  xs.reserve(kept.size() * 2);
  for (const PageRect& r : kept) {
    xs.push_back(r.x0);
    xs.push_back(r.x1);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  double area = 0;
  std::vector<std::pair<double, double>> ranges;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const double xl = xs[i];
    const double xr = xs[i + 1];
    ranges.clear();
    for (const PageRect& r : kept) {
      // No edge falls inside a strip, so a rectangle either spans it fully or misses it.
      if (r.x0 <= xl && r.x1 >= xr) ranges.emplace_back(r.y0, r.y1);
    }
    if (ranges.empty()) continue;
    std::sort(ranges.begin(), ranges.end());
    double length = 0;
    double covered_to = ranges.front().first;
    for (const auto& [start, end] : ranges) {
      // Ranges come sorted by start, so only what lies beyond covered_to is new: 0-4, 1-2 and 3-6
      // add 4, 0 and 2.
      const double from = std::max(start, covered_to);
      if (end > from) {
        length += end - from;
        covered_to = end;
      }
    }
    area += (xr - xl) * length;
  }
  return area;
}

// Returns what is left of a as up to four pieces that do not overlap: left and right strips at
// full height, then the rest above and below within the shared width. Taking (4,4,6,6) from
// (0,0,10,10) leaves 40 + 40 + 8 + 8 = 96. Full cover gives an empty list; mere edge contact gives
// a back whole.
std::vector<PageRect> subtract_rect(const PageRect& a, const PageRect& b) {
  const double xl = nan_max(a.x0, b.x0);
  const double xr = nan_min(a.x1, b.x1);
  if (!(xl < xr)) return {a};
  const double yl = nan_max(a.y0, b.y0);
  const double yh = nan_min(a.y1, b.y1);
  if (!(yl < yh)) return {a};
  std::vector<PageRect> out;
  const double low = nan_min(a.y0, a.y1);
  const double high = nan_max(a.y0, a.y1);
  if (xl > a.x0) out.push_back({a.x0, low, xl, high});
  if (a.x1 > xr) out.push_back({xr, low, a.x1, high});
  if (yl > a.y0) out.push_back({xl, a.y0, xr, yl});
  if (a.y1 > yh) out.push_back({xl, yh, xr, a.y1});
  return out;
}

namespace {

// The thickest strip that still counts as a measuring difference, in points and in box heights.
constexpr double SLIVER_POINTS = 3.0;
constexpr double SLIVER_HEIGHTS = 0.5;
// A rectangle widened over a sliver grows by at most this many times the sliver's area.
constexpr double SLIVER_WIDENING = 2.0;

// How far `part` lies along an edge of `r`: the length they share on the side they touch (0 when
// they neither touch nor overlap).
double shared_edge(const PageRect& r, const PageRect& part) {
  const double dx = nan_min(r.x1, part.x1) - nan_max(r.x0, part.x0);
  const double dy = nan_min(r.y1, part.y1) - nan_max(r.y0, part.y0);
  if (!(dx >= 0) || !(dy >= 0)) return 0;
  // When the two only touch, one of the extents is 0 and the other is the shared length. Contact
  // at a corner gives 0.
  return std::max(dx, dy);
}

// Two rectangles join only if their union adds no area outside them, hence the exact comparison of
// the common sides.
bool joinable(const PageRect& i, const PageRect& j) {
  const bool side_by_side = i.y0 == j.y0 && i.y1 == j.y1 && j.x1 >= i.x0 && i.x1 >= j.x0;
  const bool stacked = i.x0 == j.x0 && i.x1 == j.x1 && i.y1 >= j.y0 && j.y1 >= i.y0;
  return side_by_side || stacked;
}

}  // namespace

// Both limits must hold: at height 10 the 3 points decide, at height 4 the half height, 2 points,
// does.
bool is_sliver(const PageRect& part, double height) {
  const double thickness = std::min(part.x1 - part.x0, part.y1 - part.y0);
  return thickness < SLIVER_POINTS && thickness < SLIVER_HEIGHTS * height;
}

void add_parts(std::vector<PageRect>& rects, const std::vector<PageRect>& parts, double height) {
  // Only rectangles present at the start may be widened; parts appended in the loop are not
  // candidates for later slivers.
  const std::size_t own = rects.size();
  for (const PageRect& part : parts) {
    if (!is_sliver(part, height)) {
      rects.push_back(part);
      continue;
    }
    std::optional<std::size_t> border;
    double longest = 0;
    for (std::size_t k = 0; k < own; ++k) {
      const double edge = shared_edge(rects[k], part);
      // Widened, the rectangle may take little more than the sliver itself.
      const double added = rect_area(rect_union(rects[k], part)) - rect_area(rects[k]);
      // A sliver 2 wide and 10 high has area 20, so up to 40 may be added. Beside a rectangle 10
      // high the union adds 20 and is accepted; beside one 30 high it adds 60 and is refused.
      if (edge > longest && added <= SLIVER_WIDENING * rect_area(part)) {
        longest = edge;
        border = k;
      }
    }
    if (border) {
      rects[*border] = rect_union(rects[*border], part);
    } else {
      // With no suitable neighbour the sliver is kept on its own, so its area stays covered.
      rects.push_back(part);
    }
  }
}

std::vector<PageRect> coalesce_rects(std::vector<PageRect> rects) {
  bool joined_any = true;
  while (joined_any) {
    joined_any = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size();) {
        if (!joinable(rects[i], rects[j])) {
          ++j;
          continue;
        }
        rects[i] = rect_union(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        joined_any = true;
        // The grown rectangle may now fit ones it was refused before, so the scan restarts after
        // i. The outer loop repeats for the same reason towards earlier rectangles, and ends
        // because each join removes one.
        j = i + 1;
      }
    }
  }
  return rects;
}

// Each cover cuts the pieces left by the previous ones, so the result is empty once rect is wholly
// covered. The final join puts back together neighbours that the cuts split needlessly.
std::vector<PageRect> uncovered_parts(const PageRect& rect, const std::vector<PageRect>& first,
                                      const std::vector<PageRect>& second) {
  std::vector<PageRect> pieces{rect};
  std::vector<PageRect> next;
  for (const auto* list : {&first, &second}) {
    for (const PageRect& c : *list) {
      next.clear();
      for (const PageRect& piece : pieces) {
        auto parts = subtract_rect(piece, c);
        next.insert(next.end(), parts.begin(), parts.end());
      }
      std::swap(pieces, next);
    }
  }
  return coalesce_rects(std::move(pieces));
}

std::vector<PageRect> rects_of(const std::vector<Detection>& detections) {
  std::vector<PageRect> out;
  for (const Detection& d : detections) out.insert(out.end(), d.rects.begin(), d.rects.end());
  return out;
}

std::vector<PageRect> rects_of(const std::vector<const Detection*>& detections) {
  std::vector<PageRect> out;
  for (const Detection* d : detections) out.insert(out.end(), d->rects.begin(), d->rects.end());
  return out;
}

bool overlaps_detection(const Detection& a, const Detection& b) {
  if (!same_kind_and_page(a, b)) return false;
  const bool touching = std::any_of(a.rects.begin(), a.rects.end(), [&](const PageRect& ra) {
    return std::any_of(b.rects.begin(), b.rects.end(),
                       [&](const PageRect& rb) { return intersection_area(ra, rb) > 0; });
  });
  if (!touching) return false;
  const double ua = union_area(a.rects);
  const double ub = union_area(b.rects);
  if (ua <= 0 || ub <= 0) return false;
  std::vector<PageRect> both = a.rects;
  both.insert(both.end(), b.rects.begin(), b.rects.end());
  // Shared area is the two areas less their union. Areas 100 and 20 with a union of 108 share 12,
  // more than half of the smaller, so a small box largely inside a big one counts.
  const double common = ua + ub - union_area(both);
  return common > 0.5 * std::min(ua, ub);
}

namespace {

// The entity `d` grows into: among those holding its datum and covering mostly its area, the largest.
std::optional<std::size_t> merge_target(const std::vector<Detection>& entities, const Detection& d) {
  std::optional<std::size_t> best;
  double best_area = 0;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const Detection& e = entities[i];
    // Text alone is not enough: the same name written twice on a page must stay two entities.
    if (!same_entity(e, d) || !overlaps_detection(e, d)) continue;
    const double area = summed_area(e);
    if (!best || preferred_by_area_and_text(area, e, best_area, entities[*best])) {
      best = i;
      best_area = area;
    }
  }
  return best;
}

void merge_one(std::vector<Detection>& entities, Detection d) {
  const auto target = merge_target(entities, d);
  if (!target) {
    entities.push_back(std::move(d));
    return;
  }
  // This reference and the pointers in others lead into entities, so the list must not grow or
  // shrink before the final assignment.
  const Detection& t = entities[*target];
  std::vector<const Detection*> others;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (i != *target && same_kind_and_page(entities[i], d)) others.push_back(&entities[i]);
  }
  const std::vector<PageRect> other_rects = rects_of(others);

  std::vector<PageRect> rects = t.rects;
  for (const PageRect& r : d.rects) {
    const double s = rect_area(r);
    if (s <= 0) continue;
    // A rectangle almost wholly in the target, or at least half in one other entity of the kind,
    // contributes only its uncovered remainder. Otherwise it is added whole, even if it partly
    // overlaps: with area 200, 190 covered by the target is trimmed, 150 is not.
    const bool inside_target = coverage(r, t.rects) >= 0.95 * s;
    const bool inside_other = !inside_target && std::any_of(others.begin(), others.end(), [&](const Detection* o) {
      return coverage(r, o->rects) >= 0.5 * s;
    });
    if (inside_target || inside_other) {
      // The other entities' rectangles are subtracted too, so the target does not take over area
      // they already hold.
      add_parts(rects, uncovered_parts(r, t.rects, other_rects), r.y1 - r.y0);
    } else {
      rects.push_back(r);
    }
  }
  // Nothing new was covered, so the target stays untouched and the detection is dropped.
  if (rects == t.rects) return;
  entities[*target] = with_rects(t, std::move(rects));
}

}  // namespace

void merge_detections(std::vector<Detection>& entities, std::vector<Detection> incoming) {
  // Detections are merged in order against the growing list, so two from the same batch can merge
  // with each other. Entities already in the list are not compared among themselves.
  for (Detection& d : incoming) merge_one(entities, std::move(d));
}

}  // namespace quarvelo
