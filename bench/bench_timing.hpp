#pragma once

// The timing loop the benchmark drivers share.

#include <algorithm>
#include <chrono>
#include <functional>

namespace quarvelo::bench {

// The best of `runs` runs, in seconds.
inline double best_time(const std::function<void()>& run, int runs) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace quarvelo::bench
