/*
 * Checks the start-up helpers one by one: memory-dump limits, thread count, PDF names on the
 * command line, the hand-over of a path to open, and the search for the model folder. For the
 * hand-over, imposta_apertura leaves a path in a CodaApertura and sends an event without the path
 * in it; the receiver then fetches it with prendi, which empties the queue.
 * gestisci_seconda_apertura feeds the same queue from a second launch and brings the window
 * forward.
 */
#include "platform/avvio.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../bridge/canale_di_prova.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {
namespace fs = std::filesystem;

// In a child, since it cannot be undone: afterwards no core file for the process nor for what it
// starts (a shell here, as Tesseract and the web view's processes are started), and it is not dumpable.
TEST(VietaCopieDellaMemoria, NoCoreFileForTheProcessOrItsChildrenAndNotDumpable) {
  const pid_t figlio = ::fork();
  ASSERT_GE(figlio, 0);
  // The child reports through its exit status, because a failed expectation there would not reach
  // the parent's results. It leaves with _exit, which skips the exit handlers and buffered output
  // copied from the parent.
  if (figlio == 0) {
    vieta_copie_della_memoria();
    rlimit limite{};
    // Both limits must be 0: with just the soft one lowered, a process could raise it again up to
    // the hard one.
    const bool senza_core = ::getrlimit(RLIMIT_CORE, &limite) == 0 && limite.rlim_cur == 0 && limite.rlim_max == 0;
    // prctl gives 0 for not dumpable and -1 on failure, so a failed call does not pass for
    // success.
    const bool non_copiabile = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
    int stato = -1;
    // The shell prints its soft limit and then its hard one, hence the expected "0\n0\n". Resource
    // limits are inherited through fork and exec.
    const std::string nei_figli = testing::run_command("sh -c 'ulimit -c; ulimit -H -c'", &stato);
    ::_exit(senza_core && non_copiabile && nei_figli == "0\n0\n" ? 0 : 1);
  }
  int stato = 0;
  ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
  // WIFEXITED comes first, since the exit status means nothing if a signal ended the child.
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
}

// Zero processors stands for an unknown count, as std::thread::hardware_concurrency may report,
// and still gives one thread; 8 and 16 are held at 4.
TEST(NumeroThreadModello, BetweenOneAndFour) {
  const std::pair<unsigned, unsigned> casi[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {16, 4}};
  for (auto [processori, attesi] : casi) EXPECT_EQ(numero_thread_modello(processori), attesi) << processori;
}

// The extension is compared without regard to case, and arguments starting with a dash are passed
// over even if they end in .pdf. ".pdf" is a bare name without an extension, while "..pdf" has
// one. Accepted paths keep their order and spelling, including the trailing "/.".
TEST(PdfDaRigaDiComando, KeepsPdfNamesAsWritten) {
  const std::vector<std::string> riga{
      "quarvelo", "/a/Report.PDF", "-x.pdf", "notes.txt", ".pdf",       "/docs/..", "x.pdfa",
      "x.pd",     "..pdf",         "",       "rel/b.pdf", "/c/d.pdf/.", "/",        "--verifica-installazione",
      "e.PdF"};
  EXPECT_EQ(pdf_da_riga_di_comando(riga),
            (std::vector<fs::path>{"/a/Report.PDF", "..pdf", "rel/b.pdf", "/c/d.pdf/.", "e.PdF"}));
  // The program path is never taken, even when it is a PDF name.
  EXPECT_TRUE(pdf_da_riga_di_comando(std::vector<std::string>{"programma.pdf"}).empty());
}

TEST(ImpostaApertura, FirstPathWaitsAndOneEventGoes) {
  CodaApertura coda;
  EventiRegistrati eventi;
  imposta_apertura(coda, eventi, {});
  EXPECT_FALSE(coda.in_attesa());
  EXPECT_TRUE(eventi.copia().empty());
  imposta_apertura(coda, eventi, {"/a/Report.PDF", "/b/other.pdf"});
  // Replaces the path still waiting. Three paths in two calls make two events, one for each call
  // that brought any.
  imposta_apertura(coda, eventi, {"/c/piu-recente.pdf"});
  EXPECT_EQ(eventi.copia().size(), 2u);
  EXPECT_EQ(eventi.copia().front(), (std::pair<std::string, std::string>{"apri-da-sistema", "null"}));
  EXPECT_TRUE(coda.in_attesa());
  // Asked twice on purpose: looking does not take the path, prendi does.
  EXPECT_TRUE(coda.in_attesa());
  EXPECT_EQ(coda.prendi(), fs::path("/c/piu-recente.pdf"));
  EXPECT_FALSE(coda.in_attesa());
  EXPECT_EQ(coda.prendi(), std::nullopt);
}

