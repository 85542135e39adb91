/*
 * Finds a user's search term in the words of a page and reports each run of neighbouring tokens on
 * one line that matches it word for word. Term and page text go through the same reduction to
 * lower-case keys without edge punctuation or quotation marks. Each page token also carries a
 * sorted list of forms, so that a term word can match the part after an elision or between
 * hyphens. The same forms decide whether an already normalized value matches a term.
 */
#include "quarvelo/detection-core/search_terms.hpp"

#include <algorithm>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr std::string_view SEARCH_REASON = motivi::CERCA_UTENTE;
constexpr std::string_view SEARCH_REASON_CODE = "oscura_ovunque";
// Counted in characters before the apostrophe: dell'acqua has four, while a longer run of letters
// than this is not taken for an elided word.
constexpr std::size_t ELISION_MAX_PREFIX = 7;

// Quotation marks that the shared edge trim leaves alone but that Swiss French, Italian and German
// texts put around names: «Rossi», „Meier“. A term must find the name inside them.
bool is_extra_quote(char32_t c) {
  return c == U'\u00AB' || c == U'\u00BB' || c == U'\u2039' || c == U'\u203A' || c == U'\u201E' || c == U'\u201A';
}

std::string_view trim_search_edges(std::string_view part) {
  // Quotation marks and punctuation can be nested, so trimming repeats until a round removes
  // nothing. Since text is only ever removed, an equal size means an unchanged text.
  for (;;) {
    std::string_view t = trim_edge_punctuation(part);
    if (!t.empty() && is_extra_quote(first_char(t))) t = drop_first_char(t);
    if (!t.empty() && is_extra_quote(last_char(t))) t = drop_last_char(t);
    if (t.size() == part.size()) return t;
    part = t;
  }
}

std::string search_key(std::string_view part) { return to_lower_full(trim_search_edges(part)); }

bool all_letters(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return is_letter(c); });
}

// The word after an elided article or preposition (l'avvocato, dell'acqua), when there is one.
std::optional<std::string> elided_form(std::string_view key) {
  // Decoded first, so that the prefix limit counts characters and not bytes.
  const std::u32string chars = decode_utf8(key);
  const auto apostrophe = std::find_if(chars.begin(), chars.end(), is_apostrophe_char);
  // Only the first apostrophe is considered, and one at the very start has no article before it.
  if (apostrophe == chars.end() || apostrophe == chars.begin()) return std::nullopt;
  const std::u32string_view before(chars.data(), static_cast<std::size_t>(apostrophe - chars.begin()));
  const std::u32string_view after(&*apostrophe + 1, static_cast<std::size_t>(chars.end() - apostrophe - 1));
  // Only letters may stand before the apostrophe, so a number such as 5'000 is not split.
  if (before.size() > ELISION_MAX_PREFIX || !all_letters(before)) return std::nullopt;
  if (after.empty() || !is_letter(after.front())) return std::nullopt;
  return encode_utf8(after);
}

// Adds the pieces only, not the form itself; a form without a hyphen adds nothing, and empty
// pieces are skipped.
void add_hyphen_pieces(std::string_view form, std::vector<std::string>& variants) {
  if (form.find('-') == std::string_view::npos) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hyphen = form.find('-', start);
    // For the last piece the length is computed from npos and is larger than what is left, so
    // substr stops at the end of the form.
    const std::string_view piece = trim_search_edges(form.substr(start, hyphen - start));
    if (!piece.empty()) variants.emplace_back(piece);
    if (hyphen == std::string_view::npos) break;
    start = hyphen + 1;
  }
}

// The forms under which a token with this key matches a term word: the key, the word after an
// elision and the pieces between hyphens; sorted, without duplicates.
std::vector<std::string> matching_forms(const std::string& key) {
  // For dell'acqua-rossi the forms are the key itself, acqua-rossi, dell'acqua, acqua and rossi;
  // rossi arises twice and is kept once.
  std::vector<std::string> variants{key};
  const std::optional<std::string> elided = elided_form(key);
  if (elided) variants.push_back(*elided);
  add_hyphen_pieces(key, variants);
  if (elided) add_hyphen_pieces(*elided, variants);
  // The order is required by the binary search in matches_word, and unique removes only
  // neighbouring duplicates.
  std::sort(variants.begin(), variants.end());
  variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
  return variants;
}

SearchToken search_token(std::string_view part, PageRect rect) {
  SearchToken token{.text = std::string(part), .key = search_key(part), .rect = rect};
  // Derived from the key, so it can be filled only once the key is set.
  token.variants = matching_forms(token.key);
  return token;
}

