#pragma once

// The vocabulary of the name detectors: word sets built once per process from compiled-in texts,
// on first use, under a thread-safe one-time guard, and only read afterwards.

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quarvelo {

// A set of words with exact, whole-key lookup (byte equality). Words taken as written are borrowed
// from the static text they come from; folded words are owned by the set.
class WordSet {
 public:
  // The lookup holds views into `owned_`: a copy would point into the original's words. Moving keeps
  // them where they are.
  WordSet() = default;
  WordSet(const WordSet&) = delete;
  WordSet& operator=(const WordSet&) = delete;
  WordSet(WordSet&&) = default;
  WordSet& operator=(WordSet&&) = default;
  ~WordSet() = default;

  bool contains(std::string_view word) const { return words_.contains(word); }
  std::size_t size() const { return words_.size(); }
  auto begin() const { return words_.begin(); }
  auto end() const { return words_.end(); }

  // Inserts a word that outlives the set (static text); nothing changes when it is there already.
  void insert_static(std::string_view word) { words_.insert(word); }
  // Inserts a copy of the word.
  void insert_copy(std::string word);
  void reserve(std::size_t n) { words_.reserve(n); }

 private:
  std::unordered_set<std::string_view> words_;
  // A deque never moves its elements, so the views in `words_` stay valid.
  std::deque<std::string> owned_;
};

// The given words, which outlive the set (static data), as written.
WordSet word_set_from_words(std::span<const std::string_view> static_words);
// The white-space separated words of a static text, as written.
WordSet word_set_from_text(std::string_view static_text);
// The same with every word passed through lower_fold_accents (words that fold alike become one).
WordSet folded_word_set_from_text(std::string_view text);

// The sets. Lookups take a key the caller has formed: the lower-cased word for the sets as written,
// lower_fold_accents of the word for the folded ones.
const WordSet& SURNAME_PARTICLES();        // as written
const WordSet& NAME_LABELS();              // folded; the person-label words of the word tests
const WordSet& FIRST_NAMES();              // as written, from FIRST_NAME_LIST
const WordSet& OFFICE_TITLES();            // folded
const WordSet& FUNCTION_WORDS();           // as written
const WordSet& ROLE_WORDS();               // as written
const WordSet& TITLE_WORDS();              // as written
const WordSet& FUNCTION_WORDS_FOLDED();    // folded, from FUNCTION_WORDS
const WordSet& TITLE_ROLE_OFFICE_WORDS();  // folded: titles, role words and office titles
// The folded role words of more than 8 characters, for the test "longer than an entry and ending
// with it" (compound role nouns); in the order of the role-word source text.
std::span<const std::string> LONG_ROLE_WORDS();

// The vocabulary that tells a street, a company or an office from a person; all as written, looked up
// with a lower-cased key (the institution and party-role words, written without accents, with a
// lower_fold_accents key).
const WordSet& ROLE_NOUNS();          // role nouns and function words that are never a surname
const WordSet& COMPANY_FORM_WORDS();  // legal forms and organisation words (ag, sàrl, stiftung, ...)
const WordSet& INSTITUTION_WORDS();   // authorities and organisations (comune, tribunal, hoirie, ...)
const WordSet& PARTY_ROLE_WORDS();    // the words of a role label (istante, gesuchsteller, ...)
// Endings of common nouns (ungen, heit, zione, ...), in their fixed order.
std::span<const std::string_view> COMMON_NOUN_SUFFIXES();

// A blank placeholder of a form ("A__", "X..", "Name ___", "XXX.") rather than a value.
bool is_placeholder_text(std::string_view text);

}  // namespace quarvelo
