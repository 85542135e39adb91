#pragma once

// Table helpers of the detector tests: a word test over a table of words, and a detector over pages
// laid out from lines of text (page_words).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo::testing {

struct WordCase {
  std::string_view word;
  bool expected;
};

template <class Test>
void expect_words(Test test, std::initializer_list<WordCase> cases, const char* name) {
  for (const auto& c : cases) EXPECT_EQ(test(c.word), c.expected) << name << "(" << c.word << ")";
}

// A page of text lines and what a detector finds on it.
struct PageCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> found;
};

// `found` takes the words of a page and says what the detector finds there.
template <class Found>
void expect_pages(Found found, const std::vector<PageCase>& cases) {
  for (const PageCase& c : cases) EXPECT_EQ(found(page_words(c.lines)), c.found) << c.name;
}

}  // namespace quarvelo::testing
