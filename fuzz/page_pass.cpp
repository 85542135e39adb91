// The rule detectors of one page's text in the order of the per-page pass, over one list of findings:
// addresses (with the page's line pitch), then reference numbers, which read what the earlier ones
// found and only append to it. (Names in running text, birth dates and companies take their places
// between and after them as they are built.)
// Input: page words as text (support/page_words_text.hpp).

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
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
  const std::vector<Detection> before = found;
  detect_references(lines, found);
  check_appended(before, found);
  fuzz::check_findings(found, input.words);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() { return page_words_seeds(); }
#endif
