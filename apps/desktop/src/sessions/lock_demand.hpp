#pragma once

// The lock-demand counter: an operation the user waits for announces itself before it takes the
// sessions lock and withdraws after releasing it; long background work (the analysis, the pre-flight
// check) waits until no one has announced before it takes the lock for its next step, so interactive
// commands go first.
//
// Lock order, everywhere in the application: the batch state (Blocco), then the sessions lock, then
// PDFIUM_LOCK (taken inside every engine call). The lock-demand counter, the progress slots and the
// name model's holder lock are never held while waiting for one of those.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace quarvelo {

class LockDemand {
 public:
  // Announced for as long as it lives: an early return or an exception can never leave the counter
  // raised.
  class Announcement {
   public:
    explicit Announcement(LockDemand& demand) : demand_(&demand) { demand_->count_.fetch_add(1); }
    Announcement(Announcement&& other) noexcept : demand_(std::exchange(other.demand_, nullptr)) {}
    Announcement& operator=(Announcement&&) = delete;
    Announcement(const Announcement&) = delete;
    ~Announcement() {
      if (demand_) demand_->withdraw();
    }

   private:
    LockDemand* demand_;
  };

  [[nodiscard]] Announcement announce() { return Announcement(*this); }

  // Returns once no operation is announced. Woken by the last withdrawal, not by polling.
  void wait_until_clear();

  std::int64_t value() const { return count_.load(); }

 private:
  void withdraw();

  std::atomic<std::int64_t> count_{0};
  std::mutex mutex_;
  std::condition_variable cleared_;
};

}  // namespace quarvelo
