#pragma once

// The word tests of the detectors: can a single word be part of a person name (a first name, a
// particle, an initial, a title, a capitalised name word), is it a form label, a street word, a
// common noun, and does a text start with an authority. Pure functions; the sets they consult are
// built once per process on first use.
//
// Terms: a capital is A-Z or a character with the Unicode property Uppercase, a lower-case letter
// a-z or Lowercase, a letter an ASCII letter or Alphabetic; lower-casing is full Unicode
// lower-casing; counts are of characters unless they say bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "quarvelo/detection-core/word_sets.hpp"

namespace quarvelo {

// lower_fold_accents of every first name.
const WordSet& folded_first_names();
// The person-label words (the set NAME_LABELS, folded).
const WordSet& person_label_words();
// lower_fold_accents of the 65 form-label words, with every person-label word.
const WordSet& form_label_words();

// The word as it stands is a first name, or its lower_fold_accents form is a folded one.
bool is_known_first_name(std::string_view word);
// The word, trimmed of everything but letters and not written all in capitals, is a known
// first name, or one of its hyphen-separated parts of at least 3 characters is.
bool is_first_name(std::string_view word);
// The lower-cased word is a known first name, or one of its hyphen-separated parts of at least 3
// characters is.
bool is_known_first_name_or_part(std::string_view lower_word);
// A lower-case surname particle (von, della, ...); a capitalised one is not taken.
bool is_name_particle(std::string_view word);
// "Ph." or "Th.", after trailing , : ; are removed.
bool is_digraph_initial(std::string_view word);
// A name initial: M., H.-P., J.P., Ph., Th.
bool is_name_initial(std::string_view word);
// A title or honorific (Dr, dr., Herrn, Me, M.).
bool is_title_word(std::string_view word);
// The word without a leading elided article or preposition (l'Orange -> Orange), edge-trimmed.
std::string_view strip_elision(std::string_view word);
// The word can be a name part written with a capital (no role, form label, legal form, street
// word or title).
bool is_capitalized_name_word(std::string_view word);
bool is_form_label_word(std::string_view word);
// A street-type word (rue, av., Rte., Grand-Rue).
bool is_street_word(std::string_view word);
// A common noun or function word rather than a name.
bool looks_like_common_noun(std::string_view word);
// The text starts with an authority word followed by at most `limit` further words, particles not
// counted.
bool has_authority_word(std::string_view text, std::size_t limit);
// The trimmed, lower-cased word is an authority word, or ends with an authority suffix and is
// longer (in bytes) than it (Steueramt, Meldestelle; not Amt alone).
bool is_authority_word(std::string_view word);

}  // namespace quarvelo
