#include "quarvelo/detection-core/page_line.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using WordRefs = std::vector<const PageWord*>;

double centre(const PageWord& w) { return (w.rect.y0 + w.rect.y1) / 2; }
double height(const PageWord& w) { return w.rect.y1 - w.rect.y0; }
double width(const PageWord& w) { return w.rect.x1 - w.rect.x0; }
double horizontal_overlap(const PageWord& a, const PageWord& b) {
  return std::min(a.rect.x1, b.rect.x1) - std::max(a.rect.x0, b.rect.x0);
}

// Sort keys never hand a NaN to a comparator: a coordinate that cannot be compared sorts last.
double sort_key(double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; }

void sort_by_x0(WordRefs& words) {
  std::stable_sort(words.begin(), words.end(),
                   [](const PageWord* a, const PageWord* b) { return sort_key(a->rect.x0) < sort_key(b->rect.x0); });
}

void sort_by_centre(WordRefs& words) {
  std::stable_sort(words.begin(), words.end(), [](const PageWord* a, const PageWord* b) {
    const double ca = sort_key(centre(*a)), cb = sort_key(centre(*b));
    if (ca != cb) return ca < cb;
    return sort_key(a->rect.x0) < sort_key(b->rect.x0);
  });
}

// Groups words sorted by centre into rows: a word joins the most recent row when its centre is
// within half the larger of its height and the row's last height.
std::vector<WordRefs> group_rows(const WordRefs& sorted) {
  std::vector<WordRefs> rows;
  double last_centre = 0, last_height = 0;
  for (const PageWord* w : sorted) {
    const double c = centre(*w), h = height(*w);
    if (!rows.empty() && std::max(h, last_height) * 0.5 >= std::abs(c - last_centre)) {
      rows.back().push_back(w);
    } else {
      rows.push_back({w});
    }
    last_centre = c;
    last_height = h;
  }
  return rows;
}

double largest_height(const WordRefs& words) {
  double h = 0;
  for (const PageWord* w : words) h = std::fmax(h, height(*w));
  return h;
}

bool is_underscore_line(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.find_first_not_of('_') == std::string_view::npos;
}

// A value written on a fill-in line of underscores comes before the underscores.
void text_before_underscores(WordRefs& words) {
  std::size_t i = 0;
  while (i + 1 < words.size()) {
    if (!is_underscore_line(trim_white_space(words[i]->text))) {
      ++i;
      continue;
    }
    const PageWord& next = *words[i + 1];
    if (is_underscore_line(trim_white_space(next.text))) {
      ++i;
      continue;
    }
    const double g = horizontal_overlap(*words[i], next);
    if (g > 0.5 * std::min(width(*words[i]), width(next)) && g > 0.3 * std::max(height(*words[i]), height(next))) {
      std::swap(words[i], words[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
}

bool has_stacked_pair(const WordRefs& segment) {
  for (std::size_t i = 0; i < segment.size(); ++i) {
    for (std::size_t j = i + 1; j < segment.size(); ++j) {
      const PageWord& a = *segment[i];
      const PageWord& b = *segment[j];
      if (horizontal_overlap(a, b) > 0.5 * std::min(width(a), width(b)) &&
          std::abs(centre(a) - centre(b)) > 0.5 * std::min(height(a), height(b))) {
        return true;
      }
    }
  }
  return false;
}

// Splits a segment whose words are stacked within one row (two lines of a table cell) into runs.
std::vector<WordRefs> split_stacked_words(WordRefs segment) {
  if (!has_stacked_pair(segment)) return {std::move(segment)};
  sort_by_centre(segment);
  std::vector<WordRefs> groups = group_rows(segment);
  for (WordRefs& group : groups) {
    sort_by_x0(group);
    text_before_underscores(group);
  }
  return groups;
}

// Cuts a row at column gaps wider than twice the row's largest word height.
std::vector<WordRefs> column_segments(const WordRefs& row) {
  const double limit = 2 * largest_height(row);
  std::vector<WordRefs> segments;
  double right = 0;  // the largest x1 of the current segment
  for (const PageWord* w : row) {
    if (segments.empty() || w->rect.x0 - right > limit) {
      segments.emplace_back();
      right = w->rect.x1;
    }
    segments.back().push_back(w);
    right = std::fmax(right, w->rect.x1);
  }
  return segments;
}

double smallest_x0(const PageLine& line) {
  double x = std::numeric_limits<double>::infinity();
  for (const PageWord* w : line.words) x = std::fmin(x, w->rect.x0);
  return x;
}

}  // namespace

PageLine make_line(std::vector<const PageWord*> run) {
  PageLine line;
  double centres = 0;
  for (const PageWord* w : run) {
    if (!line.text.empty()) line.text += ' ';
    line.text += trim_white_space(w->text);
    line.token_counts.push_back(count_parts(w->text));
    centres += centre(*w);
  }
  line.y = run.empty() ? 0 : centres / static_cast<double>(run.size());
  line.words = std::move(run);
  return line;
}

std::vector<PageLine> lines_from_words(const std::vector<PageWord>& words) {
  WordRefs kept;
  std::vector<PageLine> lines;
  for (const PageWord& w : words) {
    if (trim_white_space(w.text).empty()) continue;
    // Text that runs vertically is tall on the page: in a row its height would reach over the
    // horizontal lines beside it and pull them together. Each such word is a line of its own.
    if (w.vertical) {
      lines.push_back(make_line({&w}));
    } else {
      kept.push_back(&w);
    }
  }
  sort_by_centre(kept);

  for (WordRefs& row : group_rows(kept)) {
    sort_by_x0(row);
    text_before_underscores(row);
    for (WordRefs& segment : column_segments(row)) {
      for (WordRefs& run : split_stacked_words(std::move(segment))) lines.push_back(make_line(std::move(run)));
    }
  }
  std::stable_sort(lines.begin(), lines.end(), [](const PageLine& a, const PageLine& b) {
    const double ya = sort_key(a.y), yb = sort_key(b.y);
    if (ya != yb) return ya < yb;
    return sort_key(smallest_x0(a)) < sort_key(smallest_x0(b));
  });
  return lines;
}

std::vector<LineToken> line_tokens(const std::vector<const PageWord*>& words) {
  std::vector<LineToken> tokens;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const auto parts = whitespace_spans(words[w]->text);
    for (std::size_t t = 0; t < parts.size(); ++t) tokens.push_back({parts[t], w, t});
  }
  return tokens;
}

JoinedTokens join_line_tokens(const std::vector<std::vector<std::string_view>>& lines) {
  JoinedTokens joined;
  std::size_t counter = 0;
  bool first_line = true;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    if (!first_line) {
      joined.text += '\n';
      ++counter;
    }
    first_line = false;
    for (std::size_t t = 0; t < lines[l].size(); ++t) {
      if (t > 0) {
        joined.text += ' ';
        ++counter;
      }
      const std::size_t length = char_count(lines[l][t]);
      joined.positions.push_back({l, t, counter, counter + length});
      joined.text += lines[l][t];
      counter += length;
    }
  }
  return joined;
}

std::string document_text(const std::vector<PageWord>& words) {
  const std::vector<PageWord> repaired = words_from_fragments(words);
  std::vector<std::vector<std::string_view>> token_lines;
  for (const PageLine& line : lines_from_words(repaired)) {
    std::vector<std::string_view> texts;
    for (const LineToken& token : line_tokens(line.words)) texts.push_back(token.text);
    token_lines.push_back(std::move(texts));
  }
  return join_line_tokens(token_lines).text;
}

}  // namespace quarvelo
