#pragma once

// Sample letters for the benchmarks: ten Swiss business letters with names, addresses, an IBAN, an
// AHV number, phone and e-mail, and the faults of a scan (faint lines, stamps, small print, noise).

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::bench {

inline const char* const NAMES[] = {"Anna Müller",       "Luca Rossi",  "Sophie Dubois",  "Peter Keller",
                                    "Giulia Bernasconi", "Marc Favre",  "Ursula Brunner", "Marco Bianchi",
                                    "Claire Rochat",     "Thomas Huber"};
inline const char* const STREETS[] = {
    "Bahnhofstrasse 12",   "Via Nassa 5", "Rue du Rhône 48",  "Seestrasse 101",       "Corso San Gottardo 9",
    "Avenue de la Gare 3", "Dorfgasse 7", "Via Cantonale 22", "Chemin des Vignes 14", "Hauptstrasse 66"};
inline const char* const TOWNS[] = {"8001 Zürich",   "6900 Lugano", "1204 Genève",     "8008 Zürich",    "6830 Chiasso",
                                    "1003 Lausanne", "3011 Bern",   "6500 Bellinzona", "2000 Neuchâtel", "4051 Basel"};

// The content of letter `i`: its text runs go into `runs`; the returned operators add a faint line,
// a stamp and small print as a scanned letter has them.
inline std::string letter_content(int i, std::vector<testing::TextRun>& runs) {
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
inline void degrade_like_a_scan(OcrImage& image, std::uint32_t seed) {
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

// The command line of a plain Tesseract run on a page image, as the reference of the benchmarks: one
// thread, the application's languages, TSV output thrown away.
inline std::string plain_tesseract_command(const std::string& program, const std::string& image, std::uint32_t dpi) {
  return fmt::format("OMP_THREAD_LIMIT=1 {} '{}' stdout -l {} --oem 1 --psm 3 --dpi {} tsv >/dev/null 2>&1", program,
                     image, TESSERACT_LANGUAGES, dpi);
}

}  // namespace quarvelo::bench
