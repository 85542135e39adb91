// Sanitizer run: random texts and boxes of every shape through the identifier and reference
// detectors. Under AddressSanitizer and UBSan (scripts/test runs this build) any read out of range,
// overflow or NaN handed to a comparator ends the run; the assertions check what must hold anyway.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

// Pieces that identifiers, labels and broken text are made of.
constexpr std::string_view PIECES[] = {
    "0",    "1",      "7",   "9",          "CH",    "RF",     "ch",   "756",  ".",          "-",      "/",    "_",
    "@",    ":",      " ",   "  ",         "\t",    "\u00A0", "+41",  "0041", "(",          ")",      "'",    "\u2019",
    "IBAN", "Tel.",   "AHV", "Nr.",        "Parz.", "Konto",  "CHE-", "a",    "Z",          "ü",      "\xff", "\xc3",
    "8001", "Zürich", "vom", "12.03.2021", "MWST",  "M",      "U",    "CD",   "Objekt-Nr.", "\u00AD", ","};

std::string random_text(std::mt19937& rng, std::size_t max_pieces) {
  std::uniform_int_distribution<std::size_t> count(0, max_pieces);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1);
  std::string text;
  for (std::size_t n = count(rng); n > 0; --n) text += PIECES[piece(rng)];
  return text;
}

double random_coordinate(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_real_distribution<double> value(-50, 600);
  switch (kind(rng)) {
    case 0: return std::nan("");
    case 1: return INFINITY;
    case 2: return -INFINITY;
    default: return value(rng);
  }
}

PageRect random_rect(std::mt19937& rng) {
  return {random_coordinate(rng), random_coordinate(rng), random_coordinate(rng), random_coordinate(rng)};
}

TEST(IdentifierRobustness, SanitizerRunOverRandomTexts) {
  std::mt19937 rng(20260417);
  for (int k = 0; k < 3000; ++k) {
    const std::string text = random_text(rng, 12);
    if (const auto m = classify_identifier(text)) {
      EXPECT_FALSE(m->value.empty()) << text;
    }
    (void)iban_mod97(text);
    (void)is_old_avs(text, ". ");
    (void)card_number(text);
    (void)phone_from_token(text);
    (void)case_number_form(text);
    (void)reference_label_key(text);
    if (const auto core = reference_core(text)) {
      EXPECT_FALSE(core->empty());
    }
    const std::vector<PartRange> parts = part_ranges(text);
    for (std::size_t i = 0; i <= parts.size(); ++i) {
      (void)classify_with_context(text, parts, i, text);
      (void)is_value_label_token(text, parts, i, i % 2 == 0);
    }
  }
}

TEST(IdentifierRobustness, SanitizerRunOverRandomPages) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> words_per_page(0, 30);
  for (int page = 0; page < 150; ++page) {
    std::vector<PageWord> words;
    for (int w = words_per_page(rng); w > 0; --w) {
      PageWord word{
          .text = random_text(rng, 8), .rect = random_rect(rng), .visible = static_cast<std::uint8_t>(rng() % 2)};
      // Some words with one box per part, some with a wrong number of boxes, some exact.
      const std::size_t parts = count_parts(word.text) + (rng() % 3 == 0 ? 1 : 0);
      if (rng() % 2 == 0) {
        for (std::size_t p = 0; p < parts; ++p) word.token_rects.push_back(random_rect(rng));
      }
      word.pieces_boxes = static_cast<std::uint8_t>(rng() % 2);
      words.push_back(std::move(word));
    }
    for (const Detection& d : detect_identifiers(words)) {
      EXPECT_FALSE(d.rects.empty());
      EXPECT_FALSE(d.normalized_value.empty());
    }
    const std::vector<PageLine> lines = lines_from_words(words);
    std::vector<Detection> references;
    detect_references(lines, references);
    for (const Detection& d : references) EXPECT_EQ(d.reason_code, "ch_riferimenti");
  }
}

}  // namespace
}  // namespace quarvelo
