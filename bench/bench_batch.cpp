// The batch: preparation (read, fingerprint, open, analyse, pre-flight) and export (render, write,
// inspect, publish, report) of a set of 5-page documents, half text letters and half scans, at 1 and
// 4 page workers of the analysis, beside the analysis alone of the same documents one after another.
// The name model is off.
//
//   bench_batch [documents] [pages per document]

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis_run.hpp"
#include "batch/esportazione.hpp"
#include "batch/preparazione.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "sample_documents.hpp"
#include "sessions/sessions.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quarvelo;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Both batch jobs need an emitter; this one drops what it receives, so no delivery cost enters the
// figures.
class NoEvents : public Emettitore {
 public:
  void consegna(std::string, std::string) override {}
};

// The three times are in seconds. The two counts come from the row states, ready after the
// preparation and exported at the end.
struct Figures {
  double analysis = 0;
  double preparation = 0;
  double exporting = 0;
  int ready = 0;
  int exported = 0;
};

// Measures the three stages in turn for one worker count. The analysis has a state of its own,
// while preparation and export share one, because the export works on the rows that the
// preparation left behind.
Figures run(const std::vector<fs::path>& files, unsigned workers, const fs::path& out) {
  Figures f;
  {
    // This state ends with the block, so the batch below starts without anything the plain
    // analysis loaded into it.
    AppState app;
    app.analysis_workers = workers;
    // Opening and inserting each file count as analysis time here, as the preparation has to open
    // its files too.
    const auto start = Clock::now();
    for (const fs::path& file : files) {
      auto id = insert_session(app, bench::open_file(file), file);
      if (!id) throw std::runtime_error(id.error().message());
      (void)run_document_analysis(app, *id, true);
      // Removing each session before the next file keeps one document at a time in the state.
      remove_session(app, *id);
    }
    f.analysis = seconds_since(start);
  }
  AppState app;
  app.analysis_workers = workers;
  Blocco blocco;
  NoEvents events;
  {
    // The lock is held only inside this block, so blocco is free again when it is passed to the
    // preparation.
    auto data = blocco.blocca();
    for (std::uint32_t i = 0; i < files.size(); ++i) {
      data->righe.push_back(riga_da_documento(ingresso::ElementoIngresso{.percorso = files[i],
                                                                         .origine = files[i].filename().string(),
                                                                         .nome = files[i].filename().string(),
                                                                         .impronta = "",
                                                                         .sorgente = {},
                                                                         .da_foto = false,
                                                                         .temporaneo = false},
                                              i));
    }
    data->cartella = out;
  }
  std::optional<TokenLavoro> token;
  auto start = Clock::now();
  // A refused job throws, so a row of the table never shows the time of work that did not start.
  if (!lavoro_preparazione(app, blocco, events, Selezione{}, token)) throw std::runtime_error("preparation refused");
  f.preparation = seconds_since(start);
  // The ready rows are exported; the scans are held for their OCR, as the user would find them.
  std::vector<std::uint32_t> ids;
  {
    // The ids are copied out under the lock, which is released before the export receives blocco.
    auto data = blocco.blocca();
    for (const Riga& row : data->righe) {
      if (row.stato == RigaStato::Pronto) ids.push_back(row.id);
    }
    f.ready = static_cast<int>(ids.size());
  }
  start = Clock::now();
  // The heading printed by main names 150 dpi as fixed text, so a change of dpi here needs the
  // same change there.
  const ArgomentiEsportazione args{.ids = ids,
                                   .ids_avviso = {},
                                   .suffisso = "-redatto",
                                   .lingua = "it",
                                   .ora_locale = "2026-03-05 1430",
                                   .dpi = 150};
  if (!lavoro_esportazione(app, blocco, events, args, Selezione{}, token)) throw std::runtime_error("export refused");
  f.exporting = seconds_since(start);
  // Taken after the export time is read, and held until the function returns. Being declared after
  // blocco, it is destroyed before it.
  auto data = blocco.blocca();
  // A row that did not reach Esportato is not counted and raises no error: 10 ready and 9 exported
  // means that one export did not finish.
  for (const Riga& row : data->righe) f.exported += row.stato == RigaStato::Esportato ? 1 : 0;
  // Emptied while events and blocco still exist: they are declared after app and so are destroyed
  // before it.
  app.batch_progress.install({});
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  // At least two documents, so that the set holds both a text file and a scan.
  const int documents = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
  const int pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "PDFium: {}\n", ready.error().message());
    return 1;
  }
  testing::TempDir dir;
  // Plain letters: their text runs without the drawn marks of a scanned letter.
  testing::DocumentSpec letters;
  for (int i = 0; i < pages; ++i) {
    testing::PageSpec page;
    (void)bench::letter_content(i, page.runs);
    letters.pages.push_back(std::move(page));
  }
  // One text PDF and one scan are generated, then written under many names, so all files of a kind
  // have the same content.
  const std::string text = testing::make_pdf(letters);
  const std::string scan = bench::scanned_document(dir, pages);
  std::vector<fs::path> files;
  // Even numbers get the text and odd ones the scan; with 5 documents that makes 3 texts and 2
  // scans.
  for (int i = 0; i < documents; ++i) {
    files.push_back(dir.write(fmt::format("documento-{:02}.pdf", i), i % 2 == 0 ? text : scan));
  }
  fmt::print("Batch of {} documents of {} pages (half text, half scans), export at 150 dpi\n", documents, pages);
  fmt::print("{:>8} {:>14} {:>14} {:>12} {:>8} {:>9}\n", "workers", "analysis s", "preparation s", "export s", "ready",
             "exported");
  for (unsigned workers : {1u, 4u}) {
    // Each worker count exports into its own folder, so the second run does not meet the files of
    // the first. The folder is created here because run only passes the path on.
    const fs::path out = dir.path() / fmt::format("uscita-{}", workers);
    fs::create_directories(out);
    const Figures f = run(files, workers, out);
    fmt::print("{:>8} {:>14.1f} {:>14.1f} {:>12.1f} {:>8} {:>9}\n", workers, f.analysis, f.preparation, f.exporting,
               f.ready, f.exported);
  }
  return 0;
}
