#pragma once

// The comparison keys and edge trimmings that every word test shares. Each folding exists once,
// here; the word tests, the registers and the detectors all call these.

#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

// Unicode property Numeric (any numeric type), through ICU.
bool is_numeric(char32_t c);
// A letter (Alphabetic), an ASCII digit or a Numeric character.
bool is_alphanumeric(char32_t c);

// Full Unicode lower-casing, character by character (a character may become several; no
// language-specific or context-dependent mapping). Invalid UTF-8 becomes U+FFFD.
std::string to_lower_full(std::string_view text);

// Lower case with the Latin-1 accented letters folded to their base letter: ASCII lower-cased,
// U+0080..U+00BF kept, every character from U+00C0 on fully lower-cased and then, within
// U+00E0..U+00FF, à..å -> a, ç -> c, è..ë -> e, ì..ï -> i, ñ -> n, ò..ö -> o, ù..ü -> u, ý ÿ -> y.
// æ, ð, ÷, ø, þ, ß and everything else pass unchanged.
std::string lower_fold_accents(std::string_view text);

// The key under which locality names are compared: lower-cased, a-z kept, the accented letters
// à..å ç è..ë ì..ï ñ ò..ö ù..ü folded to their base letter, every other character dropped (digits,
// blanks, hyphens, full stops, apostrophes, ß, æ, ø, ý, ÿ, ...). "Zürich" -> "zurich"; may be empty.
std::string locality_key(std::string_view text);
// The text split at every '-' and '/', each part reduced to its locality_key, empty keys dropped.
std::vector<std::string> locality_words(std::string_view text);

// The word without the characters , ; : . ! ? ( ) [ ] " ' ‘ ’ “ ” at either end, as many as there
// are. White space is not trimmed. A view into the word.
std::string_view trim_edge_punctuation(std::string_view word);
// The word without ! " ' ( ) , : ; ? [ ] at either end; the full stop of an abbreviation stays.
std::string_view trim_edge_punctuation_no_dot(std::string_view word);
// The word without , ; : ( ) [ ] " ' at either end (no full stop, no ! or ?), lower-cased.
std::string trim_brackets(std::string_view word);
// The text without ',', ';' and ':' at either end.
std::string_view trim_separators(std::string_view text);
// The word from its first letter or digit on: what a scan reads out of a speck just before a word
// (.Cognome, ‘c/o) goes. A word without a letter or digit comes back as it stands.
std::string_view without_leading_marks(std::string_view word);
// A word written for both genders in its first form: né(e) -> né, nato/a -> nato, domicilié·e ->
// domicilié, Bürger/in -> Bürger. The ending after "(", "/" or the middle dot must be one to three
// lower-case ASCII letters and at least two characters must stay; ',', ';' and ':' at either end
// are trimmed first. Any other word comes back as it stands (trimmed).
std::string_view without_gender_ending(std::string_view word);

}  // namespace quarvelo
