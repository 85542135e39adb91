/*
 * Turns a network's span logits into character spans: decode_spans keeps the probabilities over
 * the threshold, select_spans greedily drops whatever overlaps a better span, and spans_to_chars
 * looks up the offsets. The order in which decode_spans emits matters, because the stable sort in
 * select_spans settles equal scores by it.
 */
#include "span_decoding.hpp"

#include <algorithm>
#include <cmath>

namespace quarvelo::ner {
namespace {

// Compared as 32-bit floats: the threshold is the float nearest to 0.3.
constexpr float SCORE_THRESHOLD = 0.3F;

float sigmoid(float x) { return 1.0F / (1.0F + std::exp(-x)); }

bool share_a_word(const SpanCandidate& a, const SpanCandidate& b) {
  // Both ends are inclusive, hence <=: start 2 width 1 covers words 2 and 3, so it clashes with
  // start 3 width 0.
  return a.start <= b.start + b.width && b.start <= a.start + a.width;
}

}  // namespace

std::vector<SpanCandidate> decode_spans(std::span<const float> logits, std::size_t word_count) {
  std::vector<SpanCandidate> candidates;
  for (std::size_t s = 0; s < word_count; ++s) {
    for (std::size_t w = 0; w < SPAN_WIDTHS && s + w < word_count; ++w) {
      const std::size_t i = SPAN_WIDTHS * s + w;
      if (i >= logits.size()) continue;
      const float score = sigmoid(logits[i]);
      // A NaN score fails this comparison and is dropped with the low ones.
      if (score > SCORE_THRESHOLD) candidates.push_back(SpanCandidate{.start = s, .width = w, .score = score});
    }
  }
  return candidates;
}

std::vector<SpanCandidate> select_spans(std::vector<SpanCandidate> candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), [](const SpanCandidate& a, const SpanCandidate& b) {
    // A total order even when a score is NaN, which a plain > on floats is not, so the sort's
    // precondition holds for every input.
    return std::strong_order(a.score, b.score) == std::strong_ordering::greater;
  });
  std::vector<SpanCandidate> kept;
  for (const auto& candidate : candidates) {
    const bool overlaps =
        std::any_of(kept.begin(), kept.end(), [&](const SpanCandidate& k) { return share_a_word(candidate, k); });
    if (!overlaps) kept.push_back(candidate);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const SpanCandidate& a, const SpanCandidate& b) { return a.start < b.start; });
  return kept;
}

std::vector<NerSpan> spans_to_chars(std::span<const SpanCandidate> selected, std::span<const WordSpan> words) {
  std::vector<NerSpan> spans;
  for (const auto& candidate : selected) {
    // The index of the final word, not one past it; that word's exclusive char_end closes the
    // span.
    const std::size_t last = candidate.start + candidate.width;
    if (candidate.start >= words.size() || last >= words.size()) continue;
    spans.push_back(
        NerSpan{.start = words[candidate.start].char_start, .end = words[last].char_end, .score = candidate.score});
  }
  return spans;
}

}  // namespace quarvelo::ner
