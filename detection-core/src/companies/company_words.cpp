/*
 * Judges single words around a company name: which can belong to it, which join its parts, which
 * end it and which are its legal form. A word is first trimmed of marks and then compared with the
 * generated lists, legal forms with their case kept, other listed words in lower case. The
 * trimming functions return views into the caller's text, which must outlive them.
 * is_bare_name_line combines the word tests to judge a whole line.
 */
#include "companies/company_words.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "generated/word_lists.hpp"
#include "lexicon/built_once.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

constexpr std::array<std::string_view, 8> ABBREVIATIONS_WITH_STOP{"corp",     "gebr", "bros", "prof",
                                                                  "st\u00E9", "dipl", "dent", "fr\u00E8res"};

bool is_closing_mark(char32_t c) {
  return c == U'"' || c == U'\'' || c == U')' || c == U'\u201C' || c == U'\u201D' || c == U'\u00BB';
}

// U+201C and U+201D stand in both mark sets: German quotes close with the mark that opens English
// ones, so the side of the word decides, not the shape of the mark.
bool is_opening_mark(char32_t c) {
  return c == U'"' || c == U'\'' || c == U'(' || c == U'\u00AB' || c == U'\u201C' || c == U'\u201D' || c == U'\u201E';
}

bool is_name_character(char32_t c) {
  switch (c) {
    case U'&':
    case U'\'':
    case U'+':
    case U'-':
    case U'.':
    case U'\u2019': return true;
    default: return is_alphanumeric(c);
  }
}

std::size_t ascii_digits(std::string_view t) {
  return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
}

bool has_number_separator(std::string_view t) {
  return t.find_first_of(",.'") != std::string_view::npos || t.find("\u2019") != std::string_view::npos;
}

bool begins_with_capital_or_digit(std::string_view t) {
  const char32_t c = first_char(t);
  return is_ascii_digit(c) || is_upper(c);
}

std::vector<LegalForm> parse_legal_forms() {
  std::vector<LegalForm> forms;
  for (std::string_view entry : lists::legal_forms) {
    LegalForm form;
    const std::size_t plus = entry.find('+');
    form.words.push_back(entry.substr(0, plus));
    if (plus != std::string_view::npos) form.words.push_back(entry.substr(plus + 1));
    forms.push_back(std::move(form));
  }
  return forms;
}

}  // namespace

std::span<const LegalForm> LEGAL_FORMS() { return built_once<parse_legal_forms>(); }

// The first other character stops the trimming on each side: «Muster» gives Muster, but (AG),
// becomes AG), because the comma is no closing mark. A word of marks alone comes out empty.
std::string_view trim_quotes(std::string_view word) {
  std::size_t begin = 0;
  while (begin < word.size()) {
    std::size_t next = begin;
    if (!is_opening_mark(next_char(word, next))) break;
    begin = next;
  }
  std::string_view rest = word.substr(begin);
  while (!rest.empty() && is_closing_mark(last_char(rest))) rest = drop_last_char(rest);
  return rest;
}

// Marks and points may be mixed: S.A.), ends as S.A, so a legal form can match only if its list
// entry has no final stop.
std::string_view trim_trailing_punctuation(std::string_view word) {
  while (!word.empty()) {
    const char32_t c = last_char(word);
    if (!is_closing_mark(c) && c != U',' && c != U'.' && c != U':' && c != U';') break;
    word = drop_last_char(word);
  }
  return word;
}

// The first match in list order wins, not the longest: a one-word form listed before a two-word
// form with the same first word would hide it.
LegalFormMatch legal_form_at(std::span<const LineToken> tokens, std::size_t i) {
  for (const LegalForm& form : LEGAL_FORMS()) {
    const std::size_t k = form.words.size();
    // The bound on i comes first, as the subtraction would wrap round for an index past the end.
    if (i >= tokens.size() || tokens.size() - i < k) continue;
    bool match = true;
    for (std::size_t w = 0; w < k && match; ++w) match = trim_trailing_punctuation(tokens[i + w].text) == form.words[w];
    // Société, anonyme: a comma between the two words parts them.
    if (match && k == 2) {
      // The raw token is looked at because the trimming has already dropped the comma from the
      // compared text. A stop does not part the words.
      const std::string_view first = tokens[i].text;
      match = !(first.ends_with(',') || first.ends_with(':') || first.ends_with(';'));
    }
    if (match) return {true, k};
  }
  return {};
}

bool is_leading_legal_form(std::string_view token) {
  return in_list(lists::leading_legal_forms, trim_trailing_punctuation(token));
}

bool is_single_word_legal_form(std::string_view token) {
  const std::string_view t = trim_trailing_punctuation(token);
  return std::any_of(LEGAL_FORMS().begin(), LEGAL_FORMS().end(),
                     [&](const LegalForm& f) { return f.words.size() == 1 && f.words[0] == t; });
}

std::string lower_quote_trimmed(std::string_view word) { return to_lower_full(trim_quotes(word)); }

bool in_name_connectors(std::string_view w) { return in_list(lists::company_name_connectors, w); }
bool in_company_determiners(std::string_view w) { return in_list(lists::company_determiners, w); }
bool in_contraction_prepositions(std::string_view w) { return in_list(lists::company_contraction_prepositions, w); }
bool in_company_stop_words(std::string_view w) { return in_list(lists::company_stop_words, w); }
bool in_company_verbs(std::string_view w) { return in_list(lists::company_verbs, w); }

