#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quarvelo {

// Writes one trace line to the standard error stream when QUARVELO_TRACCIA_COMANDI is set (to any value,
// the empty one included); the variable is looked up at every call. Safe from any thread: each line is
// one write.
void traccia(std::string_view messaggio);

// "[traccia] <s>.<µs, 6 digits> <message> thread=ThreadId(<n>)/<name>\n". A time before 1970 is 0.000000.
std::string riga_traccia(const timespec& ora, std::string_view messaggio, std::uint64_t id_thread,
                         std::string_view nome_thread);

// The number that names the calling thread for the whole process life, and its name as the trace shows
// it: "main" for the main thread, the name given with nomina_thread, else "senza-nome".
std::uint64_t id_thread_corrente();
std::string nome_thread_traccia();

// The heartbeat of the user-interface thread: every 200 ms it posts a task that writes a trace line
// there. It ends when posting fails (the event loop has ended) or when it is dropped.
class BattitoUi {
 public:
  // `posta` runs a task on the user-interface thread and gives false once the loop has ended.
  explicit BattitoUi(std::function<bool(std::function<void()>)> posta,
                     std::chrono::milliseconds periodo = std::chrono::milliseconds(200));
  ~BattitoUi();
  BattitoUi(const BattitoUi&) = delete;
  BattitoUi& operator=(const BattitoUi&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool fermo_ = false;
  std::thread thread_;
};

}  // namespace quarvelo
