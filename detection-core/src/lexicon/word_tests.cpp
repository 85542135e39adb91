#include "quarvelo/detection-core/word_tests.hpp"

#include <algorithm>

#include "generated/word_lists.hpp"
#include "lexicon/built_once.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

const WordSet& common_noun_stop_words() {
  return built_once<[] { return word_set_from_words(lists::common_noun_stop_words); }>();
}

bool is_street_list_word(std::string_view w) { return in_list(lists::street_words, w); }

bool has_letter(std::string_view text) { return any_char(text, is_letter); }

bool is_hyphen_or_letter_or_quote(char32_t c) { return c == U'-' || c == U'\'' || is_letter(c); }

// Italian and French elide the article or the preposition before a title (L'avv. Rossi, dall'avv.,
// l'ing.): the word after the apostrophe, when one to four letters stand before it; else the word.
std::string_view after_elided_article(std::string_view word) {
  constexpr std::size_t MAX_ELIDED_LETTERS = 4;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < word.size();) {
    const char32_t c = next_char(word, pos);
    if (is_apostrophe_char(c)) return letters > 0 && pos < word.size() ? word.substr(pos) : word;
    if (!is_letter(c) || ++letters > MAX_ELIDED_LETTERS) return word;
  }
  return word;
}

}  // namespace

const WordSet& folded_first_names() {
  return built_once<[] {
    const WordSet& names = FIRST_NAMES();
    WordSet folded;
    folded.reserve(names.size());
    for (std::string_view n : names) folded.insert_copy(lower_fold_accents(n));
    return folded;
  }>();
}

const WordSet& person_label_words() { return NAME_LABELS(); }

const WordSet& form_label_words() {
  return built_once<[] {
    WordSet labels;
    for (std::string_view w : lists::form_label_words) labels.insert_copy(lower_fold_accents(w));
    for (std::string_view w : person_label_words()) labels.insert_copy(std::string(w));
    return labels;
  }>();
}

bool is_known_first_name(std::string_view word) {
  if (FIRST_NAMES().contains(word)) return true;
  // Folding leaves a word of ASCII lower-case letters and signs as it is: no copy needed.
  const bool folds_to_itself = std::ranges::none_of(
      word, [](char ch) { return (ch >= 'A' && ch <= 'Z') || static_cast<unsigned char>(ch) >= 0x80; });
  if (folds_to_itself) return folded_first_names().contains(word);
  return folded_first_names().contains(lower_fold_accents(word));
}

bool is_first_name(std::string_view word) {
  // Everything but letters goes from the edges, digits too: a footnote mark (Anna1, ¹Anna) does not
  // hide a name.
  const std::string_view t = trim_chars(word, [](char32_t c) { return !is_letter(c); });
  // A word written all in capitals is a heading or an acronym, not a name as written in text.
  if (has_letter(t) && all_chars(t, [](char32_t c) { return !is_letter(c) || is_upper(c); })) return false;
  return is_known_first_name_or_part(to_lower_full(t));
}

bool is_known_first_name_or_part(std::string_view lower) {
  if (is_known_first_name(lower)) return true;
  if (lower.find('-') == std::string_view::npos) return false;
  for (std::size_t start = 0; start <= lower.size();) {
    const std::size_t dash = std::min(lower.find('-', start), lower.size());
    const std::string_view part = lower.substr(start, dash - start);
    // A part of one or two letters (Jo-, -Al) would match too many short names.
    if (char_count(part) >= 3 && is_known_first_name(part)) return true;
    start = dash + 1;
  }
  return false;
}

bool is_name_particle(std::string_view word) {
  const std::string_view t = trim_edge_punctuation(word);
  const std::string lower = to_lower_full(t);
  return lower == t && in_list(lists::name_particles, lower);
}

bool is_digraph_initial(std::string_view word) {
  const std::string_view s = trim_end_ascii(word, ",:;");
  return s == "Ph." || s == "Th.";
}

bool is_name_initial(std::string_view word) {
  const std::string_view s = trim_end_ascii(word, ",:;");
  if (s.empty()) return false;
  if (is_digraph_initial(word)) return true;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = next_char(s, pos);
    if (is_letter(c)) ++letters;
    if (!(c == U'-' || c == U'.' || is_upper(c))) return false;
  }
  if (letters < 1 || letters > 3 || s.size() > 8 || !s.ends_with('.')) return false;
  // Each piece between '-' and '.' is a single character (or nothing).
  std::size_t piece = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = next_char(s, pos);
    piece = (c == U'-' || c == U'.') ? 0 : piece + 1;
    if (piece > 1) return false;
  }
  return true;
}

