#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <utility>

#include "bridge/codici_errore.hpp"
#include "bridge/errore_ipc.hpp"

namespace quarvelo {

// The admission of the input busy gate: its holder owns the busy flag until it drops the admission,
// which clears the flag on every path (result, failure, stop, an exception).
class AmmissioneIngresso {
 public:
  explicit AmmissioneIngresso(std::atomic<bool>& occupato) : occupato_(&occupato) {}
  ~AmmissioneIngresso() { rilascia(); }
  AmmissioneIngresso(AmmissioneIngresso&& altra) noexcept : occupato_(std::exchange(altra.occupato_, nullptr)) {}
  AmmissioneIngresso& operator=(AmmissioneIngresso&& altra) noexcept {
    if (this != &altra) {
      rilascia();
      occupato_ = std::exchange(altra.occupato_, nullptr);
    }
    return *this;
  }
  AmmissioneIngresso(const AmmissioneIngresso&) = delete;
  AmmissioneIngresso& operator=(const AmmissioneIngresso&) = delete;

  void rilascia() {
    if (occupato_ != nullptr) std::exchange(occupato_, nullptr)->store(false);
  }

 private:
  std::atomic<bool>* occupato_;
};

// What the gate asks of the other managed states, each under its own lock and never two at once: is the
// batch running, is an open document being analysed, does a document wait for its password.
struct ControlliIngresso {
  std::function<bool()> blocco_in_corso;
  std::function<bool()> rilevazione_in_corso;
  std::function<bool()> attesa_password;
};

// Admits the caller when no input job, batch, analysis or password request is in progress, or refuses
// with the "ingresso" envelope that says why. Exactly one of several racing callers is admitted; a
// refusal after the flag was taken clears it again, and an admission clears the stop flag.
std::expected<AmmissioneIngresso, ErroreIpc> occupa_ingresso(std::atomic<bool>& occupato, std::atomic<bool>& fermo,
                                                             const ControlliIngresso& controlli);

}  // namespace quarvelo
