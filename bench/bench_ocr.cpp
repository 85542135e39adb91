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

namespace {

using namespace quarvelo;
using Clock = std::chrono::steady_clock;
constexpr std::uint32_t DPI = 300;
constexpr const char* SYSTEM_TESSERACT = "/usr/bin/tesseract";

const char* const NAMES[] = {"Anna Müller", "Luca Rossi",     "Sophie Dubois", "Peter Keller",  "Giulia Bernasconi",
                             "Marc Favre",  "Ursula Brunner", "Marco Bianchi", "Claire Rochat", "Thomas Huber"};
const char* const STREETS[] = {"Bahnhofstrasse 12",    "Via Nassa 5",         "Rue du Rhône 48", "Seestrasse 101",
                               "Corso San Gottardo 9", "Avenue de la Gare 3", "Dorfgasse 7",     "Via Cantonale 22",
                               "Chemin des Vignes 14", "Hauptstrasse 66"};
const char* const TOWNS[] = {"8001 Zürich",   "6900 Lugano", "1204 Genève",     "8008 Zürich",    "6830 Chiasso",
                             "1003 Lausanne", "3011 Bern",   "6500 Bellinzona", "2000 Neuchâtel", "4051 Basel"};

std::string page_content(int i, std::vector<testing::TextRun>& runs) {
  const auto line = [&runs](std::string text, double x, double y, double size = 11) {
    runs.push_back(testing::TextRun{.text = std::move(text), .x = x, .y = y, .size = size});
  };
  const char* name = NAMES[i % 10];
  line("Kanzlei Beispiel & Partner AG, Postfach, 8022 Zürich", 72, 780, 8);
  line(name, 72, 700);
  line(STREETS[i % 10], 72, 686);
  line(TOWNS[i % 10], 72, 672);
  line(fmt::format("Zürich, {}. März 2024", 3 + i), 380, 620);
  line(fmt::format("Betreff: Verfahren Nr. {}/2024-{:03}", 4100 + i, 17 * i), 72, 590);
  line(fmt::format("Sehr geehrte Frau {},", name), 72, 560);
  const char* body[] = {
      "Wir bestätigen den Eingang Ihres Schreibens und teilen Ihnen mit, dass die Unterlagen",
      "vollständig sind. Die Zahlung ist auf das Konto CH93 0076 2011 6238 5295 7 zu leisten.",
      "Ihre AHV-Nummer 756.1234.5678.97 wurde im Dossier vermerkt. Bei Fragen erreichen Sie",
      "uns unter +41 44 123 45 67 oder per E-Mail an sekretariat@beispiel-partner.ch.",
      "Nous vous prions d'agréer nos salutations distinguées. Cordiali saluti da Lugano.",
  };
  double y = 530;
  for (const char* text : body) line(text, 72, y), y -= 15;
  line("Freundliche Grüsse", 72, y - 20);
  line("Dr. iur. Thomas Beispiel", 72, y - 60);
  // Scan faults: a faint line, a stamp, small print.
  std::string extra;
  if (i % 3 == 0) {
    extra +=
        fmt::format("BT /F1 11 Tf 0.78 g 72 {} Td {} Tj ET\n", y - 90,
                    testing::pdf_literal(fmt::format("Kopie an: {}, {}", NAMES[(i + 3) % 10], TOWNS[(i + 3) % 10])));
  }
  if (i % 2 == 1) {
    extra +=
        "q 0.75 0.1 0.1 RG 2.5 w 380 160 150 60 re S Q\n"
        "BT /F1 16 Tf 0.75 0.1 0.1 rg 392 190 Td (EINGEGANGEN) Tj ET\n"
        "BT /F1 10 Tf 0.75 0.1 0.1 rg 420 172 Td (12. MRZ 2024) Tj ET\n";
  }
  extra += fmt::format("BT /F1 6 Tf 0.35 g 72 60 Td {} Tj ET\n",
                       testing::pdf_literal(fmt::format("Ref. {}0000000003139471430009017 - Seite {}", 21 + i, i + 1)));
  return extra;
}

// Paper that is not quite white, toner that is not quite black, and specks of dust.
void degrade(OcrImage& image, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::size_t pixels = image.width * image.height;
  std::uint8_t* grey = image.pgm.data() + (image.pgm.size() - pixels);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (std::size_t i = 0; i < pixels; ++i)
    grey[i] = static_cast<std::uint8_t>(std::clamp(24 + grey[i] * 218 / 255 + grain(random), 0, 255));
  std::uniform_int_distribution<std::size_t> where(0, pixels - image.width - 2);
  for (std::size_t n = pixels / 20000; n > 0; --n) {
    const std::size_t at = where(random);
    const auto ink = static_cast<std::uint8_t>(40 + random() % 80);
    grey[at] = grey[at + 1] = grey[at + image.width] = grey[at + image.width + 1] = ink;
  }
}

std::vector<OcrImage> scanned_document(int pages) {
  testing::DocumentSpec layout;
  for (int i = 0; i < pages; ++i) {
    testing::PageSpec page;
    page.extra_content = page_content(i, page.runs);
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
    degrade(images.back(), static_cast<std::uint32_t>(i + 1));
  }
  return images;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t count_lines_with(const std::string& path, const std::string& needle) {
  std::ifstream in(path);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "PDFium: {}\n", ready.error().message());
    return 1;
  }
  const std::vector<OcrImage> images = scanned_document(pages);

  testing::TempDir dir;
  const std::string log = (dir.path() / "runs.log").string();
  const auto wrapper =
      dir.write("tesseract", fmt::format("#!/bin/sh\necho \"$*\" >> '{}'\nexec {} \"$@\"\n", log, SYSTEM_TESSERACT));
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
    const auto file = dir.write(fmt::format("page-{}.pgm", image.page),
                                std::string_view(reinterpret_cast<const char*>(image.pgm.data()), image.pgm.size()));
    const std::string plain_command =
        fmt::format("OMP_THREAD_LIMIT=1 {} '{}' stdout -l {} --oem 1 --psm 3 --dpi {} tsv >/dev/null 2>&1",
                    SYSTEM_TESSERACT, file.string(), TESSERACT_LANGUAGES, DPI);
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
    const std::size_t strips = count_lines_with(log, "--psm 11");
    fmt::print("{:>5} {:>10.3f} {:>10.3f} {:>7.2f} {:>7} {:>6} {:>10}\n", image.page + 1, ocr, plain, ocr / plain,
               strips - strips_before, result->words.size(), result->incomplete ? "yes" : "no");
    strips_before = strips;
    ocr_total += ocr;
    plain_total += plain;
    words_total += result->words.size();
    incomplete_pages += result->incomplete ? 1 : 0;
  }
  const std::size_t page_runs = count_lines_with(log, "--psm 3");
  fmt::print("\nseconds per page: ocr_page {:.3f}, plain tesseract {:.3f}, ratio {:.2f}\n", ocr_total / pages,
             plain_total / pages, ocr_total / plain_total);
  fmt::print("tesseract runs: {} page readings, {} strip readings by the re-reads ({:.2f} extra runs per page)\n",
             page_runs, strips_before, static_cast<double>(strips_before) / pages);
  fmt::print("words: {} ({:.1f} per page), pages with unread ink left: {}\n", words_total,
             static_cast<double>(words_total) / pages, incomplete_pages);
  return 0;
}