// Counts how often it is brought forward. distruggi succeeds while errore is empty and otherwise
// fails with that text.
class FinestraDiProva : public Finestra {
 public:
  std::expected<void, std::string> distruggi() override {
    if (errore.empty()) return {};
    return std::unexpected(errore);
  }
  void porta_avanti() override { ++avanti; }
  std::string errore;
  int avanti = 0;
};

// A relative path is resolved against the folder given for the second launch, an absolute one
// ignores it. Each path is taken before the next call, so the final empty queue shows that the
// launch without a PDF added nothing.
TEST(SecondaApertura, RelativePathsAreTheSecondLaunchsAndTheWindowComesForward) {
  CodaApertura coda;
  EventiRegistrati eventi;
  FinestraDiProva finestra;
  gestisci_seconda_apertura(std::vector<std::string>{"quarvelo", "-v", "sotto/Lettera.pdf"}, "/home/u/seconda", coda,
                            eventi, &finestra);
  EXPECT_EQ(coda.prendi(), fs::path("/home/u/seconda/sotto/Lettera.pdf"));
  gestisci_seconda_apertura(std::vector<std::string>{"quarvelo", "/assoluto.pdf"}, "/altrove", coda, eventi, &finestra);
  EXPECT_EQ(coda.prendi(), fs::path("/assoluto.pdf"));
  // Without a PDF nothing is handed over, but the window still comes forward.
  gestisci_seconda_apertura(std::vector<std::string>{"quarvelo"}, "/x", coda, eventi, &finestra);
  EXPECT_FALSE(coda.in_attesa());
  EXPECT_EQ(eventi.copia().size(), 2u);
  EXPECT_EQ(finestra.avanti, 3);
}

// A set variable wins without a look at the disk, even when it is empty: "" gives an empty path,
// not nullopt. The null pointer means it is not set, and then the folders beside the executable
// are tried in order.
TEST(CartellaModello, VariableAsWrittenElseTheFirstFolderBesideTheExecutable) {
  EXPECT_EQ(cartella_modello("", fs::path("/r")), fs::path(""));
  EXPECT_EQ(cartella_modello("/modelli/x", std::nullopt), fs::path("/modelli/x"));
  EXPECT_EQ(cartella_modello(nullptr, std::nullopt), std::nullopt);

  const testing::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  const auto posti = cartelle_modello_accanto(bin);
  ASSERT_EQ(posti.size(), 2u);
  EXPECT_EQ(posti[0], dir.path() / "share" / "quarvelo" / "modelli" / "gliner");
  EXPECT_EQ(posti[1], bin / "modelli" / "gliner");
  EXPECT_EQ(cartella_modello(nullptr, bin), std::nullopt);

  fs::create_directories(posti[1]);
  EXPECT_EQ(cartella_modello(nullptr, bin), posti[1]);
  // A file in the first place is passed over; a link to a folder there is taken.
  fs::create_directories(posti[0].parent_path());
  dir.write("share/quarvelo/modelli/gliner", "non una cartella");
  EXPECT_EQ(cartella_modello(nullptr, bin), posti[1]);
  // The file has to go first, since a link cannot be created over an existing name. posti[1] still
  // exists, so the last result also shows that the first place has priority.
  fs::remove(posti[0]);
  fs::create_directory(dir.path() / "altrove");
  fs::create_directory_symlink(dir.path() / "altrove", posti[0]);
  EXPECT_EQ(cartella_modello(nullptr, bin), posti[0]);

  const auto eseguibile = cartella_eseguibile();
  ASSERT_TRUE(eseguibile);
  // Looks for the running test program by its file name, so renaming the platform_tests binary
  // makes this fail.
  EXPECT_TRUE(fs::exists(*eseguibile / "platform_tests"));
}

}  // namespace
}  // namespace quarvelo
