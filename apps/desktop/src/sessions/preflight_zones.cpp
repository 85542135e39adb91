/*
 * Finds the areas of a rendered page where words lie under one flat dark colour. measured_boxes
 * picks the word boxes, measure_box keeps those whose pixels are nearly uniform, and zones_of_page
 * joins neighbours through ZoneJoiner while summing their colours. select_preflight_zones finally
 * judges each zone by its share of dark boxes, its average colour and its width. Rectangles stay
 * in PDF points throughout; only measure_box converts them to pixels.
 */
#include "sessions/preflight_zones.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "sessions/rect_measures.hpp"

namespace quarvelo {
namespace {

// Added on every side of both rectangles, so zones join when the gap is under 4 points: a box
// ending at x = 100 joins one starting at 103, but not one starting at 104.
constexpr double ZONE_MARGIN = 2;

PageRect grown(const PageRect& r) {
  return {r.x0 - ZONE_MARGIN, r.y0 - ZONE_MARGIN, r.x1 + ZONE_MARGIN, r.y1 + ZONE_MARGIN};
}

bool overlap_strictly(const PageRect& a, const PageRect& b) {
  return a.x0 < b.x1 && a.y0 < b.y1 && b.x0 < a.x1 && b.y0 < a.y1;
}

std::uint64_t pixel_low(double v) {
  const double f = std::floor(v);
  // Written as a negation so that NaN gives 0 along with negative values. The cap below comes
  // before the cast, since converting a double that does not fit is undefined.
  if (!(f > 0)) return 0;
  return f >= 4294967295.0 ? 4294967295u : static_cast<std::uint64_t>(f);
}

// The end of the pixel range, exclusive: rounded up so that a partly covered pixel counts, and
// held to the image's side so that the loops stay inside the raster.
std::uint64_t pixel_high(double v, std::uint32_t limit) {
  const double c = std::ceil(v);
  if (!(c > 0)) return 0;
  return c >= static_cast<double>(limit) ? limit : static_cast<std::uint64_t>(c);
}

// Joins zones whose grown rectangles overlap, to the same partition as joining pair after pair
// until no pair is left, but in near-linear time: a joined zone only grows, so every zone is taken
// out of the index at most once, and a grid of cells finds the zones near a rectangle.
class ZoneJoiner {
 public:
  // One slot for each box to come; the index passed to add must be below count.
  explicit ZoneJoiner(std::size_t count) : bounds_(count), members_(count), alive_(count, false) {}

  void add(std::size_t box, const PageRect& rect) {
    PageRect bound = rect;
    std::vector<std::size_t> members{box};
    // Each union can reach zones the earlier rectangle did not touch, so the search repeats with
    // the larger one until it finds none. Every round takes at least one live group away, which
    // bounds the loop.
    for (;;) {
      const auto touching = touching_groups(grown(bound));
      if (touching.empty()) break;
      for (std::size_t g : touching) {
        bound = rect_union(bound, bounds_[g]);
        members.insert(members.end(), members_[g].begin(), members_[g].end());
        remove(g);
      }
    }
    std::sort(members.begin(), members.end());
    // The smallest member names the group. Its slot is free, because it belongs either to the new
    // box or to a group just removed, and scanning the slots in order gives the groups by first
    // box.
    const std::size_t id = members.front();
    bounds_[id] = bound;
    members_[id] = std::move(members);
    insert(id);
  }

  // The groups, each as its boxes in order, ordered by their first box.
  std::vector<std::vector<std::size_t>> groups() const {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t g = 0; g < alive_.size(); ++g) {
      if (alive_[g]) out.push_back(members_[g]);
    }
    return out;
  }

 private:
  static constexpr double CELL = 64;
  // Limits a zone to 64 x 64 = 4096 cells, so that one huge rectangle cannot flood the grid.
  static constexpr std::int64_t MAX_CELLS_PER_SIDE = 64;

  struct CellRange {
    std::int64_t x0, y0, x1, y1;
  };

