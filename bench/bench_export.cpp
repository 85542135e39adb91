// The whole redacted export of a 50-page document (render, paint, compress, write, inspect,
// publish) at 150 and 300 dpi, beside poppler's pdftoppm followed by img2pdf on the same file, in the
// same run. Each conversion runs as a child process of its own, so that its peak memory (maximum
// resident set) is its own.
//
// Then how long other commands wait while the export command runs: a second open document's summary
// (sessions lock and engine) and a page of the viewer, asked for again and again during the export,
// beside the same commands with no export running and with the sessions lock held for the whole
// export (rendering, writing and publishing under it).
//
// img2pdf takes a single image from a pipe, so the reference renders the pages into PPM files
// (uncompressed, like the rasters the export compresses itself) and img2pdf then makes one PDF of
// them all.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "export_command/export_document.hpp"
#include "quarvelo/export/page_words.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/page_render.hpp"
#include "sessions/sessions.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace quarvelo;

constexpr int PAGES = 50;
constexpr int LINES_PER_PAGE = 40;

std::string bench_document() {
  testing::DocumentSpec layout;
  for (int p = 0; p < PAGES; ++p) {
    testing::PageSpec page;
    for (int line = 0; line < LINES_PER_PAGE; ++line) {
      page.runs.push_back(testing::TextRun{
          .text = fmt::format("Pagina {} riga {}: il signor Mario Rossi, via Cantonale 12, 6900 Lugano, "
                              "telefono 091 123 45 67.",
                              p + 1, line + 1),
          .x = 56,
          .y = 800.0 - 18.0 * line,
          .size = 10});
    }
    page.extra_content = "0.2 g 56 40 480 2 re f\n";
    layout.pages.push_back(std::move(page));
  }
  return testing::make_pdf(layout);
}

// Three redactions per page: two automatic (on names), one drawn by hand.
std::vector<Redaction> bench_redactions() {
  std::vector<Redaction> out;
  for (PageIndex p = 0; p < PAGES; ++p) {
    out.push_back(Redaction{.page = p, .rect = {150, 34, 220, 46}, .origin = RedactionOrigin::Automatica});
    out.push_back(Redaction{.page = p, .rect = {150, 394, 220, 406}, .origin = RedactionOrigin::Automatica});
    out.push_back(Redaction{.page = p, .rect = {300, 600, 500, 700}, .origin = RedactionOrigin::ManualeArea});
  }
  return out;
}

// The export itself, in the child process.
int export_child(const std::string& source, std::uint32_t dpi, const std::string& destination) {
  auto document = open_pdf_locked(source);
  if (!document) {
    std::fprintf(stderr, "open: %s\n", document.error().message().c_str());
    return 1;
  }
  const std::vector<Redaction> redactions = bench_redactions();
  auto result = write_raster_pdf(*document, {}, source, redactions, dpi, {}, destination);
  if (!result) {
    std::fprintf(stderr, "export: %s\n", result.error().message().c_str());
    return 1;
  }
  return 0;
}

struct Run {
  double seconds = 0;
  double peak_mib = 0;
  bool ok = false;
};

