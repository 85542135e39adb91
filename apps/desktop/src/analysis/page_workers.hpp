#pragma once

// The slow, lock-free work of a page (OCR through Tesseract, the raster pass, QR decoding) runs on a
// small pool of worker threads, each driving one single-threaded Tesseract at a time, so that several
// pages are read at once while the analysis keeps its locked steps in page order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quarvelo {

class PageWorkers {
 public:
  explicit PageWorkers(unsigned count);
  // Drops the jobs not started yet and waits for the running ones.
  ~PageWorkers();
  PageWorkers(const PageWorkers&) = delete;
  PageWorkers& operator=(const PageWorkers&) = delete;

  // The future holds the job's exception, if it throws.
  std::future<void> submit(std::function<void()> job);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quarvelo
