// The identifier pass over the words of a generated 50-page text PDF with about ten identifiers per
// page, in pages per second, beside the engine's own extraction of the same words (the pass should
// cost no more than reading the page). The reference-number detector is timed on the same lines.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_support.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace {

using namespace quarvelo;

constexpr int PAGES = 50;
constexpr int LINES = 44;
constexpr int RUNS = 3;

// Lines that carry an identifier (valid check digits), spread over the page's running text.
constexpr std::array<const char*, 10> IDENTIFIER_LINES{
    "Zahlung auf IBAN CH93 0076 2011 6238 5295 7 bis Ende Monat",
    "Kontakt: E-Mail anna.muster@example.ch oder Tel. 044 123 45 67",
    "Versicherte Person AHV-Nr. 756.1234.5678.97 gemäss Ausweis",
    "Firma Muster Treuhand AG, UID CHE-116.281.710 MWST",
    "Wohnhaft an der Bahnhofstrasse 12, 8001 Zürich seit 2019",
    "Fahrzeug mit Kontrollschild ZH 123456 abgestellt",
    "Kreditkarte 4111 1111 1111 1111 gesperrt",
    "Mobile +41 79 123 45 67 erreichbar am Vormittag",
    "Grundstück E-GRID CH765635064109 im Grundbuch",
    "Auslandskonto IBAN DE89 3704 0044 0532 0130 00 bei der Bank",
};
// Two reference numbers per page for the reference-number detector.
constexpr std::array<const char*, 2> REFERENCE_LINES{"Geschäfts-Nr.: 5A_123/2021 (Urteil vom 12.03.2021)",
                                                     "Referenz RF18 5390 0754 7034 zahlbar innert 30 Tagen"};
constexpr std::array<const char*, 14> FILLER{"Die",        "Parteien",   "vereinbaren", "hiermit", "folgendes",
                                             "und",        "bestätigen", "den",         "Erhalt",  "der",
                                             "Unterlagen", "vom",        "Dezember",    "gemäss"};

// Builds the same text on every call, since each word is picked by arithmetic on page, line and
// word number; timings from separate runs therefore compare like with like.
std::string fifty_pages() {
  testing::DocumentLayout layout;
  for (int p = 0; p < PAGES; ++p) {
    testing::PageLayout page;
    page.texts.push_back({.text = fmt::format("Seite {} von {}", p + 1, PAGES), .y = 800, .font = "Helvetica-Bold"});
    for (int line = 0; line < LINES; ++line) {
      std::string text;
      if (line % 4 == 1 && line / 4 < static_cast<int>(IDENTIFIER_LINES.size())) {
        text = IDENTIFIER_LINES[(static_cast<std::size_t>(line / 4) + static_cast<std::size_t>(p)) %
                                IDENTIFIER_LINES.size()];
      } else if (line == 3 || line == 23) {
        text = REFERENCE_LINES[line == 3 ? 0 : 1];
      } else {
        for (int w = 0; w < 11; ++w) {
          if (w > 0) text += ' ';
          text += FILLER[static_cast<std::size_t>(p * 131 + line * 17 + w * 7) % FILLER.size()];
        }
      }
      page.texts.push_back({.text = text, .x = 56, .y = 770.0 - line * 16, .size = 10.5});
    }
    layout.pages.push_back(std::move(page));
  }
  return testing::make_layout_pdf(layout);
}

double best_time(const std::function<void()>& run) { return bench::best_time(run, RUNS); }

}  // namespace

int main() {
  // Declared before the document, so it is destroyed after it.
  testing::TempDir dir;
  auto document = bench::open_generated_pdf(dir, "fifty.pdf", fifty_pages());
  if (!document) return 1;
  const PageIndex pages = pdf_page_count(*document);

  std::vector<std::vector<PageWord>> page_words(pages);
  // Must come first: besides being timed, it fills the words that both detectors read. Repeated
  // runs overwrite each page's slot instead of appending.
  const double extract = best_time([&] {
    for (PageIndex p = 0; p < pages; ++p) page_words[p] = extract_page_text(*document, p).value();
  });
  std::size_t identifiers = 0;
  const double identify = best_time([&] {
    // Reset inside the timed body, so that repeated runs do not add up and the count is that of a
    // single pass.
    identifiers = 0;
    for (const auto& words : page_words) identifiers += detect_identifiers(words).size();
  });
  // A separate, untimed pass, which keeps the cost of the map out of the detector's figure.
  std::map<std::string, std::size_t> by_code;
  for (const auto& words : page_words) {
    for (const Detection& d : detect_identifiers(words)) ++by_code[d.reason_code];
  }
  std::size_t references = 0;
  const double refer = best_time([&] {
    references = 0;
    for (const auto& words : page_words) {
      std::vector<Detection> found;
      // Grouping words into lines is part of the measured time, as the printed label says.
      detect_references(lines_from_words(words), found);
      references += found.size();
    }
  });

  // Ratios compare speeds, so above 1 means faster than extraction: 0.5 s to extract and 0.25 s to
  // identify 50 pages give 100 and 200 pages/s, ratio 2.00.
  const auto per_second = [&](double seconds) { return static_cast<double>(pages) / seconds; };
  fmt::print("bench_identifiers: {} pages, {} identifiers ({:.1f} per page), {} reference numbers\n", pages,
             identifiers, static_cast<double>(identifiers) / pages, references);
  for (const auto& [code, n] : by_code) fmt::print("  {:<24} {:>5}\n", code, n);
  fmt::print("{:<36} {:>10.1f} pages/s\n", "extract_page_text", per_second(extract));
  fmt::print("{:<36} {:>10.1f} pages/s   ratio to extraction {:.2f}\n", "detect_identifiers", per_second(identify),
             per_second(identify) / per_second(extract));
  fmt::print("{:<36} {:>10.1f} pages/s   ratio to extraction {:.2f}\n", "detect_references (lines included)",
             per_second(refer), per_second(refer) / per_second(extract));
  return 0;
}
