#pragma once

// The name-recognition model is large and slow to load, and one copy serves the whole process: the
// holder loads it on first need, remembers a failed load until the next start, and runs one text at a
// time under its lock. The name-model pass turns one reading of a page into the text handed to the
// model and the person-name spans found in it, or says why there are none.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/ner-model/ner_model.hpp"
#include "sessions/name_model_results.hpp"

namespace quarvelo {

// Why a reading has no model result. The byte values are stored and compared.
enum class NameModelStatus : std::uint8_t {
  // The model is not available: no folder, the load failed now or earlier.
  Caricamento = 0,
  // The model failed on this text.
  Lettura = 1,
  // Nothing to report: the pass is switched off or the text is blank.
  Nothing = 2,
};

using NameModelOutcome = std::variant<NameModelResult, NameModelStatus>;

// The durations of successful inferences, in whole milliseconds: a running count, sum and maximum,
// and the most recent ones (so that a long-running process does not grow without bound).
struct InferenceDurations {
  static constexpr std::size_t RECENT = 256;
  std::uint64_t count = 0;
  std::uint64_t total_ms = 0;
  std::uint64_t max_ms = 0;
  // Oldest first, at most RECENT.
  std::vector<std::uint64_t> recent;

  void add(std::uint64_t ms);
};

class NerModelSlot {
 public:
  enum class State { NotLoaded, Loaded, Failed };
  using Loader =
      std::function<std::expected<std::unique_ptr<NerModel>, NerError>(const std::filesystem::path&, std::size_t)>;

  // `threads` goes to the model's load; a holder that is not `enabled` never loads or runs it.
  NerModelSlot(std::size_t threads, bool enabled, Loader loader = load_ner_model);

  std::size_t threads() const { return threads_; }
  bool enabled() const { return enabled_; }

  // Written by the setup hook; read by the first load only.
  void set_model_folder(std::optional<std::filesystem::path> folder);

  State state() const;
  double load_seconds() const;
  InferenceDurations inference_durations() const;
  // The fingerprints of the loaded model, in the order it read its files; none before a load or after
  // a failed one.
  std::vector<ModelFingerprint> fingerprints() const;

 private:
  friend NameModelOutcome name_model_pass(NerModelSlot& slot, const std::vector<PageWord>& words);

  const std::size_t threads_;
  const bool enabled_;
  const Loader loader_;
  // Covers the lazy load and every inference: one text at a time in the process.
  mutable std::mutex mutex_;
  State state_ = State::NotLoaded;
  std::unique_ptr<NerModel> model_;
  InferenceDurations durations_;
  std::optional<std::filesystem::path> model_folder_;
  double load_seconds_ = 0;
};

// The holder the application shares: the start-up's model thread count for this machine
// (numero_thread_modello), switched on, no folder.
std::shared_ptr<NerModelSlot> application_model_slot();

// Builds the text of the words (as the model reads a page), loads the model when needed and asks it
// for person-name spans. Called without the sessions lock.
NameModelOutcome name_model_pass(NerModelSlot& slot, const std::vector<PageWord>& words);

}  // namespace quarvelo
