#include <algorithm>
#include <cmath>
#include <map>

#include "ocr_inchiostro/ink.hpp"
#include "ocr_inchiostro/nan_safe.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"
#include "text_classes.hpp"

namespace quarvelo {
namespace {

constexpr double LOW_CONFIDENCE = 70;
constexpr double NEW_READING_CONFIDENCE = 75;
constexpr double CONFIDENCE_GAIN = 20;
constexpr std::size_t MAX_GROUPS = 15;

std::vector<InkWord> read_words(const std::vector<std::string_view>& lines) {
  std::vector<InkWord> words;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto row = tsv::word_row(lines[i], true);
    if (!row) continue;
    words.push_back({i, row->box, row->conf, std::string(row->text), tsv::row_line_key(lines[i]).value()});
  }
  return words;
}

// Runs of low-confidence words on one line, the least confident runs first.
std::vector<std::vector<const InkWord*>> low_confidence_groups(const std::vector<InkWord>& words) {
  std::vector<const InkWord*> candidates;
  for (const auto& w : words) {
    if (w.conf < LOW_CONFIDENCE && char_count(match_key(w.text)) >= 2) candidates.push_back(&w);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const InkWord* a, const InkWord* b) {
    if (a->key != b->key) return a->key < b->key;
    return a->box.x < b->box.x;
  });
  std::vector<std::vector<const InkWord*>> groups;
  for (const InkWord* c : candidates) {
    if (!groups.empty()) {
      const InkWord* last = groups.back().back();
      if (last->key == c->key && c->box.x - last->box.right() <= 2 * std::max(last->box.height, c->box.height)) {
        groups.back().push_back(c);
        continue;
      }
    }
    groups.push_back({c});
  }
  const auto mean_conf = [](const std::vector<const InkWord*>& g) {
    double sum = 0;
    for (const auto* w : g) sum += w->conf;
    return sum / static_cast<double>(g.size());
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const auto& a, const auto& b) { return nan_safe_less(mean_conf(a), mean_conf(b)); });
  if (groups.size() > MAX_GROUPS) groups.resize(MAX_GROUPS);
  return groups;
}

std::vector<InkRegion> group_regions(const std::vector<std::vector<const InkWord*>>& groups, const GreyView& grey) {
  const double width = static_cast<double>(grey.width), height = static_cast<double>(grey.height);
  std::vector<InkRegion> regions;
  for (const auto& g : groups) {
    double x0 = g.front()->box.x, y0 = g.front()->box.y, x1 = g.front()->box.right(), y1 = g.front()->box.bottom();
    for (const auto* w : g) {
      x0 = std::min(x0, w->box.x), y0 = std::min(y0, w->box.y);
      x1 = std::max(x1, w->box.right()), y1 = std::max(y1, w->box.bottom());
    }
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
    x1 = std::min(x1, width), y1 = std::min(y1, height);
    if (!(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) > 0.1 * width * height) continue;
    InkRegion region{.x = pixel_index(x0), .y = pixel_index(y0)};
    region.width = pixel_index(std::ceil(x1 - x0));
    region.height = pixel_index(std::ceil(y1 - y0));
    region.weight = region.width * region.height;
    regions.push_back(region);
  }
  return regions;
}

constexpr std::size_t LONG_NUMBER_DIGITS = 9;
constexpr std::size_t GROUPED_NUMBER_DIGITS = 4;

// Digits with the marks that join or close number groups (756.5521., 091/821, 12'345,-) and
// nothing else: the first groups of an identifier that a line end cut (the rest on the next line)
// hold too few digits to be a long number, and the rules that take them check them whole.
bool is_grouped_number(std::string_view text) {
  if (text::count_ascii_digits(text) < GROUPED_NUMBER_DIGITS) return false;
  return std::ranges::all_of(text, [](char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == '-' || ch == '/' || ch == '\'';
  });
}

// A long number, a grouped number, or the shape of an e-mail address.
bool has_replacement_shape(std::string_view text) {
  if (text::count_ascii_digits(text) >= LONG_NUMBER_DIGITS || is_grouped_number(text)) return true;
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  const std::size_t dot = text.find('.', at + 1);
  if (dot == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at), domain = text.substr(at + 1, dot - at - 1);
  const std::string_view ending = text.substr(dot + 1);
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < ending.size();) letters += is_letter(next_char(ending, pos)) ? 1 : 0;
  return text::has_alphanumeric(local) && !domain.empty() && text::has_alphanumeric(domain) && letters >= 2;
}

