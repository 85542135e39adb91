/*
 * Checks the locked folder that a running instance works in: its creation under a root, its
 * removal when the owning object is dropped, and the clearing of folders that ended instances left
 * behind. The tests lay out neighbouring folders by hand inside a TempDir, call
 * crea_cartella_istanza and compare the names that remain in the root. Whether a folder is in use
 * is told by a flock on its ".lock" file, so a test that wants one to look busy must keep the
 * descriptor from tieni_lucchetto open while the next start scans the root.
 */
#include "platform/cartella_istanza.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <barrier>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
using testing::TempDir;
namespace {
namespace fs = std::filesystem;

// Names go into a set, so comparisons are exact and do not depend on the order in which the
// directory is read. Hidden names such as ".lock" are included.
std::set<std::string> voci(const fs::path& cartella) {
  std::set<std::string> out;
  for (const auto& v : fs::directory_iterator(cartella)) out.insert(v.path().filename().string());
  return out;
}

// A folder as an earlier instance left it: ".lock" plus some work.
fs::path istanza_lasciata(const fs::path& radice, const std::string& nome) {
  const fs::path c = radice / nome;
  fs::create_directories(c / "estratti");
  // The temporary stream closes at the end of the statement and takes no flock, so the folder
  // looks free to a later scan.
  std::ofstream(c / ".lock").put('\0');
  std::ofstream(c / "estratti" / "a.pdf") << "x";
  return c;
}

// The lock lasts as long as the returned descriptor, so dropping it plays the end of that
// instance. A flock belongs to one opening of the file, which is why it conflicts with another
// opening even inside the same process.
UniqueFd tieni_lucchetto(const fs::path& cartella) {
  UniqueFd fd(::open((cartella / ".lock").c_str(), O_RDWR | O_CLOEXEC));
  EXPECT_TRUE(fd);
  EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
  return fd;
}

TEST(CartellaIstanza, CreatesALockedFolderAndRemovesItWhenDropped) {
  TempDir tmp;
  const fs::path radice = tmp.path() / "cache" / "quarvelo" / "istanze";
  fs::path percorso;
  {
    auto c = crea_cartella_istanza(radice);
    ASSERT_TRUE(c) << c.error();
    percorso = c->percorso();
    EXPECT_EQ(percorso.parent_path(), radice);
    const std::string nome = percorso.filename().string();
    // Two characters for "i-" and 32 hexadecimal digits make 34.
    ASSERT_EQ(nome.size(), 34u);
    EXPECT_TRUE(nome.starts_with("i-"));
    // The search starts at index 2 because the prefix itself has characters that are not
    // hexadecimal digits.
    EXPECT_EQ(nome.find_first_not_of("0123456789abcdef", 2), std::string::npos);
    EXPECT_EQ(voci(percorso), (std::set<std::string>{".lock"}));
    // Our own lock, through another handle of this very process, cannot be taken.
    UniqueFd altro(::open((percorso / ".lock").c_str(), O_RDONLY | O_CLOEXEC));
    // With LOCK_NB a held lock makes flock return -1 at once; without it the test would wait on
    // itself for good.
    EXPECT_NE(::flock(altro.get(), LOCK_EX | LOCK_NB), 0);
    // Nothing half-made is left beside it.
    EXPECT_EQ(voci(radice), (std::set<std::string>{nome}));
  }
  EXPECT_FALSE(fs::exists(percorso));
}

TEST(CartellaIstanza, StaleScanRemovesOnlyFreeInstanceFolders) {
  TempDir tmp;
  const fs::path radice = tmp.path() / "istanze";
  fs::create_directories(radice);
  // The one folder that meets every condition for removal: the prefix, a regular ".lock" file and
  // nobody holding it.
  istanza_lasciata(radice, "i-libera");
  const fs::path tenuta = istanza_lasciata(radice, "i-tenuta");
  UniqueFd lucchetto = tieni_lucchetto(tenuta);
  // Without a ".lock" nothing tells whether an owner is alive, so the folder has to stay.
  fs::create_directories(radice / "i-senza-lucchetto" / "x");
  // The content is that of a free instance, but the name lacks the "i-" prefix.
  istanza_lasciata(radice, "altra-libera");
  fs::create_directories(tmp.path() / "fuori");
  std::ofstream(tmp.path() / "fuori" / ".lock").put('\0');
  // The target holds a free lock, so a scan that followed the link would delete a folder outside
  // the root.
  fs::create_directory_symlink(tmp.path() / "fuori", radice / "i-collegamento");
  const fs::path fifo = radice / "i-fifo";
  fs::create_directories(fifo);
  // Opening a FIFO in the plain way waits for the other end, so this also checks that a start does
  // not hang on one.
  ASSERT_EQ(::mkfifo((fifo / ".lock").c_str(), 0600), 0);
  // A ".lock" that is a link to a real lock file elsewhere is no lock of that folder.
  fs::create_directories(radice / "i-lucchetto-collegato");
  fs::create_symlink(tmp.path() / "fuori" / ".lock", radice / "i-lucchetto-collegato" / ".lock");

  auto c = crea_cartella_istanza(radice);
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(voci(radice), (std::set<std::string>{c->percorso().filename().string(), "i-tenuta", "i-senza-lucchetto",
                                                 "altra-libera", "i-collegamento", "i-fifo", "i-lucchetto-collegato"}));
  EXPECT_TRUE(fs::exists(tmp.path() / "fuori" / ".lock"));
  EXPECT_TRUE(fs::exists(tenuta / "estratti" / "a.pdf"));
  lucchetto.reset();
  // Once its instance has ended, the next start removes it.
  auto seconda = crea_cartella_istanza(radice);
  // The first folder's object c is still alive here and holds its lock, so the second scan must
  // pass over it while taking the one just released.
  ASSERT_TRUE(seconda);
  EXPECT_FALSE(fs::exists(tenuta));
  EXPECT_TRUE(fs::exists(c->percorso() / ".lock"));
}

TEST(CartellaIstanza, RootTroubleIsKeptAsText) {
  TempDir tmp;
  EXPECT_EQ(crea_cartella_istanza(std::nullopt).error(), TESTO_CACHE_SCONOSCIUTA);

  // A linked root gains nothing: the check comes before any folder is made in it.
  fs::create_directories(tmp.path() / "bersaglio");
  fs::create_directories(tmp.path() / "q");
  fs::create_directory_symlink(tmp.path() / "bersaglio", tmp.path() / "q" / "istanze");
  EXPECT_EQ(crea_cartella_istanza(tmp.path() / "q" / "istanze").error(), TESTO_RADICE_NON_VERA);
  EXPECT_TRUE(fs::is_empty(tmp.path() / "bersaglio"));

  // A file where the root's parent should be: the system's text.
  std::ofstream(tmp.path() / "file") << "x";
  // Making a folder below a regular file fails in the system. The wording is the system's own, so
  // the test asks just for some text.
  const auto errore = crea_cartella_istanza(tmp.path() / "file" / "istanze");
  ASSERT_FALSE(errore);
  EXPECT_FALSE(errore.error().empty());
}

// Aims at the moment when one start has made its folder but not yet locked it, while another start
// is scanning. A scan that took such a folder for an abandoned one would leave a live instance
// without its files.
TEST(CartellaIstanza, ConcurrentStartsKeepEveryFolder) {
  TempDir tmp;
  const fs::path radice = tmp.path() / "istanze";
  for (int giro = 0; giro < 10; ++giro) {
    constexpr int N = 16;
    // Holds the threads until all 16 have arrived, so that creation and scanning overlap as much
    // as possible.
    std::barrier partenza(N);
    // The slots exist before the threads start and thread i writes just to slot i, so no mutex is
    // needed; the joins come before the slots are read.
    std::vector<std::optional<CartellaIstanza>> create(N);
    std::vector<std::thread> thread;
    for (int i = 0; i < N; ++i) {
      thread.emplace_back([&, i] {
        partenza.arrive_and_wait();
        auto c = crea_cartella_istanza(radice);
        if (c)
          create[i].emplace(std::move(*c));
        else
          ADD_FAILURE() << c.error();
      });
    }
    for (auto& t : thread) t.join();
    for (const auto& c : create) {
      ASSERT_TRUE(c);
      EXPECT_TRUE(fs::exists(c->percorso() / ".lock")) << c->percorso();
    }
    // Drops the 16 folders together, and the root must be empty before the next round begins.
    create.clear();
    EXPECT_TRUE(fs::is_empty(radice));
  }
}

TEST(CartellaIstanza, EmptyingKeepsOnlyTheExactLockName) {
  TempDir tmp;
  auto c = crea_cartella_istanza(tmp.path() / "istanze");
  ASSERT_TRUE(c);
  const fs::path p = c->percorso();
  // Near misses of ".lock": a longer name, one without the dot, one that ends in it. A comparison
  // by prefix or suffix would spare some of them.
  for (const char* nome : {".lock.bak", "lock", "x.lock", "a.pdf"}) std::ofstream(p / nome) << "x";
  fs::create_directories(p / "j-1" / "sotto");
  fs::create_directories(tmp.path() / "esterna");
  std::ofstream(tmp.path() / "esterna" / "resta.pdf") << "x";
  fs::create_directory_symlink(tmp.path() / "esterna", p / "collegamento");
  svuota_tranne_lucchetto(p);
  EXPECT_EQ(voci(p), (std::set<std::string>{".lock"}));
  // A link is removed, never what it points at.
  EXPECT_TRUE(fs::exists(tmp.path() / "esterna" / "resta.pdf"));
}

TEST(CartellaIstanza, HalfMadeFoldersOfEndedStartsGoWhenOld) {
  TempDir tmp;
  const fs::path radice = tmp.path() / "istanze";
  fs::create_directories(radice / ".n-vecchia");
  fs::create_directories(radice / ".n-giovane");
  // Access and modification time both become 1000 seconds after the epoch, decades ago, so the
  // result does not hang on the exact age limit. The other folder keeps the present time, as one
  // that a running start is still making would.
  const timespec tempi[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (radice / ".n-vecchia").c_str(), tempi, 0), 0);
  auto c = crea_cartella_istanza(radice);
  ASSERT_TRUE(c);
  EXPECT_FALSE(fs::exists(radice / ".n-vecchia"));
  EXPECT_TRUE(fs::exists(radice / ".n-giovane"));
}

TEST(RadiceIstanze, UnderTheXdgCacheFolder) {
  const char* prima = std::getenv("XDG_CACHE_HOME");
  // Copied into a string at once, since the pointer from getenv may stop being valid after the
  // setenv below.
  const std::optional<std::string> salvata = prima ? std::optional<std::string>(prima) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", "/cache/di/prova", 1);
  EXPECT_EQ(radice_istanze(), fs::path("/cache/di/prova/quarvelo/istanze"));
  // A relative value is not a cache folder: the home one is used.
  ::setenv("XDG_CACHE_HOME", "relativa", 1);
  const auto radice = radice_istanze();
  ASSERT_TRUE(radice);
  EXPECT_TRUE(radice->is_absolute());
  // Going up twice from ".cache/quarvelo/istanze" leads to ".cache".
  EXPECT_EQ(radice->parent_path().parent_path().filename(), ".cache");
  // The environment belongs to the whole process, so later tests would otherwise see the trial
  // value.
  if (salvata) {
    ::setenv("XDG_CACHE_HOME", salvata->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
}  // namespace quarvelo
