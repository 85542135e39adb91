/*
 * Derives further findings from those already made by looking at the whole document. Pages are
 * turned into lines once; repeated names and long case numbers are then searched with the incoming
 * detections, and name columns come last, with the incoming and the new findings together. That
 * order matters: a name found by repetition counts as a match in its column and its tokens are not
 * reported there again. The result holds just the new findings and the input list stays as it is.
 * Column names and case numbers take confidence and reason from the finding they were derived
 * from.
 */
#include "quarvelo/detection-core/document_pass.hpp"

#include <algorithm>
#include <compare>
#include <limits>

#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Both ranges are inclusive and count bytes, which here equal digits because seeds and cores must
// consist of ASCII digits.
constexpr std::size_t MIN_SEED_BYTES = 4, MAX_SEED_BYTES = 10;
constexpr std::size_t MIN_CORE_BYTES = 10, MAX_CORE_BYTES = 20;
// A long form holds at least this many digits more than the short one it contains.
constexpr std::size_t MIN_EXTRA_DIGITS = 6;
constexpr std::size_t MIN_CELL_TOKENS = 2, MAX_CELL_TOKENS = 6;
constexpr std::size_t MIN_RUN_CELLS = 6;
// The share of a run's cells that a known name must touch. In the smallest run, 0.7 * 6 = 4.2, so
// 5 matched cells are enough and 4 are not.
constexpr double MATCHED_SHARE = 0.7;
// The largest step between neighbouring left edges in sorted order, not the width of a run: edges
// at 50, 52.5 and 55 form one run although the outer two lie 5 apart.
constexpr double RUN_STEP = 3.0;

// True for empty text as well, so the callers test the length first.
bool all_ascii_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The token from its first to its last ASCII digit.
std::string_view digit_core(std::string_view token) {
  // Separators between the digits stay in: "(12345/67890)" gives "12345/67890", which the case
  // number search then drops because of the slash.
  const std::size_t first = token.find_first_of("0123456789");
  if (first == std::string_view::npos) return {};
  const std::size_t last = token.find_last_of("0123456789");
  return token.substr(first, last - first + 1);
}

PageIndex page_of(const PageLine& line) { return line.words.empty() ? 0 : line.words.front()->page; }

// The number of leading tokens that form the line's first cell: up to the first gap between two
// words wider than twice the larger word height.
std::size_t leading_cell_size(const PageLine& line, std::span<const LineToken> tokens) {
  // k is the first token right of the gap and thus also the number of tokens before it. Without a
  // wide gap the whole line is one cell.
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    if (gap_wider_than(line.words, tokens, k - 1, k, 2.0)) return k;
  }
  return tokens.size();
}

bool ends_with_separator(std::string_view token) { return token.ends_with(';') || token.ends_with(','); }

// How many leading tokens of the cell may belong to the name: a comma after the first token parts a
// surname from a first name, a comma later ends the name.
std::size_t name_part(std::span<const LineToken> cell) {
  // With "Muster, Anna, Bern" the first comma is passed over if "Anna" is a known first name, and
  // the second ends the name after 2 tokens. If the second token is no first name, the name ends
  // after 1. A semicolon is treated like a comma.
  for (std::size_t j = 0; j < cell.size(); ++j) {
    if (!ends_with_separator(cell[j].text)) continue;
    if (j == 0) {
      if (cell.size() > 1 && is_first_name(trim_edge_punctuation(cell[1].text))) continue;
      return 1;
    }
    return j + 1;
  }
  return cell.size();
}

// Empty unless the line opens with a cell that looks like a name. The result records two separate
// things: whether a known name covers some token of the cell, and which tokens no name covers yet.
// Both can hold at once, as when only the surname was found before.
std::optional<ColumnCell> column_cell(const PageLine& line, std::size_t index, PageIndex page,
                                      std::span<const Detection* const> names) {
  const std::vector<LineToken> tokens = line_tokens(line.words);
  if (tokens.size() < 2) return std::nullopt;
  const std::size_t x = leading_cell_size(line, tokens);
  if (x < MIN_CELL_TOKENS || x > MAX_CELL_TOKENS) return std::nullopt;
  const std::span<const LineToken> cell = std::span<const LineToken>(tokens).first(x);
  // The first and last token must be capitalized words; the wider test below, which also admits
  // initials and particles, matters for the tokens between them.
  if (!is_capitalized_name_word(cell.front().text) || !is_capitalized_name_word(cell.back().text)) return std::nullopt;
  if (!std::all_of(cell.begin(), cell.end(), [](const LineToken& t) {
        return is_capitalized_name_word(t.text) || is_name_initial(t.text) || is_name_particle(t.text);
      })) {
    return std::nullopt;
  }
  // The boxes start at token 0, so an index into them is also an index into the cell and into the
  // line's tokens.
  const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, 0, x);
  ColumnCell result{.line = index, .left = line_left(line, 0.0)};
  const std::vector<std::size_t> uncovered = uncovered_tokens(boxes, page, names, 0, name_part(cell));
  // The half-open range spans the first to the last uncovered token and takes in covered ones
  // between them: uncovered tokens 0 and 2 give 0 to 3.
  if (!uncovered.empty()) result.token_range = std::pair{uncovered.front(), uncovered.back() + 1};
  // Matching looks at the whole cell, even past the end of the name part. The smallest index into
  // names is kept as the reference.
  for (const TokenBox& box : boxes) {
    const std::optional<std::size_t> name = name_covering_box(box, page, names);
    if (!name) continue;
    result.reference = result.matched ? std::min(*result.reference, *name) : *name;
    result.matched = true;
  }
  return result;
}

