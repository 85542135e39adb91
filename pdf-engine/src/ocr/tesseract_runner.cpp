/*
 * Runs Tesseract as a child process on one image and returns its TSV text. The program and its
 * data folder come from the environment, from places beside the running executable or from the
 * system. One thread feeds the image to standard input while two others drain the outputs, and the
 * calling thread polls for the child's end; a single time limit covers the run and the draining.
 * Standard error is judged before the exit code, so missing language data is reported even when
 * the program ended with 0.
 */
#include "ocr/tesseract_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "ocr/child_process.hpp"
#include "ocr/tsv_text.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(20);
// Bounds how long a pipe thread sleeps before it looks at its stop token again, and so how long
// joining it can take.
constexpr int PIPE_POLL_MS = 20;
// Debian's program; its own default language-data folder is Debian's too.
constexpr const char* SYSTEM_TESSERACT = "/usr/bin/tesseract";
constexpr const char* BARE_TESSERACT = "tesseract";

// The error_code overload turns a missing or unreadable path into a plain false instead of an
// exception.
bool is_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

std::string system_text(int error) { return std::system_category().message(error); }

// Writes the image into the child's standard input and closes it. SIGPIPE stays blocked in this
// thread, so a child that ends without reading its input only ends the writing (EPIPE); the signal
// raised by such a write is taken out of the pending set before the thread ends.
void write_input(std::stop_token stop, UniqueFd fd, std::vector<std::uint8_t> bytes, std::atomic<bool>& done) {
  sigset_t pipe_signal;
  ::sigemptyset(&pipe_signal);
  ::sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  while (written < bytes.size() && !stop.stop_requested()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The pipe is full: wait for room, but only briefly, so that a stop request is still
      // noticed.
      pollfd p{fd.get(), POLLOUT, 0};
      ::poll(&p, 1, PIPE_POLL_MS);
    } else {
      break;
    }
  }
  // Closing is what tells the child that the image is complete; without it a reader of standard
  // input would wait for more.
  fd.reset();
  const timespec no_wait{};
  while (::sigtimedwait(&pipe_signal, nullptr, &no_wait) > 0) {
  }
  done = true;
}

// Reads a pipe to its end (a read error ends it and keeps what was read).
void read_output(std::stop_token stop, UniqueFd fd, std::string& out, std::atomic<bool>& done) {
  char buffer[65536];
  while (!stop.stop_requested()) {
    pollfd p{fd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, PIPE_POLL_MS);
    if (ready < 0 && errno != EINTR) break;
    // Nothing to read yet, or a signal interrupted the wait: go round again through the stop
    // check.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      break;
    }
  }
  done = true;
}

std::string limit_text(std::chrono::milliseconds limit) {
  return fmt::format("{}", std::chrono::duration<double>(limit).count());
}

EngineError ocr_failed(std::string text) { return EngineError::with_text(EngineErrorKind::OcrFailed, std::move(text)); }

}  // namespace

std::vector<std::filesystem::path> tesseract_places_beside(const std::filesystem::path& exe_dir) {
  return {exe_dir / "tesseract", exe_dir / ".." / "lib" / "quarvelo" / "tesseract"};
}

// The environment variable wins without a check that the file exists, so a wrong path shows up
// only when the child is started. After it come the places beside the executable, the system
// program and last the bare name.
TesseractSetup choose_tesseract(const std::optional<std::filesystem::path>& exe_dir) {
  TesseractSetup setup;
  if (const char* named = std::getenv(TESSERACT_ENV)) {
    setup.program = named;
  } else {
    if (exe_dir) {
      for (const auto& place : tesseract_places_beside(*exe_dir)) {
        if (is_file(place)) {
          setup.program = place.string();
          break;
        }
      }
    }
    if (setup.program.empty()) setup.program = is_file(SYSTEM_TESSERACT) ? SYSTEM_TESSERACT : BARE_TESSERACT;
  }
  if (const char* data = std::getenv(TESSDATA_ENV)) {
    setup.tessdata = data;
  } else {
    // A bare program name has no parent folder. The data folder then stays unset, no
    // --tessdata-dir is passed and Tesseract falls back on its own default.
    const auto parent = std::filesystem::path(setup.program).parent_path();
    if (!parent.empty() && is_folder(parent / "tessdata")) setup.tessdata = (parent / "tessdata").string();
  }
  return setup;
}

std::vector<std::string> tesseract_arguments(std::uint32_t dpi, std::uint8_t psm,
                                             const std::optional<std::string>& tessdata) {
  std::vector<std::string> args{
      "stdin", "stdout",           "-l", TESSERACT_LANGUAGES, "--oem", "1", "--psm", std::to_string(psm),
      "--dpi", std::to_string(dpi)};
  if (tessdata) {
    args.emplace_back("--tessdata-dir");
    args.push_back(*tessdata);
  }
  // The output format is a config name, which Tesseract expects after all the options.
  args.emplace_back("tsv");
  return args;
}

