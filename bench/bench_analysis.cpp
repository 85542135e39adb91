// The analysis of whole documents through run_document_analysis, in pages per second with 1, 2 and 4
// page workers, beside plain `tesseract` run one page after another on the same page images.
//
// Two generated documents: a text PDF of letters (every page is read again by OCR for its drawn
// content) and a scan (the same letters as degraded page images, read by OCR). The name model is off.
//
//   bench_analysis [text pages] [scanned pages]

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/analysis_run.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sample_documents.hpp"
#include "sessions/sessions.hpp"

namespace {

using namespace quarvelo;
using bench::open;
using bench::page_images;
using bench::scanned_document;
using bench::text_document;
using Clock = std::chrono::steady_clock;
constexpr std::uint32_t DPI = 300;
constexpr const char* SYSTEM_TESSERACT = "/usr/bin/tesseract";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Only the commands are timed. Each image is written to disk before its clock starts, and the next
// command begins after the previous one has ended.
double plain_tesseract_seconds(const testing::TempDir& dir, const std::vector<OcrImage>& images) {
  double total = 0;
  for (const OcrImage& image : images) {
    const auto file = dir.write(fmt::format("pagina-{}.pgm", image.page),
                                std::string_view(reinterpret_cast<const char*>(image.pgm.data()), image.pgm.size()));
    const std::string command = bench::plain_tesseract_command(SYSTEM_TESSERACT, file.string(), DPI);
    const auto start = Clock::now();
    // std::system waits for the command and gives 0 only when it succeeded. A failed page throws,
    // because a total that includes it would not be a usable reference.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("plain tesseract failed");
    total += seconds_since(start);
  }
  return total;
}

// Each call builds its own AppState, so no session or result from an earlier worker count can
// shorten a later run. Writing, opening and inserting the document happen before the clock starts.
double analysis_seconds(const testing::TempDir& dir, const std::string& name, const std::string& bytes,
                        unsigned workers, std::size_t& entities) {
  AppState app;
  app.analysis_workers = workers;
  const auto path = dir.write(name, bytes);
  auto id = insert_session(app, open(dir, name, bytes), path);
  if (!id) throw std::runtime_error(id.error().message());
  const auto start = Clock::now();
  auto result = run_document_analysis(app, *id, false);
  // Read before the result is checked and the entities are counted, so that neither adds to the
  // time.
  const double seconds = seconds_since(start);
  if (!result) throw std::runtime_error("analysis failed");
  // The session was inserted above and this function never removes it, so the lookup is used
  // directly. The temporary lock lasts until the end of the statement and covers the read.
  entities = app.sessions.lock().find(*id)->entities.size();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  // The default applies only when the argument is absent. Text that is not a number becomes 0 in
  // atoi and is then raised to 1 page.
  const int text_pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int scan_pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "PDFium: {}\n", ready.error().message());
    return 1;
  }
  ::unsetenv(TESSERACT_ENV);
  ::unsetenv(TESSDATA_ENV);
  testing::TempDir dir;
  struct Document {
    std::string name;
    std::string bytes;
    int pages;
  };
  // Both documents are generated once, before any timing, so all worker counts analyse the same
  // bytes.
  const std::vector<Document> documents = {{"testo.pdf", text_document(text_pages), text_pages},
                                           {"scansione.pdf", scanned_document(dir, scan_pages), scan_pages}};

  fmt::print("Analysis of A4 documents through run_document_analysis, beside plain tesseract one page after another\n");
  fmt::print("{:<14} {:>5} {:>14} {:>12} {:>12} {:>12} {:>10} {:>9}\n", "document", "pages", "tesseract p/s",
             "1 worker p/s", "2 workers", "4 workers", "4 vs 1", "entities");
  for (const Document& doc : documents) {
    const EngineDocument document = open(dir, "riferimento-" + doc.name, doc.bytes);
    // The page images are made before the function is entered, so their rendering is not charged
    // to tesseract.
    const double plain = plain_tesseract_seconds(dir, page_images(document, static_cast<std::uint32_t>(doc.pages)));
    std::vector<double> rates;
    // Each worker count overwrites this value; the table shows the one from the last run, with 4
    // workers.
    std::size_t entities = 0;
    // The order matters: the table reads rates by position, with rates[0] for 1 worker and
    // rates[2] for 4. Rates of 1.5 and 4.5 pages per second print as 3.00x.
    for (unsigned workers : {1u, 2u, 4u}) {
      // The worker count in the file name keeps the copies apart in the shared folder, as in
      // 2-testo.pdf.
      const double seconds =
          analysis_seconds(dir, fmt::format("{}-{}", workers, doc.name), doc.bytes, workers, entities);
      rates.push_back(doc.pages / seconds);
    }
    fmt::print("{:<14} {:>5} {:>14.3f} {:>12.3f} {:>12.3f} {:>12.3f} {:>9.2f}x {:>9}\n", doc.name, doc.pages,
               doc.pages / plain, rates[0], rates[1], rates[2], rates[2] / rates[0], entities);
  }
  return 0;
}
