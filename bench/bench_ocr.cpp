// OCR of scanned pages: seconds per page of the whole OCR of a page (first reading and both ink
// re-reads) beside a plain `tesseract` run on the same image, and the Tesseract runs the re-reads add.
//
// The document is generated: ten A4 letters written with the test PDF builder, rendered by PDFium at
// 300 dpi and degraded like a scan (faint lines, stamps, small print, speckle noise). Runs are counted
// through a wrapper program that logs each command line and hands over to the real Tesseract.
//
//   bench_ocr [pages]

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sample_letters.hpp"

namespace {

using namespace quarvelo;
using Clock = std::chrono::steady_clock;
// Rendering, the PGM conversion and the plain command line share this value, so both sides of the
// comparison work at the same resolution.
constexpr std::uint32_t DPI = 300;
// The plain run calls this path directly and the wrapper hands over to it, so both use the same
// program but only the wrapped runs reach the log.
constexpr const char* SYSTEM_TESSERACT = "/usr/bin/tesseract";

// Builds the page images in memory before any timing. PDFium must be ready before the call; a
// failure throws, and main does not catch it, so the program ends there.
std::vector<OcrImage> scanned_document(int pages) {
  testing::DocumentSpec layout;
  for (int i = 0; i < pages; ++i) {
    testing::PageSpec page;
    page.extra_content = bench::letter_content(i, page.runs);
    layout.pages.push_back(std::move(page));
  }
  testing::TempDir dir;
  auto document = open_pdf_locked(dir.write("scan.pdf", testing::make_pdf(layout)).string());
  if (!document) throw std::runtime_error(document.error().message());
  std::vector<OcrImage> images;
  for (int i = 0; i < pages; ++i) {
    const auto index = static_cast<PageIndex>(i);
    auto raster = render_pdf_page(*document, index, DPI, false);
    auto size = page_size(*document, index);
    if (!raster || !size) throw std::runtime_error("rendering failed");
    images.push_back(rgb_to_pgm(*raster, size->displayed_width(), size->displayed_height(), index, DPI));
    // The last argument is the page number counted from 1, so it differs between pages but is the
    // same each time the benchmark runs.
    bench::degrade_like_a_scan(images.back(), static_cast<std::uint32_t>(i + 1));
  }
  return images;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts matching lines, not matches: a line holding the needle twice adds one. A log that does
// not exist yet gives 0, because the first getline fails.
std::size_t count_lines_with(const std::string& path, const std::string& needle) {
  std::ifstream in(path);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number becomes 0 in atoi and is raised to 1, as is a negative count. At
  // least one page is needed for images.front() and for the divisions by pages below.
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "PDFium: {}\n", ready.error().message());
    return 1;
  }
  const std::vector<OcrImage> images = scanned_document(pages);

  testing::TempDir dir;
  const std::string log = (dir.path() / "runs.log").string();
  // "$*" joins the arguments into one log line per run, which the line counting relies on, while
  // "$@" passes them on with their boundaries intact. exec replaces the shell, so the caller sees
  // Tesseract's own output and exit status. Starting the shell is part of the ocr_page time.
  const auto wrapper =
      dir.write("tesseract", fmt::format("#!/bin/sh\necho \"$*\" >> '{}'\nexec {} \"$@\"\n", log, SYSTEM_TESSERACT));
  // The script is started as a program, so it needs the execute permission before the first
  // ocr_page call.
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  ::setenv(TESSERACT_ENV, wrapper.c_str(), 1);
  ::unsetenv(TESSDATA_ENV);

  fmt::print("OCR of a page (both ink re-reads) beside plain tesseract, {} pages of {}x{} pixels at {} dpi\n", pages,
             images.front().width, images.front().height, DPI);
  fmt::print("{:>5} {:>10} {:>10} {:>7} {:>7} {:>6} {:>10}\n", "page", "ocr_page s", "plain s", "ratio", "strips",
             "words", "incomplete");
  double ocr_total = 0, plain_total = 0;
  std::size_t strips_before = 0, words_total = 0, incomplete_pages = 0;
  for (const OcrImage& image : images) {
    // The image is written before the clock starts, so the plain time does not include creating
    // its input file.
    const auto file = dir.write(fmt::format("page-{}.pgm", image.page),
                                std::string_view(reinterpret_cast<const char*>(image.pgm.data()), image.pgm.size()));
    const std::string plain_command = bench::plain_tesseract_command(SYSTEM_TESSERACT, file.string(), DPI);
    auto start = Clock::now();
    if (std::system(plain_command.c_str()) != 0) {
      fmt::print(stderr, "plain tesseract failed on page {}\n", image.page + 1);
      return 1;
    }
    const double plain = seconds_since(start);

    start = Clock::now();
    const auto result = ocr_page(image);
    const double ocr = seconds_since(start);
    if (!result) {
      fmt::print(stderr, "ocr_page failed on page {}: {}\n", image.page + 1, result.error().message());
      return 1;
    }
    // The log grows over the whole document, so a page's share is the difference to the previous
    // total: totals of 3 and then 5 give 2 strips for the second page. It is read after the clock
    // has stopped.
    const std::size_t strips = count_lines_with(log, "--psm 11");
    fmt::print("{:>5} {:>10.3f} {:>10.3f} {:>7.2f} {:>7} {:>6} {:>10}\n", image.page + 1, ocr, plain, ocr / plain,
               strips - strips_before, result->words.size(), result->incomplete ? "yes" : "no");
    strips_before = strips;
    ocr_total += ocr;
    plain_total += plain;
    words_total += result->words.size();
    incomplete_pages += result->incomplete ? 1 : 0;
  }
  // The needle cannot match the strip runs, since "--psm 11" does not contain "--psm 3".
  const std::size_t page_runs = count_lines_with(log, "--psm 3");
  // The ratio is taken from the totals, so slow pages weigh more. Plain times of 1 and 3 s against
  // 2 and 9 s give 11 / 4 = 2.75, not the mean 2.5 of the two page ratios.
  fmt::print("\nseconds per page: ocr_page {:.3f}, plain tesseract {:.3f}, ratio {:.2f}\n", ocr_total / pages,
             plain_total / pages, ocr_total / plain_total);
  // After the loop strips_before holds the total of the whole document, as it was last set from
  // the full log.
  fmt::print("tesseract runs: {} page readings, {} strip readings by the re-reads ({:.2f} extra runs per page)\n",
             page_runs, strips_before, static_cast<double>(strips_before) / pages);
  fmt::print("words: {} ({:.1f} per page), pages with unread ink left: {}\n", words_total,
             static_cast<double>(words_total) / pages, incomplete_pages);
  return 0;
}