std::vector<std::string> missing_languages(std::string_view standard_error) {
  static constexpr std::string_view FAILED = "Failed loading language '";
  static constexpr std::string_view NO_FILE = "Error opening data file";
  std::vector<std::string> codes;
  // Two kinds of line name a language: "Failed loading language 'deu'" gives the text between the
  // quotes, and "Error opening data file /x/deu.traineddata" gives the file name without folder
  // and ending. Both give "deu", which is listed once.
  for (const std::string_view line : tsv::lines(standard_error)) {
    std::string_view code;
    if (const auto at = line.find(FAILED); at != std::string_view::npos) {
      code = line.substr(at + FAILED.size());
      code = code.substr(0, code.find('\''));
    } else if (line.find(NO_FILE) != std::string_view::npos) {
      code = line.substr(0, line.find(".traineddata"));
      if (const auto slash = code.find_last_of("/\\"); slash != std::string_view::npos) code.remove_prefix(slash + 1);
    }
    if (code.empty() || std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
    codes.emplace_back(code);
  }
  return codes;
}

EngineResult<std::string> tesseract_outcome(int exit_code, std::string standard_output,
                                            std::string_view standard_error) {
  // Comes before the exit code because Tesseract can go on with the languages it did load and
  // still end with 0; its text would then lack a language without anyone knowing.
  if (auto codes = missing_languages(standard_error); !codes.empty()) {
    std::string text = fmt::format("dati delle lingue mancanti: {}", fmt::join(codes, ", "));
    return std::unexpected(EngineError::ocr_unavailable(std::move(text), std::move(codes)));
  }
  if (exit_code == 0) return standard_output;
  std::string last = "nessun messaggio";
  for (const std::string_view line : tsv::lines(standard_error)) {
    if (const auto trimmed = trim_white_space(line); !trimmed.empty()) last = trimmed;
  }
  // A failed start-up that names no language still counts as OCR being unavailable, with an empty
  // code list, rather than as a failure on this page.
  for (const std::string_view phrase :
       {"Error opening data file", "Failed loading language", "Could not initialize tesseract"}) {
    if (standard_error.find(phrase) != std::string_view::npos) {
      return std::unexpected(EngineError::ocr_unavailable(std::move(last), {}));
    }
  }
  return std::unexpected(ocr_failed(fmt::format("uscita {}: {}", exit_code, last)));
}

namespace {

// Feeds the image to a started child, drains its outputs and waits for its end, all within the limit.
EngineResult<std::string> supervise(ChildProcess& child, std::span<const std::uint8_t> pgm,
                                    std::chrono::milliseconds time_limit) {
  std::string out_bytes;
  std::string err_bytes;
  std::atomic<bool> written{false}, out_read{false}, err_read{false};
  int exit_code = 0;
  const auto start = Clock::now();
  const auto over_time = [&] { return Clock::now() - start > time_limit; };
  // Kills the child first; the return then leaves the thread block, whose joins end soon because
  // each thread looks at its stop token between short waits.
  const auto time_out = [&] {
    child.kill_and_reap();
    return std::unexpected(ocr_failed(fmt::format("tempo massimo superato ({} s)", limit_text(time_limit))));
  };
  {
    // Declared after the buffers: leaving this block stops and joins the threads first.
    std::jthread writer(write_input, std::move(child.stdin_fd()), std::vector<std::uint8_t>(pgm.begin(), pgm.end()),
                        std::ref(written));
    // Both outputs are drained while the image is still being written. A child blocked on a full
    // output pipe would stop reading its input, and neither side could go on.
    std::jthread out_reader(read_output, std::move(child.stdout_fd()), std::ref(out_bytes), std::ref(out_read));
    std::jthread err_reader(read_output, std::move(child.stderr_fd()), std::ref(err_bytes), std::ref(err_read));

    for (;;) {
      const auto state = child.try_wait();
      if (state.error != 0) {
        child.kill_and_reap();
        return std::unexpected(ocr_failed("attesa: " + system_text(state.error)));
      }
      if (state.ended) {
        exit_code = state.exit_code;
        break;
      }
      if (over_time()) return time_out();
      std::this_thread::sleep_for(POLL_INTERVAL);
    }
    // A helper the program left behind may still hold a pipe open: the limit covers the draining too.
    while (!(written && out_read && err_read)) {
      if (over_time()) {
        // The child's own end has already been seen here, so what still holds a pipe open is
        // another process of its group.
        child.kill_group();
        return time_out();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The threads are joined by now, so both buffers are complete and no longer shared.
  return tesseract_outcome(exit_code, valid_utf8(out_bytes), valid_utf8(err_bytes));
}

}  // namespace

EngineResult<std::string> run_tesseract(std::span<const std::uint8_t> pgm, std::uint32_t dpi, std::uint8_t psm,
                                        std::chrono::milliseconds time_limit) {
  const TesseractSetup setup = choose_tesseract(executable_dir());
  // OMP_THREAD_LIMIT keeps each Tesseract process to one OpenMP thread.
  auto child = ChildProcess::spawn(setup.program, tesseract_arguments(dpi, psm, setup.tessdata),
                                   environment_with("OMP_THREAD_LIMIT", "1"));
  if (!child) {
    // A missing program means OCR is unavailable at all; other start errors are reported as a
    // failed run with the system's message.
    if (child.error().not_found) {
      return std::unexpected(EngineError::ocr_unavailable("eseguibile non trovato: " + setup.program, {}));
    }
    return std::unexpected(ocr_failed("avvio: " + system_text(child.error().error)));
  }
  try {
    return supervise(*child, pgm, time_limit);
  } catch (const std::system_error& e) {
    // A thread that could not be started; the child is killed and reaped when it goes out of scope.
    return std::unexpected(ocr_failed(std::string("avvio: ") + e.what()));
  }
}

}  // namespace quarvelo
