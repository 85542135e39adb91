// The name, birth-date and company detectors over the words of a generated 50-page text PDF (letters
// and forms in German, French and Italian), in pages per second, beside the extraction of the same
// pages' words by extract_page_text in the same run.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_support.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/companies.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace {

using namespace quarvelo;

// The number goes into the page headings ("Seite 1 von 50") and sets how many pages are built,
// while the loops and rates in main use the count read back from the opened document.
constexpr int PAGES = 50;
// With a first baseline at 770 and 16 units per line, the last of 44 lines sits at 770 - 43 * 16 =
// 82. A fiftieth line would land at 770 - 49 * 16 = -14, below the zero of the page coordinates.
constexpr int LINES_PER_PAGE = 44;
// Extraction and detectors are measured with the same number of runs, so the ratios compare like
// with like.
constexpr int RUNS = 5;

// Lines as Swiss letters, rulings and forms write them: names, birth dates, companies, and the
// streets, dates and amounts that must stay apart from them.
const char* const LINES[] = {
    "Herr Dr. iur. Hans-Peter M\u00FCller-L\u00FCthi, geboren am 12. M\u00E4rz 1975, wohnhaft in Bern",
    "Me Anne-Marie de Montmollin, avocate, Rue Jean-Jacques Rousseau 5, 2000 Neuch\u00E2tel",
    "avv. Giovanni Rossi, Via Giuseppe Motta 12, 6900 Lugano, nato il 5 giugno 1980",
    "Keller, Anna und WEBER Thomas erhalten eine Kopie dieses Schreibens.",
    "Die Muster Immobilien AG und die Rossi & Co. SA haben den Vertrag am 3. Februar 2024 unterzeichnet.",
    "Beschwerdef\u00FChrer: Tervalm Olvisse, vertreten durch Rechtsanwalt Peter Kolmer",
    "Name: Brunner    Vorname: Lukas    Geburtsdatum: 12.03.1975",
    "Nom : Rochat   Pr\u00E9nom : Sylvie   Date de naissance : 3 avril 1968",
    "Cognome: Bernasconi   Nome: Luca   Data di nascita: 5 giugno 1980",
    "Die Rechnung vom 30. April 2024 ist innert 30 Tagen zahlbar. Betrag CHF 1'250.50.",
    "Pradin G., Kolmer C., 2019: Kommentar zum Mietrecht, S. 112 ff.",
    "vgl. BGE 140 III 115 E. 2; BSK ZGB -Morvelin, Art. 5 N 12; Fennrich, a.a.O.",
    "La soci\u00E9t\u00E9 Dupont Fr\u00E8res SA, en liquidation, Avenue de la Gare 10, 1003 Lausanne",
    "Stiftung Kunst und Kultur, Bahnhofstrasse 12, 8001 Z\u00FCrich, Telefon 044 123 45 67",
    "La signora Maria Bernasconi, nata a Roma l'11 marzo 1970, ha firmato il contratto.",
    "Sehr geehrte Frau Tervalm-Keller, wir danken Ihnen f\u00FCr Ihre Anfrage vom 2. Mai 2024.",
};

std::string fifty_pages() {
  testing::DocumentLayout layout;
  for (int p = 0; p < PAGES; ++p) {
    testing::PageLayout page;
    page.texts.push_back({.text = fmt::format("Seite {} von {}", p + 1, PAGES), .y = 800, .font = "Helvetica-Bold"});
    for (int line = 0; line < LINES_PER_PAGE; ++line) {
      // The step of 7 shifts the starting line from page to page: page 0 begins at entry 0, page 1
      // at 7, page 2 at 14 and page 3 at 21 % 16 = 5. As 7 and 16 share no factor, the body text
      // repeats only after 16 pages, and 44 lines bring every entry onto a page at least twice.
      page.texts.push_back(
          {.text = LINES[(p * 7 + line) % std::size(LINES)], .x = 56, .y = 770.0 - line * 16.0, .size = 9.5});
    }
    layout.pages.push_back(std::move(page));
  }
  return testing::make_layout_pdf(layout);
}

}  // namespace

int main() {
  // Declared before the document, so it is destroyed after it and the folder object outlives the
  // open PDF.
  testing::TempDir dir;
  auto document = bench::open_generated_pdf(dir, "fifty.pdf", fifty_pages());
  if (!document) return 1;
  const PageIndex pages = pdf_page_count(*document);

  // Sized before the timing starts, because the timed loop assigns by page index. Each run
  // overwrites the last one's words, and those of the final run feed the detectors below.
  std::vector<std::vector<PageWord>> words(pages);
  const double extract = bench::best_time(
      [&] {
        for (PageIndex p = 0; p < pages; ++p) words[p] = extract_page_text(*document, p).value();
      },
      RUNS);

  // The lines are built once, as the page pass builds them before it calls the detectors.
  std::vector<std::vector<PageWord>> repaired(pages);
  std::vector<std::vector<PageLine>> lines(pages);
  for (PageIndex p = 0; p < pages; ++p) {
    repaired[p] = words_from_fragments(words[p]);
    lines[p] = lines_from_words(repaired[p]);
  }

  std::size_t names = 0, dates = 0, companies = 0;
  // Times one detector over the prepared lines, so neither extraction nor line building counts
  // towards it. Each page gets a fresh result vector, whose allocation is part of the measured
  // time.
  const auto run_detector = [&](auto detect, std::size_t& found) {
    return bench::best_time(
        [&] {
          // Without this reset the count would add up over the repeated runs; with it, the figure
          // printed is that of a single pass over the document.
          found = 0;
          for (PageIndex p = 0; p < pages; ++p) {
            std::vector<Detection> detections;
            detect(lines[p], detections);
            found += detections.size();
          }
        },
        RUNS);
  };
  const double t_names = run_detector(detect_names_in_text, names);
  const double t_dates = run_detector(detect_birth_dates, dates);
  const double t_companies = run_detector(detect_companies, companies);
  // Measured in its own pass instead of adding the three times: here the detectors share one
  // vector per page, so the later ones are handed a vector that may already hold findings.
  const double t_all = bench::best_time(
      [&] {
        for (PageIndex p = 0; p < pages; ++p) {
          std::vector<Detection> detections;
          detect_names_in_text(lines[p], detections);
          detect_birth_dates(lines[p], detections);
          detect_companies(lines[p], detections);
        }
      },
      RUNS);

  fmt::print("bench_names: {} pages of {} lines; findings: names {}, birth dates {}, companies {}\n", pages,
             LINES_PER_PAGE, names, dates, companies);
  const auto report = [&](const char* what, double seconds) {
    // Taking 0.5 s for 50 pages gives 100 pages/s; a detector needing 0.05 s then shows 1000
    // pages/s and 0.10 x. The extraction row itself always shows 1.00 x.
    fmt::print("{:<36} {:>10.1f} pages/s   ({:.2f} x the time of extract_page_text)\n", what, pages / seconds,
               seconds / extract);
  };
  report("extract_page_text", extract);
  report("detect_names_in_text", t_names);
  report("detect_birth_dates", t_dates);
  report("detect_companies", t_companies);
  report("the three detectors together", t_all);
  return 0;
}
