/*
 * Runs queued tasks on worker threads that share one state block with the pool. esegui queues a
 * task under the mutex and wakes one worker, which takes it out under the same mutex but runs it
 * unlocked. Each worker owns a reference to the state, so a detached one can outlive the pool.
 */
#include "bridge/pool.hpp"

#include <pthread.h>

namespace quarvelo {
namespace {
thread_local std::string nome_corrente;
}

void nomina_thread(const std::string& nome) {
  nome_corrente = nome;
  // The kernel keeps at most 15 bytes of a thread's name.
  pthread_setname_np(pthread_self(), nome.substr(0, 15).c_str());
}

const std::string& nome_thread() { return nome_corrente; }

Pool::Pool(std::string nome, std::size_t thread) : stato_(std::make_shared<Stato>()) {
  for (std::size_t i = 0; i < thread; ++i) thread_.emplace_back(lavora, stato_, nome);
}

Pool::~Pool() { chiudi(); }

void Pool::chiudi() {
  {
    std::lock_guard lock(stato_->mutex);
    stato_->chiuso = true;
    // Tasks not yet started are dropped, as they would be with the process.
    stato_->coda.clear();
  }
  stato_->cv.notify_all();
  for (auto& t : thread_) {
    // A detached thread is no longer joinable, so the destructor can repeat an explicit chiudi.
    if (t.joinable()) t.detach();
  }
}

void Pool::esegui(std::function<void()> compito) {
  {
    std::lock_guard lock(stato_->mutex);
    if (stato_->chiuso) return;
    stato_->coda.push_back(std::move(compito));
  }
  stato_->cv.notify_one();
}

void Pool::lavora(std::shared_ptr<Stato> stato, std::string nome) {
  nomina_thread(nome);
  for (;;) {
    std::function<void()> compito;
    {
      std::unique_lock lock(stato->mutex);
      stato->cv.wait(lock, [&] { return stato->chiuso || !stato->coda.empty(); });
      // The wait ends with an empty queue only when the pool is closed.
      if (stato->coda.empty()) return;
      compito = std::move(stato->coda.front());
      stato->coda.pop_front();
    }
    try {
      compito();
    } catch (...) {
    }
  }
}

}  // namespace quarvelo