bool is_title_word(std::string_view word) {
  if (word == "M." || word == "Me") return true;
  const std::string_view t = trim_edge_punctuation(after_elided_article(word));
  const std::string lower = to_lower_full(t);
  if (!in_list(lists::title_words, lower)) return false;
  // The short titles (dr, mme, herr, ...) only with a capital or a full stop, the longer ones always.
  return word.ends_with('.') || is_upper(first_char(t)) || lower.size() >= 5;
}

std::string_view strip_elision(std::string_view word) {
  const std::string_view t = trim_edge_punctuation(word);
  std::size_t pos = 0;
  std::size_t lower_letters = 0;
  while (pos < t.size()) {
    std::size_t next = pos;
    const char32_t c = next_char(t, next);
    if (is_apostrophe_char(c)) {
      if (lower_letters == 0 || lower_letters > 4 || next >= t.size()) return t;
      std::size_t after = next;
      return is_upper(next_char(t, after)) ? t.substr(next) : t;
    }
    if (!is_lower(c)) return t;
    ++lower_letters;
    pos = next;
  }
  return t;
}

bool is_capitalized_name_word(std::string_view word) {
  if (is_digraph_initial(word)) return false;
  const std::string_view r = strip_elision(word);
  if (r.empty() || !is_upper(first_char(r)) || char_count(r) < 2) return false;
  if (!all_chars(r, is_hyphen_or_letter_or_quote)) return false;
  const std::string lower = to_lower_full(r);
  return !ROLE_NOUNS().contains(lower) && !is_form_label_word(word) && !COMPANY_FORM_WORDS().contains(lower) &&
         !is_street_word(word) && !is_title_word(word);
}

bool is_form_label_word(std::string_view word) {
  return form_label_words().contains(lower_fold_accents(trim_edge_punctuation(word)));
}

bool is_street_word(std::string_view word) {
  const std::string w = trim_brackets(word);
  if (is_street_list_word(w)) return true;
  if (is_street_list_word(trim_end_ascii(w, "."))) return true;
  const std::size_t dash = w.rfind('-');
  if (dash == std::string::npos || word.empty() || !is_upper(first_char(word))) return false;
  return is_street_list_word(trim_end_ascii(std::string_view(w).substr(dash + 1), "."));
}

bool looks_like_common_noun(std::string_view word) {
  // The first part of a shortened compound (Haupt- und Nebensache).
  const std::string_view s = trim_end_ascii(word, ",.!:;?");
  if (!s.empty() && s.back() == '-') return true;

  // An elided article or preposition before a lower-case word (dell'avvocato, l'ufficio).
  const std::string_view t = trim_edge_punctuation(word);
  bool after_apostrophe = false;
  for (std::size_t pos = 0; pos < t.size();) {
    const std::size_t here = pos;
    const char32_t c = next_char(t, pos);
    if (is_apostrophe_char(c)) {
      if (here > 0) after_apostrophe = true;
    } else if (after_apostrophe) {
      if (is_lower(c)) return true;
      after_apostrophe = false;
    }
  }

  const std::string lower = to_lower_full(t);
  if (common_noun_stop_words().contains(lower)) return true;
  if (lower.find('-') != std::string::npos || char_count(lower) < 9) return false;
  for (std::string_view suffix : COMMON_NOUN_SUFFIXES())
    if (lower.ends_with(suffix)) return true;
  return false;
}

bool is_authority_word(std::string_view word) {
  const std::string lower = to_lower_full(trim_edge_punctuation(word));
  if (in_list(lists::authority_words, lower)) return true;
  for (std::string_view suffix : lists::authority_suffixes)
    if (lower.size() > suffix.size() && lower.ends_with(suffix)) return true;
  return false;
}

bool has_authority_word(std::string_view text, std::size_t limit) {
  const std::vector<std::string_view> parts = whitespace_spans(text);
  if (parts.empty() || !is_authority_word(parts.front())) return false;
  std::size_t counted = 0;
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!in_list(lists::authority_particles, to_lower_full(trim_edge_punctuation(parts[i])))) ++counted;
  return counted <= limit;
}

}  // namespace quarvelo
