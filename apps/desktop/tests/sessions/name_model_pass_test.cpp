/*
 * Runs the name model over the words of a page through a slot that loads the model when first
 * needed and keeps it. Small networks written to a temporary folder stand in for a real model, and
 * a replaceable loader lets tests count loads or wrap the model. The outcome is either a result
 * with text and spans or a status, and the slot's state and durations show what happened on the
 * way. The last test checks the duration record alone.
 */
#include "sessions/name_model_pass.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/test-support/page_words.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "test_networks.hpp"

namespace quarvelo {
namespace {

using testing::word_at;

const std::vector<PageWord> SENTENCE = {word_at("Anna", 10, 10, 40, 22), word_at("Rossi", 45, 10, 80, 22),
                                        word_at("wohnt", 85, 10, 120, 22), word_at("in", 125, 10, 135, 22),
                                        word_at("Bern", 140, 10, 170, 22)};

class NameModelPassTest : public ::testing::Test {
 protected:
  // The variable has to be in place before the first load, so it is set once for the whole suite
  // and replaces a value already present.
  static void SetUpTestSuite() { ::setenv(ONNXRUNTIME_LIB_ENV, QUARVELO_ORT_BUILT, 1); }

  // A model folder whose networks mark "Anna" and "Rossi" as a name.
  std::filesystem::path model_folder() {
    // One vocabulary feeds both the marking table and the tokenizer, so the token numbers mean the
    // same words to each.
    const auto vocabulary = ner_test::word_vocabulary({"Anna", "Rossi", "wohnt", "in", "Bern"});
    const auto folder = dir_.path() / "modello";
    ner_test::write_model_folder(folder,
                                 ner_test::embedding_encoder(ner_test::marking_table(vocabulary, {"Anna", "Rossi"}),
                                                             ner_test::EncoderForm::Int64Indices),
                                 ner_test::marking_head(), vocabulary.tokenizer.dump());
    return folder;
  }

  testing::TempDir dir_;
};

// A successful result also reads as Nothing here, so tests that expect Nothing check the slot's
// state as well.
NameModelStatus status_of(const NameModelOutcome& outcome) {
  return std::holds_alternative<NameModelStatus>(outcome) ? std::get<NameModelStatus>(outcome)
                                                          : NameModelStatus::Nothing;
}

TEST_F(NameModelPassTest, LoadsOnFirstNeedAndFindsTheNames) {
  NerModelSlot slot(1, true);
  slot.set_model_folder(model_folder());
  auto outcome = name_model_pass(slot, SENTENCE);
  ASSERT_TRUE(std::holds_alternative<NameModelResult>(outcome)) << static_cast<int>(status_of(outcome));
  const auto& result = std::get<NameModelResult>(outcome);
  EXPECT_EQ(result.text, document_text(SENTENCE));
  ASSERT_FALSE(result.spans.empty());
  // "Anna" is the first word of the text, so the first span has to start at 0.
  EXPECT_EQ(result.spans[0].start, 0u);
  EXPECT_EQ(slot.state(), NerModelSlot::State::Loaded);
  // Loading reads and compiles the networks: it takes measurable time, and the time is kept.
  EXPECT_GT(slot.load_seconds(), 0);
  // One duration per successful call.
  name_model_pass(slot, SENTENCE);
  EXPECT_EQ(slot.inference_durations().count, 2u);
  EXPECT_EQ(slot.inference_durations().recent.size(), 2u);
}

TEST_F(NameModelPassTest, BlankTextOrASwitchedOffHolderNeverLoads) {
  NerModelSlot slot(1, true);
  // This folder does not exist, so an attempt to load would leave the slot Failed. Finding it
  // NotLoaded shows that blank text never got that far.
  slot.set_model_folder(dir_.path() / "manca");
  EXPECT_EQ(status_of(name_model_pass(slot, {word_at(" \t", 0, 0, 1, 1)})), NameModelStatus::Nothing);
  EXPECT_EQ(slot.state(), NerModelSlot::State::NotLoaded);
  NerModelSlot off(1, false);
  off.set_model_folder(model_folder());
  EXPECT_EQ(status_of(name_model_pass(off, SENTENCE)), NameModelStatus::Nothing);
  EXPECT_EQ(off.state(), NerModelSlot::State::NotLoaded);
}

TEST_F(NameModelPassTest, WithoutFolderTriesAgainOnceTheFolderIsSet) {
  NerModelSlot slot(1, true);
  // The status is the same as for a failed load, but the state stays NotLoaded, and that is what
  // permits the later attempt.
  EXPECT_EQ(status_of(name_model_pass(slot, SENTENCE)), NameModelStatus::Caricamento);
  EXPECT_EQ(slot.state(), NerModelSlot::State::NotLoaded);
  slot.set_model_folder(model_folder());
  EXPECT_TRUE(std::holds_alternative<NameModelResult>(name_model_pass(slot, SENTENCE)));
}

TEST_F(NameModelPassTest, FailedLoadIsNotTriedAgain) {
  int loads = 0;
  // The loader does the real work and only counts how often it is asked.
  NerModelSlot slot(1, true, [&](const std::filesystem::path& folder, std::size_t threads) {
    ++loads;
    return load_ner_model(folder, threads);
  });
  slot.set_model_folder(dir_.path() / "manca");
  EXPECT_EQ(status_of(name_model_pass(slot, SENTENCE)), NameModelStatus::Caricamento);
  EXPECT_EQ(slot.state(), NerModelSlot::State::Failed);
  // Even a good folder does not bring the slot out of Failed: the second call reports the same
  // status and the count of loads stays at 1.
  slot.set_model_folder(model_folder());
  EXPECT_EQ(status_of(name_model_pass(slot, SENTENCE)), NameModelStatus::Caricamento);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(slot.inference_durations().count, 0u);
}

// A model that fails on texts holding "Fehler" and counts how many calls overlap: a reading failure
// cannot be produced on demand by real networks.
class WatchedModel final : public NerModel {
 public:
  WatchedModel(std::unique_ptr<NerModel> inner, std::atomic<int>& inside, std::atomic<int>& overlaps)
      : inner_(std::move(inner)), inside_(inside), overlaps_(overlaps) {}
  std::expected<std::vector<NerSpan>, NerFailure> find_spans(std::string_view text) override {
    // fetch_add returns the value from before the addition, so anything above 0 means another call
    // is still inside.
    if (inside_.fetch_add(1) > 0) ++overlaps_;
    auto result = text.find("Fehler") != std::string_view::npos
                      ? std::expected<std::vector<NerSpan>, NerFailure>(std::unexpected(NerFailure::InferenceFailed))
                      : inner_->find_spans(text);
    inside_.fetch_sub(1);
    return result;
  }
  std::vector<ModelFingerprint> fingerprints() const override { return inner_->fingerprints(); }

