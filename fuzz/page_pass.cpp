// The rule detectors of one page's text in the order of the per-page pass, over one list of findings:
// addresses (with the page's line pitch), names in running text, dates of birth, reference numbers and
// company names. Each after the first reads what the earlier ones found and only appends to it.
// Input: page words as text (support/page_words_text.hpp).

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/companies.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/references.hpp"

using namespace quarvelo;

namespace {

// The same finding, its boxes compared bit for bit (a box may hold a NaN the words gave it).
bool unchanged(const Detection& a, const Detection& b) {
  const auto bits = [](const PageRect& r) { return std::bit_cast<std::array<std::uint64_t, 4>>(r); };
  return a.id == b.id && a.kind == b.kind && a.text == b.text && a.normalized_value == b.normalized_value &&
         a.reason_code == b.reason_code &&
         std::bit_cast<std::uint32_t>(a.confidence) == std::bit_cast<std::uint32_t>(b.confidence) &&
         std::ranges::equal(a.rects, b.rects, [&](const PageRect& x, const PageRect& y) { return bits(x) == bits(y); });
}

// The detector appended to the list and changed nothing that was in it.
void check_appended(const std::vector<Detection>& before, const std::vector<Detection>& after) {
  if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin(), unchanged)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::read_page_words({reinterpret_cast<const char*>(data), size});
  const std::vector<PageLine> lines = lines_from_words(input.words);
  std::vector<Detection> found;
  detect_addresses(lines, line_pitch(lines), found);
  using Detector = void (*)(std::span<const PageLine>, std::vector<Detection>&);
  for (const Detector detect : {detect_names_in_text, detect_birth_dates, detect_references, detect_companies}) {
    const std::vector<Detection> before = found;
    detect(lines, found);
    check_appended(before, found);
  }
  fuzz::check_findings(found, input.words);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

#include "quarvelo/test-support/page_words.hpp"

// The fixtures' words, and a page with what each detector looks for: names after titles and labels,
// in citations and with initials, dates of birth in a line and in a table cell, reference numbers,
// company names with their form before and after the name and on the line below.
std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out = page_words_seeds();
  out.push_back(write_page_words(testing::page_words({
      "Herr Dr. med. Hans-Peter Muster, Bahnhofstrasse 12, 8001 Zürich",
      "Cognome e nome: Rossi Maria | Data di nascita: 03.07.1981",
      "Gesuchsteller: Anna Keller-Brunner, geboren am 1. März 1975",
      "Muster, Peter / A. B. Huber, BGE 142 III 364 (Meier/Schmid)",
      "Geschäftsnummer: ZK1.2023.456 | IBAN CH93 0076 2011 6238 5295 7",
      "Muster Immobilien AG und Stiftung Pro Musica Helvetica",
      "Société anonyme | Fondazione Ticino Verde Sagl",
      "Veranstalter",
      "Kolmer & Partner GmbH",
  })));
  return out;
}
#endif
