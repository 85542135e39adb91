/*
 * Recognises labels that announce a name, words that may begin one, and stop words, and checks the
 * form and check digit of a UID number. A label is read from its end backwards: the last piece of
 * the last word decides, and earlier tokens are consulted only when that piece is ambiguous. The
 * stop-word set is built on the first call and shared afterwards.
 */
#include "quarvelo/detection-core/label_tests.hpp"

#include <array>
#include <vector>

#include "generated/word_lists.hpp"
#include "lexicon/built_once.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/validators.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// Too general to count by themselves in running text, so is_name_label asks for support from the
// piece or token before them.
constexpr std::array<std::string_view, 3> BARE_NAME_WORDS{"nom", "nome", "name"};

std::string fold_token(std::string_view token) { return lower_fold_accents(trim_edge_punctuation(token)); }

// The maximal runs of letters and '-'.
std::vector<std::string_view> label_pieces(std::string_view folded) {
  // The pieces are views into the folded text, which must outlive them.
  std::vector<std::string_view> pieces;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < folded.size();) {
    const std::size_t here = pos;
    const char32_t c = next_char(folded, pos);
    const bool inside = c == U'-' || is_letter(c);
    if (inside && start == std::string_view::npos) start = here;
    if (!inside && start != std::string_view::npos) {
      pieces.push_back(folded.substr(start, here - start));
      start = std::string_view::npos;
    }
  }
  if (start != std::string_view::npos) pieces.push_back(folded.substr(start));
  return pieces;
}

bool is_name_field_word(std::string_view piece) { return in_list(lists::name_field_words, piece); }

}  // namespace

std::optional<std::string> folded_token_before(std::span<const std::string_view> tokens, std::size_t end,
                                               std::size_t a) {
  // a counts backwards from end: 0 is the token just before end, 1 the one before that. Going past
  // the first token gives no value.
  if (a >= end || end > tokens.size()) return std::nullopt;
  return fold_token(tokens[end - 1 - a]);
}

bool is_name_label(std::span<const std::string_view> tokens) {
  const std::size_t n = tokens.size();
  if (n == 0 || !tokens.back().ends_with(':')) return false;
  std::size_t end = n;
  std::string_view label = tokens.back();
  if (trim_edge_punctuation(label).empty()) {
    // A lone colon closes the token before it (Nom de famille :).
    if (n == 1) return false;
    // Leaves the colon out, so the backward counts are the same whether or not it is written
    // apart.
    end = n - 1;
    label = tokens[n - 2];
  }
  const std::string folded = fold_token(label);
  std::vector<std::string_view> pieces = label_pieces(folded);
  // Vorname(n), Prénom(s), Nome/i: the plural mark is no word of the label.
  if (pieces.size() >= 2 && folded.find_first_of("(/") != std::string::npos &&
      in_list(lists::label_plural_marks, pieces.back())) {
    pieces.pop_back();
  }
  if (pieces.empty()) return false;
  const std::string_view p = pieces.back();
  if (is_name_field_word(p)) return true;
  if (in_list(BARE_NAME_WORDS, p)) {
    if (pieces.size() > 1) {
      const std::string_view before = pieces[pieces.size() - 2];
      // In "Nom/Name:" the piece before "name" is "nom", which confirms the label.
      return in_list(BARE_NAME_WORDS, before) || is_name_field_word(before);
    }
    const std::optional<std::string> w = folded_token_before(tokens, end, 1);
    // A bare word that opens the line is enough; after another token, that token must be a listed
    // qualifier.
    return !w || in_list(lists::name_label_qualifiers, *w);
  }
  if (p == "famille")
    return folded_token_before(tokens, end, 1) == "de" && folded_token_before(tokens, end, 2) == "nom";
  return false;
}

bool can_start_name(std::string_view word) {
  // Tested on the word as written, because trimming would remove the colon that marks a label.
  if (word.ends_with(':')) return false;
  return is_capitalized_name_word(word) && !looks_like_common_noun(word) &&
         !is_stop_word(to_lower_full(trim_edge_punctuation(word)));
}

// The word is looked up as given, so callers lower-case it first.
bool is_stop_word(std::string_view lower_word) {
  const WordSet& stop_words = built_once<[] {
    WordSet set = word_set_from_words(lists::stop_words);
    for (std::string_view w : lists::short_particles) set.insert_static(w);
    return set;
  }>();
  return stop_words.contains(lower_word);
}

std::string strip_vat_suffix(std::string_view text) {
  std::vector<std::string_view> tokens = whitespace_spans(text);
  // A text that is nothing but a tax word keeps it; otherwise one such word at the end is dropped.
  // The joining below also removes all spaces between groups of digits.
  if (tokens.size() >= 2 && in_list(lists::vat_words, tokens.back())) tokens.pop_back();
  std::string joined;
  joined.reserve(text.size());
  for (std::string_view t : tokens) joined += t;
  return joined;
}

bool check_uid(std::string_view text) {
  // CHE‑109.487.407 with the non-breaking hyphen of a word processor is the same number.
  const std::string plain = holds_hyphen_like(text) ? with_plain_hyphens(text) : std::string();
  const std::string s = strip_vat_suffix(plain.empty() ? text : std::string_view(plain));
  std::string_view body;
  // The longer prefix is tried first, as a hyphen left in the body would be refused as a
  // non-digit.
  if (s.starts_with("CHE-")) {
    body = std::string_view(s).substr(4);
  } else if (s.starts_with("CHE")) {
    body = std::string_view(s).substr(3);
  } else {
    return false;
  }
  std::array<int, 9> d{};
  std::size_t digits = 0;
  for (char ch : body) {
    if (ch == '.') continue;
    // Refusing a tenth digit here keeps the write below inside the array.
    if (ch < '0' || ch > '9' || digits == d.size()) return false;
    d[digits++] = ch - '0';
  }
  if (digits != d.size()) return false;
  constexpr std::array<int, 8> weights{5, 4, 3, 2, 7, 6, 5, 4};
  int sum = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) sum += weights[k] * d[k];
  // For 109.487.407 the weighted sum is 158, the remainder by 11 is 4, and 11 - 4 gives 7, the
  // last digit. A remainder of 0 gives 11, which stands for 0; a remainder of 1 gives 10, which no
  // single digit can match, so the number is refused.
  int check = 11 - sum % 11;
  if (check == 11) check = 0;
  return check != 10 && check == d[8];
}

}  // namespace quarvelo
