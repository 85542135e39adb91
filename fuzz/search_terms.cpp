// The user's search terms over any page words and any term.
// Input: page words as text (support/page_words_text.hpp); its "s" lines are the terms.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/search_terms.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::read_page_words({reinterpret_cast<const char*>(data), size});
  const RuleId rule = random_uuid_v4();
  for (const std::string& term : input.terms) {
    const std::string normal = normalize_search_term(term);
    if (normalize_search_term(normal) != normal) std::abort();
    (void)term_long_enough(term), (void)split_words(term);
    for (const Detection& found : find_search_term(input.words, term, rule)) {
      if (found.rects.empty() || found.kind != EntityKind::user_rule(rule)) std::abort();
    }
  }
  for (const PageLine& line : lines_from_words(input.words)) (void)page_search_tokens(line.words);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

// Terms as users type them: names with odd capitals and spaces, an elided article, a hyphenated name,
// an address with punctuation, a number with dots.
std::vector<std::string> quarvelo::fuzz::seeds() {
  const std::vector<std::string> terms = {"hans  MUSTER",         "l'avvocato",       "Weber-Rossi",
                                          "Seestrasse 3, Meilen", "756.1234.5678.97", "Grüsse"};
  return page_words_seeds(terms);
}
#endif