// Runs `argv` as a child and measures its wall time and the peak resident set of it and of the
// children it waited for.
Run measure(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return {};
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Waits of the probe commands, in milliseconds.
struct Waits {
  std::vector<double> ms;
  double at(double fraction) const {
    if (ms.empty()) return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
  }
};

class NoEvents : public Emettitore {
 public:
  void consegna(std::string, std::string) override {}
};

// What another user action asks while the export runs: the other document's summary and one page of
// the viewer, one after the other, until `done`.
void probe_until(AppState& app, const Uuid& other, const std::atomic<bool>& done, Waits& summary, Waits& page,
                 int at_least = 0) {
  for (int i = 0; !done.load() || i < at_least; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!document_summary(app, other)) std::abort();
    summary.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    start = std::chrono::steady_clock::now();
    if (!render_page(app, other, 0, 96)) std::abort();
    page.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void print_waits(const char* road, double export_seconds, const Waits& summary, const Waits& page) {
  std::printf("%-34s | %8.1f | %5zu %8.2f %8.2f %9.2f | %8.2f %8.2f %9.2f\n", road, export_seconds, summary.ms.size(),
              summary.at(0.5), summary.at(0.95), summary.at(1.0), page.at(0.5), page.at(0.95), page.at(1.0));
}

// The export command beside the same export with the sessions lock held throughout.
bool other_commands_during_an_export(const fs::path& source, const fs::path& folder) {
  AppState app;
  Blocco blocco;
  NoEvents events;
  auto opened = open_pdf_locked(source.string());
  const fs::path other_path = folder / "altro.pdf";
  {
    std::FILE* f = std::fopen(other_path.c_str(), "wb");
    const std::string bytes = testing::make_simple_pdf(3);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  auto other_opened = open_pdf_locked(other_path.string());
  if (!opened || !other_opened) return false;
  const auto id = insert_session(app, std::move(*opened), source);
  const auto other = insert_session(app, std::move(*other_opened), other_path);
  if (!id || !other) return false;
  {
    auto sessions = app.sessions.lock();
    DocumentSession* session = sessions.find(*id);
    session->detection_status = DetectionStatus::Concluded;
    session->redactions = bench_redactions();
  }
  constexpr std::uint32_t DPI = 150;
  std::printf("\nother commands during an export of the %d pages at %u dpi (waits in ms)\n", PAGES, DPI);
  std::printf("%-34s | %8s | %5s %8s %8s %9s | %8s %8s %9s\n", "", "export s", "n", "summary", "p95", "max", "page",
              "p95", "max");

  Waits idle_summary, idle_page;
  const std::atomic<bool> always_done{true};
  // The first renders load what the engine keeps for later ones: not counted.
  Waits warm_up_summary, warm_up_page;
  probe_until(app, *other, always_done, warm_up_summary, warm_up_page, 5);
  probe_until(app, *other, always_done, idle_summary, idle_page, 40);
  print_waits("no export running", 0, idle_summary, idle_page);

  const auto measure_road = [&](const char* road, const std::function<bool()>& run) {
    std::atomic<bool> done{false};
    Waits summary, page;
    const auto start = std::chrono::steady_clock::now();
    std::thread exporter([&] {
      if (!run()) std::fprintf(stderr, "%s: the export failed\n", road);
      done.store(true);
    });
    probe_until(app, *other, done, summary, page);
    exporter.join();
    print_waits(road, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), summary, page);
  };
  measure_road("export command (snapshot)",
               [&] { return run_export(app, blocco, events, *id, DPI, folder / "comando.pdf", false).has_value(); });
  measure_road("sessions lock held throughout", [&] {
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(*id);
    return write_raster_pdf(session->document, page_words_of(session->document, session->ocr_words), session->path,
                            session->redactions, DPI, {}, folder / "bloccato.pdf")
        .has_value();
  });
  // Once more with nothing running. Before any export, the allocator gives each freed page image back
  // to the system and the next render faults its memory in again (slow on a virtual machine); the
  // export's larger buffers raise the allocator's thresholds, so this row is the fair baseline.
  Waits idle_summary_after, idle_page_after;
  probe_until(app, *other, always_done, idle_summary_after, idle_page_after, 40);
  print_waits("no export running (again)", 0, idle_summary_after, idle_page_after);
  std::printf(
      "summary and page: a second document's summary (sessions lock and engine) and one viewer page at 96 "
      "dpi, asked for one after the other every 5 ms.\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--export-child") {
    return export_child(argv[2], static_cast<std::uint32_t>(std::stoul(argv[3])), argv[4]);
  }
  if (!std::getenv(PDFIUM_LIB_ENV) && !candidati_pdfium()) {
    std::fprintf(stderr, "PDFium not found beside the program; set %s\n", PDFIUM_LIB_ENV);
    return 1;
  }
  testing::TempDir dir;
  const fs::path source = dir.write("sorgente.pdf", bench_document());
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  std::printf("bench_export: %d A4 pages, %d lines of text each, 3 redactions per page\n", PAGES, LINES_PER_PAGE);
  std::printf("reference: pdftoppm -r N (PPM pages) then img2pdf of all pages\n\n");
  std::printf("%5s | %14s %10s | %14s %10s | %11s %12s\n", "dpi", "quarvelo p/s", "peak MiB", "reference p/s",
              "peak MiB", "speed ratio", "memory ratio");
  bool all_ok = true;
  for (std::uint32_t dpi : {150u, 300u}) {
    const fs::path ours_out = dir.path() / fmt::format("quarvelo-{}.pdf", dpi);
    const Run ours = measure({self, "--export-child", source.string(), std::to_string(dpi), ours_out.string()});

    const fs::path pages = dir.path() / fmt::format("ppm-{}", dpi);
    fs::create_directory(pages);
    const fs::path reference_out = dir.path() / fmt::format("riferimento-{}.pdf", dpi);
    const std::string script = fmt::format("pdftoppm -r {} '{}' '{}/p' && img2pdf '{}'/p-*.ppm -o '{}'", dpi,
                                           source.string(), pages.string(), pages.string(), reference_out.string());
    const Run reference = measure({"/bin/sh", "-c", script});
    fs::remove_all(pages);

    all_ok = all_ok && ours.ok && reference.ok;
    const double ours_rate = PAGES / ours.seconds;
    const double reference_rate = PAGES / reference.seconds;
    std::printf("%5u | %14.2f %10.1f | %14.2f %10.1f | %10.2fx %11.2fx\n", dpi, ours_rate, ours.peak_mib,
                reference_rate, reference.peak_mib, ours_rate / reference_rate, ours.peak_mib / reference.peak_mib);
    std::printf("      | output %.1f MiB      | output %.1f MiB\n",
                ours.ok ? static_cast<double>(fs::file_size(ours_out)) / 1048576.0 : 0.0,
                reference.ok ? static_cast<double>(fs::file_size(reference_out)) / 1048576.0 : 0.0);
  }
  std::printf("\nspeed ratio > 1: the export is faster; memory ratio < 1: it needs less memory.\n");
  all_ok = other_commands_during_an_export(source, dir.path()) && all_ok;
  return all_ok ? 0 : 1;
}
