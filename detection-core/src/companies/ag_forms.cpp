/*
 * Decides whether an AG taken for a legal form really means something else: the canton on a plate
 * or after a locality, or a general assembly. It reads the token after AG first, then the one
 * before it, then the name words from start up to form. True makes the caller drop the candidate.
 */
#include <string>

#include "companies/company_words.hpp"
#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {

bool ag_is_not_a_company(std::span<const LineToken> tokens, std::size_t start, std::size_t form,
                         std::size_t name_words) {
  const std::size_t n = tokens.size();
  // AG 12345 is a plate of the canton of Aargau; AG 5000 Aarau a postcode and its locality.
  if (form + 1 < n) {
    const std::string_view digits = trim_trailing_punctuation(tokens[form + 1].text);
    if (!digits.empty() && all_chars(digits, is_ascii_digit) && parse_plate("AG " + std::string(digits))) {
      const bool postcode = is_register_npa_word(tokens[form + 1].text) && form + 2 < n &&
                            is_locality(trim_quotes(tokens[form + 2].text));
      // Muster AG 5000 Aarau must stay a company with its address, so a postcode followed by its
      // locality does not end the check here.
      if (!postcode) return true;
    }
  }
  const bool determiner = form > 0 && in_list(lists::ag_determiners, lower_quote_trimmed(tokens[form - 1].text));
  const std::string next = form + 1 < n ? lower_quote_trimmed(tokens[form + 1].text) : std::string();
  // l'AG ordinaire, notre AG, AG du 12 mai: a general assembly.
  if (in_list(lists::ag_meeting_words, next)) {
    // A name of two or more words outweighs the meeting word, unless a determiner stands right
    // before AG.
    if (determiner || name_words <= 1) return true;
  } else {
    if (determiner) return true;
    if (name_words <= 1 && (next == "du" || next == "de" || next == "le") && form + 2 < n &&
        is_ascii_digit(first_char(trim_quotes(tokens[form + 2].text)))) {
      return true;
    }
  }
  // Baden AG: a locality and its canton.
  std::vector<std::size_t> names;
  for (std::size_t k = start; k < form && k < n; ++k)
    if (classify_name_word(tokens[k].text) == NameWordClass::NameWord) names.push_back(k);
  // The last one to three name words are tried as a locality. Baden AG is dropped because the
  // locality is the whole name; Muster Baden AG stays, unless a registered postcode stands right
  // before Baden.
  for (std::size_t m = 1; m <= 3 && m <= names.size(); ++m) {
    std::string joined;
    for (std::size_t k = names.size() - m; k < names.size(); ++k) {
      if (!joined.empty()) joined += ' ';
      joined += trim_end_ascii(trim_quotes(tokens[names[k]].text), ",.");
    }
    if (!is_locality(joined)) continue;
    const std::size_t first = names[names.size() - m];
    if (m == name_words || (first > 0 && is_register_npa_word(tokens[first - 1].text))) return true;
  }
  return false;
}

}  // namespace quarvelo