  // Nothing for a rectangle too large or not finite: such a zone is compared with every other.
  static std::optional<CellRange> cells_of(const PageRect& r) {
    const double cx0 = std::floor(r.x0 / CELL), cy0 = std::floor(r.y0 / CELL);
    const double cx1 = std::floor(r.x1 / CELL), cy1 = std::floor(r.y1 / CELL);
    for (double v : {cx0, cy0, cx1, cy1}) {
      // Rejects NaN and infinity before the casts, and keeps the cell numbers within the 32 bits
      // that cell_key gives each of them.
      if (!std::isfinite(v) || std::abs(v) > 1e9) return std::nullopt;
    }
    if (cx1 - cx0 >= MAX_CELLS_PER_SIDE || cy1 - cy0 >= MAX_CELLS_PER_SIDE) return std::nullopt;
    return CellRange{static_cast<std::int64_t>(cx0), static_cast<std::int64_t>(cy0), static_cast<std::int64_t>(cx1),
                     static_cast<std::int64_t>(cy1)};
  }

  static std::uint64_t cell_key(std::int64_t x, std::int64_t y) {
    // x fills the high half and y the low half. The mask stops the sign bits of a negative y from
    // spilling into x: cell (1, -1) becomes 0x00000001FFFFFFFF.
    return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y & 0xFFFFFFFF);
  }

  template <class Visit>
  void for_cells(const PageRect& grown_rect, Visit visit) const {
    const auto range = cells_of(grown_rect);
    if (!range) return;
    for (std::int64_t x = range->x0; x <= range->x1; ++x) {
      for (std::int64_t y = range->y0; y <= range->y1; ++y) visit(cell_key(x, y));
    }
  }

  std::vector<std::size_t> touching_groups(const PageRect& grown_bound) {
    std::vector<std::size_t> found;
    const auto consider = [&](std::size_t g) {
      if (alive_[g] && overlap_strictly(grown_bound, grown(bounds_[g])) &&
          std::find(found.begin(), found.end(), g) == found.end()) {
        found.push_back(g);
      }
    };
    // These groups are not in the grid, so a search by cells alone would miss them.
    for (std::size_t g : oversized_) consider(g);
    if (!cells_of(grown_bound)) {
      for (std::size_t g = 0; g < alive_.size(); ++g) consider(g);
      return found;
    }
    for_cells(grown_bound, [&](std::uint64_t key) {
      const auto cell = grid_.find(key);
      if (cell == grid_.end()) return;
      for (std::size_t g : cell->second) consider(g);
    });
    return found;
  }

  void insert(std::size_t g) {
    alive_[g] = true;
    const PageRect area = grown(bounds_[g]);
    if (!cells_of(area)) {
      oversized_.push_back(g);
      return;
    }
    for_cells(area, [&](std::uint64_t key) { grid_[key].push_back(g); });
  }

  // Recomputes the cells from bounds_[g], so it must run while that still holds the rectangle the
  // group was inserted with; otherwise stale entries would stay in the grid.
  void remove(std::size_t g) {
    alive_[g] = false;
    const PageRect area = grown(bounds_[g]);
    if (!cells_of(area)) {
      std::erase(oversized_, g);
      return;
    }
    for_cells(area, [&](std::uint64_t key) { std::erase(grid_[key], g); });
  }

  std::vector<PageRect> bounds_;
  std::vector<std::vector<std::size_t>> members_;
  std::vector<bool> alive_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid_;
  std::vector<std::size_t> oversized_;
};

}  // namespace

