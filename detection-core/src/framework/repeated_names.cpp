// Person names found somewhere in a document, looked for again on every page: the name as found, the
// two words of a two-word name in reverse order, and the surname alone.

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// A single word is searched for only when its finding carries this code; see admitted.
constexpr std::string_view CITED_AUTHOR_CODE = "ch_nome_autore_citato";
// Findings with this code let a surname stand although it is also a place name, provided that one
// word is left once the titles are gone.
constexpr std::string_view AFTER_A_TITLE_CODE = "ch_nome_dopo_titolo";
// A listed first name beside a capitalised word: doubtful as a whole, yet the first name vouches for
// the word beside it as the surname that later sentences use alone.
constexpr std::string_view FIRST_NAME_RUN_CODE = "ch_nome_di_battesimo";
// Measured on the key, that is, after edge punctuation has been dropped.
constexpr std::size_t MIN_CITED_AUTHOR_CHARS = 5;
// Hyphens and other signs do not count towards it, so Meier passes with five letters and Egg fails
// with three.
constexpr std::size_t MIN_SURNAME_LETTERS = 5;

// Compared with the lower-case word after its edge punctuation is trimmed, hence h.c without the
// closing full stop while the inner one stays.
constexpr std::string_view DEGREE_ABBREVIATIONS[] = {"phil", "iur", "med", "oec", "h.c"};
// Before a lone surname these make it a common word or a place (l'Muster, der Muster, une Muster).
constexpr std::string_view ARTICLES[] = {"l",   "i",   "le",   "la",    "un",    "il",    "lo",   "der", "die",
                                         "das", "dem", "den",  "des",   "ein",   "les",   "une",  "gli", "uno",
                                         "una", "the", "eine", "einen", "einem", "einer", "eines"};

bool is_name_char(char32_t c) { return is_letter(c) || is_numeric(c); }

// The word without edge punctuation and without any other edge character that is no letter or number.
std::string_view word_core(std::string_view word) {
  return trim_chars(trim_edge_punctuation(word), [](char32_t c) { return !is_name_char(c); });
}

// A capital as the repeated-name rules take it: A to Z, or from U+00C0 on an upper-case letter.
bool is_capital(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_letter(c) && is_upper(c)); }

// Only the start of the reason is compared, so text appended to it does not hide a block name.
bool is_block_name_reason(std::string_view reason) {
  return reason.starts_with(BLOCK_NAME_REASON_REGISTER) || reason.starts_with(BLOCK_NAME_REASON_RANGE);
}

// Skips quotation marks, digits and blanks before the first letter; none when the text holds no
// letter.
std::optional<char32_t> first_letter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    if (is_letter(c)) return c;
  }
  return std::nullopt;
}

// Decides whether a finding may be searched for as a whole. Two to four words pass; one word
// passes only for a cited author with a capital. In both cases each word needs a letter and may
// hold no digit, so a finding such as Muster 12 is refused.
bool admitted(const Detection& d, const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  bool shape = n >= 2 && n <= 4;
  if (n == 1 && d.reason_code == CITED_AUTHOR_CODE && char_count(keys.front()) >= MIN_CITED_AUTHOR_CHARS) {
    // The keys are already lower case, so the capital has to be read from the finding's own text.
    const std::optional<char32_t> first = first_letter(d.text);
    shape = first && is_capital(*first);
  }
  return shape && std::all_of(keys.begin(), keys.end(),
                              [](const std::string& k) { return !any_char(k, is_numeric) && any_char(k, is_letter); });
}

