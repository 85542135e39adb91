#pragma once

// What only shows across the pages of a document or across the rows of a table, found after every
// page has been through the detectors: further occurrences of person names found elsewhere in the
// document, long case numbers that hold a short one already found, and names in the first column of
// a table whose other rows are person names. Pure functions: they read the pages and the findings
// so far, change neither, keep no state and take no lock.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/token_spans.hpp"

namespace quarvelo {

// One page's words per entry, in page order.
using DocumentPages = std::span<const std::vector<PageWord>>;

// One page's words with the fragments of each word joined, and its lines. The lines point into
// `words`: moving the page keeps them valid, copying it would not, so it cannot be copied.
struct PageWithLines {
  explicit PageWithLines(const std::vector<PageWord>& page_words);
  PageWithLines(PageWithLines&&) = default;
  PageWithLines& operator=(PageWithLines&&) = default;
  PageWithLines(const PageWithLines&) = delete;
  PageWithLines& operator=(const PageWithLines&) = delete;

  std::vector<PageWord> words;
  std::vector<PageLine> lines;
};

// The lines of every page, built once and read by each rule of the pass.
std::vector<PageWithLines> pages_with_lines(DocumentPages pages);
using DocumentLines = std::span<const PageWithLines>;

// The new findings of the document: repeated names, then extended case numbers, then column names.
std::vector<Detection> document_pass(DocumentPages pages, std::span<const Detection> detections);

// ---- Repeated person names ----

inline constexpr std::string_view REPEATED_NAME_CODE = "ch_nome_ripetuto";

// One searchable form of a detected name.
struct NamePattern {
  // Word keys that consecutive tokens of a line must equal, in order (1 to 4).
  std::vector<std::string> words;
  // The detection the pattern was made from (its reason and confidence are copied).
  std::size_t source = 0;
  bool needs_confirmation = false;
  // A surname alone, taken from a longer name.
  bool surname_only = false;
  friend bool operator==(const NamePattern&, const NamePattern&) = default;
};

// The patterns of the person names found so far: each name and its reversal, then the surnames.
std::vector<NamePattern> collect_name_patterns(std::span<const Detection> detections, DocumentPages pages);
// The name without the titles in front of it (Prof. Dr. iur. Anna Muster -> Anna Muster).
std::string strip_leading_titles(std::string_view text);
// Per white-space part: edge punctuation and then any edge character that is no letter or number
// removed, lower-cased; parts that come out empty give nothing.
std::vector<std::string> name_word_keys(std::string_view text);
// Every white-space part as written with its key (empty keys included).
std::vector<std::pair<std::string_view, std::string>> name_words_with_keys(std::string_view text);

// The occurrences of the names found so far that no person-name finding covers yet.
std::vector<Detection> detect_repeated_names(DocumentPages pages, std::span<const Detection> detections);
std::vector<Detection> detect_repeated_names(DocumentPages pages, DocumentLines lines,
                                             std::span<const Detection> detections);
// Whether the pattern matches at position p of a line's tokens (keys: their trimmed lower-case forms).
bool pattern_matches_at(const NamePattern& pattern, std::size_t p, std::span<const LineToken> tokens,
                        std::span<const std::string> keys, const PageLine& line);

// ---- Extended case numbers ----

inline constexpr std::string_view EXTENDED_CASE_CODE = "ch_pratica_estesa";

// Tokens of 10 to 20 digits that hold a case number of 4 to 10 digits found before (with at least
// six digits more), not yet covered by a case-number finding.
std::vector<Detection> detect_extended_case_numbers(DocumentPages pages, std::span<const Detection> detections);
std::vector<Detection> detect_extended_case_numbers(DocumentLines lines, std::span<const Detection> detections);

// ---- Names in table columns ----

inline constexpr std::string_view COLUMN_NAME_CODE = "ch_nome_colonna";

// One candidate line of a page: the leading cell of the line, when it could be a name.
struct ColumnCell {
  // The part of the cell's name that no person-name finding covers yet (end exclusive).
  std::optional<std::pair<std::size_t, std::size_t>> token_range;
  // The smallest index, in the page's person names, of a name covering one of the cell's boxes.
  std::optional<std::size_t> reference;
  std::size_t line = 0;
  double left = 0;
  bool matched = false;
};

// In a column of at least six name cells of which 70 % are person names already, the remaining cells.
std::vector<Detection> detect_column_names(DocumentPages pages, std::span<const Detection> detections);
std::vector<Detection> detect_column_names(DocumentLines lines, std::span<const Detection> detections);
// The person-name findings of the page, in list order.
std::vector<const Detection*> names_on_page(std::span<const Detection> detections, PageIndex page);
// The name that covers the token box, when the page's names cover it at least 90 %.
std::optional<std::size_t> name_covering_box(const TokenBox& box, PageIndex page,
                                             std::span<const Detection* const> names);
// The indices of the range whose boxes the page's names cover less than 90 %.
std::vector<std::size_t> uncovered_tokens(std::span<const TokenBox> boxes, PageIndex page,
                                          std::span<const Detection* const> names, std::size_t start, std::size_t end);

}  // namespace quarvelo
