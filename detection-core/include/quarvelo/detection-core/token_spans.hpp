#pragma once

// How every detector turns what it found into a finding: the text, boxes and visibility of a run of
// line tokens, the box of each token for overlap tests, and whether a run is already covered by
// earlier findings of a kind on its page. Pure functions over borrowed page data.
//
// The edge trimming and the white-space split that go with them are trim_edge_punctuation
// (text_keys.hpp) and whitespace_spans (unicode.hpp).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

// The text, boxes and visibility of a run of line tokens.
struct TokenSpan {
  // One box per word the run touches, in the order of first appearance.
  std::vector<PageRect> rects;
  // The token texts joined by single blanks.
  std::string text;
  // At least one touched word is drawn visibly.
  bool visible = false;
  friend bool operator==(const TokenSpan&, const TokenSpan&) = default;
};

// The box of one token, with the vertical flag of its word.
struct TokenBox {
  PageRect rect;
  bool vertical = false;
  friend bool operator==(const TokenBox&, const TokenBox&) = default;
};

// A word's per-part boxes can be used when there is exactly one per white-space part.
bool token_rects_usable(const PageWord& word);

// The box to paint for the whole word: its rect, widened (never narrowed, never in height) to its
// per-part boxes where they stick out by more than a fifth of the word's height.
PageRect word_text_box(const PageWord& word);

// Tokens start to end - 1 of the line: their text, one box per word touched and whether any of those
// words is visible. None when the range is empty or out of bounds, or a token's word is not a word of
// the line.
std::optional<TokenSpan> span_from_tokens(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                          std::size_t start, std::size_t end);

// One box per token of the range: the token's own part box where the word's part boxes are usable,
// else the word's rect. Empty when the range is out of bounds or a token's word is not in the line.
std::vector<TokenBox> token_boxes(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                  std::size_t start, std::size_t end);

// The share (0 to 1) of the token's extent along its text direction that the boxes cover on the same
// text line; overlapping boxes count once. A token without extent is covered (1.0).
double overlap_fraction(const TokenBox& token, std::span<const PageRect> boxes);

// A finding counts as reported already when each token box is covered to at least this share.
inline constexpr double ALREADY_COVERED_FRACTION = 0.9;

// Every token box is covered by boxes of detections of `kind` on `page`. The detections are read in
// place from two lists: those that existed before the caller started and those it has made since.
bool overlaps_kind_on_page(std::span<const TokenBox> token_boxes, const EntityKind& kind, PageIndex page,
                           std::span<const Detection> before, std::span<const Detection> made = {});

}  // namespace quarvelo