// A surname that is also the name of a place (Bühler, Egg, Buchs) counts only when the document names
// someone by a title and that word (Frau Bühler): otherwise a place after a name (Hans Muster Olten)
// would be painted wherever the document mentions it.
bool is_surname_candidate(std::string_view word, const std::string& key, bool after_separator,
                          bool named_after_a_title) {
  const std::string_view core = word_core(word);
  if (count_letters(core) < MIN_SURNAME_LETTERS) return false;
  // Each piece between hyphens must begin with a capital: Meier-Huber passes, Meier-huber does
  // not, and a doubled hyphen fails on the empty piece.
  for (std::size_t start = 0;;) {
    const std::size_t dash = core.find('-', start);
    const std::string_view piece = core.substr(start, dash == std::string_view::npos ? dash : dash - start);
    if (piece.empty() || !is_capital(first_char(piece))) return false;
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (is_first_name(key)) return false;
  // A role, a title or a company form (Zeuge, Präsident, Treuhand) is no surname.
  if (!is_capitalized_name_word(core)) return false;
  if (is_name_particle(word) || is_name_initial(word) || looks_like_common_noun(word)) return false;
  // The core has lost its outer parentheses, so this test reads the word as written. A word after
  // a comma or semicolon (Hans Muster, Olten) more likely begins something other than the name.
  if (word.find_first_of("()") != std::string_view::npos || after_separator) return false;
  // The place lookup takes a run of words, so the single word is wrapped in an array of one.
  const std::string_view run[] = {core};
  return named_after_a_title || lookup_locality(std::span<const std::string_view>(run)) == 0;
}

// The words that the document's findings name alone after a title (Frau Bühler, M. Pidoux).
std::unordered_set<std::string> single_words_after_a_title(std::span<const Detection> detections) {
  // Holds lower-case keys, to be compared with the keys of name_words_with_keys. A finding that
  // keeps two or more words after its titles adds nothing, since it does not show the surname used
  // alone.
  std::unordered_set<std::string> words;
  for (const Detection& d : detections) {
    if (d.kind.value() != EntityKindValue::NomePersona || d.reason_code != AFTER_A_TITLE_CODE) continue;
    std::vector<std::string> keys = name_word_keys(strip_leading_titles(d.text));
    if (keys.size() == 1) words.insert(std::move(keys.front()));
  }
  return words;
}

// The lower-case words of the document's pages as delivered, which a surname alone must not be.
std::unordered_set<std::string> lower_case_words(DocumentPages pages) {
  std::unordered_set<std::string> words;
  for (const std::vector<PageWord>& page : pages) {
    for (const PageWord& w : page) {
      // One page word can hold several words separated by blanks, and each is judged separately.
      for (std::string_view part : whitespace_spans(w.text)) {
        const std::string_view core = word_core(part);
        if (core.empty() || !is_lower(first_char(core))) continue;
        // Words with digits, apostrophes or other signs are left out; only letters and hyphens
        // count as evidence of a common word.
        if (!all_chars(core, [](char32_t c) { return is_letter(c) || c == U'-'; })) continue;
        words.insert(to_lower_full(core));
      }
    }
  }
  return words;
}

struct WordListHash {
  std::size_t operator()(const std::vector<std::string>& words) const {
    // The order of the words enters the hash, so a name and its reversed form usually land apart.
    // A collision does no harm, because the set still compares the full lists.
    std::size_t h = 0;
    for (const std::string& w : words) h = h * 131 + std::hash<std::string>{}(w);
    return h;
  }
};

// Gathers the rectangles of the person names on one page, both those passed in and those made so
// far. A null index list means that the page has no findings of that sort.
std::vector<PageRect> name_rects_on_page(std::span<const Detection> input,
                                         const std::vector<std::size_t>* input_indices, std::span<const Detection> made,
                                         const std::vector<std::size_t>* made_indices) {
  std::vector<PageRect> rects;
  const auto collect = [&](std::span<const Detection> list, const std::vector<std::size_t>* indices) {
    if (indices == nullptr) return;
    for (std::size_t i : *indices) {
      if (list[i].kind.value() == EntityKindValue::NomePersona) {
        rects.insert(rects.end(), list[i].rects.begin(), list[i].rects.end());
      }
    }
  };
  collect(input, input_indices);
  collect(made, made_indices);
  return rects;
}

}  // namespace

std::string strip_leading_titles(std::string_view text) {
  const std::vector<std::string_view> words = whitespace_spans(text);
  std::size_t first = 0;
  // Stops at the first word that is neither title nor degree, so a title further on stays in the
  // name. Text made of titles alone gives an empty string.
  while (first < words.size() && (is_title_word(words[first]) ||
                                  in_list(DEGREE_ABBREVIATIONS, to_lower_full(trim_edge_punctuation(words[first]))))) {
    ++first;
  }
  std::string out;
  for (std::size_t i = first; i < words.size(); ++i) out += (out.empty() ? "" : " ") + std::string(words[i]);
  return out;
}

