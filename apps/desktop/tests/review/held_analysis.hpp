#pragma once

// A real analysis of a document, held after it has reported its first page: while held, the session
// is being analysed and no lock is taken; released, it runs to the end.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "analysis/analysis_run.hpp"

namespace quarvelo::testing {

class HeldAnalysis {
 public:
  HeldAnalysis(AppState& app, const Uuid& id) : app_(app) {
    thread_ = std::thread([this, &app, id] {
      result_ = detect_entities(app, id, [this](const ProgressDto&) {
        std::unique_lock lock(mutex_);
        reported_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
      });
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reported_; });
  }
  HeldAnalysis(const HeldAnalysis&) = delete;
  HeldAnalysis& operator=(const HeldAnalysis&) = delete;
  // The reporter that refers to this object goes with it.
  ~HeldAnalysis() {
    finish();
    app_.detection_progress.install({});
  }

  // Lets the analysis run to its end and waits for it.
  std::expected<void, AnalysisError> finish() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return result_;
  }

 private:
  AppState& app_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reported_ = false;
  bool released_ = false;
  std::expected<void, AnalysisError> result_;
  std::thread thread_;
};

}  // namespace quarvelo::testing
