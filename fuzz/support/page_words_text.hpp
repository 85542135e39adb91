#pragma once

// Page words written as lines of text, the input of the targets that fuzz what is built on page
// words (lines, detectors). Text keeps the seeds readable and lets mutations stay meaningful: a
// number is read by strtod, so "nan", "-inf", "1e308", "-0" and hexadecimal floats all reach the
// code, and a word's text is any bytes up to the end of its line.
//
//   w <x0> <y0> <x1> <y1> [<flags>]|<text>   a word; flags: bit 0 invisible, 1 pieces, 2 vertical
//   t <x0> <y0> <x1> <y1>                    one more part box of the word before
//   f <name>                                 the field name of the word before
//   p <page>                                 the page index of the words that follow
//   s <text>                                 a search term (for the targets that take one)
//
// Other lines are skipped.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo::fuzz {

// Calls `line(kind, rest)` for each line of `text` that starts with a one-letter kind and a space,
// `rest` being what follows the space; other lines are skipped. The page-word inputs and the inputs
// that extend them are written in such lines.
template <class F>
void for_each_tagged_line(std::string_view text, F&& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view whole = text.substr(start, end - start);
    start = end + 1;
    if (whole.size() >= 2 && whole[1] == ' ') line(whole[0], whole.substr(2));
  }
}

struct PageWordsInput {
  std::vector<PageWord> words;
  std::vector<std::string> terms;
};

// At most this many words are read: a page of a real document holds a few thousand, and the
// builders' costs grow faster than the number of words.
inline constexpr std::size_t MAX_FUZZ_WORDS = 400;

PageWordsInput read_page_words(std::string_view text);
std::string write_page_words(const std::vector<PageWord>& words, const std::vector<std::string>& terms = {});

// What every finding of a detector over these words must be: at least one box, the page of one of
// the words, a confidence between 0 and 1. Aborts otherwise.
void check_findings(const std::vector<Detection>& findings, const std::vector<PageWord>& words);

}  // namespace quarvelo::fuzz