 private:
  std::unique_ptr<NerModel> inner_;
  std::atomic<int>& inside_;
  std::atomic<int>& overlaps_;
};

TEST_F(NameModelPassTest, AReadingFailureConcernsOnlyThatText) {
  // The counters are declared before the slot and so outlive it, as the model it owns keeps
  // references to them.
  std::atomic<int> inside{0}, overlaps{0};
  NerModelSlot slot(1, true,
                    [&](const std::filesystem::path& folder,
                        std::size_t threads) -> std::expected<std::unique_ptr<NerModel>, NerError> {
                      auto model = load_ner_model(folder, threads);
                      if (!model) return std::unexpected(model.error());
                      // The loaded model moves into the wrapper, which then answers in its place.
                      return std::make_unique<WatchedModel>(std::move(*model), inside, overlaps);
                    });
  slot.set_model_folder(model_folder());
  // A reading failure leaves no duration behind, and the loaded model still serves the next text.
  EXPECT_EQ(status_of(name_model_pass(slot, {word_at("Fehler", 0, 0, 10, 10)})), NameModelStatus::Lettura);
  EXPECT_EQ(slot.inference_durations().count, 0u);
  EXPECT_TRUE(std::holds_alternative<NameModelResult>(name_model_pass(slot, SENTENCE)));

  // Two analyses at once never run the model at the same time.
  std::vector<std::thread> runs;
  for (int i = 0; i < 4; ++i) {
    runs.emplace_back([&] {
      for (int k = 0; k < 10; ++k) name_model_pass(slot, SENTENCE);
    });
  }
  for (auto& t : runs) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  // Four threads with ten calls each make 40, and the single successful call before them makes 41.
  // The text that failed is not counted.
  EXPECT_EQ(slot.inference_durations().count, 41u);
}

TEST(InferenceDurations, KeepsRunningFiguresAndOnlyTheRecentEntries) {
  InferenceDurations d;
  for (std::uint64_t i = 0; i < 1000; ++i) d.add(i);
  EXPECT_EQ(d.count, 1000u);
  // The values 0 to 999 add up to 499,500. Each value equals its position, so the oldest entry
  // kept must be 1000 minus RECENT.
  EXPECT_EQ(d.total_ms, 999u * 1000u / 2);
  EXPECT_EQ(d.max_ms, 999u);
  ASSERT_EQ(d.recent.size(), InferenceDurations::RECENT);
  EXPECT_EQ(d.recent.front(), 1000u - InferenceDurations::RECENT);
  // The total must stop at the largest value. Plain addition would wrap round to 499,499.
  d.add(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(d.total_ms, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace quarvelo
