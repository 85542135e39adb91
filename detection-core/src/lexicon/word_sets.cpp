/*
 * Builds the word sets that the word tests look words up in, and recognises placeholder text. The
 * accessors pass a builder to built_once and return a reference to its set, and some builders draw
 * on the set of another accessor. Words go in either through insert_static, straight from the
 * static lists, or through insert_copy, which stores a newly made string inside the set. A set
 * filled with folded words has to be queried with a key from lower_fold_accents, or accented and
 * capitalised words will miss.
 */
#include "quarvelo/detection-core/word_sets.hpp"

#include "generated/word_lists.hpp"
#include "lexicon/built_once.hpp"
#include "lexicon/first_name_list.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

template <class Words>
WordSet set_folded(const Words& words) {
  WordSet set;
  set.reserve(std::size(words));
  // Folding makes a temporary string, so the set must take it over. Words that differ only in
  // accents or case become one entry.
  for (std::string_view w : words) set.insert_copy(lower_fold_accents(w));
  return set;
}

// Expects one name per line; blank lines and lines starting with # are skipped. Names go in as the
// list spells them, and folded_first_names makes the accent-free set.
WordSet first_names_from_list(std::string_view list) {
  WordSet set;
  set.reserve(4096);
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    // The last line may lack a newline.
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_white_space(line);
    if (!line.empty() && !line.starts_with('#')) set.insert_static(line);
    start = end + 1;
  }
  return set;
}

std::vector<std::string> long_role_words() {
  ROLE_WORDS();
  std::vector<std::string> long_words;
  // The source order stands in for the set's order: no result depends on it.
  for (std::string_view w : lists::ROLE_WORDS_SOURCE) {
    std::string folded = lower_fold_accents(w);
    // Counts characters after folding, not bytes: nine are enough, eight are not.
    if (char_count(folded) > 8) long_words.push_back(std::move(folded));
  }
  return long_words;
}

}  // namespace

void WordSet::insert_copy(std::string word) {
  // Checked first so that a repeated word leaves no unused string in owned_.
  if (words_.contains(word)) return;
  // words_ is given the string now stored in owned_, since the argument has been moved from.
  words_.insert(owned_.emplace_back(std::move(word)));
}

WordSet word_set_from_words(std::span<const std::string_view> static_words) {
  WordSet set;
  set.reserve(static_words.size());
  for (std::string_view w : static_words) set.insert_static(w);
  return set;
}

WordSet word_set_from_text(std::string_view static_text) {
  WordSet set;
  for (std::string_view w : whitespace_spans(static_text)) set.insert_static(w);
  return set;
}

// The text may be temporary, unlike for word_set_from_text, because each word is copied into the
// set.
WordSet folded_word_set_from_text(std::string_view text) { return set_folded(whitespace_spans(text)); }

const WordSet& SURNAME_PARTICLES() {
  return built_once<[] { return word_set_from_words(lists::SURNAME_PARTICLES_SOURCE); }>();
}

const WordSet& NAME_LABELS() {
  return built_once<[] { return set_folded(lists::NAME_LABELS_SOURCE); }>();
}

const WordSet& FIRST_NAMES() {
  return built_once<[] { return first_names_from_list(FIRST_NAME_LIST); }>();
}

const WordSet& OFFICE_TITLES() {
  return built_once<[] { return set_folded(lists::OFFICE_TITLES_SOURCE); }>();
}

const WordSet& FUNCTION_WORDS() {
  return built_once<[] { return word_set_from_words(lists::FUNCTION_WORDS_SOURCE); }>();
}

const WordSet& ROLE_WORDS() {
  return built_once<[] { return word_set_from_words(lists::ROLE_WORDS_SOURCE); }>();
}

const WordSet& TITLE_WORDS() {
  return built_once<[] { return word_set_from_words(lists::TITLE_WORDS_SOURCE); }>();
}

const WordSet& FUNCTION_WORDS_FOLDED() {
  return built_once<[] { return set_folded(FUNCTION_WORDS()); }>();
}

const WordSet& TITLE_ROLE_OFFICE_WORDS() {
  return built_once<[] {
    const WordSet& titles = TITLE_WORDS();
    const WordSet& roles = ROLE_WORDS();
    const WordSet& offices = OFFICE_TITLES();
    WordSet all;
    // An upper limit, as a word found in several lists is stored once.
    all.reserve(titles.size() + roles.size() + offices.size());
    for (std::string_view w : titles) all.insert_copy(lower_fold_accents(w));
    for (std::string_view w : roles) all.insert_copy(lower_fold_accents(w));
    // OFFICE_TITLES is folded when it is built, so its words need only a copy.
    for (std::string_view w : offices) all.insert_copy(std::string(w));
    return all;
  }>();
}

std::span<const std::string> LONG_ROLE_WORDS() { return built_once<long_role_words>(); }

const WordSet& ROLE_NOUNS() {
  return built_once<[] { return word_set_from_words(lists::role_nouns); }>();
}

const WordSet& COMPANY_FORM_WORDS() {
  return built_once<[] { return word_set_from_words(lists::company_form_words); }>();
}

const WordSet& INSTITUTION_WORDS() {
  return built_once<[] { return word_set_from_words(lists::INSTITUTION_WORDS_SOURCE); }>();
}

const WordSet& PARTY_ROLE_WORDS() {
  return built_once<[] { return word_set_from_words(lists::PARTY_ROLE_WORDS_SOURCE); }>();
}

std::span<const std::string_view> COMMON_NOUN_SUFFIXES() { return lists::common_noun_suffixes; }

// Accepts three shapes: a letter followed by at least two underscores or full stops ("M__"), three
// underscores in a row anywhere, and three or more x's with an optional full stop ("Xxx.").
bool is_placeholder_text(std::string_view text) {
  const std::u32string chars = decode_utf8(text);
  if (chars.size() > 2) {
    const char32_t first = chars.front();
    const bool letter_first =
        (first < 0x80 && ((first | 0x20) >= U'a' && (first | 0x20) <= U'z')) || (first >= 0xC0 && first <= 0xFF);
    // The search starts at 1 to pass over the leading letter.
    if (letter_first && chars.find_first_not_of(U"_.", 1) == std::u32string::npos) return true;
  }
  if (text.find("___") != std::string_view::npos) return true;
  std::u32string_view rest = chars;
  // The full stop does not count towards the length: "xx." leaves two characters and is refused.
  if (rest.ends_with(U'.')) rest.remove_suffix(1);
  return rest.size() > 2 && rest.find_first_not_of(U"xX") == std::u32string_view::npos;
}

}  // namespace quarvelo