std::optional<UniformBox> measure_box(const RasterRgb& image, double scale, const PageRect& box) {
  // Starts round down and ends round up: at scale 2, a box from x = 10.2 to 20.3 covers pixels 20
  // up to, but not including, 41.
  const std::uint64_t px0 = pixel_low(scale * box.x0);
  const std::uint64_t py0 = pixel_low(scale * box.y0);
  const std::uint64_t px1 = pixel_high(scale * box.x1, image.width);
  const std::uint64_t py1 = pixel_high(scale * box.y1, image.height);
  // Also drops a box that lies wholly outside the image.
  if (px0 >= px1 || py0 >= py1) return std::nullopt;
  const std::uint64_t count = (px1 - px0) * (py1 - py0);
  if (count <= 3) return std::nullopt;
  // The loops below index the buffer by width and height, so a raster shorter than these promise
  // is refused rather than read past its end.
  if (image.rgb.size() < std::uint64_t{image.width} * image.height * 3) return std::nullopt;

  std::uint8_t low[3] = {255, 255, 255};
  std::uint8_t high[3] = {0, 0, 0};
  std::uint64_t sum[3] = {0, 0, 0};
  for (std::uint64_t y = py0; y < py1; ++y) {
    const std::uint8_t* pixel = image.rgb.data() + (y * image.width + px0) * 3;
    for (std::uint64_t x = px0; x < px1; ++x, pixel += 3) {
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], pixel[c]);
        high[c] = std::max(high[c], pixel[c]);
        sum[c] += pixel[c];
      }
    }
  }
  for (int c = 0; c < 3; ++c) {
    // Readable text mixes ink and background, so black on white spans 0 to 255 and is dropped
    // here. A fill from 20 to 28 passes, one from 20 to 29 does not.
    if (high[c] - low[c] > 8) return std::nullopt;
  }
  UniformBox out;
  out.rect = box;
  out.red = static_cast<double>(sum[0]) / static_cast<double>(count);
  out.green = static_cast<double>(sum[1]) / static_cast<double>(count);
  out.blue = static_cast<double>(sum[2]) / static_cast<double>(count);
  // The weights add up to 1, so luma stays on the 0 to 255 scale and 128 is its middle.
  out.luma = 0.299 * out.red + 0.587 * out.green + 0.114 * out.blue;
  out.dark = out.luma < 128;
  return out;
}

std::vector<PageRect> measured_boxes(const std::vector<PageWord>& words) {
  std::vector<PageRect> boxes;
  for (const PageWord& w : words) {
    if (!w.visible || w.field_name) continue;
    if (w.token_rects.empty()) {
      boxes.push_back(w.rect);
    } else {
      boxes.insert(boxes.end(), w.token_rects.begin(), w.token_rects.end());
    }
  }
  return boxes;
}

std::vector<PreflightZone> zones_of_page(const std::vector<UniformBox>& boxes, PageIndex page) {
  ZoneJoiner joiner(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) joiner.add(i, boxes[i].rect);
  std::vector<PreflightZone> zones;
  for (const auto& members : joiner.groups()) {
    PreflightZone zone;
    zone.page = page;
    for (std::size_t i : members) {
      const UniformBox& b = boxes[i];
      // The first box is taken as it is, so that the default rectangle never enters the union.
      zone.rect = zone.boxes == 0 ? b.rect : rect_union(zone.rect, b.rect);
      ++zone.boxes;
      zone.dark_boxes += b.dark ? 1 : 0;
      zone.luma_sum += b.luma;
      zone.red_sum += b.red;
      zone.green_sum += b.green;
      zone.blue_sum += b.blue;
    }
    zone.expanded = grown(zone.rect);
    zones.push_back(zone);
  }
  return zones;
}

std::vector<const PreflightZone*> select_preflight_zones(const std::vector<PreflightZone>& zones) {
  std::vector<const PreflightZone*> flagged;
  for (const PreflightZone& z : zones) {
    // Half is enough: 1 dark box of 2 passes, 1 of 3 does not. Whole numbers avoid any rounding.
    if (!(2 * z.dark_boxes >= static_cast<std::int64_t>(z.boxes))) continue;
    const double n = static_cast<double>(z.boxes);
    // Averages over boxes, not pixels: a small box weighs as much as a large one.
    const double r = z.red_sum / n, g = z.green_sum / n, b = z.blue_sum / n;
    const double spread = std::max({r, g, b}) - std::min({r, g, b});
    const double width = z.rect.x1 - z.rect.x0;
    // A zone averaging (20, 20, 20) is grey and flagged from 10 points of width; one averaging
    // (10, 10, 120) has a spread of 110 and needs 40. The width is that of the rectangle before
    // growing.
    if ((spread <= 10 && width >= 10) || width >= 40) flagged.push_back(&z);
  }
  // Zones with the same top edge keep their incoming order. The total order keeps the comparison
  // consistent even for NaN, which a plain less-than would not. The pointers refer into zones,
  // which must outlive the result.
  std::stable_sort(flagged.begin(), flagged.end(), [](const PreflightZone* a, const PreflightZone* b) {
    if (a->page != b->page) return a->page < b->page;
    return total_order_less(a->rect.y0, b->rect.y0);
  });
  return flagged;
}

}  // namespace quarvelo
