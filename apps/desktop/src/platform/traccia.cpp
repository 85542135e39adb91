/*
 * Formats trace lines, writes them straight to the error descriptor, and posts one into the
 * user-interface loop at a fixed period. A line is built in full before it is written, so threads
 * share no buffer or lock. What they do share is the counter of thread numbers and, for a
 * heartbeat, a stop flag guarded by its mutex.
 */
#include "platform/traccia.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "bridge/pool.hpp"

namespace quarvelo {
namespace {

std::atomic<std::uint64_t> prossimo_id = 1;

// Resumes after a signal or a partial write; any other failure drops the rest of the text without
// telling the caller.
void scrivi_tutto(int fd, std::string_view testo) {
  while (!testo.empty()) {
    const ssize_t scritti = ::write(fd, testo.data(), testo.size());
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti <= 0) return;
    testo.remove_prefix(static_cast<std::size_t>(scritti));
  }
}

}  // namespace

std::uint64_t id_thread_corrente() {
  // A thread draws its number on its first call, so the numbers follow the order of first use.
  thread_local const std::uint64_t id = prossimo_id.fetch_add(1);
  return id;
}

std::string nome_thread_traccia() {
  // On Linux the thread id of the main thread equals the process id.
  if (::syscall(SYS_gettid) == ::getpid()) return "main";
  const std::string& nome = nome_thread();
  return nome.empty() ? "senza-nome" : nome;
}

std::string riga_traccia(const timespec& ora, std::string_view messaggio, std::uint64_t id_thread,
                         std::string_view nome_thread) {
  const bool prima_del_1970 = ora.tv_sec < 0;
  const long long secondi = prima_del_1970 ? 0 : static_cast<long long>(ora.tv_sec);
  // 1234567 ns gives 1234, which the format pads to 001234.
  const long microsecondi = prima_del_1970 ? 0 : ora.tv_nsec / 1000;
  return fmt::format("[traccia] {}.{:06} {} thread=ThreadId({})/{}\n", secondi, microsecondi, messaggio, id_thread,
                     nome_thread);
}

void traccia(std::string_view messaggio) {
  if (std::getenv("QUARVELO_TRACCIA_COMANDI") == nullptr) return;
  timespec ora{};
  ::clock_gettime(CLOCK_REALTIME, &ora);
  // One write per line keeps lines of different threads apart.
  scrivi_tutto(STDERR_FILENO, riga_traccia(ora, messaggio, id_thread_corrente(), nome_thread_traccia()));
}

BattitoUi::BattitoUi(std::function<bool(std::function<void()>)> posta, std::chrono::milliseconds periodo) {
  thread_ = std::thread([this, posta = std::move(posta), periodo] {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        // The wait comes first, so the first beat falls one period after the start.
        if (cv_.wait_for(lock, periodo, [this] { return fermo_; })) return;
      }
      // The task captures nothing of this object, so it may still run after the destructor.
      if (!posta([] { traccia("battito del thread della UI"); })) return;
    }
  });
}

BattitoUi::~BattitoUi() {
  {
    std::lock_guard lock(mutex_);
    fermo_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

}  // namespace quarvelo
