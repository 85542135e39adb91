#pragma once

// A child process with piped standard streams, owned by one object: dropping the owner of a child
// that has not been reaped kills the child's process group and reaps the child, so no path leaves a
// running program or a zombie behind. The child also dies with the thread that started it
// (parent-death signal), which covers the application's exit while a run is in progress.

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {

struct SpawnFailure {
  int error = 0;  // errno of the failed start
  bool not_found = false;
};

class ChildProcess {
 public:
  // Starts `program` (a path; a name without a slash is looked up on PATH) with `arguments` after the
  // program name and the given environment ("NAME=value" entries). Its standard input, output and
  // error are pipes whose other ends are returned by stdin_fd() and friends; all descriptors are
  // close-on-exec in this process.
  static std::expected<ChildProcess, SpawnFailure> spawn(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         const std::vector<std::string>& environment);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The write end of the child's standard input and the read ends of its output and error; the
  // caller may take them over.
  UniqueFd& stdin_fd() { return stdin_; }
  UniqueFd& stdout_fd() { return stdout_; }
  UniqueFd& stderr_fd() { return stderr_; }

  // Polls without blocking: whether the child has ended and its exit code (128 + signal number for a
  // child killed by a signal), or the errno of a failed wait.
  struct WaitState {
    bool ended = false;
    int exit_code = 0;
    int error = 0;
  };
  WaitState try_wait();
  // Kills the child's process group and reaps the child. Nothing happens once it has been reaped.
  void kill_and_reap();
  // Kills what is left of the child's process group (helpers that still hold its pipes).
  void kill_group();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
  bool reaped_ = false;
  UniqueFd stdin_, stdout_, stderr_;
};

// The current environment with NAME set to `value` (replaced when present).
std::vector<std::string> environment_with(const std::string& name, const std::string& value);

}  // namespace quarvelo