// The lists are asked before the capital is tested, so a listed word keeps its class when it is
// capitalised, and a word on both sides counts as a connector.
NameWordClass classify_name_word(std::string_view word) {
  const std::string_view t = trim_quotes(word);
  const std::string l = to_lower_full(t);
  if (in_name_connectors(l)) return NameWordClass::Connector;
  if (in_company_stop_words(l) || in_company_determiners(l)) return NameWordClass::Stop;
  if (t.empty()) return NameWordClass::Stop;
  // d'Épargne, dell'Arte: the capital after an elided article begins the word.
  if (!begins_with_capital_or_digit(t) && !begins_with_capital_or_digit(strip_elision(t))) return NameWordClass::Stop;
  if (ascii_digits(t) > 4) return NameWordClass::Stop;
  // A plain number of two digits may be part of a name, so 24 passes; 365 stops for its length and
  // 5. for its separator.
  if (is_number_like(t) && (t.size() > 2 || has_number_separator(t))) return NameWordClass::Stop;
  return has_only_name_characters(t) ? NameWordClass::NameWord : NameWordClass::Stop;
}

bool is_company_lowercase_word(std::string_view word) {
  return starts_without_capital(word) && in_list(lists::company_lowercase_words, lower_fold_accents(trim_quotes(word)));
}

bool is_number_like(std::string_view word) {
  const std::string_view t = trim_end_ascii(trim_quotes(word), ",.:;");
  if (ascii_digits(t) == 0) return false;
  return all_chars(
      t, [](char32_t c) { return is_ascii_digit(c) || c == U'\'' || c == U',' || c == U'.' || c == U'\u2019'; });
}

bool starts_without_capital(std::string_view word) {
  const std::string_view t = trim_quotes(word);
  return !t.empty() && !begins_with_capital_or_digit(t);
}

bool has_only_name_characters(std::string_view word) { return all_chars(word, is_name_character); }

// A stop ends a sentence only after a word of four or more characters that has no inner stop and
// is no listed abbreviation: Lugano. does, S.A. leaves only three characters, S.A.R.L. has inner
// stops and Prof. is listed.
bool ends_sentence(std::string_view word) {
  if (!word.ends_with('.')) return false;
  const std::string_view rest = trim_end_ascii(word, ".)");
  if (char_count(rest) < 4 || rest.find('.') != std::string_view::npos) return false;
  return !in_list(ABBREVIATIONS_WITH_STOP, to_lower_full(rest));
}

bool is_name_boundary(std::string_view word) {
  if (!word.empty()) {
    const char last = word.back();
    if (last == ',' || last == ':' || last == ';') return true;
  }
  if (ends_sentence(word)) return true;
  const std::string_view t = trim_quotes(word);
  if (t.empty() || ascii_digits(t) > 4) return true;
  if (is_number_like(t) && (t.size() > 2 || has_number_separator(t))) return true;
  return !has_only_name_characters(t);
}

// Four bytes that are four digits leave no room for anything else, so a 6900 with a comma behind
// it fails, and the value fits 16 bits.
bool is_register_npa_word(std::string_view word) {
  const std::string_view t = trim_quotes(word);
  if (t.size() != 4 || ascii_digits(t) != 4) return false;
  const auto v = parse_ascii_digits(t, 9999);
  return v && npa_in_register(static_cast<std::uint16_t>(*v));
}

bool has_column_gap(const PageLine& line, std::span<const LineToken> tokens, std::size_t a, std::size_t b) {
  return wide_gap_between(line.words, tokens, a, b);
}

// A refused line can still report the name words counted before the refusal: Muster Bau AG gives
// false and 2 on reaching AG.
BareNameLine is_bare_name_line(const PageLine& line, std::span<const LineToken> tokens) {
  const std::size_t q = tokens.size();
  if (q < 1 || q > 3) return {};
  const std::string_view last = tokens[q - 1].text;
  if (last.ends_with(',') || last.ends_with('.') || last.ends_with(':') || last.ends_with(';') ||
      is_name_boundary(last)) {
    return {};
  }
  std::size_t j = 0;
  for (std::size_t i = 0; i < q; ++i) {
    const std::string_view t = tokens[i].text;
    if (i > 0 && has_column_gap(line, tokens, i - 1, i)) return {false, j};
    if (is_single_word_legal_form(t) || is_leading_legal_form(t)) return {false, j};
    switch (classify_name_word(t)) {
      case NameWordClass::Connector:
        if (i == 0 || i + 1 == q) return {false, j};
        break;
      case NameWordClass::Stop: return {false, j};
      case NameWordClass::NameWord:
        // classify_name_word accepts dell'Arte for the capital after the elision; a bare line asks
        // for a capital or digit at the very front.
        if (starts_without_capital(t)) return {false, j};
        ++j;
        break;
    }
  }
  if (j == 0) return {};
  const bool first_name =
      std::any_of(tokens.begin(), tokens.end(), [](const LineToken& t) { return is_first_name(t.text); });
  return {!first_name, j};
}

}  // namespace quarvelo
