#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarvelo {

// A fixed set of named worker threads taking tasks in the order they were queued. Tasks must not
// throw; one that does is caught and dropped so a worker never dies.
class Pool {
 public:
  Pool(std::string nome, std::size_t thread);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void esegui(std::function<void()> compito);

  // Runs the task on the pool and waits for its result on the calling thread.
  template <typename F>
  auto esegui_e_attendi(F compito) -> decltype(compito()) {
    using T = decltype(compito());
    auto promessa = std::make_shared<std::promise<T>>();
    auto futuro = promessa->get_future();
    esegui([promessa, compito = std::move(compito)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          compito();
          promessa->set_value();
        } else {
          promessa->set_value(compito());
        }
      } catch (...) {
        promessa->set_exception(std::current_exception());
      }
    });
    return futuro.get();
  }

  std::size_t thread() const { return thread_.size(); }

  // Stops taking tasks and drops those not yet started. The workers are detached: a task still running
  // when the program ends is dropped with the process.
  void chiudi();

 private:
  struct Stato {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> coda;
    bool chiuso = false;
  };
  static void lavora(std::shared_ptr<Stato> stato, std::string nome);

  std::shared_ptr<Stato> stato_;
  std::vector<std::thread> thread_;
};

// Names the calling thread as the trace and the debugger show it.
void nomina_thread(const std::string& nome);
// The name given with nomina_thread, empty when none was given.
const std::string& nome_thread();

}  // namespace quarvelo
