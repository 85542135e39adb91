/*
 * Joins findings that repeat each other on pages with drawn zones and then tells which ones only
 * the drawing backs. The maps are built first, from the drawn data and the text layer; each
 * finding is then merged into an earlier overlapping one of the same entity, the list goes through
 * the duplicate resolution, and only the outcome is counted. Findings on pages without zones are
 * passed along unchanged.
 */
#include "analysis/drawn_findings.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "analysis/merging.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo {
namespace {

bool has_rect_more_than_half_covered(const Detection& f, const std::vector<PageRect>& boxes) {
  // One box is enough, and exactly half does not count; a box without area is passed over.
  return std::any_of(f.rects.begin(), f.rects.end(), [&](const PageRect& r) {
    const double area = rect_area(r);
    return area > 0 && coverage(r, boxes) > 0.5 * area;
  });
}

std::uint32_t page_number(PageIndex page) { return page + 1; }

std::optional<std::size_t> best_candidate(const std::vector<Detection>& kept, const std::vector<std::size_t>& indexes) {
  std::optional<std::size_t> best;
  for (std::size_t i : indexes) {
    if (!best || preferred_by_area_and_text(total_area(kept[i]), kept[i], total_area(kept[*best]), kept[*best])) {
      best = i;
    }
  }
  return best;
}

}  // namespace

DrawnPageMaps drawn_page_maps(const DrawnDataByPage& drawn_data, const TextLayerOf& text_layer_of) {
  DrawnPageMaps maps;
  for (const auto& [page, record] : drawn_data) {
    if (record.word_boxes.empty()) continue;
    maps.zones[page] = record.word_boxes;
    auto words = text_layer_of(page);
    // Made before the words are checked: a page whose text layer cannot be read has an empty list,
    // and its findings in a zone then count as drawn.
    std::vector<PageRect>& visible = maps.visible_boxes[page];
    std::vector<PageWord>& all = maps.text_words[page];
    if (!words) continue;
    for (const PageWord& w : *words) {
      if (!w.visible) continue;
      if (w.token_rects.empty()) {
        visible.push_back(w.rect);
      } else {
        visible.insert(visible.end(), w.token_rects.begin(), w.token_rects.end());
      }
    }
    // Words that are not visible are kept here too, so they can confirm a value though they do not
    // add a visible box.
    all = std::move(*words);
  }
  return maps;
}

bool read_in_drawn_part(const ZoneMap& zones, const std::map<PageIndex, std::vector<PageRect>>& visible_boxes,
                        const Detection& f) {
  if (f.kind.value() == EntityKindValue::CodiceQr) return false;
  const std::vector<PageRect>* zone = page_entry(zones, f.page);
  if (zone == nullptr || !has_rect_more_than_half_covered(f, *zone)) return false;
  const std::vector<PageRect>* visible = page_entry(visible_boxes, f.page);
  if (visible == nullptr || visible->empty()) return true;
  // For a box of area 100 with 60 in a zone, visible text over 40 leaves the finding drawn; over
  // 60 it does not.
  return !has_rect_more_than_half_covered(f, *visible);
}

bool text_layer_confirms(const Detection& f, const std::vector<PageWord>& words) {
  const std::string key = match_key(f.text);
  // An empty key would be found in any text and confirm everything.
  if (key.empty()) return false;
  std::vector<const PageWord*> under;
  for (const PageWord& w : words) {
    const double word_area = rect_area(w.rect);
    if (!(word_area > 0)) continue;
    const bool overlaps = std::any_of(f.rects.begin(), f.rects.end(), [&](const PageRect& r) {
      // Measured on the smaller of the two, so a short value inside a long word and a long value
      // over many words both count: a word of 40 under a box of 200 needs more than 20.
      return intersection_area(w.rect, r) > 0.5 * std::min(word_area, rect_area(r));
    });
    if (overlaps) under.push_back(&w);
  }
  if (under.empty()) return false;
  std::stable_sort(under.begin(), under.end(),
                   [](const PageWord* a, const PageWord* b) { return total_order_less(a->rect.x0, b->rect.x0); });
  std::string joined;
  for (const PageWord* w : under) joined += match_key(w->text);
  return joined.find(key) != std::string::npos;
}

