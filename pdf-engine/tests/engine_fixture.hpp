#pragma once

// What the engine's tests share: PDFium bound from the build tree, documents made from layouts in a
// temporary folder, and the words of their pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo {

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    auto ready = pdfium_ready();
    ASSERT_TRUE(ready) << ready.error().message();
  }

  EngineDocument open_bytes(const std::string& bytes, const std::string& name = "doc.pdf") {
    auto document = open_pdf_locked(dir_.write(name, bytes).string());
    EXPECT_TRUE(document) << document.error().message();
    if (!document) throw std::runtime_error("cannot open the test document");
    return std::move(*document);
  }

  EngineDocument open_layout(const testing::DocumentLayout& layout, testing::EmbeddedFont* font = nullptr) {
    return open_bytes(testing::make_layout_pdf(layout, font));
  }

  // The words of one page; an extraction error fails the test and gives no words.
  std::vector<PageWord> words_of(const EngineDocument& document, PageIndex page = 0) {
    auto words = extract_page_text(document, page);
    EXPECT_TRUE(words) << words.error().message();
    return words ? std::move(*words) : std::vector<PageWord>{};
  }

  std::vector<PageWord> words_of(const testing::DocumentLayout& layout, testing::EmbeddedFont* font = nullptr) {
    return words_of(open_layout(layout, font));
  }

  testing::TempDir dir_;
};

inline std::vector<std::string> texts_of(const std::vector<PageWord>& words) {
  std::vector<std::string> out;
  for (const auto& word : words) out.push_back(word.text);
  return out;
}

}  // namespace quarvelo