std::string replacement_row(std::string_view base_line, double left, double top, double right, double bottom,
                            const RereadWord& reading) {
  using tsv::round_half_away, tsv::shortest;
  const auto f = tsv::fields(base_line);
  std::string row;
  for (std::size_t i = 0; i < 6; ++i) {
    if (i > 0) row += '\t';
    if (i < f.size()) row += f[i];
  }
  for (const double value : {round_half_away(left), round_half_away(top), std::max(round_half_away(right - left), 1.0),
                             std::max(round_half_away(bottom - top), 1.0), round_half_away(reading.confidence)}) {
    row += '\t';
    row += shortest(value);
  }
  row += '\t';
  row += reading.text;
  return row;
}

}  // namespace

SecondPassPlan plan_reread_ink_second(std::string_view text, const GreyView& grey) {
  SecondPassPlan plan{.words = read_words(tsv::lines(text))};
  plan.regions = group_regions(low_confidence_groups(plan.words), grey);
  return plan;
}

std::string apply_second_readings(std::string_view text, const std::vector<InkWord>& words,
                                  std::vector<RereadWord> readings) {
  std::erase_if(readings, [](const RereadWord& r) { return !(r.confidence >= NEW_READING_CONFIDENCE); });
  std::stable_sort(readings.begin(), readings.end(),
                   [](const RereadWord& a, const RereadWord& b) { return nan_safe_less(b.confidence, a.confidence); });

  std::vector<bool> used(words.size(), false);
  // Line index to its new row; an empty optional removes the line.
  std::map<std::size_t, std::optional<std::string>> replaced;
  const auto lines = tsv::lines(text);
  for (const RereadWord& reading : readings) {
    const PixelBox box = reading.box();
    std::vector<std::size_t> under;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (tsv::in_band(box, words[i].box) && tsv::horizontal_overlap(box, words[i].box) > 0) under.push_back(i);
    }
    if (under.empty()) continue;
    double highest = words[under.front()].conf;
    std::string old_key;
    for (const auto i : under) highest = std::max(highest, words[i].conf), old_key += match_key(words[i].text);
    if (!(highest < LOW_CONFIDENCE && reading.confidence >= highest + CONFIDENCE_GAIN)) continue;
    if (std::any_of(under.begin(), under.end(), [&](std::size_t i) { return used[i]; })) continue;
    const std::string new_key = match_key(reading.text);
    if (new_key == old_key || !has_replacement_shape(reading.text)) continue;
    if (std::any_of(under.begin(), under.end(), [&](std::size_t i) { return words[i].key != words[under[0]].key; })) {
      continue;
    }
    if (char_count(new_key) < char_count(old_key) ||
        text::count_ascii_digits(new_key) < text::count_ascii_digits(old_key)) {
      continue;
    }
    double left = box.x, top = box.y, right = box.right(), bottom = box.bottom();
    std::size_t base = under.front();
    for (const auto i : under) {
      left = std::min(left, words[i].box.x), top = std::min(top, words[i].box.y);
      right = std::max(right, words[i].box.right()), bottom = std::max(bottom, words[i].box.bottom());
      if (words[i].box.x < words[base].box.x) base = i;
    }
    for (const auto i : under) {
      used[i] = true;
      replaced[words[i].line_index] = std::nullopt;
    }
    replaced[words[base].line_index] =
        replacement_row(lines[words[base].line_index], left, top, right, bottom, reading);
  }
  if (replaced.empty()) return std::string(text);

  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto r = replaced.find(i);
    if (r == replaced.end()) {
      out.append(lines[i]).push_back('\n');
    } else if (r->second) {
      out.append(*r->second).push_back('\n');
    }
  }
  return out;
}

std::string reread_ink_second(std::string_view text, const GreyView& grey, std::uint32_t dpi, const StripReader& read) {
  SecondPassPlan plan = plan_reread_ink_second(text, grey);
  if (plan.regions.empty()) return std::string(text);
  auto readings = reread_regions(grey, std::move(plan.regions), dpi, read).words;
  return apply_second_readings(text, plan.words, std::move(readings));
}

}  // namespace quarvelo