void column_names_of_page(const std::vector<PageLine>& lines, std::span<const Detection> detections,
                          std::vector<Detection>& made) {
  if (lines.empty()) return;
  const PageIndex page = page_of(lines.front());
  // These pointers refer to detections while new findings go to made, so growing made does not
  // disturb them or the stored reference indices.
  const std::vector<const Detection*> names = names_on_page(detections, page);

  std::vector<ColumnCell> cells;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (std::optional<ColumnCell> cell = column_cell(lines[l], l, page, names)) cells.push_back(std::move(*cell));
  }
  // Sorting by left edge brings the cells of one column together wherever they stand on the page;
  // cells with the same edge keep their line order.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const ColumnCell& a, const ColumnCell& b) { return a.left < b.left; });

  for (std::size_t start = 0; start < cells.size();) {
    std::size_t end = start + 1;
    while (end < cells.size() && cells[end].left - cells[end - 1].left <= RUN_STEP) ++end;
    const std::span<const ColumnCell> run = std::span<const ColumnCell>(cells).subspan(start, end - start);
    // Moved on before the checks, because the continue statements below would otherwise repeat the
    // same run forever.
    start = end;
    const auto matched =
        static_cast<std::size_t>(std::count_if(run.begin(), run.end(), [](const ColumnCell& c) { return c.matched; }));
    if (run.size() < MIN_RUN_CELLS || MATCHED_SHARE * static_cast<double>(run.size()) > static_cast<double>(matched)) {
      continue;
    }
    // The matched name that comes first in the list serves as the source for the whole run.
    std::size_t reference = std::numeric_limits<std::size_t>::max();
    for (const ColumnCell& c : run) {
      if (c.reference) reference = std::min(reference, *c.reference);
    }
    if (reference >= names.size()) continue;
    const Detection& source = *names[reference];
    for (const ColumnCell& c : run) {
      // A cell without uncovered tokens has counted towards the matched share but needs no new
      // finding.
      if (!c.token_range || c.line >= lines.size()) continue;
      // The tokens are built again from the same words as in column_cell, so the stored range
      // still applies.
      const std::vector<LineToken> tokens = line_tokens(lines[c.line].words);
      const std::optional<TokenSpan> span =
          span_from_tokens(lines[c.line].words, tokens, c.token_range->first, c.token_range->second);
      if (!span) continue;
      Detection d = new_detection(EntityKindValue::NomePersona, page, span->rects, span->text, span->text,
                                  source.confidence, std::string(COLUMN_NAME_CODE), source.reason, span->visible);
      // The evidence is the position in a column, so confirmation is asked for whatever the source
      // finding says.
      d.needs_confirmation = true;
      made.push_back(std::move(d));
    }
  }
}

std::vector<PageRect> rects_of(std::span<const Detection* const> names, PageIndex page) {
  std::vector<PageRect> rects;
  for (const Detection* d : names) {
    if (d->page == page) rects.insert(rects.end(), d->rects.begin(), d->rects.end());
  }
  return rects;
}

}  // namespace

// The lines are built from the member words, not from the argument, so words must be declared
// before lines in the class.
PageWithLines::PageWithLines(const std::vector<PageWord>& page_words)
    : words(words_from_fragments(page_words)), lines(lines_from_words(words)) {}

std::vector<PageWithLines> pages_with_lines(DocumentPages pages) {
  std::vector<PageWithLines> result;
  result.reserve(pages.size());
  for (const std::vector<PageWord>& page_words : pages) result.emplace_back(page_words);
  return result;
}

std::vector<Detection> detect_repeated_names(DocumentPages pages, std::span<const Detection> detections) {
  return detect_repeated_names(pages, pages_with_lines(pages), detections);
}

std::vector<Detection> detect_extended_case_numbers(DocumentPages pages, std::span<const Detection> detections) {
  return detect_extended_case_numbers(pages_with_lines(pages), detections);
}

