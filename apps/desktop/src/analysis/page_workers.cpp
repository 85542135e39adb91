/*
 * Runs submitted jobs on at least one thread, first in, first out; one mutex guards the queue and
 * the stop flag that the threads wait on.
 */
#include "analysis/page_workers.hpp"

#include <algorithm>

namespace quarvelo {

PageWorkers::PageWorkers(unsigned count) {
  const unsigned n = std::max(1u, count);
  threads_.reserve(n);
  for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
}

PageWorkers::~PageWorkers() {
  std::deque<std::packaged_task<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // The futures of jobs taken out here report a broken promise once dropped is destroyed, after
    // the joins.
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::future<void> PageWorkers::submit(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  auto future = task.get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return future;
}

void PageWorkers::work() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the lock, so other threads can take jobs meanwhile.
    task();
  }
}

}  // namespace quarvelo
