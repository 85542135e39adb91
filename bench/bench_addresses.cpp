// The address pass over a generated 50-page text PDF (letters with an address block, running text
// naming streets, localities and years, and a table of addresses on every page), in pages per
// second, beside extract_page_text's time for the same pages.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_support.hpp"
#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace {

using namespace quarvelo;

// PAGES is both the number of letters built and the total printed in each page footer, so the two
// stay in step.
constexpr int PAGES = 50;
constexpr int RUNS = 5;

struct Address {
  const char* name;
  const char* street;
  const char* locality;
};

// letter_page takes its index modulo the size of this table, so entries can be added or removed
// without changing the code that reads them.
constexpr Address ADDRESSES[] = {
    {"Hans Keller", "Rosenberg 12", "9000 St. Gallen"},
    {"Anna Weber", "Bahnhofstrasse 12", "8001 Z\u00FCrich"},
    {"Carla Rossi", "Via Nassa 5", "6900 Lugano"},
    {"Luc Favre", "Rue du Lac 5bis", "1000 Lausanne"},
    {"Beat Brunner", "Seestrasse 4", "8820 W\u00E4denswil"},
    {"Marie Dubois", "Case postale 123", "1211 Gen\u00E8ve 3"},
    {"Pia Meier", "Dorfstrasse 7", "3011 Bern"},
    {"Ugo Bernasconi", "Via Cantonale 12", "6500 Bellinzona"},
};

const char* const BODY[] = {
    "Wir beziehen uns auf Ihr Schreiben vom 3. M\u00E4rz 2024 und die Zahlung von CHF 2019.-",
    "Die \u00DCbergabe findet an der Bahnhofstrasse statt, wie im Jahr 2019 vereinbart.",
    "Le requ\u00E9rant, domicili\u00E9 \u00E0 Lausanne, originaire de Sion, a d\u00E9pos\u00E9 sa demande.",
    "Il ricorrente, nato il 3.4.1970 a Mendrisio, abita dal 2019 in Ticino.",
    "Bitte \u00FCberweisen Sie den Betrag auf das Konto IBAN CH93 0076 2011 6238 5295 7.",
    "Seit 1985 wohnhaft in Basel, Heimatort Luzern, Telefon 044 123 45 67.",
};

// The page number alone decides the content, so every run of the benchmark measures the same text.
// Page 6, for example, has entry 6 as sender and entry (6 + 3) % 8 = 1 as recipient.
testing::PageLayout letter_page(int p) {
  testing::PageLayout page;
  // Callers give the distance from the top edge, while PDF counts y upwards from the bottom: top
  // 50 becomes y 792.
  const auto row = [&](double x, double top, std::string text) {
    page.texts.push_back({.text = std::move(text), .x = x, .y = 842 - top, .size = 10});
  };
  const Address& sender = ADDRESSES[p % std::size(ADDRESSES)];
  const Address& to = ADDRESSES[(p + 3) % std::size(ADDRESSES)];
  row(72, 50, fmt::format("Muster Treuhand AG, {}, {}", sender.street, sender.locality));
  row(72, 130, "Herrn");
  row(72, 144, to.name);
  row(72, 158, to.street);
  row(72, 172, to.locality);
  // The remainder keeps the day between 1 and 28: p = 27 gives 28 and p = 28 starts again at 1.
  row(380, 220, fmt::format("Z\u00FCrich, {}. M\u00E4rz 2024", p % 28 + 1));
  double top = 260;
  // The 18 lines go three times through the six sentences, starting one sentence later on each
  // page. They leave top at 260 + 18 * 14 = 512, from which the table is placed.
  for (int line = 0; line < 18; ++line, top += 14) row(72, top, BODY[(p + line) % std::size(BODY)]);
  top += 10;
  row(72, top, "Name");
  row(200, top, "Strasse");
  row(340, top, "PLZ / Ort");
  // Eight rows show each entry once, in an order rotated by the page number. The last row lies at
  // 522 + 8 * 16 = 650, well above the footer at 810.
  for (int r = 0; r < 8; ++r) {
    top += 16;
    const Address& a = ADDRESSES[(p + r) % std::size(ADDRESSES)];
    row(72, top, a.name);
    row(200, top, a.street);
    row(340, top, a.locality);
  }
  row(290, 810, fmt::format("Seite {} von {}", p + 1, PAGES));
  return page;
}

// Both stages are timed through this wrapper, so their figures rest on the same number of runs.
double best_time(const std::function<void()>& run) { return bench::best_time(run, RUNS); }

}  // namespace

int main() {
  testing::DocumentLayout layout;
  for (int p = 0; p < PAGES; ++p) layout.pages.push_back(letter_page(p));
  testing::TempDir dir;
  auto document = bench::open_generated_pdf(dir, "letters.pdf", testing::make_layout_pdf(layout));
  if (!document) return 1;
  const PageIndex pages = pdf_page_count(*document);

  // The extraction timing fills this and the address timing reads it, so the extraction has to
  // come first. Each repeated run overwrites the same slots.
  std::vector<std::vector<PageWord>> page_words(pages);
  const double extract = best_time([&] {
    for (PageIndex p = 0; p < pages; ++p) page_words[p] = extract_page_text(*document, p).value();
  });

  std::size_t findings = 0;
  const double addresses = best_time([&] {
    // Reset at the start of each run; otherwise the printed count would be the sum over all the
    // runs.
    findings = 0;
    for (const std::vector<PageWord>& words : page_words) {
      // Rebuilding words and lines is inside the timed part, so the address figure includes this
      // preparation as well as detect_addresses.
      const std::vector<PageWord> repaired = words_from_fragments(words);
      const std::vector<PageLine> lines = lines_from_words(repaired);
      std::vector<Detection> detections;
      detect_addresses(lines, line_pitch(lines), detections);
      findings += detections.size();
    }
  });

  fmt::print("bench_addresses: {} pages, {} address findings\n", pages, findings);
  fmt::print("{:<44} {:>10.1f} pages/s\n", "address pass (lines, pitch, detect_addresses)", pages / addresses);
  fmt::print("{:<44} {:>10.1f} pages/s\n", "extract_page_text", pages / extract);
  // A ratio of times, not of rates: 0.05 s against 0.5 s prints 0.10, and a value below 1 means
  // the address pass is the quicker one.
  fmt::print("address pass time / extraction time: {:.2f}\n", addresses / extract);
  return 0;
}
