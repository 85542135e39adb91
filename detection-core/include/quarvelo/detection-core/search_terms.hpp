#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// One white-space part of a page word, as the user's search terms see it.
struct SearchToken {
  // The part as written, punctuation included.
  std::string text;
  // Edge punctuation trimmed, then fully lower-cased.
  std::string key;
  // The forms under which the token matches a term word: the key, the word after an elision
  // (l'avvocato -> avvocato) and the pieces between hyphens; sorted byte-wise, without duplicates.
  std::vector<std::string> variants;
  // The part's own box when its word has one, else the whole word's box.
  PageRect rect;
};

// Every occurrence of the term on the page's lines, one finding each, in line order and by start
// position within a line. A term never matches across the end of a line.
std::vector<Detection> find_search_term(const std::vector<PageWord>& words, std::string_view term, const RuleId& rule);
// The term's words: its white-space parts, edge punctuation trimmed, lower-cased, empty ones dropped.
std::vector<std::string> split_words(std::string_view term);
// The search tokens of a line's words, word after word, part after part.
std::vector<SearchToken> page_search_tokens(const std::vector<const PageWord*>& line_words);
// True when an occurrence with this normalised value (the matched keys joined by single spaces) is
// one that a search of the term finds: one key per term word, each matching as on the page.
bool value_matches_term(std::string_view normalized_value, std::string_view term);
// True when the term holds more than 2 characters that are not white space.
bool term_long_enough(std::string_view term);
// The term's words joined by single spaces: the form in which a term is stored and compared.
std::string normalize_search_term(std::string_view term);

}  // namespace quarvelo
