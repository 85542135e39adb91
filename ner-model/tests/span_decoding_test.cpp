/*
 * Checks the path from raw logits to character spans: decode_spans turns logits into scored
 * candidates, select_spans drops overlapping ones, and spans_to_chars maps word positions to text
 * offsets. Logits lie in one flat array, a row of SPAN_WIDTHS per start word. A width counts the
 * words after the first, so width 0 is a single word.
 */
#include "span_decoding.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace quarvelo::ner {
namespace {

// Its sigmoid is about 2e-9, far below the threshold, so only logits a test sets itself can become
// candidates.
constexpr float LOW = -20.0F;

std::vector<float> all_low(std::size_t words) { return std::vector<float>(SPAN_WIDTHS * words, LOW); }

void set_logit(std::vector<float>& logits, std::size_t start, std::size_t width, float value) {
  logits[SPAN_WIDTHS * start + width] = value;
}

TEST(SpanDecoding, NoWordsNoCandidates) {
  EXPECT_TRUE(decode_spans({}, 0).empty());
  EXPECT_TRUE(select_spans({}).empty());
}

TEST(SpanDecoding, ThresholdIsTheFloatNearestToPointThree) {
  struct Case {
    float logit;
    bool kept;
  };
  // The score is the sigmoid of the logit: 1 / (1 + e^0.84) is about 0.3015 and passes, 1 / (1 +
  // e^0.85) is about 0.2994 and does not. NaN must be dropped too.
  const Case cases[] = {
      {0.0F, true},     // 0.5
      {-0.84F, true},   // about 0.3015
      {-0.85F, false},  // about 0.2994
      {std::numeric_limits<float>::quiet_NaN(), false},
      {-std::numeric_limits<float>::infinity(), false},
      {std::numeric_limits<float>::infinity(), true},
  };
  for (const auto& c : cases) {
    auto logits = all_low(1);
    logits[0] = c.logit;
    const auto candidates = decode_spans(logits, 1);
    EXPECT_EQ(candidates.size(), c.kept ? 1U : 0U) << c.logit;
  }
  auto logits = all_low(1);
  logits[0] = 0.0F;
  EXPECT_FLOAT_EQ(decode_spans(logits, 1).front().score, 0.5F);
}

TEST(SpanDecoding, SpansNeverPassTheLastWord) {
  // Every logit is high: with three words only six spans exist.
  const std::vector<float> logits(SPAN_WIDTHS * 3, 5.0F);
  const auto candidates = decode_spans(logits, 3);
  // Ordered by start, then width; the loop below relies on that order.
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}};
  ASSERT_EQ(candidates.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(candidates[i].start, expected[i].first);
    EXPECT_EQ(candidates[i].width, expected[i].second);
  }
  // Logits short of the full length are skipped, not read past.
  EXPECT_EQ(decode_spans(std::vector<float>(13, 5.0F), 3).size(), 4U);
}

TEST(SpanDecoding, SelectionKeepsTheBestOfOverlappingSpans) {
  auto logits = all_low(8);
  // log(p / (1 - p)) undoes the sigmoid, so the score comes out as p.
  set_logit(logits, 2, 2, std::log(0.9F / 0.1F));  // words 2..4, 0.9
  set_logit(logits, 4, 1, std::log(0.8F / 0.2F));  // words 4..5, 0.8: shares word 4
  set_logit(logits, 5, 1, std::log(0.7F / 0.3F));  // words 5..6, 0.7
  // The 0.8 span loses to the 0.9 one over word 4. Once dropped it blocks nothing, so the 0.7 span
  // stays although it shared word 5 with it.
  const auto kept = select_spans(decode_spans(logits, 8));
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0].start, 2U);
  EXPECT_EQ(kept[0].width, 2U);
  EXPECT_EQ(kept[1].start, 5U);
  EXPECT_EQ(kept[1].width, 1U);
}

TEST(SpanDecoding, TiesGoToTheEarlierThenTheNarrowerSpan) {
  auto logits = all_low(6);
  // The three equal spans cover words 1..3, 2..2 and 1..2, so all share word 2 and one survives.
  // Start 1 beats start 2, then width 1 beats width 2.
  set_logit(logits, 1, 2, 2.0F);
  set_logit(logits, 2, 0, 2.0F);
  set_logit(logits, 1, 1, 2.0F);
  const auto kept = select_spans(decode_spans(logits, 6));
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0].start, 1U);
  EXPECT_EQ(kept[0].width, 1U);
}

TEST(SpanDecoding, WordSpansBecomeCharacterOffsets) {
  const std::vector<WordSpan> words = {{0, 4, 0, 4}, {5, 10, 5, 10}, {11, 16, 11, 16}, {17, 23, 17, 23}};
  // The first covers words 1..3: it begins where word 1 does, at 5, and ends where word 3 does, at
  // 23, keeping its score.
  const std::vector<SpanCandidate> selected = {{1, 2, 0.75F}, {3, 1, 0.9F}};
  const auto spans = spans_to_chars(selected, words);
  ASSERT_EQ(spans.size(), 1U);  // words 3..4 do not exist
  EXPECT_EQ(spans[0], (NerSpan{5, 23, 0.75F}));
}

}  // namespace
}  // namespace quarvelo::ner