// Searches every page for long digit strings that contain a short case number found anywhere in
// the document. The first fitting seed in list order is used, not the longest.
std::vector<Detection> detect_extended_case_numbers(DocumentLines lines, std::span<const Detection> detections) {
  std::vector<const Detection*> seeds;
  for (const Detection& d : detections) {
    const std::string_view text = trim_white_space(d.text);
    if (d.kind.value() == EntityKindValue::NumeroPratica && text.size() >= MIN_SEED_BYTES &&
        text.size() <= MAX_SEED_BYTES && all_ascii_digits(text)) {
      seeds.push_back(&d);
    }
  }
  if (seeds.empty()) return {};

  std::vector<Detection> made;
  for (const PageWithLines& page_lines : lines) {
    for (const PageLine& line : page_lines.lines) {
      const std::vector<LineToken> tokens = line_tokens(line.words);
      for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::string_view core = digit_core(tokens[t].text);
        if (core.size() < MIN_CORE_BYTES || core.size() > MAX_CORE_BYTES || !all_ascii_digits(core)) continue;
        const auto seed = std::find_if(seeds.begin(), seeds.end(), [&](const Detection* s) {
          const std::string_view short_form = trim_white_space(s->text);
          // The seed "4711" fits "2023004711", since 10 digits are at least 4 + 6; a seed of 8
          // digits needs a core of 14 or more.
          return core.size() >= short_form.size() + MIN_EXTRA_DIGITS && core.find(short_form) != std::string_view::npos;
        });
        if (seed == seeds.end()) continue;
        const std::optional<TokenSpan> span = span_from_tokens(line.words, tokens, t, t + 1);
        if (!span) continue;
        const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, t, t + 1);
        const PageIndex page = page_of(line);
        // Checking made as well as detections keeps a token from being reported over a case number
        // added earlier in this pass.
        if (overlaps_kind_on_page(boxes, EntityKindValue::NumeroPratica, page, detections, made)) continue;
        const Detection& source = **seed;
        Detection d = new_detection(EntityKindValue::NumeroPratica, page, span->rects, span->text, span->text,
                                    source.confidence, std::string(EXTENDED_CASE_CODE), source.reason, span->visible);
        d.needs_confirmation = source.needs_confirmation;
        made.push_back(std::move(d));
      }
    }
  }
  return made;
}

std::vector<const Detection*> names_on_page(std::span<const Detection> detections, PageIndex page) {
  std::vector<const Detection*> names;
  for (const Detection& d : detections) {
    if (d.kind.value() == EntityKindValue::NomePersona && d.page == page) names.push_back(&d);
  }
  return names;
}

// Returns an index into names, not into the filtered list. All names of the page together decide
// whether the box is covered, so a box shared by two names can pass; only then is one name chosen.
std::optional<std::size_t> name_covering_box(const TokenBox& box, PageIndex page,
                                             std::span<const Detection* const> names) {
  std::vector<std::size_t> considered;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i]->kind.value() == EntityKindValue::NomePersona && names[i]->page == page) considered.push_back(i);
  }
  std::vector<PageRect> all;
  for (std::size_t i : considered) all.insert(all.end(), names[i]->rects.begin(), names[i]->rects.end());
  if (!(overlap_fraction(box, all) >= ALREADY_COVERED_FRACTION)) return std::nullopt;
  if (considered.size() == 1) return considered.front();
  std::optional<std::size_t> best;
  double best_fraction = 0;
  for (std::size_t i : considered) {
    const double fraction = overlap_fraction(box, names[i]->rects);
    // The first name covering more than half the box wins at once, even if a later one covers
    // more.
    if (fraction > 0.5) return i;
    // Among equal greatest fractions the last one wins.
    if (!best || std::strong_order(fraction, best_fraction) >= 0) {
      best = i;
      best_fraction = fraction;
    }
  }
  return best;
}

// The indices come out in ascending order, which column_cell relies on when it takes the first and
// last as a range. An end beyond the boxes is cut off.
std::vector<std::size_t> uncovered_tokens(std::span<const TokenBox> boxes, PageIndex page,
                                          std::span<const Detection* const> names, std::size_t start, std::size_t end) {
  const std::vector<PageRect> rects = rects_of(names, page);
  std::vector<std::size_t> indices;
  for (std::size_t i = start; i < end && i < boxes.size(); ++i) {
    if (!(overlap_fraction(boxes[i], rects) >= ALREADY_COVERED_FRACTION)) indices.push_back(i);
  }
  return indices;
}

std::vector<Detection> detect_column_names(DocumentPages pages, std::span<const Detection> detections) {
  return detect_column_names(pages_with_lines(pages), detections);
}

// Each page is handled by itself, so a column that continues on the next page must reach the
// minimum run length there again.
std::vector<Detection> detect_column_names(DocumentLines lines, std::span<const Detection> detections) {
  std::vector<Detection> made;
  for (const PageWithLines& page_lines : lines) column_names_of_page(page_lines.lines, detections, made);
  return made;
}

std::vector<Detection> document_pass(DocumentPages pages, std::span<const Detection> detections) {
  const std::vector<PageWithLines> lines = pages_with_lines(pages);
  std::vector<Detection> result = detect_repeated_names(pages, lines, detections);
  std::vector<Detection> extended = detect_extended_case_numbers(lines, detections);
  result.insert(result.end(), std::make_move_iterator(extended.begin()), std::make_move_iterator(extended.end()));

  std::vector<Detection> combined(detections.begin(), detections.end());
  // Copied rather than moved, because result is still to be returned.
  combined.insert(combined.end(), result.begin(), result.end());
  std::vector<Detection> columns = detect_column_names(lines, combined);
  result.insert(result.end(), std::make_move_iterator(columns.begin()), std::make_move_iterator(columns.end()));
  return result;
}

}  // namespace quarvelo
