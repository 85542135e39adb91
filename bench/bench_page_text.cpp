// Words extracted per second and pages rendered per second (150 and 300 dpi) on a generated 50-page
// text PDF, each beside poppler (pdftotext -bbox, pdftoppm -r N) on the same file in the same run.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "bench_support.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace {

using namespace quarvelo;

constexpr int PAGES = 50;
// Each measured step runs three times and the fastest run counts, so one slow run does not spoil a
// figure.
constexpr int RUNS = 3;

// Builds the same text on every call, since words are picked by arithmetic and not at random. A
// page has a heading of four words and 46 lines of twelve, so the document holds 50 * (4 + 552) =
// 27800 words separated by spaces.
std::string fifty_pages() {
  const char* words[] = {"Die",     "Firma",    "Muster", "Treuhand", "AG",   "in",      "Z\u00FCrich",
                         "bittet",  "Herrn",    "Beat",   "Brunner",  "um",   "Zahlung", "von",
                         "CHF",     "1'250.50", "auf",    "IBAN",     "CH93", "0076",    "2011",
                         "Offerte", "f\u00FCr", "Anna",   "Weber",    "Bern", "Pflicht", "effizient"};
  testing::EmbeddedFont font;
  testing::DocumentLayout layout;
  for (int p = 0; p < PAGES; ++p) {
    testing::PageLayout page;
    page.texts.push_back({.text = fmt::format("Seite {} von {}", p + 1, PAGES), .y = 800, .font = "Helvetica-Bold"});
    for (int line = 0; line < 46; ++line) {
      std::string text;
      for (int w = 0; w < 12; ++w) {
        if (w > 0) text += ' ';
        text += words[(p * 131 + line * 17 + w * 7) % std::size(words)];
      }
      // The lines run from y 770 down to 770 - 45 * 15.5 = 72.5, so all 46 stay on the page.
      page.texts.push_back({.text = text, .x = 56, .y = 770.0 - line * 15.5, .size = 10.5, .font = testing::EMBEDDED});
    }
    layout.pages.push_back(std::move(page));
  }
  return testing::make_layout_pdf(layout, &font);
}

double best_time(const std::function<void()>& run) { return bench::best_time(run, RUNS); }

// Counts matches that do not overlap, as the search resumes behind each match. `what` must not be
// empty, because its length is what moves the search on.
std::size_t count_occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Both figures are rates, so a ratio above 1 means quarvelo was faster: 3000 against 1500 prints
// 2.00.
void report(const char* what, double ours, const std::string& tool, double theirs) {
  fmt::print("{:<38} quarvelo {:>10.1f}   {:<18} {:>10.1f}   ratio {:.2f}\n", what, ours, tool, theirs,
             theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main() {
  testing::TempDir dir;
  auto document = bench::open_generated_pdf(dir, "fifty.pdf", fifty_pages());
  if (!document) return 1;
  const auto pdf = dir.path() / "fifty.pdf";
  const PageIndex pages = pdf_page_count(*document);

  std::size_t our_words = 0;
  const double extract = best_time([&] {
    // The lambda runs RUNS times; without the reset the count would add up over the runs while the
    // time is that of a single one.
    our_words = 0;
    for (PageIndex p = 0; p < pages; ++p) {
      const auto words = extract_page_text(*document, p).value();
      for (const PageWord& word : words) our_words += count_parts(word.text);
    }
  });
  std::size_t poppler_words = 0;
  const std::string bbox_command = fmt::format("pdftotext -bbox '{}' -", pdf.string());
  // The time covers starting the tool and opening the file, whereas quarvelo's document is already
  // open when its timing starts.
  const double pdftotext =
      best_time([&] { poppler_words = count_occurrences(testing::run_command(bbox_command), "<word "); });

  fmt::print("bench_page_text: {} pages; words: quarvelo {}, pdftotext {}\n", pages, our_words, poppler_words);
  report("words extracted per second", static_cast<double>(our_words) / extract, "pdftotext -bbox",
         static_cast<double>(poppler_words) / pdftotext);

  for (std::uint32_t dpi : {150u, 300u}) {
    const double render = best_time([&] {
      for (PageIndex p = 0; p < pages; ++p) render_pdf_page(*document, p, dpi, true).value();
    });
    // The images go to /dev/null, so run_command has no picture data to collect.
    const std::string ppm_command = fmt::format("pdftoppm -r {} '{}' > /dev/null", dpi, pdf.string());
    const double pdftoppm = best_time([&] { testing::run_command(ppm_command); });
    report(fmt::format("pages rendered per second at {} dpi", dpi).c_str(), pages / render,
           fmt::format("pdftoppm -r {}", dpi), pages / pdftoppm);
  }
  return 0;
}
