#pragma once

// The lock order of the application: the batch mutex, then the sessions lock, then the PDF engine's
// lock. Each thread counts the sessions locks it holds, so that asking for the batch mutex under one
// ends the program at once with a message instead of deadlocking some day.

namespace quarvelo {

// Marks the sessions lock as held by this thread for its lifetime.
class TenutaSessioni {
 public:
  TenutaSessioni();
  ~TenutaSessioni();
  TenutaSessioni(TenutaSessioni&& altra) noexcept;
  TenutaSessioni& operator=(TenutaSessioni&&) = delete;
  TenutaSessioni(const TenutaSessioni&) = delete;
  TenutaSessioni& operator=(const TenutaSessioni&) = delete;

 private:
  bool attiva_ = true;
};

bool sessioni_tenute_dal_thread();

// Ends the program with the message: a lock asked for against the order.
[[noreturn]] void ordine_lock_violato(const char* quale);

}  // namespace quarvelo
