/*
 * Checks a counter that rises with each announcement and falls when the announcement object is
 * destroyed, and a wait that lasts until it is back at zero. One test ends announcements by scope,
 * by exception and by move; the other has a thread wait on two of them.
 */
#include "sessions/lock_demand.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quarvelo {
namespace {

TEST(LockDemand, AnnouncementIsWithdrawnOnEveryPath) {
  LockDemand demand;
  {
    auto a = demand.announce();
    auto b = demand.announce();
    EXPECT_EQ(demand.value(), 2);
  }
  EXPECT_EQ(demand.value(), 0);
  try {
    auto a = demand.announce();
    throw std::runtime_error("fallito");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(demand.value(), 0);
  auto moved_from = demand.announce();
  {
    // The move hands over the one count. It drops to 0 when this block ends, although moved_from
    // is still alive.
    auto moved = std::move(moved_from);
    EXPECT_EQ(demand.value(), 1);
  }
  EXPECT_EQ(demand.value(), 0);
}

TEST(LockDemand, WaiterWakesWhenTheLastAnnouncementIsWithdrawn) {
  LockDemand demand;
  demand.wait_until_clear();  // nothing announced: returns at once
  std::atomic<bool> passed{false};
  auto first = std::make_optional(demand.announce());
  auto second = std::make_optional(demand.announce());
  std::thread waiter([&] {
    demand.wait_until_clear();
    passed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  first.reset();
  // Gives the waiter time to slip through wrongly while one announcement is left.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(passed.load());
  second.reset();
  waiter.join();
  EXPECT_TRUE(passed.load());
}

}  // namespace
}  // namespace quarvelo
