/*
 * Works in two stages on the findings of pages with drawn zones. First each finding's boxes are
 * cut against the unchanged input list, so the order of cutting does not matter; then findings
 * mostly covered by a better one are folded into it. Both stages share one ranking, fixed from the
 * original areas before any cutting, and name findings by their position in the input throughout.
 * What remains comes back in input order.
 */
#include "analysis/drawn_duplicates.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>

#include "analysis/merging.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo {
namespace {

bool same_rects(const std::vector<PageRect>& a, const std::vector<PageRect>& b) { return a == b; }

void append_unless_present(std::vector<PageRect>& list, const PageRect& r) {
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

std::vector<PageRect> without_repeats(const std::vector<PageRect>& rects) {
  std::vector<PageRect> out;
  for (const PageRect& r : rects) append_unless_present(out, r);
  return out;
}

class DuplicateResolution {
 public:
  DuplicateResolution(const std::vector<Detection>& input, const ZoneMap& zones) : input_(input), zones_(zones) {
    totals_.reserve(input.size());
    for (const Detection& d : input) totals_.push_back(total_area(d));
  }

  std::vector<Detection> run() {
    std::vector<Detection> cut;
    cut.reserve(input_.size());
    for (std::size_t i = 0; i < input_.size(); ++i) cut.push_back(cut_finding(i));
    return absorb(std::move(cut));
  }

 private:
  bool on_zone_page(std::size_t i) const { return zones_.contains(input_[i].page); }

  // One zone test is enough, since both findings are then on the same page. The kind may match
  // while the datum differs; comparable asks for both.
  bool related(std::size_t a, std::size_t b) const {
    return a != b && same_kind_and_page(input_[a], input_[b]) && on_zone_page(a);
  }
  bool comparable(std::size_t a, std::size_t b) const { return related(a, b) && same_entity(input_[a], input_[b]); }

  // Larger area comes first: 300 before 200. Text, normalized value and at last position break
  // ties, so two different findings never rank equal and chains of better findings cannot loop.
  bool ranks_before(std::size_t a, std::size_t b) const {
    if (!total_order_equal(totals_[a], totals_[b])) return total_order_less(totals_[b], totals_[a]);
    const Detection& da = input_[a];
    const Detection& db = input_[b];
    if (da.text != db.text) return da.text < db.text;
    if (da.normalized_value != db.normalized_value) return da.normalized_value < db.normalized_value;
    return a < b;
  }

  // The rectangles of better findings of the same datum that hold `r` almost whole.
  std::vector<PageRect> better_covering_rects(std::size_t i, const PageRect& r) const {
    std::vector<PageRect> out;
    // A single box must hold the share: for an area of 1000, one overlap of 995, not two of 500.
    const double needed = 0.995 * rect_area(r);
    for (std::size_t k = 0; k < input_.size(); ++k) {
      if (!comparable(i, k) || !ranks_before(k, i)) continue;
      for (const PageRect& l : input_[k].rects) {
        if (intersection_area(l, r) >= needed) out.push_back(l);
      }
    }
    return out;
  }

  std::vector<PageRect> pieces_of(std::size_t i, const PageRect& r) const {
    std::vector<PageRect> pieces{r};
    // A box without area would need an overlap of 0 and so count as covered by any better box; it
    // is kept as it is.
    if (rect_area(r) > 0) {
      const auto covering = better_covering_rects(i, r);
      if (!covering.empty()) {
        for (const PageRect& c : covering) pieces = subtract_all(pieces, c);
        pieces = coalesce_rects(std::move(pieces));
        // What a better reading leaves of a box it holds almost whole can be hairline strips only:
        // the measuring difference of two readings of one box. Standing alone they would be
        // findings of their own; the box stays whole instead, so the absorption below can join it
        // (and its strips) to the better reading.
        const double height = r.y1 - r.y0;
        // The empty test matters because all_of is true for no pieces: a box covered completely
        // must yield nothing here, not come back whole.
        if (!pieces.empty() && std::ranges::all_of(pieces, [&](const PageRect& p) { return is_sliver(p, height); })) {
          pieces = {r};
        }
      }
    }
    if (input_[i].rects.size() > 1) cut_around_worse(i, pieces);
    return pieces;
  }

  static std::vector<PageRect> subtract_all(const std::vector<PageRect>& pieces, const PageRect& c) {
    std::vector<PageRect> out;
    for (const PageRect& p : pieces) {
      auto parts = subtract_rect(p, c);
      out.insert(out.end(), parts.begin(), parts.end());
    }
    return out;
  }

  // A finding of several rectangles leaves room for worse findings of its kind that lie inside one
  // of its large pieces, unless they lie inside a better finding of their own datum.
  void cut_around_worse(std::size_t i, std::vector<PageRect>& pieces) const {
    for (std::size_t k = 0; k < input_.size(); ++k) {
      if (!related(i, k) || !ranks_before(i, k)) continue;
      for (const PageRect& l : input_[k].rects) {
        const double area_l = rect_area(l);
        if (area_l > 0 && !better_covering_rects(k, l).empty()) continue;
        std::vector<PageRect> next;
        for (const PageRect& p : pieces) {
          // For a worse box of area 100, a piece of 300 that overlaps it by 50 or more is cut,
          // while a piece of 150 stays whole.
          if (rect_area(p) > 1.5 * area_l && intersection_area(p, l) >= 0.5 * area_l) {
            auto parts = subtract_rect(p, l);
            next.insert(next.end(), parts.begin(), parts.end());
          } else {
            next.push_back(p);
          }
        }
        pieces = std::move(next);
      }
    }
  }

  Detection cut_finding(std::size_t i) const {
    const Detection& d = input_[i];
    if (!on_zone_page(i)) return d;
    std::vector<PageRect> kept;
    for (const PageRect& r : d.rects) {
      for (const PageRect& p : pieces_of(i, r)) append_unless_present(kept, p);
    }
    // A finding left with no boxes comes back uncut, so that absorb can still fold it into the
    // better one.
    if (kept.empty() || same_rects(kept, d.rects)) return d;
    return with_rects(d, std::move(kept));
  }

  // Boxes count with their full area once held to 80 percent by one box of j: of areas 60, 30 and
  // 10, the first two held make 90 of 100 and the finding is absorbed; 60 alone is not enough.
  bool is_absorbed_by(const std::vector<Detection>& cut, std::size_t c, std::size_t j) const {
    if (!comparable(c, j) || !ranks_before(j, c)) return false;
    const Detection& fc = cut[c];
    const double total = total_area(fc);
    if (fc.rects.empty() || !(total > 0)) return false;
    double covered = 0;
    for (const PageRect& r : fc.rects) {
      const double area = rect_area(r);
      if (!(area > 0)) continue;
      const bool held = std::any_of(cut[j].rects.begin(), cut[j].rects.end(),
                                    [&](const PageRect& s) { return intersection_area(s, r) >= 0.8 * area; });
      if (held) covered += area;
    }
    return covered >= 0.8 * total;
  }

  std::optional<std::size_t> best_absorber(const std::vector<Detection>& cut, std::size_t c) const {
    std::optional<std::size_t> best;
    for (std::size_t j = 0; j < cut.size(); ++j) {
      if (is_absorbed_by(cut, c, j) && (!best || ranks_before(j, *best))) best = j;
    }
    return best;
  }

  std::vector<Detection> absorb(std::vector<Detection> cut) const {
    std::vector<std::size_t> order(cut.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return ranks_before(y, x); });

    std::vector<std::optional<Detection>> slots(cut.begin(), cut.end());
    for (std::size_t m : order) {
      // Coverage is judged on `cut`, which the folding leaves unchanged. Following the absorbers
      // to the end gives a finding that has none itself, so its slot is still filled: if C goes to
      // B and B to A, C is added to A directly.
      auto root = best_absorber(cut, m);
      if (!root) continue;
      while (auto further = best_absorber(cut, *root)) root = further;

      Detection absorbed = std::move(*slots[m]);
      slots[m].reset();
      Detection& target = *slots[*root];
      std::vector<PageRect> acc = target.rects;
      for (const PageRect& o : absorbed.rects) {
        std::vector<PageRect> pieces{o};
        const std::vector<PageRect> so_far = acc;
        // Only what the target lacks is passed on: of a box from 0 to 100 over a target box from 0
        // to 90, the part from 90 to 100.
        for (const PageRect& a : so_far) pieces = subtract_all(pieces, a);
        add_parts(acc, coalesce_rects(std::move(pieces)), o.y1 - o.y0);
      }
      acc = without_repeats(acc);
      if (!same_rects(acc, target.rects)) target = with_rects(target, std::move(acc));
    }

    std::vector<Detection> out;
    out.reserve(cut.size());
    for (auto& slot : slots) {
      if (slot) out.push_back(std::move(*slot));
    }
    return out;
  }

  // Held by reference, so the caller's list and zones must outlive the object.
  const std::vector<Detection>& input_;
  const ZoneMap& zones_;
  std::vector<double> totals_;
};

}  // namespace

std::vector<Detection> resolve_drawn_duplicates(const std::vector<Detection>& findings, const ZoneMap& zones) {
  return DuplicateResolution(findings, zones).run();
}

}  // namespace quarvelo
