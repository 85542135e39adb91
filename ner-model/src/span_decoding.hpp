#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "quarvelo/detection-core/ner_span.hpp"

namespace quarvelo::ner {

// The number of span widths the head scores per start word (one to twelve words).
inline constexpr std::size_t SPAN_WIDTHS = 12;

// One model word of a text: byte and character offsets relative to that text, ends exclusive.
struct WordSpan {
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;
  std::size_t char_start = 0;
  std::size_t char_end = 0;
  friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// A scored span in word units: it covers words start .. start + width.
struct SpanCandidate {
  std::size_t start = 0;
  std::size_t width = 0;
  float score = 0;
  friend bool operator==(const SpanCandidate&, const SpanCandidate&) = default;
};

// The spans of a chunk of `word_count` words whose probability exceeds the threshold, ordered by
// start word then width. `logits` is word-major: index 12*s + w scores the span from s to s + w.
std::vector<SpanCandidate> decode_spans(std::span<const float> logits, std::size_t word_count);

// The best spans that share no word, best first by score (ties: earlier start, then narrower),
// returned ordered by start.
std::vector<SpanCandidate> select_spans(std::vector<SpanCandidate> candidates);

// The selected spans in characters of the chunk; spans outside the word list are skipped.
std::vector<NerSpan> spans_to_chars(std::span<const SpanCandidate> selected, std::span<const WordSpan> words);

}  // namespace quarvelo::ner
