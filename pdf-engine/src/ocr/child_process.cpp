/*
 * Starts a program with piped standard streams and keeps hold of it until it has been reaped.
 * Whatever allocates (program lookup, argument and environment arrays) is done before the fork,
 * and the child then only rearranges descriptors and calls execve. A fourth pipe tells the parent
 * whether that exec worked, so spawn returns either a started child or an errno. Afterwards the
 * process id and the reaped flag decide what polling, killing and destruction may still do.
 */
#include "ocr/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace quarvelo {
namespace {

std::expected<std::pair<UniqueFd, UniqueFd>, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return std::pair{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  // The regular-file test matters because a directory with search permission also passes X_OK.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The path execve is given: a name with a slash as it stands, otherwise the first executable file of
// that name on PATH (resolved here, before the fork, where allocation is still allowed).
std::optional<std::string> resolve_program(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return program;
  const char* path_env = std::getenv("PATH");
  const std::string_view search = path_env ? path_env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The bound includes the size so that a trailing colon still yields its empty entry: for "a:"
  // the second round starts at 2, equal to the size, and tries the current folder.
  while (start <= search.size()) {
    const std::size_t end = std::min(search.find(':', start), search.size());
    // An empty entry names the current folder.
    const std::string_view dir = end > start ? search.substr(start, end - start) : std::string_view(".");
    std::string candidate(dir);
    candidate.push_back('/');
    candidate.append(program);
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// Only async-signal-safe calls between fork and exec: the process may have other threads.
[[noreturn]] void exec_child(const char* path, char* const* argv, char* const* envp, pid_t parent, int in, int out,
                             int err, int report) {
  // The signal mask and ignored signals survive exec, so both are reset here or the program would
  // inherit them from this process.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent ended before the death signal was armed, that signal would never come; a changed
  // parent id reveals this.
  if (::getppid() != parent) ::_exit(127);
  ::setpgid(0, 0);
  // Moved above the standard descriptors first, so that no dup2 overwrites another pipe end when
  // this process runs with a standard stream closed.
  int targets[3] = {in, out, err};
  for (int& target : targets) {
    if (target < 3) target = ::fcntl(target, F_DUPFD, 3);
  }
  // Each target is now 3 or above, so dup2 makes a real copy, and that copy lacks the
  // close-on-exec flag and stays open in the program.
  for (int fd = 0; fd < 3; ++fd) {
    if (targets[fd] < 0 || ::dup2(targets[fd], fd) < 0) {
      const int e = targets[fd] < 0 ? EBADF : errno;
      [[maybe_unused]] auto n = ::write(report, &e, sizeof e);
      ::_exit(127);
    }
  }
  ::execve(path, argv, envp);
  const int e = errno;
  [[maybe_unused]] auto n = ::write(report, &e, sizeof e);
  ::_exit(127);
}

// The pointers refer into `texts`, which must stay alive and unchanged until the exec.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
  std::vector<std::string> out;
  // The equals sign is part of the prefix, so setting PATH leaves an entry such as PATHX=1 alone.
  const std::string prefix = name + "=";
  for (char** e = environ; e && *e; ++e) {
    if (std::string_view(*e).starts_with(prefix)) continue;
    out.emplace_back(*e);
  }
  out.push_back(prefix + value);
  return out;
}

std::expected<ChildProcess, SpawnFailure> ChildProcess::spawn(const std::string& program,
                                                              const std::vector<std::string>& arguments,
                                                              const std::vector<std::string>& environment) {
  const auto path = resolve_program(program);
  if (!path) return std::unexpected(SpawnFailure{ENOENT, true});

  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = environment;
  const auto argv = pointers(argv_texts);
  const auto envp = pointers(env_texts);

  auto in = make_pipe();
  auto out = make_pipe();
  auto err = make_pipe();
  auto report = make_pipe();
  for (const auto* p : {&in, &out, &err, &report}) {
    if (!*p) return std::unexpected(SpawnFailure{p->error(), false});
  }

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(SpawnFailure{errno, false});
  if (pid == 0) {
    exec_child(path->c_str(), argv.data(), envp.data(), parent, in->first.get(), out->second.get(), err->second.get(),
               report->second.get());
  }
  ::setpgid(pid, pid);  // also done by the child; whichever runs first wins the race harmlessly
  // From here on the owner exists, so each return path either hands the child over or kills and
  // reaps it.
  ChildProcess child(pid);
  // The parent must drop its copies of the child's ends: with the report pipe's write end still
  // open here, the read below would never see end of file after a successful exec.
  in->first.reset();
  out->second.reset();
  err->second.reset();
  report->second.reset();
  child.stdin_ = std::move(in->second);
  child.stdout_ = std::move(out->first);
  child.stderr_ = std::move(err->first);

  // The report pipe closes on a successful exec; otherwise it carries the errno of the failure.
  int exec_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report->first.get(), &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    child.kill_and_reap();
    return std::unexpected(SpawnFailure{exec_error, exec_error == ENOENT});
  }
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {}

ChildProcess::~ChildProcess() { kill_and_reap(); }

ChildProcess::WaitState ChildProcess::try_wait() {
  // The exit status is delivered once; later polls give ECHILD, so the caller must keep the first
  // result.
  if (pid_ < 0 || reaped_) return {.error = ECHILD};
  int status = 0;
  pid_t r = 0;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    const int e = errno;
    if (e == ECHILD) reaped_ = true;  // reaped by someone else: nothing is left to wait for
    return {.error = e};
  }
  // Still running: neither ended nor error is set.
  if (r == 0) return {};
  reaped_ = true;
  if (WIFEXITED(status)) return {.ended = true, .exit_code = WEXITSTATUS(status)};
  // A child killed by SIGKILL (9) reports 137.
  if (WIFSIGNALED(status)) return {.ended = true, .exit_code = 128 + WTERMSIG(status)};
  return {.ended = true, .exit_code = -1};
}

void ChildProcess::kill_group() {
  // Unlike kill_and_reap(), this still acts after the child has been reaped, since helpers in its
  // group can outlive it.
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
}

void ChildProcess::kill_and_reap() {
  // Once reaped, the process id may be reused by an unrelated process, so no signal is sent.
  if (pid_ < 0 || reaped_) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  // This wait blocks, but SIGKILL cannot be caught or ignored by the child.
  pid_t r = 0;
  do {
    r = ::waitpid(pid_, nullptr, 0);
  } while (r < 0 && errno == EINTR);
  reaped_ = true;
}

}  // namespace quarvelo
