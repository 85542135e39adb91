/*
 * Covers the decisions taken at start-up, without opening a window. Command-line arguments are
 * filtered to PDF paths, and imposta_apertura puts the first into a CodaApertura and sends an
 * event, after which prendi hands the path over once. A second launch goes the same way through
 * gestisci_seconda_apertura, which also brings the window forward. The rest fixes the model's
 * thread count and folder and the option for the self-check.
 */
#include "shell/avvio.hpp"

#include <gtest/gtest.h>

#include "../bridge/canale_di_prova.hpp"
#include "shell/programma.hpp"

namespace quarvelo {
namespace {
namespace fs = std::filesystem;

TEST(NumeroThreadModello, BetweenOneAndFour) {
  // Zero stands for an unknown processor count, which std::thread::hardware_concurrency may
  // return; it still gives one thread.
  const std::pair<unsigned, unsigned> casi[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {16, 4}};
  for (auto [processori, attesi] : casi) EXPECT_EQ(numero_thread_modello(processori), attesi) << processori;
}

TEST(PdfDaRigaDiComando, KeepsPdfNamesAsWritten) {
  const std::vector<std::string> riga{
      "quarvelo", "/a/Report.PDF", "-x.pdf", "notes.txt", ".pdf",       "/docs/..", "x.pdfa",
      "x.pd",     "..pdf",         "",       "rel/b.pdf", "/c/d.pdf/.", "/",        "--verifica-installazione",
      "e.PdF"};
  // A leading hyphen marks an option, so "-x.pdf" is dropped, and ".pdf" is a bare name without
  // extension. "..pdf" does have one, and "/c/d.pdf/." counts by its last real component yet is
  // returned unchanged.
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
  imposta_apertura(coda, eventi, {"/c/piu-recente.pdf"});
  // One event per call with a path, not per path: the empty list sent none and the list of two
  // sent one.
  EXPECT_EQ(eventi.copia().size(), 2u);
  EXPECT_EQ(eventi.copia().front(), (std::pair<std::string, std::string>{"apri-da-sistema", "null"}));
  // Asking twice shows that the query does not take the path; only prendi empties the queue.
  EXPECT_TRUE(coda.in_attesa());
  EXPECT_TRUE(coda.in_attesa());
  EXPECT_EQ(coda.prendi(), fs::path("/c/piu-recente.pdf"));
  EXPECT_FALSE(coda.in_attesa());
  EXPECT_EQ(coda.prendi(), std::nullopt);
}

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

TEST(SecondaApertura, RelativePathsAreTheSecondLaunchsAndTheWindowComesForward) {
  CodaApertura coda;
  EventiRegistrati eventi;
  FinestraDiProva finestra;
  // The relative path is joined to the folder of the second launch, not that of the running
  // program, which may have started elsewhere.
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

TEST(CartellaModello, VariableAsWrittenElseTheResourceFolder) {
  // A variable set to an empty string counts as set and gives an empty path; only a null pointer
  // leads to the resource folder.
  EXPECT_EQ(cartella_modello("", fs::path("/r")), fs::path(""));
  EXPECT_EQ(cartella_modello("/modelli/x", fs::path("/r")), fs::path("/modelli/x"));
  EXPECT_EQ(cartella_modello(nullptr, fs::path("/r")), fs::path("/r/modelli/gliner"));
  EXPECT_EQ(cartella_modello(nullptr, std::nullopt), std::nullopt);
  const auto risorse = cartella_risorse();
  ASSERT_TRUE(risorse);
  EXPECT_EQ(risorse->filename(), "quarvelo");
}

TEST(Programma, OnlyTheExactOptionSelectsTheSelfCheck) {
  using Argv = std::vector<const char*>;
  EXPECT_TRUE(chiede_verifica_installazione(Argv{"quarvelo", "a.pdf", "--verifica-installazione"}));
  // The option counts at any position, the first included, whereas the PDF filter skips the first
  // argument.
  EXPECT_TRUE(chiede_verifica_installazione(Argv{"--verifica-installazione"}));
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo"}));
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo", "--Verifica-installazione"}));
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo", "--verifica-installazione=1"}));
  EXPECT_EQ(riga_avvio_fallito("nessun display"), "Quarvelo non si e' potuto avviare: nessun display\n");
}

}  // namespace
}  // namespace quarvelo
