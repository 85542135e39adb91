#pragma once

#include <expected>
#include <string>

namespace quarvelo {

// The application window as commands and the hand-over see it. Safe to call from any thread: the work
// is done on the window system's thread.
class Finestra {
 public:
  virtual ~Finestra() = default;
  // Destroys the window at once, without raising a close request. The error is the shell's text.
  virtual std::expected<void, std::string> distruggi() = 0;
  // Brings the window to the front of the user's desktop.
  virtual void porta_avanti() = 0;
};

}  // namespace quarvelo