// The match works one way: the term meier finds Meier-Huber, but the term meier-huber does not
// find Meier, because only the token is split into forms.
bool matches_word(const std::vector<std::string>& variants, const std::string& word) {
  return std::binary_search(variants.begin(), variants.end(), word);
}

// The caller must ensure that the term fits between start and the end of the tokens; there is no
// bounds check here.
bool matches_at(const std::vector<SearchToken>& tokens, std::size_t start, const std::vector<std::string>& term) {
  for (std::size_t i = 0; i < term.size(); ++i) {
    if (!matches_word(tokens[start + i].variants, term[i])) return false;
  }
  return true;
}

// Reports whole tokens, even when only a part of one matched, with one rectangle for each. The
// normalized value joins their keys with single blanks, the form that value_matches_term takes
// apart again.
Detection occurrence(const PageLine& line, const std::vector<SearchToken>& tokens, std::size_t start, std::size_t count,
                     const RuleId& rule) {
  std::vector<PageRect> rects;
  std::string text, normalized;
  for (std::size_t i = start; i < start + count; ++i) {
    rects.push_back(tokens[i].rect);
    if (i > start) {
      text += ' ';
      normalized += ' ';
    }
    text += tokens[i].text;
    normalized += tokens[i].key;
  }
  const bool visible = std::any_of(line.words.begin(), line.words.end(), [](const PageWord* w) { return w->visible; });
  std::string reason(SEARCH_REASON);
  if (!visible) reason += REASON_INVISIBLE;
  return new_detection(EntityKind::user_rule(rule), line.words.front()->page, std::move(rects), std::move(text),
                       std::move(normalized), 1.0f, std::string(SEARCH_REASON_CODE), std::move(reason), visible);
}

}  // namespace

std::vector<std::string> split_words(std::string_view term) {
  std::vector<std::string> words;
  for (std::string_view part : whitespace_spans(term)) {
    std::string key = search_key(part);
    // A part made only of quotation marks leaves an empty key and is dropped, so it does not have
    // to be found on the page.
    if (!key.empty()) words.push_back(std::move(key));
  }
  return words;
}

std::vector<SearchToken> page_search_tokens(const std::vector<const PageWord*>& line_words) {
  std::vector<SearchToken> tokens;
  for (const PageWord* word : line_words) {
    const auto parts = whitespace_spans(word->text);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // A part without a rectangle of its own takes that of the whole page word.
      tokens.push_back(search_token(parts[k], k < word->token_rects.size() ? word->token_rects[k] : word->rect));
    }
  }
  return tokens;
}

std::vector<Detection> find_search_term(const std::vector<PageWord>& words, std::string_view term, const RuleId& rule) {
  const std::vector<std::string> term_words = split_words(term);
  std::vector<Detection> found;
  if (term_words.empty()) return found;
  for (const PageLine& line : lines_from_words(words)) {
    const std::vector<SearchToken> tokens = page_search_tokens(line.words);
    if (tokens.size() < term_words.size()) continue;
    // The start moves by one even after a hit, so overlapping occurrences are reported too: the
    // term anna anna is found twice in Anna Anna Anna.
    for (std::size_t start = 0; start + term_words.size() <= tokens.size(); ++start) {
      if (matches_at(tokens, start, term_words))
        found.push_back(occurrence(line, tokens, start, term_words.size(), rule));
    }
  }
  return found;
}

// The whole value must match, not a part of it: l'avvocato rossi matches the term Avvocato Rossi
// but not the term Rossi.
bool value_matches_term(std::string_view normalized_value, std::string_view term) {
  const std::vector<std::string> term_words = split_words(term);
  if (term_words.empty()) return false;
  std::size_t i = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = normalized_value.find(' ', start);
    // The value still has a word but the term has none left; this must be tested before the term
    // is indexed below.
    if (i == term_words.size()) return false;
    const std::string key(normalized_value.substr(start, space - start));
    if (!matches_word(matching_forms(key), term_words[i++])) return false;
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  // False when the value ended before the term did.
  return i == term_words.size();
}

// Requires at least three characters other than blanks, counted before any trimming: A B has two
// and is too short.
bool term_long_enough(std::string_view term) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < term.size();)
    if (!is_white_space(next_char(term, pos))) ++count;
  return count > 2;
}

// Gives the term as its keys joined by single blanks, so «Rossi»  Anna becomes rossi anna. The
// result is empty when no word is left.
std::string normalize_search_term(std::string_view term) {
  std::string out;
  for (const std::string& word : split_words(term)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

}  // namespace quarvelo
