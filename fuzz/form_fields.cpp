// Filled form fields over any page words with any field names.
// Input: page words as text (support/page_words_text.hpp); "f" lines name the fields.

#include <algorithm>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/form_fields.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::read_page_words({reinterpret_cast<const char*>(data), size});
  std::size_t named = 0;
  for (const PageWord& word : input.words) {
    if (!word.field_name) continue;
    ++named;
    const FieldNameLetters letters = field_name_letters(*word.field_name);
    std::size_t in_runs = 0;
    for (const std::string& run : letters.runs) in_runs += run.size();
    if (in_runs != letters.joined.size()) std::abort();
  }
  // At most one finding per named field, each made of that field's value.
  const auto found = detect_form_fields(input.words);
  if (found.size() > named) std::abort();
  for (const Detection& d : found) {
    const bool from_field = std::any_of(input.words.begin(), input.words.end(),
                                        [&](const PageWord& w) { return w.field_name && w.page == d.page; });
    if (!from_field || d.rects.empty()) std::abort();
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() { return page_words_seeds(); }
#endif
