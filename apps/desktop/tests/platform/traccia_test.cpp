#include "platform/traccia.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/pool.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
using testing::read_file;
using testing::TempDir;
namespace {

// Sends the standard error stream to a file while it lives, and gives what was written.
class ErroreCatturato {
 public:
  // Descriptor 2 itself is swapped, so output that bypasses the C++ streams is caught too. The
  // duplicate in salvato_ is the way back.
  ErroreCatturato() : file_(dir_.path() / "stderr") {
    salvato_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~ErroreCatturato() { ripristina(); }
  // Restores the stream before reading, so whatever is written after the first call is no longer
  // captured.
  std::string testo() {
    ripristina();
    return read_file(file_);
  }

 private:
  // May run twice, from testo and then from the destructor; the -1 makes the second run do
  // nothing.
  void ripristina() {
    if (salvato_ >= 0) {
      ::dup2(salvato_, STDERR_FILENO);
      ::close(salvato_);
      salvato_ = -1;
    }
  }
  TempDir dir_;
  std::filesystem::path file_;
  int salvato_ = -1;
};

class VariabileTraccia {
 public:
  // Null removes the variable, while "" sets it to an empty value. The tests need both, because
  // the two cases behave differently.
  explicit VariabileTraccia(const char* valore) {
    if (valore) {
      ::setenv("QUARVELO_TRACCIA_COMANDI", valore, 1);
    } else {
      ::unsetenv("QUARVELO_TRACCIA_COMANDI");
    }
  }
  ~VariabileTraccia() { ::unsetenv("QUARVELO_TRACCIA_COMANDI"); }
};

TEST(RigaTraccia, SecondsMicrosecondsMessageAndThread) {
  // 42,999 nanoseconds give 42 whole microseconds, padded to six digits as 000042.
  EXPECT_EQ(riga_traccia({1700000000, 42'999}, "render_page inizio", 7, "senza-nome"),
            "[traccia] 1700000000.000042 render_page inizio thread=ThreadId(7)/senza-nome\n");
  // The fraction is cut, not rounded: rounding 999,999,999 nanoseconds would carry into second 6.
  EXPECT_EQ(riga_traccia({5, 999'999'999}, "x", 1, "main"), "[traccia] 5.999999 x thread=ThreadId(1)/main\n");
  // A time before the epoch becomes zero as a whole, its fraction included.
  EXPECT_EQ(riga_traccia({-3, 500}, "prima", 2, "main"), "[traccia] 0.000000 prima thread=ThreadId(2)/main\n");
}

TEST(Traccia, OnlyWhenTheVariableIsSetAndReadAtEveryCall) {
  ErroreCatturato catturato;
  {
    VariabileTraccia spenta(nullptr);
    traccia("non scritta");
  }
  {
    // An empty value still counts as set, so this message is written.
    VariabileTraccia vuota("");
    traccia("[js] canvas-disegnato");
  }
  traccia("di nuovo spenta");
  const std::string testo = catturato.testo();
  // regex_match has to cover the whole text, so one matching line also proves that the calls
  // before and after it wrote nothing.
  EXPECT_TRUE(std::regex_match(
      testo, std::regex(R"(\[traccia\] \d+\.\d{6} \[js\] canvas-disegnato thread=ThreadId\(\d+\)/main\n)")))
      << testo;
}

TEST(Traccia, EightThreadsWriteWholeLinesWithTheirNames) {
  VariabileTraccia accesa("1");
  ErroreCatturato catturato;
  std::vector<std::thread> thread;
  for (int t = 0; t < 8; ++t) {
    thread.emplace_back([t] {
      if (t % 2 == 0) nomina_thread("lavoro-" + std::to_string(t));
      // A run of 300 equal letters, different for each thread, makes a line mixed from two writers
      // visible.
      const std::string lungo(300, static_cast<char>('a' + t));
      for (int i = 0; i < 250; ++i) traccia(lungo + " " + std::to_string(i));
    });
  }
  for (auto& t : thread) t.join();
  const std::string testo = catturato.testo();
  std::istringstream righe(testo);
  // One captured letter and 299 repeats of it make the 300; a foreign letter among them breaks the
  // match.
  const std::regex forma(
      R"(\[traccia\] \d+\.\d{6} ([a-h])\1{299} \d+ thread=ThreadId\(\d+\)/(lavoro-[0246]|senza-nome))");
  std::string riga;
  int contate = 0;
  std::set<std::string> id_visti;
  while (std::getline(righe, riga)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(riga, m, forma)) << riga.substr(0, 80);
    // The letter gives the thread number back: 'c' is 2, so the line must carry the name
    // "lavoro-2".
    const int t = m[1].str()[0] - 'a';
    EXPECT_EQ(m[2].str(), t % 2 == 0 ? "lavoro-" + std::to_string(t) : "senza-nome");
    // The kept text holds both id and name. The odd threads share "senza-nome", so eight different
    // entries require that their ids differ.
    id_visti.insert(riga.substr(riga.find("ThreadId")));
    ++contate;
  }
  EXPECT_EQ(contate, 8 * 250);
  EXPECT_EQ(id_visti.size(), 8u);
}

TEST(BattitoUi, PostsUntilPostingFailsAndStopsWhenDropped) {
  std::atomic<int> postati = 0;
  {
    // The counter goes 1, 2, 3 and the answers are true, true, false.
    BattitoUi battito([&](std::function<void()>) { return ++postati < 3; }, std::chrono::milliseconds(5));
    for (int i = 0; i < 200 && postati < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Ten more periods, in which a heartbeat that ignored the failure would raise the count above
    // three.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The third post failed: the loop had ended, and the heartbeat went with it.
  EXPECT_EQ(postati, 3);
  std::atomic<int> eseguiti = 0;
  const auto inizio = std::chrono::steady_clock::now();
  {
    BattitoUi battito(
        [&](std::function<void()> compito) {
          compito();
          ++eseguiti;
          return true;
        },
        std::chrono::hours(1));
  }
  // Dropping it does not wait for the period.
  EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(5));
  // With a period of an hour a count of zero also shows that nothing is posted right at the start.
  EXPECT_EQ(eseguiti, 0);
}

}  // namespace
}  // namespace quarvelo
