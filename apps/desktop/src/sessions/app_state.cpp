/*
 * Hands out the open documents behind one mutex, taken in three ways that differ in how they treat
 * the demand counter, and swaps progress reporters. The lock order is checked before any waiting,
 * so a violation ends the program even when the mutex is free. The returned object holds the lock,
 * so a session pointer from find is for use only while it lives.
 */
#include "sessions/app_state.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace quarvelo {
namespace {

// A per-process random key: the ids are random anyway, but a map keyed by outside values is never
// laid out the same way twice.
std::size_t process_hash_key() {
  static const std::size_t key = [] {
    const Uuid random = random_uuid_v4();
    std::size_t k = 0;
    std::memcpy(&k, random.bytes.data(), sizeof k);
    return k;
  }();
  return key;
}

void check_lock_order() {
  if (PdfiumGuard::held_by_this_thread()) {
    std::fputs("quarvelo: ordine dei lock violato: lock delle sessioni chiesto tenendo PDFIUM_LOCK\n", stderr);
    std::abort();
  }
}

}  // namespace

std::size_t UuidHash::operator()(const Uuid& id) const noexcept {
  std::size_t low = 0, high = 0;
  std::memcpy(&low, id.bytes.data(), sizeof low);
  std::memcpy(&high, id.bytes.data() + 8, sizeof high);
  // Multiplying one half keeps equal halves from cancelling: with a plain XOR, each id whose
  // halves match would land on the same hash.
  return (low ^ (high * 0x9E3779B97F4A7C15ull)) ^ process_hash_key();
}

DocumentSession* SessionsData::find(const Uuid& id) {
  const auto it = documents.find(id);
  return it == documents.end() ? nullptr : &it->second;
}

SessionsLock::Locked SessionsLock::lock() {
  check_lock_order();
  return Locked(std::nullopt, std::unique_lock(mutex_), data_);
}

SessionsLock::Locked SessionsLock::lock_announced(LockDemand& demand) {
  check_lock_order();
  auto announcement = demand.announce();
  return Locked(std::move(announcement), std::unique_lock(mutex_), data_);
}

SessionsLock::Locked SessionsLock::lock_after_yield(LockDemand& demand) {
  check_lock_order();
  // Waits before taking the mutex; waiting while holding it would block the very operation that
  // was announced.
  demand.wait_until_clear();
  return Locked(std::nullopt, std::unique_lock(mutex_), data_);
}

void ProgressSlot::install(ProgressCallback reporter) {
  auto fresh = std::make_shared<const ProgressCallback>(std::move(reporter));
  // Declared outside the block so that the replaced reporter, if this was its last owner, is
  // destroyed after the mutex is released.
  std::shared_ptr<const ProgressCallback> old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(reporter_, std::move(fresh));
  }
}

std::shared_ptr<const ProgressCallback> ProgressSlot::current() const {
  std::lock_guard lock(mutex_);
  return reporter_;
}

unsigned AppState::default_analysis_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace quarvelo