// Words without a letter or number are dropped, so positions in the result need not agree with
// positions in the text. Use name_words_with_keys where they must.
std::vector<std::string> name_word_keys(std::string_view text) {
  std::vector<std::string> keys;
  for (std::string_view part : whitespace_spans(text)) {
    std::string key = to_lower_full(word_core(part));
    if (!key.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

// Keeps words with an empty key, so that each word's neighbour in the text can still be looked at.
// The views point into the text passed in, which must outlive the result.
std::vector<std::pair<std::string_view, std::string>> name_words_with_keys(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string>> parts;
  for (std::string_view part : whitespace_spans(text)) parts.emplace_back(part, to_lower_full(word_core(part)));
  return parts;
}

// Builds the patterns in two rounds: full names while the findings are read, lone surnames
// afterwards. The source stored in a pattern is an index into these detections, so it is valid
// only with the same list in the same order.
std::vector<NamePattern> collect_name_patterns(std::span<const Detection> detections, DocumentPages pages) {
  std::vector<NamePattern> patterns;
  std::unordered_set<std::vector<std::string>, WordListHash> taken;
  const auto add = [&](std::vector<std::string> words, std::size_t source, bool doubt, bool surname) {
    // The first pattern with given words wins and keeps its source and its doubt; later duplicates
    // are dropped.
    if (!taken.insert(words).second) return;
    patterns.push_back({std::move(words), source, doubt, surname});
  };
  std::vector<std::pair<std::string, std::size_t>> surnames;
  const std::unordered_set<std::string> after_a_title = single_words_after_a_title(detections);
  for (std::size_t i = 0; i < detections.size(); ++i) {
    const Detection& d = detections[i];
    if (d.kind.value() != EntityKindValue::NomePersona || is_block_name_reason(d.reason) ||
        has_authority_word(d.text, 1)) {
      continue;
    }
    const std::string name = strip_leading_titles(d.text);
    std::vector<std::string> keys = name_word_keys(name);
    if (!admitted(d, keys)) continue;
    const std::size_t n = keys.size();
    // Only a two-word name is also sought reversed: Hans Muster gives hans muster and muster hans.
    // Names of three or four words are sought in the order found.
    if (n == 2) {
      add(keys, i, d.needs_confirmation, false);
      add({keys[1], keys[0]}, i, d.needs_confirmation, false);
    } else {
      add(keys, i, d.needs_confirmation, false);
    }
    // A doubtful name yields no surname, except a first-name run, whose listed first name supports
    // the word beside it.
    if (n < 2 || (d.needs_confirmation && d.reason_code != FIRST_NAME_RUN_CODE)) continue;
    const auto parts = name_words_with_keys(name);
    // Without a listed first name nothing shows which word is the surname, so none is taken.
    if (std::none_of(parts.begin(), parts.end(), [](const auto& p) { return is_first_name(p.second); })) continue;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const bool after_separator = k > 0 && (parts[k - 1].first.ends_with(',') || parts[k - 1].first.ends_with(';'));
      if (is_surname_candidate(parts[k].first, parts[k].second, after_separator,
                               after_a_title.contains(parts[k].second)))
        surnames.emplace_back(parts[k].second, i);
    }
  }
  // Added after the loop, so that a one-word pattern from a cited author, wherever it stands in
  // the list, takes precedence over the same word as a surname. A lone surname is in doubt even
  // when its source is not.
  for (auto& [key, source] : surnames) add({key}, source, true, true);

  // The lower-case words need a pass over all pages, so they are gathered only when a surname
  // pattern exists. Patterns from full names or cited authors are not removed by them.
  if (std::any_of(patterns.begin(), patterns.end(), [](const NamePattern& p) { return p.surname_only; })) {
    const std::unordered_set<std::string> lower = lower_case_words(pages);
    std::erase_if(patterns, [&](const NamePattern& p) { return p.surname_only && lower.contains(p.words.front()); });
  }
  return patterns;
}

// Tests one pattern at token p. The keys must be parallel to the tokens of this line; a pattern
// that would run past the end fails, so no match crosses a line.
bool pattern_matches_at(const NamePattern& pattern, std::size_t p, std::span<const LineToken> tokens,
                        std::span<const std::string> keys, const PageLine& line) {
  const std::size_t n = pattern.words.size();
  if (p + n > tokens.size() || p + n > keys.size()) return false;
  for (std::size_t j = 0; j < n; ++j) {
    if (keys[p + j] != pattern.words[j]) return false;
    // A word of one letter came from an initial (A. Pidoux): it matches an initial, never the word a
    // (Pidoux a saisi le tribunal).
    if (char_count(pattern.words[j]) == 1 && !is_name_initial(tokens[p + j].text)) return false;
  }
  // Keys ignore case, so a lone word must show its capital on the page. Longer patterns skip this
  // test and also match text in capitals or lower case.
  if (n == 1) {
    const std::string_view t = trim_edge_punctuation(tokens[p].text);
    if (t.empty() || !is_capital(first_char(t))) return false;
  }
  // A surname after an initial belongs to a fuller name, perhaps another person's (B. Muster), and
  // after an article it is no name.
  if (pattern.surname_only && p > 0 && (is_name_initial(tokens[p - 1].text) || in_list(ARTICLES, keys[p - 1]))) {
    return false;
  }
  // Words far apart on the same line, such as those in separate columns, do not make up one name.
  for (std::size_t j = p + 1; j < p + n; ++j) {
    if (gap_wider_than(line.words, tokens, j - 1, j, 2.0)) return false;
  }
  return true;
}

// Returns only the new findings. At each token the longest matching pattern is chosen, then
// dropped if person names already cover it, otherwise reported with the confidence and reason of
// its source.
std::vector<Detection> detect_repeated_names(DocumentPages pages, DocumentLines lines,
                                             std::span<const Detection> detections) {
  const std::vector<NamePattern> patterns = collect_name_patterns(detections, pages);
  if (patterns.empty()) return {};
  // The keys are views into the words of patterns, so that vector must stay unchanged while this
  // map is in use.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_first_word;
  for (std::size_t i = 0; i < patterns.size(); ++i) by_first_word[patterns[i].words.front()].push_back(i);
  std::unordered_map<PageIndex, std::vector<std::size_t>> input_by_page, made_by_page;
  for (std::size_t i = 0; i < detections.size(); ++i) input_by_page[detections[i].page].push_back(i);

  std::vector<Detection> made;
  // Looks up without inserting, so pages without findings add no empty entries.
  const auto indices = [](const auto& map, PageIndex page) -> const std::vector<std::size_t>* {
    const auto it = map.find(page);
    return it == map.end() ? nullptr : &it->second;
  };
  for (const PageWithLines& page_lines : lines) {
    for (const PageLine& line : page_lines.lines) {
      const std::vector<LineToken> tokens = line_tokens(line.words);
      std::vector<std::string> keys;
      keys.reserve(tokens.size());
      for (const LineToken& t : tokens) keys.push_back(to_lower_full(trim_edge_punctuation(t.text)));
      const PageIndex page = line.words.empty() ? 0 : line.words.front()->page;

      for (std::size_t p = 0; p < tokens.size();) {
        const auto listed = by_first_word.find(keys[p]);
        const NamePattern* chosen = nullptr;
        if (listed != by_first_word.end()) {
          for (std::size_t i : listed->second) {
            const NamePattern& pattern = patterns[i];
            // The longer pattern wins: with hans peter and hans peter muster both matching, the
            // second is taken. Ties cannot arise, because two matching patterns of equal length
            // would have the same words and duplicates were dropped earlier.
            if ((chosen == nullptr || pattern.words.size() >= chosen->words.size()) &&
                pattern_matches_at(pattern, p, tokens, keys, line)) {
              chosen = &pattern;
            }
          }
        }
        if (chosen == nullptr) {
          ++p;
          continue;
        }
        const std::size_t n = chosen->words.size();
        const std::optional<TokenSpan> span = span_from_tokens(line.words, tokens, p, p + n);
        if (!span) {
          ++p;
          continue;
        }
        const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, p, p + n);
        const std::vector<PageRect> names =
            name_rects_on_page(detections, indices(input_by_page, page), made, indices(made_by_page, page));
        // Each word must be covered on its own, so a name found only in part is still reported
        // whole. Names made earlier in this pass count too.
        const bool covered = !boxes.empty() && std::all_of(boxes.begin(), boxes.end(), [&](const TokenBox& box) {
          return overlap_fraction(box, names) >= ALREADY_COVERED_FRACTION;
        });
        if (!covered) {
          const Detection& source = detections[chosen->source];
          // The size before the insertion is the index the new finding will get, so this must come
          // before the push_back.
          made_by_page[page].push_back(made.size());
          Detection d = new_detection(EntityKindValue::NomePersona, page, span->rects, span->text, span->text,
                                      source.confidence, std::string(REPEATED_NAME_CODE), source.reason, span->visible);
          d.needs_confirmation = chosen->needs_confirmation;
          made.push_back(std::move(d));
        }
        // Moves past the whole name even when it was covered; otherwise its surname would be tried
        // again as a pattern of its own.
        p += n;
      }
    }
  }
  return made;
}

}  // namespace quarvelo
