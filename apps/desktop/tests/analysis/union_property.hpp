#pragma once

// The property every step of the document model keeps: no part of a page that a finding covered is
// left uncovered afterwards (redactions are made from the findings' rectangles).

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "analysis/merging.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo::testing {

inline std::map<PageIndex, std::vector<PageRect>> rects_by_page(const std::vector<Detection>& findings) {
  std::map<PageIndex, std::vector<PageRect>> out;
  for (const Detection& d : findings) out[d.page].insert(out[d.page].end(), d.rects.begin(), d.rects.end());
  return out;
}

// Every page's union after the step holds the union before it.
inline void expect_union_kept(const std::vector<Detection>& before, const std::vector<Detection>& after) {
  auto after_pages = rects_by_page(after);
  for (const auto& [page, rects] : rects_by_page(before)) {
    const std::vector<PageRect>& now = after_pages[page];
    std::vector<PageRect> both = now;
    both.insert(both.end(), rects.begin(), rects.end());
    EXPECT_NEAR(union_area(both), union_area(now), 1e-9) << "page " << page;
  }
}

// Random findings of two kinds on two pages, on a small integer grid so that overlaps are frequent and
// the arithmetic is exact.
inline std::vector<Detection> random_findings(std::mt19937& rng, int count) {
  static const std::vector<std::string> texts = {"Anna Rossi", "ROSSI", "Anna Rosi", "Bruno Verdi", "Verdi"};
  std::uniform_int_distribution<int> coordinate(0, 40), size(1, 12), pick_text(0, 4), pick_page(0, 1), pick_kind(0, 3),
      rect_count(1, 3);
  std::vector<Detection> out;
  for (int i = 0; i < count; ++i) {
    std::vector<PageRect> rects;
    const int n = rect_count(rng);
    for (int r = 0; r < n; ++r) {
      const double x = coordinate(rng), y = coordinate(rng);
      rects.push_back({x, y, x + size(rng), y + size(rng) / 2.0 + 1});
    }
    const EntityKind kind = pick_kind(rng) == 0 ? EntityKindValue::Indirizzo : EntityKindValue::NomePersona;
    const std::string text = texts[static_cast<std::size_t>(pick_text(rng))];
    out.push_back(new_detection(kind, static_cast<PageIndex>(pick_page(rng)), std::move(rects), text, text, 0.8f,
                                "prova", "prova", true));
  }
  return out;
}

}  // namespace quarvelo::testing
