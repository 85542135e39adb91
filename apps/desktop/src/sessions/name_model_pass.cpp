/*
 * Runs the name model over the words of a page, loading it on first need, and keeps timing
 * figures. The pass builds the text, takes the slot's mutex, loads if no load was tried yet, and
 * then runs the inference under the same lock. The slot moves once from NotLoaded to Loaded or
 * Failed and stays there. The getters take the same mutex, so they wait while a load or an
 * inference is running.
 */
#include "sessions/name_model_pass.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/avvio.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t whole_milliseconds(Clock::duration elapsed) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  // Fractions are cut off, so 1.9 ms counts as 1. A negative value becomes 0, as the cast would
  // otherwise turn it into a huge number.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

void InferenceDurations::add(std::uint64_t ms) {
  ++count;
  // The sum stops at the largest value instead of wrapping round. The test subtracts from the
  // maximum because adding first could already overflow.
  total_ms = total_ms > std::numeric_limits<std::uint64_t>::max() - ms ? std::numeric_limits<std::uint64_t>::max()
                                                                       : total_ms + ms;
  max_ms = std::max(max_ms, ms);
  if (recent.size() == RECENT) recent.erase(recent.begin());
  recent.push_back(ms);
}

NerModelSlot::NerModelSlot(std::size_t threads, bool enabled, Loader loader)
    : threads_(threads), enabled_(enabled), loader_(std::move(loader)) {}

void NerModelSlot::set_model_folder(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(mutex_);
  model_folder_ = std::move(folder);
}

NerModelSlot::State NerModelSlot::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

double NerModelSlot::load_seconds() const {
  std::lock_guard lock(mutex_);
  return load_seconds_;
}

InferenceDurations NerModelSlot::inference_durations() const {
  std::lock_guard lock(mutex_);
  return durations_;
}

std::vector<ModelFingerprint> NerModelSlot::fingerprints() const {
  std::lock_guard lock(mutex_);
  if (state_ != State::Loaded || !model_) return {};
  return model_->fingerprints();
}

std::shared_ptr<NerModelSlot> application_model_slot() {
  return std::make_shared<NerModelSlot>(numero_thread_modello(std::thread::hardware_concurrency()), true);
}

NameModelOutcome name_model_pass(NerModelSlot& slot, const std::vector<PageWord>& words) {
  // enabled_ is const, so it can be read before the lock is taken. The text is also built outside
  // the lock, so a blank page never waits for another page's inference.
  if (!slot.enabled_) return NameModelStatus::Nothing;
  std::string text = document_text(words);
  if (trim_white_space(text).empty()) return NameModelStatus::Nothing;

  std::lock_guard lock(slot.mutex_);
  if (slot.state_ == NerModelSlot::State::NotLoaded) {
    // The state stays NotLoaded here, so a later call can still load once set_model_folder has
    // supplied a folder.
    if (!slot.model_folder_) return NameModelStatus::Caricamento;
    const auto started = Clock::now();
    auto model = slot.loader_(*slot.model_folder_, slot.threads_);
    slot.load_seconds_ = std::chrono::duration<double>(Clock::now() - started).count();
    if (model) {
      slot.model_ = std::move(*model);
      slot.state_ = NerModelSlot::State::Loaded;
    } else {
      // Nothing leads out of Failed, so later calls return Caricamento below without trying the
      // loader again.
      slot.state_ = NerModelSlot::State::Failed;
    }
  }
  if (slot.state_ != NerModelSlot::State::Loaded) return NameModelStatus::Caricamento;
  const auto started = Clock::now();
  auto spans = slot.model_->find_spans(text);
  // A failed inference adds no duration and leaves the model loaded, so the next text is tried as
  // usual.
  if (!spans) return NameModelStatus::Lettura;
  slot.durations_.add(whole_milliseconds(Clock::now() - started));
  return NameModelResult{std::move(text), std::move(*spans)};
}

}  // namespace quarvelo
