// A process of its own for the privacy tests of the inference runtime, so that the runtime starts in
// the environment the test gives it: it loads the model folder named on its command line, finds the
// names in a text, releases the model and waits until the runtime has no thread left in the process,
// since a thread left running is what would reach out later. On the way, every attempt to open an
// internet socket, to connect one or to look a host name up is refused and reported on the standard
// output stream, one line each: this executable exports socket, connect and getaddrinfo, and the
// runtime's calls bind to them before the C library's.
//
// Exit codes: 0 the model ran and the runtime left nothing running; 2 the model did not load or run;
// 3 the runtime reached for the network; 4 a thread of the runtime was still running at the limit.

#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "quarvelo/ner-model/ner_model.hpp"

namespace {

std::atomic<int> g_network_attempts{0};

// One whole line, safe from any thread and from inside the C library's own calls.
void report(const std::string& line) {
  ++g_network_attempts;
  const std::string text = "rete: " + line + "\n";
  (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

bool internet(int family) { return family == AF_INET || family == AF_INET6; }

std::size_t thread_count() {
  std::size_t count = 0;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count;
}

}  // namespace

extern "C" int socket(int domain, int type, int protocol) {
  if (internet(domain)) {
    report("socket " + std::string(domain == AF_INET ? "AF_INET" : "AF_INET6"));
    errno = EACCES;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_socket, domain, type, protocol));
}

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  if (address != nullptr && internet(address->sa_family)) {
    report("connect");
    errno = EACCES;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_connect, fd, address, length));
}

extern "C" int getaddrinfo(const char* node, const char*, const addrinfo*, addrinfo** result) {
  report(std::string("getaddrinfo ") + (node != nullptr ? node : "(nessun nome)"));
  if (result != nullptr) *result = nullptr;
  return EAI_FAIL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("uso: runtime_probe CARTELLA_MODELLO\n", stderr);
    return 2;
  }
  const std::size_t threads_before = thread_count();
  {
    // Four threads, as the program runs the model on a machine like this one.
    auto model = quarvelo::load_ner_model(argv[1], 4);
    if (!model) {
      std::fprintf(stderr, "%s\n", model.error().text().c_str());
      return 2;
    }
    const auto spans = (*model)->find_spans("Frau Anna Keller wohnt in Bern");
    if (!spans || spans->empty()) return 2;
  }
  // The runtime is released: nothing of it may run any more. A thread of it that stays is watched
  // until it reaches for the network, which is the fault this process exists to show.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (thread_count() > threads_before && g_network_attempts == 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Leaves at once when the runtime is still busy on its own: its teardown is not what is tested.
  if (g_network_attempts > 0) std::_Exit(3);
  if (thread_count() > threads_before) std::_Exit(4);
  return 0;
}
