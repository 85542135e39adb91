// The structured identifiers of a page (e-mail addresses, IBANs, AVS, UID, EGRID, cards, plates,
// phone numbers, postcodes) over any page words, and the classification of every word's text.
// Input: page words as text (support/page_words_text.hpp).

#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/identifiers.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::read_page_words({reinterpret_cast<const char*>(data), size});
  for (const PageWord& word : input.words) {
    const std::string_view trimmed = trim_identifier_edges(word.text);
    if (!trimmed.empty() &&
        (trimmed.data() < word.text.data() || trimmed.end() > word.text.data() + word.text.size())) {
      std::abort();
    }
    (void)classify_identifier(trimmed);
    std::size_t end = 0;
    for (const PartRange& part : part_ranges(word.text)) {
      if (part.start < end || part.start >= part.end || part.end > word.text.size()) std::abort();
      end = part.end;
    }
  }
  fuzz::check_findings(detect_identifiers(input.words), input.words);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() { return page_words_seeds(); }
#endif
