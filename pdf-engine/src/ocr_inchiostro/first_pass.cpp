/*
 * Merges a second reading of overlooked ink into the TSV text of a page. plan_reread_ink grows the
 * boxes of the recognised words, writes them into their rows and looks for ink outside them; the
 * strips made from those regions are read, and place_reread_words filters, groups and inserts the
 * words found. The plan carries the state between the steps: its words refer to its lines by
 * index, which holds only until the first row is inserted. Recognised rows keep their text, and
 * only their box fields change.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ocr_inchiostro/ink.hpp"
#include "ocr_inchiostro/nan_safe.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"

namespace quarvelo {
namespace {

std::vector<InkWord> read_words(const std::vector<std::string_view>& lines) {
  std::vector<InkWord> words;
  // The index counts the header and the rejected rows too, so it can address the same line in the
  // plan. The confidence is not asked for and stays 0.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto row = tsv::word_row(lines[i], false)) {
      words.push_back({.line_index = i, .box = row->box, .text = std::string(row->text)});
    }
  }
  return words;
}

std::vector<PixelBox> boxes_of(const std::vector<InkWord>& words) {
  std::vector<PixelBox> boxes;
  boxes.reserve(words.size());
  for (const auto& w : words) boxes.push_back(w.box);
  return boxes;
}

// Sideways growth comes first so that the vertical walk scans the widened columns as well. The
// index own names the word's entry in boxes, which must not act as its own neighbour.
PixelBox grown(const GreyView& grey, std::span<const PixelBox> boxes, std::size_t own, const PixelBox& box) {
  return grow_box_vertically(grey, grow_box_to_ink(grey, boxes, own, box));
}

// A word row with its box fields replaced by the grown box, written exactly (not rounded).
std::string with_box(std::string_view line, const PixelBox& box) {
  auto f = tsv::fields(line);
  const std::string values[4] = {tsv::shortest(box.x), tsv::shortest(box.y), tsv::shortest(box.width),
                                 tsv::shortest(box.height)};
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i > 0) out += '\t';
    out += (i >= tsv::LEFT && i <= tsv::HEIGHT) ? std::string_view(values[i - tsv::LEFT]) : f[i];
  }
  return out;
}

bool overlaps_recognised(const RereadWord& word, const std::vector<InkWord>& words) {
  const PixelBox box = word.box();
  const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  double covered = 0;
  for (const auto& w : words) {
    if (cx >= w.box.x && cx <= w.box.right() && cy >= w.box.y && cy <= w.box.bottom()) return true;
    // Overlaps add up over several words: 30 and 25 pixels cover more than half of a word 100
    // wide. Clipping at 0 keeps words farther away in the band from reducing the sum.
    if (tsv::in_band(box, w.box)) covered += std::max(tsv::horizontal_overlap(box, w.box), 0.0);
  }
  return covered > 0.5 * box.width;
}

// A re-read word that lies on recognised words is kept only when it reads them and more, reaching
// at least half its height beyond them. Recognised marks without a letter or digit (a fill-in line
// read as underscores, a table rule read as a bar) read nothing that it could repeat: a word over
// them alone is kept.
bool adds_to_recognised(const RereadWord& word, const std::vector<InkWord>& words) {
  const PixelBox box = word.box();
  const std::string key = match_key(word.text);
  std::size_t old_chars = 0;
  double leftmost = 0, rightmost = 0;
  bool any = false;
  for (const auto& w : words) {
    if (!tsv::in_band(box, w.box) || !(tsv::horizontal_overlap(box, w.box) > 0)) continue;
    const std::string old_key = match_key(w.text);
    if (old_key.empty()) continue;
    // Each recognised word underneath must appear somewhere in the new reading; a single one
    // missing rejects it, so a differing reading never stands beside the first one.
    if (key.find(old_key) == std::string::npos) return false;
    old_chars += char_count(old_key);
    leftmost = any ? std::min(leftmost, w.box.x) : w.box.x;
    rightmost = any ? std::max(rightmost, w.box.right()) : w.box.right();
    any = true;
  }
  if (!any) return true;
  // For a word 20 high over recognised text from 100 to 160, the new box must start at 90 or
  // earlier or end at 170 or later, and its key must have more characters than the old keys
  // together.
  return char_count(key) > old_chars && box.height / 2 <= std::max(leftmost - box.x, box.right() - rightmost);
}

struct PlacedWord {
  RereadWord word;
  std::size_t line = 0;      // line group over the page, from 0
  std::size_t position = 0;  // within the line, from 0
};

double centre_y(const RereadWord& w) { return w.y + w.height / 2; }

std::vector<PlacedWord> into_lines(std::vector<RereadWord> accepted) {
  // The grouping below compares a word only with the last line opened, so words of one crop must
  // be adjacent and ordered from top to bottom.
  std::stable_sort(accepted.begin(), accepted.end(), [](const RereadWord& a, const RereadWord& b) {
    if (a.placement != b.placement) return a.placement < b.placement;
    return nan_safe_less(centre_y(a), centre_y(b));
  });
  std::vector<std::vector<RereadWord>> lines;
  for (auto& word : accepted) {
    if (!lines.empty()) {
      const RereadWord& first = lines.back().front();
      if (first.placement == word.placement &&
          std::abs(centre_y(first) - centre_y(word)) <= 0.6 * std::min(first.height, word.height)) {
        lines.back().push_back(std::move(word));
        continue;
      }
    }
    lines.emplace_back().push_back(std::move(word));
  }
  std::vector<PlacedWord> placed;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::stable_sort(lines[l].begin(), lines[l].end(),
                     [](const RereadWord& a, const RereadWord& b) { return nan_safe_less(a.x, b.x); });
    for (std::size_t p = 0; p < lines[l].size(); ++p) placed.push_back({std::move(lines[l][p]), l, p});
  }
  return placed;
}

// The first-pass word of the band nearest to the box, horizontally; the first on equal gaps.
std::optional<std::size_t> neighbour_of(const PixelBox& box, const std::vector<InkWord>& words) {
  std::optional<std::size_t> best;
  double best_gap = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const PixelBox& b = words[i].box;
    if (!tsv::in_band(box, b)) continue;
    // Words that overlap the box horizontally have gap 0.
    const double gap = std::max({b.x - box.right(), box.x - b.right(), 0.0});
    if (!best || gap < best_gap) {
      best = i;
      best_gap = gap;
    }
  }
  return best;
}

// Where a row of the neighbour's line goes: before the first row of that line lying to its right,
// else after the last row of that line, else at the end.
std::size_t insert_position(const std::vector<std::string>& lines, const tsv::LineKey& key, double x) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (tsv::row_line_key(lines[i]) != key) continue;
    const auto f = tsv::fields(lines[i]);
    // A row needs just 5 fields to have a key, so the left field may be absent; an absent or
    // unreadable one counts as 0.
    const double left = f.size() > tsv::LEFT ? tsv::number(f[tsv::LEFT]).value_or(0) : 0;
    if (left > x) return i;
    last = i;
  }
  return last ? *last + 1 : lines.size();
}

}  // namespace

std::string format_reread_row(std::string_view block, std::string_view par, std::string_view line, std::uint64_t word,
                              const PixelBox& box, double confidence, std::string_view text) {
  using tsv::round_half_away, tsv::shortest;
  // The level is 5 and the page field 1. Width and height are at least 1 because word_row rejects
  // a box of width or height 0, which 0.3 would round to. The text comes last, where further tabs
  // do not add fields.
  return fmt::format("5\t1\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", block, par, line, word,
                     shortest(round_half_away(box.x)), shortest(round_half_away(box.y)),
                     shortest(std::max(round_half_away(box.width), 1.0)),
                     shortest(std::max(round_half_away(box.height), 1.0)), shortest(round_half_away(confidence)), text);
}

FirstPassPlan plan_reread_ink(std::string_view text, const GreyView& grey, std::uint32_t dpi) {
  const auto input_lines = tsv::lines(text);
  FirstPassPlan plan{.lines = {input_lines.begin(), input_lines.end()}, .words = read_words(input_lines)};
  const std::vector<PixelBox> read_boxes = boxes_of(plan.words);
  for (std::size_t i = 0; i < plan.words.size(); ++i) {
    InkWord& w = plan.words[i];
    // Neighbours are taken from the boxes as read, not from those already grown, so the result
    // does not depend on the order of the words.
    w.box = grown(grey, read_boxes, i, read_boxes[i]);
    plan.lines[w.line_index] = with_box(plan.lines[w.line_index], w.box);
  }
  // The search uses the grown boxes, so ink that growth has just assigned to a word is not
  // reported as unread.
  if (grey.width != 0 && grey.height != 0) plan.regions = find_unread_regions(grey, boxes_of(plan.words), dpi);
  return plan;
}

std::string place_reread_words(FirstPassPlan plan, const GreyView& grey, std::vector<RereadWord> read) {
  std::vector<std::string>& lines = plan.lines;
  const std::vector<InkWord>& words = plan.words;
  std::vector<RereadWord> accepted;
  for (auto& word : read) {
    if (!overlaps_recognised(word, words) || adds_to_recognised(word, words)) accepted.push_back(std::move(word));
  }

  std::vector<PlacedWord> placed = into_lines(std::move(accepted));
  std::vector<PixelBox> all_boxes = boxes_of(words);
  for (const auto& p : placed) all_boxes.push_back(p.word.box());
  for (std::size_t k = 0; k < placed.size(); ++k) {
    // all_boxes holds the recognised words first and the placed ones after them, in the order of
    // placed, hence the offset. Here too growth is measured against the boxes from before this
    // loop.
    const std::size_t own = words.size() + k;
    const PixelBox box = grown(grey, all_boxes, own, all_boxes[own]);
    placed[k].word.x = box.x, placed[k].word.y = box.y;
    placed[k].word.width = box.width, placed[k].word.height = box.height;
  }

  // The keys are collected before any row is inserted, since each insertion shifts the later rows
  // and line_index would then point at the wrong ones.
  std::vector<tsv::LineKey> keys;
  keys.reserve(words.size());
  for (const auto& w : words) keys.push_back(tsv::row_line_key(lines[w.line_index]).value_or(tsv::LineKey{}));
  std::vector<std::string> detached;
  for (const auto& p : placed) {
    const RereadWord& w = p.word;
    if (const auto n = neighbour_of(w.box(), words)) {
      const tsv::LineKey& key = keys[*n];
      std::string row =
          format_reread_row(key.block, key.par, key.line, p.position + 100, w.box(), w.confidence, w.text);
      // The lines are searched anew for each word, so rows inserted earlier are seen and several
      // new words in one line end up ordered by their left edge.
      const std::size_t at = insert_position(lines, key, w.x);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    } else {
      // Words without a neighbour in their band get a block for their crop: placement 3 becomes
      // block 10003. The line number runs over the whole page, so it need not start at 1 within a
      // block.
      detached.push_back(format_reread_row(std::to_string(10000 + w.placement), "1", std::to_string(p.line + 1),
                                           p.position + 1, w.box(), w.confidence, w.text));
    }
  }
  std::string out;
  // Each row ends in a line feed, whatever line ends the input had. The detached rows follow after
  // all others.
  for (const auto& l : lines) out.append(l).push_back('\n');
  for (const auto& l : detached) out.append(l).push_back('\n');
  return out;
}

FirstPassResult reread_ink(std::string_view text, const GreyView& grey, std::uint32_t dpi, const StripReader& read) {
  FirstPassPlan plan = plan_reread_ink(text, grey, dpi);
  RereadResult reread;
  // Without regions the reader is not called, but the placing step still runs, as it writes out
  // the rows with the grown boxes.
  if (!plan.regions.empty()) reread = reread_regions(grey, std::move(plan.regions), dpi, read);
  return {place_reread_words(std::move(plan), grey, std::move(reread.words)), reread.incomplete};
}

}  // namespace quarvelo
