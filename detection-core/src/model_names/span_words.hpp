#pragma once

// Word tests of the model-name confirmation (private to the detection engine).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "quarvelo/detection-core/model_names.hpp"

namespace quarvelo {

// Each character lower-cased (U+0080 to U+00BF as they are), only letters and digits kept.
std::string lower_alnum_key(std::string_view word);
// lower_fold_accents of the lower alnum key.
std::string folded_alnum_key(std::string_view word);

// A range of characters of a page text, end exclusive.
struct CharRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const CharRange&, const CharRange&) = default;
};

// The maximal runs of non-white-space characters within the range.
std::vector<CharRange> word_ranges(std::u32string_view text, CharRange range);
std::string text_of(std::u32string_view text, CharRange range);

// The range without title, role and function words at its front and back (and without a trailing
// particle); none when no word remains.
std::optional<CharRange> trim_span_words(std::u32string_view text, CharRange range, bool role_test);
bool is_span_edge_word(std::string_view word, bool at_end, bool role_test);
bool is_title_or_role_word(std::string_view word);
std::string_view strip_elided_article(std::string_view word);
bool has_name_like_word(std::string_view text);
bool has_known_name(std::string_view text, const SurnameSet& surnames);
bool is_authority_text(std::string_view text);
// One to three capitals (A to Z, U+00C0 to U+00DD), or capital, "-" (or ".-") and capital, a final
// full stop aside.
bool is_abbreviation(std::string_view word);

}  // namespace quarvelo
