#pragma once

// The legal forms and the word tests that bound a company name (private to the detection engine).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// A legal form of one or two words (AG; Société anonyme), compared case-sensitively.
struct LegalForm {
  std::vector<std::string_view> words;
};
// The legal forms in their fixed order.
std::span<const LegalForm> LEGAL_FORMS();

// The word without opening marks at its front and closing marks at its end.
std::string_view trim_quotes(std::string_view word);
// The word without closing marks and , . : ; at its end.
std::string_view trim_trailing_punctuation(std::string_view word);

struct LegalFormMatch {
  bool found = false;
  std::size_t words = 0;
  friend bool operator==(const LegalFormMatch&, const LegalFormMatch&) = default;
};
// The first legal form that begins at token i.
LegalFormMatch legal_form_at(std::span<const LineToken> tokens, std::size_t i);
// Verein, Stiftung, Fondation, Fondazione, Genossenschaft.
bool is_leading_legal_form(std::string_view token);
bool is_single_word_legal_form(std::string_view token);

enum class NameWordClass { NameWord, Connector, Stop };
NameWordClass classify_name_word(std::string_view word);

// A lower-case word that company names carry inside (Studio legale Ferrandi SAGL).
bool is_company_lowercase_word(std::string_view word);
bool is_number_like(std::string_view word);
bool starts_without_capital(std::string_view word);
bool has_only_name_characters(std::string_view word);
bool ends_sentence(std::string_view word);
bool is_name_boundary(std::string_view word);
bool is_register_npa_word(std::string_view word);
bool in_name_connectors(std::string_view lower_word);
bool in_company_determiners(std::string_view lower_word);
bool in_contraction_prepositions(std::string_view lower_word);
bool in_company_stop_words(std::string_view lower_word);
bool in_company_verbs(std::string_view lower_word);
// The quote-trimmed word in full lower case.
std::string lower_quote_trimmed(std::string_view word);

// Tokens a and b (a directly before b) stand in different columns of a table row.
bool has_column_gap(const PageLine& line, std::span<const LineToken> tokens, std::size_t a, std::size_t b);
// The "AG" at token `form` is a canton (a plate, a locality) or a general assembly, not a legal form.
bool ag_is_not_a_company(std::span<const LineToken> tokens, std::size_t start, std::size_t form,
                         std::size_t name_words);

struct BareNameLine {
  bool bare = false;
  std::size_t name_words = 0;
  friend bool operator==(const BareNameLine&, const BareNameLine&) = default;
};
// The whole line (one to three tokens) can be a company name without its legal form.
BareNameLine is_bare_name_line(const PageLine& line, std::span<const LineToken> tokens);

}  // namespace quarvelo
