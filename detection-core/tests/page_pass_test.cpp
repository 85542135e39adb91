/*
 * Exercises the detection pass over one page: address blocks, widening of finding boxes over split
 * words, and the combined detect_page_text. Block tests lay out rows on an AddressPage, take the
 * line pitch from its lines and hand both to find_address_blocks, which appends a name finding
 * followed by the block finding. Fragment tests change a prepared list of findings in place. The
 * last group runs the whole pass on raw words and checks the order of findings, a page without a
 * pitch, places after a profession, and repeatability.
 */
#include "quarvelo/detection-core/page_pass.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "address_page.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/test-support/page_words.hpp"
#include "word_rows.hpp"

namespace quarvelo {
namespace {

using testing::AddressPage;
using testing::word_at;

// Runs the block search on its own, without the other detectors of the page pass. Without a line
// pitch the search is skipped and the result is empty, so an expected empty list can also come
// from a layout that yields no pitch.
std::vector<Detection> blocks_of(AddressPage& page) {
  std::vector<Detection> found;
  const std::optional<double> pitch = line_pitch(page.lines());
  if (pitch) find_address_blocks(page.lines(), *pitch, found);
  return found;
}

// Folds code and text into one string so that a single comparison checks the number, order, code
// and text of the findings.
std::vector<std::string> codes_and_texts(const std::vector<Detection>& found) {
  std::vector<std::string> out;
  for (const Detection& d : found) out.push_back(d.reason_code + ": " + d.text);
  return out;
}

// ---- Address blocks ----

TEST(AddressBlocks, NameStreetAndPostcodeLines) {
  AddressPage page;
  page.block({"Hans Muster", "Bahnhofstrasse 5", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> found = blocks_of(page);
  // ASSERT rather than EXPECT, because the lines below index found[0] and found[1].
  ASSERT_EQ(codes_and_texts(found),
            (std::vector<std::string>{"ch_nome_blocco_indirizzo: Hans Muster",
                                      "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5 8001 Zürich"}));
  EXPECT_EQ(found[0].kind, EntityKindValue::NomePersona);
  EXPECT_FLOAT_EQ(found[0].confidence, 0.6f);
  EXPECT_EQ(found[0].reason, BLOCK_NAME_REASON_REGISTER);
  EXPECT_EQ(found[1].kind, EntityKindValue::Indirizzo);
  EXPECT_FLOAT_EQ(found[1].confidence, 0.6f);
  // One rectangle over the three lines.
  ASSERT_EQ(found[1].rects.size(), 1u);
  // Rows are 14 apart and 10 high, so three rows from 100 end at 100 + 2 * 14 + 10 = 138.
  EXPECT_DOUBLE_EQ(found[1].rects[0].y0, 100);
  EXPECT_DOUBLE_EQ(found[1].rects[0].y1, 138);

  // 8000 is in the nominal range but not assigned: the lower confidence and the range reason.
  AddressPage unassigned;
  unassigned.block({"Hans Muster", "Bahnhofstrasse 5", "8000 Zürich"}, 72, 100);
  const std::vector<Detection> in_range = blocks_of(unassigned);
  // The block is still reported for such a postcode; what changes for the name is its confidence,
  // 0.45 instead of 0.6, and its reason.
  ASSERT_EQ(in_range.size(), 2u);
  EXPECT_FLOAT_EQ(in_range[0].confidence, 0.45f);
  EXPECT_EQ(in_range[0].reason, BLOCK_NAME_REASON_RANGE);
}

TEST(AddressBlocks, WhichBlocksAreTaken) {
  struct Case {
    const char* what;
    std::vector<std::string_view> rows;
    std::vector<std::string> expected;
  };
  // An empty expectation means that neither the name nor the block is reported: a top line refused
  // as a name takes the whole block with it. The accepted cases show that a removed salutation or
  // label is missing from both texts, while a CH- prefix stays in the block text as written.
  const std::vector<Case> cases{
      {"street on the postcode line: one line climbed",
       {"Hans Muster", "Bahnhofstrasse 5, 8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans Muster", "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5, 8001 Zürich"}},
      {"no street line above the postcode line", {"Hans Muster", "Abteilung Einkauf", "8001 Zürich"}, {}},
      {"salutation removed",
       {"Herrn Hans Muster", "Bahnhofstrasse 5", "8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans Muster", "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5 8001 Zürich"}},
      {"one word after a salutation suffices",
       {"Frau Keller", "Bahnhofstrasse 5", "8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Keller", "ch_blocco_indirizzo: Keller Bahnhofstrasse 5 8001 Zürich"}},
      {"name label removed",
       {"Name: Hans Muster", "Bahnhofstrasse 5", "8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans Muster", "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5 8001 Zürich"}},
      {"five name words", {"Hans Peter Anton Maria Muster", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"organisation word", {"Muster Treuhand AG", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"digit in the top line", {"Hans Muster 2", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"particle does not count as a capital", {"Hans von", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"particle inside a name",
       {"Hans von Muster", "Bahnhofstrasse 5", "8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans von Muster",
        "ch_blocco_indirizzo: Hans von Muster Bahnhofstrasse 5 8001 Zürich"}},
      {"UID in the top line", {"Muster CHE-116.281.710", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"UID with MWST in the top line", {"Muster CHE-116.281.710 MWST", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"CH- prefix",
       {"Hans Muster", "Bahnhofstrasse 5", "CH-8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans Muster", "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5 CH-8001 Zürich"}},
      {"lower-case ch- prefix",
       {"Hans Muster", "Bahnhofstrasse 5", "ch-8001 Zürich"},
       {"ch_nome_blocco_indirizzo: Hans Muster", "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5 ch-8001 Zürich"}},
      {"number above the postcode range", {"Hans Muster", "Bahnhofstrasse 5", "9700 Zürich"}, {}},
      {"postcode without a locality", {"Hans Muster", "Bahnhofstrasse 5", "8001 42"}, {}},
      // The letter's salutation and its body below the window are no block: a date reads as a street
      // and its number, a year as a postcode.
      {"salutation and body",
       {"Sehr geehrter Herr Meierhans,", "Wir bestätigen den Eingang Ihres Schreibens vom 27. März",
        "2024 Die Vorinstanz hat den Sachverhalt festgestellt"},
       {}},
      {"salutation line ending with a comma", {"Sehr geehrter Herr Meierhans,", "Bahnhofstrasse 5", "8001 Zürich"}, {}},
      {"a line of running text as the street line",
       {"Hans Muster", "Die Unterlagen senden wir wie besprochen an die Bahnhofstrasse 5 in", "8001 Zürich"},
       {}},
  };
  // Each case gets a fresh page, so rows of one case cannot form a block with those of another.
  for (const Case& c : cases) {
    AddressPage page;
    // Rows sit 14 apart on a shared left edge of 72, which gives the page its line pitch.
    for (std::size_t i = 0; i < c.rows.size(); ++i) page.row(c.rows[i], 72, 100 + 14.0 * static_cast<double>(i));
    EXPECT_EQ(codes_and_texts(blocks_of(page)), c.expected) << c.what;
  }
}

TEST(AddressBlocks, NameRectanglesStartAfterTheSalutation) {
  AddressPage page;
  page.block({"Herrn Hans Muster", "Bahnhofstrasse 5", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> found = blocks_of(page);
  ASSERT_EQ(found.size(), 2u);
  // The page helper gives each character 0.55 of the 10 point height and puts 3 points between
  // words: 72 + 27.5 + 3 = 102.5.
  const double hans_left = 72 + 0.55 * 10 * 5 + 3;  // after "Herrn" and its gap
  // Once a leading token is cut, the rest of the line is boxed word by word: one rectangle for
  // "Hans", one for "Muster".
  ASSERT_EQ(found[0].rects.size(), 2u);
  EXPECT_DOUBLE_EQ(found[0].rects[0].x0, hans_left);
  // The block: the name's boxes, then the street and postcode lines in one rectangle.
  ASSERT_EQ(found[1].rects.size(), 3u);
  EXPECT_DOUBLE_EQ(found[1].rects[0].x0, hans_left);
  // Street and postcode lines are uncut, so they share one rectangle from the second row's top,
  // 114, to the third row's bottom, 128 + 10 = 138.
  EXPECT_DOUBLE_EQ(found[1].rects[2].y0, 114);
  EXPECT_DOUBLE_EQ(found[1].rects[2].y1, 138);
}

// An authority in the top line is no person, yet the block survives. The locality repeated in that
// line becomes an address finding of its own, and the block starts at the street line.
TEST(AddressBlocks, AuthorityTopLine) {
  AddressPage page;
  page.block({"Stadt Zürich", "Stadthausquai 17", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> found = blocks_of(page);
  ASSERT_EQ(codes_and_texts(found), (std::vector<std::string>{"ch_localita_ripetuta: Zürich",
                                                              "ch_blocco_indirizzo: Stadthausquai 17 8001 Zürich"}));
  EXPECT_EQ(found[0].kind, EntityKindValue::Indirizzo);
  EXPECT_EQ(found[0].reason, REPEATED_LOCALITY_REASON);
  // The block leaves the authority's line out.
  ASSERT_EQ(found[1].rects.size(), 1u);
  // 114 is the top of the second row, so the authority's row at 100 is not covered.
  EXPECT_DOUBLE_EQ(found[1].rects[0].y0, 114);
}

// The words before the comma on the street line name a municipality, so they leave both the text
// and the rectangles. A cut line cannot be covered by one merged rectangle without covering the
// removed part too.
TEST(AddressBlocks, ImpersonalPartOfTheStreetLineIsCut) {
  AddressPage page;
  page.block({"Hans Muster", "Gemeinde Muster, Dorfstrasse 1", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> found = blocks_of(page);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].text, "Hans Muster Dorfstrasse 1 8001 Zürich");
  // The name line alone, then Dorfstrasse and 1 word by word, then the postcode line.
  ASSERT_EQ(found[1].rects.size(), 4u);
  // The first rectangle stops at the name row's bottom, 100 + 10, because the cut line below is
  // not merged into it.
  EXPECT_DOUBLE_EQ(found[1].rects[0].y1, 110);
  // "Gemeinde Muster," has 16 characters, which take 88 points before any gap, so "Dorfstrasse"
  // has to start right of 160.
  EXPECT_GT(found[1].rects[1].x0, 72 + 0.55 * 10 * 16);
  EXPECT_DOUBLE_EQ(found[1].rects[3].y0, 128);

  // A person before the comma is no cut: the street line joins the pending rectangle.
  AddressPage person;
  person.block({"Anna Keller", "Hans Muster, Dorfstrasse 1", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> merged = blocks_of(person);
  ASSERT_EQ(merged.size(), 2u);
  // All three rows merge into a single rectangle, since nothing was cut out of the middle one.
  EXPECT_EQ(merged[1].rects.size(), 1u);
  EXPECT_EQ(merged[1].text, "Anna Keller Hans Muster, Dorfstrasse 1 8001 Zürich");
}

TEST(AddressBlocks, OneTopLineGivesOneBlock) {
  // The street line ends with a postcode and climbs to the name; the postcode line below climbs over
  // the street line to the same name, which is taken already.
  AddressPage page;
  // Two postcode lines lead to the same name. Without the check for a top line already taken, name
  // and block would each be reported twice.
  page.block({"Hans Muster", "Bahnhofstrasse 5, 8001 Zürich", "8001 Zürich"}, 72, 100);
  const std::vector<Detection> found = blocks_of(page);
  EXPECT_EQ(codes_and_texts(found),
            (std::vector<std::string>{"ch_nome_blocco_indirizzo: Hans Muster",
                                      "ch_blocco_indirizzo: Hans Muster Bahnhofstrasse 5, 8001 Zürich"}));
}

TEST(AddressBlocks, InvisibleNameLine) {
  AddressPage page;
  PageWord hans{.text = "Hans", .rect = {72, 100, 94, 110}, .visible = 0};
  PageWord muster{.text = "Muster", .rect = {97, 100, 130, 110}, .visible = 0};
  // The block starts at 114, one pitch below the hidden words at 100, so that all three rows read
  // as one block.
  page.word(hans).word(muster).block({"Bahnhofstrasse 5", "8001 Zürich"}, 72, 114);
  const std::vector<Detection> found = blocks_of(page);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_FALSE(found[0].visible);
  // The suffix is added to the normal reason rather than replacing it, so the reader still learns
  // why the name was found.
  EXPECT_EQ(found[0].reason, std::string(BLOCK_NAME_REASON_REGISTER) + std::string(REASON_INVISIBLE));
  // The block is visible through its other lines and never gets the suffix.
  EXPECT_TRUE(found[1].visible);
  EXPECT_EQ(found[1].reason, ADDRESS_BLOCK_REASON);
}

TEST(AddressBlocks, LineHelpers) {
  // The first entry is one word with two tokens and a box for each, so token indexes and word
  // indexes differ on this line: token 2 is "Dorfstrasse", which is word 1.
  const std::vector<PageWord> words{
      PageWord{.text = "Gemeinde Muster,", .token_rects = {{10, 0, 50, 10}, {52, 0, 90, 10}}, .rect = {10, 0, 90, 10}},
      word_at("Dorfstrasse", 95, 0, 150, 10), word_at("1", 153, 0, 158, 10)};
  const PageLine line = testing::line_of(words);
  // Starting at a word's first token gives that word's whole box, not one box per token.
  EXPECT_EQ(line_boxes_from_token(line, 0),
            (std::vector<PageRect>{{10, 0, 90, 10}, {95, 0, 150, 10}, {153, 0, 158, 10}}));
  // Token 1 lies inside the first word, so that word contributes its second token's box, from x
  // 52, and the later words follow whole.
  EXPECT_EQ(line_boxes_from_token(line, 1),
            (std::vector<PageRect>{{52, 0, 90, 10}, {95, 0, 150, 10}, {153, 0, 158, 10}}));
  EXPECT_EQ(line_boxes_from_token(line, 2), (std::vector<PageRect>{{95, 0, 150, 10}, {153, 0, 158, 10}}));
  // Past the last token: the whole line.
  EXPECT_EQ(line_boxes_from_token(line, 9), (std::vector<PageRect>{{10, 0, 158, 10}}));
  // An empty line still yields one rectangle, all zeros, so a caller gets a non-empty list here as
  // well.
  EXPECT_EQ(line_boxes_from_token(PageLine{}, 0), (std::vector<PageRect>{{0, 0, 0, 0}}));

  // Runs of blanks shrink to one space even when no token is skipped.
  EXPECT_EQ(text_after_tokens("  Herrn   Hans  Muster ", 0), "Herrn Hans Muster");
  EXPECT_EQ(text_after_tokens("Herrn Hans Muster", 1), "Hans Muster");
  // Skipping more tokens than there are gives an empty text, not an error.
  EXPECT_EQ(text_after_tokens("Herrn", 3), "");

  // The result is the number of tokens to skip. Passing 2 to line_boxes_from_token gives the boxes
  // from "Dorfstrasse" on, as checked above.
  EXPECT_EQ(impersonal_prefix(line), 2u);
  const std::vector<PageWord> person{word_at("Hans", 10, 0, 30, 10), word_at("Muster,", 33, 0, 60, 10),
                                     word_at("Dorfstrasse", 63, 0, 110, 10), word_at("1", 113, 0, 118, 10)};
  // No value means nothing to cut, either because a person stands before the comma or, below,
  // because there is no comma.
  EXPECT_EQ(impersonal_prefix(testing::line_of(person)), std::nullopt);
  const std::vector<PageWord> no_comma{word_at("Dorfstrasse", 63, 0, 110, 10), word_at("1", 113, 0, 118, 10)};
  EXPECT_EQ(impersonal_prefix(testing::line_of(no_comma)), std::nullopt);
}

// ---- Boxes over adjacent fragments ----

Detection name_finding(std::string text, PageRect last) {
  // Two rectangles, so that a test can tell the last one, which may grow, from the first, which
  // must stay as it is.
  return new_detection(EntityKindValue::NomePersona, 0, {{10, 100, 40, 110}, last}, std::move(text), "", 0.8f,
                       "ch_nome_dopo_titolo", "motivo", true);
}

TEST(AdjacentFragments, WidensOverTouchingPieces) {
  struct Case {
    const char* what;
    std::vector<PageWord> words;
    PageRect expected;
  };
  // The last box is 15 wide and 10 high with its right edge at 65. Neighbours are measured from
  // that edge: an overlap up to 0.5 or a gap up to 1.5, which is 0.15 of the height, is accepted.
  const PageRect mus{50, 100, 65, 110};
  // A case that expects mus is one where nothing may be added. With four pieces the box stops at
  // 80 after "te", "rm" and "an", short of the 85 that "ns" would reach. In the last case "ter"
  // wins with a gap of 0.1 over 0.4, although "xx" is listed first.
  const std::vector<Case> cases{
      {"a piece 0.2 to the right",
       {word_at("Mus", 50, 100, 65, 110), word_at("ter", 65.2, 100, 80, 110)},
       {50, 100, 80, 110}},
      {"an overlap of 0.5", {word_at("Mus", 50, 100, 65, 110), word_at("ter", 64.5, 100, 80, 110)}, {50, 100, 80, 110}},
      {"an overlap of 0.6", {word_at("Mus", 50, 100, 65, 110), word_at("ter", 64.4, 100, 80, 110)}, mus},
      {"a gap of 0.15 heights",
       {word_at("Mus", 50, 100, 65, 110), word_at("ter", 66.5, 100, 80, 110)},
       {50, 100, 80, 110}},
      {"a wider gap", {word_at("Mus", 50, 100, 65, 110), word_at("ter", 66.6, 100, 80, 110)}, mus},
      {"a digit after a letter", {word_at("Mus", 50, 100, 65, 110), word_at("12", 65.2, 100, 75, 110)}, mus},
      {"another line", {word_at("Mus", 50, 100, 65, 110), word_at("ter", 65.2, 106, 80, 116)}, mus},
      {"four pieces: three are taken",
       {word_at("Mus", 50, 100, 65, 110), word_at("te", 65, 100, 70, 110), word_at("rm", 70, 100, 75, 110),
        word_at("an", 75, 100, 80, 110), word_at("ns", 80, 100, 85, 110)},
       {50, 100, 80, 110}},
      {"the nearest piece",
       {word_at("Mus", 50, 100, 65, 110), word_at("xx", 65.4, 100, 90, 110), word_at("ter", 65.1, 100, 80, 110)},
       {50, 100, 80, 110}},
  };
  for (const Case& c : cases) {
    std::vector<Detection> found{name_finding("Hans Mus", mus)};
    // Copied before the call, because the finding is replaced in its place in the vector and its
    // old id is gone afterwards.
    const Uuid before = found[0].id;
    extend_to_adjacent_fragments(c.words, found);
    ASSERT_EQ(found.size(), 1u) << c.what;
    // Only the box grows: this case keeps its reason and confidence, and the first rectangle stays
    // put.
    EXPECT_EQ(found[0].rects.back(), c.expected) << c.what;
    EXPECT_EQ(found[0].rects.front(), (PageRect{10, 100, 40, 110})) << c.what;
    // A finding whose box does not change keeps its id; a widened one is a new record.
    EXPECT_EQ(found[0].id == before, c.expected == mus) << c.what;
    EXPECT_EQ(found[0].reason, "motivo") << c.what;
    EXPECT_FLOAT_EQ(found[0].confidence, 0.8f) << c.what;
  }
}

TEST(AdjacentFragments, NumbersAndOtherKinds) {
  // Digits may continue digits: the gap is 0.1 and the box grows from 60 to 70. The same words are
  // offered to an address and to an IBAN.
  const std::vector<PageWord> words{word_at("80", 50, 100, 60, 110), word_at("00", 60.1, 100, 70, 110)};
  std::vector<Detection> found{
      new_detection(EntityKindValue::Indirizzo, 0, {{50, 100, 60, 110}}, "Seeweg 80", "", 0.5f, "c", "r", true),
      new_detection(EntityKindValue::Iban, 0, {{50, 100, 60, 110}}, "80", "", 1.0f, "c", "r", true)};
  found[0].needs_confirmation = true;
  extend_to_adjacent_fragments(words, found);
  EXPECT_EQ(found[0].rects.back(), (PageRect{50, 100, 70, 110}));
  // Widening makes a new record, so the confirmation flag has to be carried over from the old one.
  EXPECT_TRUE(found[0].needs_confirmation);
  // An IBAN's box is left alone even though the same piece touches it.
  EXPECT_EQ(found[1].rects.back(), (PageRect{50, 100, 60, 110}));
}

TEST(AdjacentFragments, FirstPartBox) {
  EXPECT_EQ(first_part_box(word_at("Muster", 1, 2, 3, 4)), (PageRect{1, 2, 3, 4}));
  const PageWord parts{.text = "Hans Muster", .token_rects = {{1, 2, 3, 4}, {5, 2, 9, 4}}, .rect = {1, 2, 9, 4}};
  EXPECT_EQ(first_part_box(parts), (PageRect{1, 2, 3, 4}));
  // Two parts without a box for each: where the first one ends is unknown, so there is no answer
  // rather than the box of the whole word.
  EXPECT_EQ(first_part_box(word_at("Hans Muster", 1, 2, 9, 4)), std::nullopt);
  EXPECT_EQ(first_part_box(word_at("", 1, 2, 9, 4)), std::nullopt);
}

// ---- The page pass ----

std::vector<PageWord> rows(std::initializer_list<std::string_view> texts, double x, double y, double pitch = 14) {
  // Builds raw words for detect_page_text, one row for each text, with y moving down by the pitch
  // after each row.
  std::vector<PageWord> words;
  for (std::string_view text : texts) {
    testing::append_words(words, testing::cells_row(text, x, y));
    y += pitch;
  }
  return words;
}

TEST(PagePass, AddressBlockFindingsComeFirst) {
  // The address detector finds the address in the running text below; the block's lines it leaves
  // to the block, which covers them already.
  std::vector<PageWord> words = rows({"Hans Muster", "Bahnhofstrasse 5", "8001 Zürich"}, 72, 100);
  // Placed at y 300, far below the block, so that its top edge identifies findings from the
  // running text.
  testing::append_words(words, rows({"Die Mieterin wohnt an der Seestrasse 4, 8820 Wädenswil."}, 72, 300));
  const std::vector<Detection> found = detect_page_text(words);
  // Guards the two indexed checks and the begin() + 2 below, which would be out of range on a
  // shorter list.
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(found[0].reason_code, BLOCK_NAME_CODE);
  EXPECT_EQ(found[1].reason_code, ADDRESS_BLOCK_CODE);
  EXPECT_TRUE(std::any_of(found.begin() + 2, found.end(), [](const Detection& d) {
    return d.kind == EntityKindValue::Indirizzo && d.rects.front().y0 == 300;
  }));
}

// The rows are the usual 14 apart and would form a block if aligned. Their left edges 72, 80 and
// 88 differ by 8, so the missing pitch is what prevents it.
TEST(PagePass, NoPitchNoBlock) {
  // Every line starts at another left edge, more than 6 points apart: there is no line pitch.
  std::vector<PageWord> words = rows({"Hans Muster"}, 72, 100);
  testing::append_words(words, rows({"Bahnhofstrasse 5"}, 80, 114));
  testing::append_words(words, rows({"8001 Zürich"}, 88, 128));
  const std::vector<Detection> found = detect_page_text(words);
  // Other detectors may still report something in these rows, so the test excludes the two block
  // codes instead of expecting an empty list.
  EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](const Detection& d) {
    return d.reason_code == BLOCK_NAME_CODE || d.reason_code == ADDRESS_BLOCK_CODE;
  }));
  EXPECT_TRUE(detect_page_text({}).empty());
}

// The place is found after a profession and a link word in French, German or Italian, and also
// directly after the name. The expected texts keep the comma, since it belongs to the last word on
// the page.
TEST(PagePass, PlaceOfAProfessionalAfterTheName) {
  const struct {
    std::string_view line;
    std::vector<std::string> places;
  } cases[] = {
      {"représentée par Me Christophe Jaquet, avocat à Marin-Epagnier,", {"Marin-Epagnier,"}},
      {"vertreten durch lic. iur. Peter Keller, Fürsprecher in Olten,", {"Olten,"}},
      {"patrocinato dall'avv. Fabio Bernasconi, avvocato a Lugano,", {"Lugano,"}},
      {"représentée par Me Christophe Jaquet, avocat à la retraite,", {}},  // no place after the link
      {"représentée par Me Christophe Jaquet, Marin-Epagnier,", {"Marin-Epagnier,"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> places;
    for (const Detection& d : detect_page_text(rows({c.line}, 72, 100))) {
      // The person's name is reported too; filtering by kind leaves the places.
      if (d.kind == EntityKindValue::Indirizzo) places.push_back(d.text);
    }
    EXPECT_EQ(places, c.places) << c.line;
  }
}

TEST(PagePass, SameInputSameFindings) {
  const std::vector<PageWord> words =
      rows({"Hans Muster", "Bahnhofstrasse 5", "8001 Zürich", "Geschäfts-Nr.: LA230045-O"}, 72, 100);
  std::vector<Detection> a = detect_page_text(words), b = detect_page_text(words);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Each run gives its findings new ids, so the id is copied over first and the comparison
    // covers all the other fields, in order.
    b[i].id = a[i].id;
    EXPECT_EQ(a[i], b[i]);
  }
}

}  // namespace
}  // namespace quarvelo