DrawnFindings reconcile_drawn_findings(std::vector<Detection>& detections, const DrawnDataByPage& drawn_data,
                                       const DrawnPageMaps& maps) {
  const auto drawn = [&](const Detection& f) { return read_in_drawn_part(maps.zones, maps.visible_boxes, f); };

  std::vector<Detection> kept;
  kept.reserve(detections.size());
  for (Detection& d : detections) {
    if (!maps.zones.contains(d.page)) {
      kept.push_back(std::move(d));
      continue;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Detection& e = kept[i];
      if (same_entity(e, d) && (drawn(e) || drawn(d)) && overlaps_detection(e, d)) candidates.push_back(i);
    }
    const auto b = best_candidate(kept, candidates);
    if (!b) {
      kept.push_back(std::move(d));
      continue;
    }
    std::vector<const Detection*> others;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (i != *b && same_kind_and_page(kept[i], d)) others.push_back(&kept[i]);
    }
    const bool d_wins = preferred_by_area_and_text(total_area(d), d, total_area(kept[*b]), kept[*b]);
    const Detection& winner = d_wins ? d : kept[*b];
    const Detection& loser = d_wins ? kept[*b] : d;

    std::vector<PageRect> merged = winner.rects;
    const std::vector<PageRect> other_rects = rects_of(others);
    for (const PageRect& q : loser.rects) {
      if (std::find(merged.begin(), merged.end(), q) != merged.end()) continue;
      const double area = rect_area(q);
      if (!(area > 0)) {
        merged.push_back(q);
        continue;
      }
      // Where a third finding of the kind already holds half of the box, only the parts outside it
      // and outside the winner are added; otherwise the whole box is.
      const bool inside_other = std::any_of(others.begin(), others.end(),
                                            [&](const Detection* o) { return coverage(q, o->rects) >= 0.5 * area; });
      if (!inside_other) {
        merged.push_back(q);
        continue;
      }
      add_parts(merged, uncovered_parts(q, merged, other_rects), q.y1 - q.y0);
    }
    // Built in full before it is assigned, because winner or loser refers to the very element it
    // replaces.
    Detection result = merged != winner.rects ? with_rects(winner, std::move(merged)) : winner;
    kept[*b] = std::move(result);
  }

  detections = resolve_drawn_duplicates(kept, maps.zones);

  DrawnFindings out;
  std::set<std::uint32_t> pages;
  for (const Detection& e : detections) {
    if (!drawn(e)) continue;
    const std::vector<PageWord>* words = page_entry(maps.text_words, e.page);
    if (words != nullptr && text_layer_confirms(e, *words)) continue;
    ++out.drawn_only_count;
    // A set, so three findings on one page add 3 to the count and one page number.
    pages.insert(page_number(e.page));
  }
  out.pages_drawn_data.assign(pages.begin(), pages.end());
  // Goes over the records themselves, since a page without word boxes is not in the maps but may
  // still have a state to report.
  for (const auto& [page, record] : drawn_data) {
    if (record.state == DrawnData::NoResult) out.pages_drawn_unread.push_back(page_number(page));
    if (record.state == DrawnData::ReadingIncomplete) out.pages_drawn_incomplete.push_back(page_number(page));
  }
  return out;
}

std::vector<PageWord> without_replaced_words(std::vector<PageWord> words, const DrawnData* record) {
  if (!record) return words;
  std::erase_if(words, [&](const PageWord& w) {
    return std::find(record->replacement_words.begin(), record->replacement_words.end(), w) !=
           record->replacement_words.end();
  });
  return words;
}

}  // namespace quarvelo
