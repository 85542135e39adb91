#include "sessions/lock_demand.hpp"

namespace quarvelo {

void LockDemand::withdraw() {
  if (count_.fetch_sub(1) == 1) {
    // Taking the mutex orders this notification after a waiter's last look at the counter.
    std::lock_guard lock(mutex_);
    cleared_.notify_all();
  }
}

void LockDemand::wait_until_clear() {
  if (count_.load() == 0) return;
  std::unique_lock lock(mutex_);
  cleared_.wait(lock, [this] { return count_.load() == 0; });
}

}  // namespace quarvelo
