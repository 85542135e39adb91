// The word and line builders over any page words, and the word tests the detectors share run on
// every token and line they give: repaired fragments, lines in reading order, line tokens and their
// joined text, neighbouring lines, word parts and words put together from them, merged word lists,
// names, labels, addresses, postcodes and localities.
// Input: page words as text (support/page_words_text.hpp).

#include <cstdlib>
#include <functional>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"

using namespace quarvelo;

namespace {

// The results are thrown away: a test passes when every call returns, so only a crash, a hang or a
// sanitizer report counts against it. is_stop_word is given a lowercased copy, the others the
// token as it stands.
void test_word(std::string_view word) {
  (void)is_first_name(word), (void)is_name_particle(word), (void)is_name_initial(word);
  (void)is_digraph_initial(word), (void)is_title_word(word), (void)strip_elision(word);
  (void)is_capitalized_name_word(word), (void)is_form_label_word(word), (void)is_street_word(word);
  (void)looks_like_common_noun(word), (void)is_authority_word(word), (void)can_start_name(word);
  (void)is_stop_word(to_lower_full(word)), (void)parse_postcode(word), (void)is_house_number(word);
  (void)is_name_word(word), (void)locality_words(word), (void)trim_brackets(word);
  (void)trim_edge_punctuation_no_dot(word), (void)trim_separators(word), (void)lower_fold_accents(word);
}

void test_line_text(std::string_view text) {
  (void)has_authority_word(text, 3), (void)check_uid(text), (void)strip_vat_suffix(text);
  (void)has_street_and_number(text), (void)is_impersonal_text(text), (void)locality_words_after_postcode(text);
  static constexpr std::string_view streets[] = {"strasse", "rue", "via"};
  (void)positions_of_listed_words(text, 6, streets);
}

// Needs the very vector the line was built from, not a copy, because the line holds pointers to
// its words and the check compares addresses.
void check_line(const PageLine& line, const std::vector<PageWord>& words) {
  if (line.token_counts.size() != line.words.size()) std::abort();
  for (const PageWord* w : line.words) {
    if (w < words.data() || w >= words.data() + words.size()) std::abort();
  }
  const auto tokens = line_tokens(line.words);
  std::vector<std::string_view> texts;
  for (const LineToken& t : tokens) {
    // The order matters: word_index is proved in range before it indexes token_counts, which the
    // size check above made as long as line.words. A word with a count of 2 allows token_index 0
    // and 1.
    if (t.word_index >= line.words.size() || t.token_index >= line.token_counts[t.word_index]) std::abort();
    texts.push_back(t.text);
    test_word(t.text);
  }
  (void)is_name_label(texts), (void)street_part_start(tokens), (void)lookup_locality(tokens);
  // Written as i + 1 < size because size - 1 would wrap round to a huge number for a line without
  // tokens.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) (void)wide_gap_between(line.words, tokens, i, i + 1);
  test_line_text(line.text);
}

void check_joined(const std::vector<std::vector<std::string_view>>& token_lines) {
  const JoinedTokens joined = join_line_tokens(token_lines);
  // Positions are held against the length in characters, not bytes: "Zürich" has 6 characters but
  // takes 7 bytes in UTF-8. An empty span (start equal to end) passes, also at the very end of the
  // text.
  const std::size_t length = char_count(joined.text);
  for (const TokenPosition& span : joined.positions) {
    if (span.start > span.end || span.end > length || span.line_index >= token_lines.size()) std::abort();
  }
}

// Parts of the words and words put back together from them, as the engine's readers do.
void check_parts(const std::vector<PageWord>& words) {
  WordPartWalk walk(words);
  std::vector<WordPart> parts;
  while (auto next = next_word_part(walk)) {
    if (next->first >= words.size()) std::abort();
    (void)match_key(next->second.text);
    // The move comes last, since match_key still reads the part's text.
    parts.push_back(std::move(next->second));
  }
  // These refer to elements of parts, so parts must not grow from here on: a reallocation would
  // leave them dangling.
  std::vector<std::reference_wrapper<const WordPart>> pieces(parts.begin(), parts.end());
  if (const auto word = word_from_pieces(pieces, 0, 0)) {
    // A rebuilt word has either no token boxes at all or exactly one for each part of its text.
    if (!word->token_rects.empty() && word->token_rects.size() != count_parts(word->text)) std::abort();
  }
  // Every third index and one beyond the list: 7 words give 0, 3, 6 and 8, no words give just 1.
  // The merge has to cope with an index that matches no word.
  std::vector<std::uint64_t> replaced;
  for (std::size_t i = 0; i < words.size(); i += 3) replaced.push_back(i);
  replaced.push_back(words.size() + 1);
  // The first half, rounded down (3 of 7 words), so the merge meets words that are also in its
  // other lists.
  const std::vector<PageWord> added(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(words.size() / 2));
  (void)merge_page_words(words, added, words, replaced);
  (void)boxes_of_words(added, words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::read_page_words({reinterpret_cast<const char*>(data), size});
  // Must outlive the lines and stay unchanged, as they point into it.
  const std::vector<PageWord> words = words_from_fragments(input.words);
  // Repairing may join fragments but never yields more words than it was given.
  if (words.size() > input.words.size()) std::abort();
  const std::vector<PageLine> lines = lines_from_words(words);
  std::vector<std::vector<std::string_view>> token_lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    check_line(lines[i], words);
    // A line without tokens still gets its entry, so an index into token_lines is also the index
    // of the line.
    auto& texts = token_lines.emplace_back();
    for (const LineToken& t : line_tokens(lines[i].words)) texts.push_back(t.text);
    (void)aligned_line_above(lines, i, 12.0), (void)next_line_below(lines, i, true);
    (void)next_line_below(lines, i, false);
  }
  check_joined(token_lines);
  (void)document_text(words);
  check_parts(words);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() { return page_words_seeds(); }
#endif
