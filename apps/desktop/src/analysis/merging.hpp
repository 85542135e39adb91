#pragma once

// The document model keeps one entity per datum and place: findings of the same datum at the same
// place, from several detectors, passes or readings of a page, are folded into one entity that grows
// by the parts of their rectangles it does not cover yet.

#include <cstddef>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"

namespace quarvelo {

// Kinds whose values must match exactly (one key contains the other); the others also match when
// nearly equal.
bool is_exact_value_kind(EntityKind kind);

// The two hold the same datum (kind, page and place are not looked at).
bool same_entity(const Detection& a, const Detection& b);
// Same kind (and search rule), same page, and the two cover mostly the same area.
bool overlaps_detection(const Detection& a, const Detection& b);

// The area of the union of the rectangles with a positive area.
double union_area(const std::vector<PageRect>& rects);
// `a` minus `b`: up to four strips, `a` itself when they do not overlap, nothing when `b` covers `a`.
std::vector<PageRect> subtract_rect(const PageRect& a, const PageRect& b);
// The parts of `rect` that no rectangle of `first` or `second` covers, coalesced.
std::vector<PageRect> uncovered_parts(const PageRect& rect, const std::vector<PageRect>& first,
                                      const std::vector<PageRect>& second);
// A strip left over where two readings of one box differ a little (a box measured on the ink beside
// the same box from the text layer): thinner than 3 points and than half of `height`, the
// height of the box it was cut from.
bool is_sliver(const PageRect& part, double height);
// Appends `parts` to `rects`; a sliver is not kept as a rectangle of its own but widens the
// rectangle of `rects` it borders on, when that rectangle grows by little more than the sliver, so
// that painted boxes carry no hairline strips. Nothing that was covered is ever left out.
void add_parts(std::vector<PageRect>& rects, const std::vector<PageRect>& parts, double height);
// Rectangles that continue one another (same row or same column, touching or overlapping) joined.
std::vector<PageRect> coalesce_rects(std::vector<PageRect> rects);
// All rectangles of the findings, finding by finding.
std::vector<PageRect> rects_of(const std::vector<Detection>& detections);
std::vector<PageRect> rects_of(const std::vector<const Detection*>& detections);

// Levenshtein distance over characters.
std::size_t edit_distance(std::u32string_view a, std::u32string_view b);
// Characters that are ASCII digits or Unicode numeric characters.
std::size_t count_numeric(std::u32string_view text);

// Folds `incoming`, in order, into the ordered entity list. An entity keeps its place; one that grows
// is rebuilt with a fresh id and a cleared review state.
void merge_detections(std::vector<Detection>& entities, std::vector<Detection> incoming);

}  // namespace quarvelo
