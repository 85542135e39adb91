/*
 * Builds small PDFs from page layouts or hand-written objects, extracts the words of a page and
 * checks their text, visibility, direction and part boxes. Well-formed pages are read through the
 * fixture's words_of, while tests of broken content streams and of errors call extract_page_text
 * themselves to look at its result. Text drawn with EMBEDDED needs the font passed beside the
 * layout, with its report_as changes made first. Joining fragments is a second step, run by
 * words_from_fragments on words already extracted.
 */
#include "quarvelo/pdf-engine/text_extraction.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using testing::DocumentLayout;
using testing::EMBEDDED;
using testing::EmbeddedFont;
using testing::PageLayout;
using testing::PlacedText;

class TextExtractionTest : public EngineTest {};

// No list of boxes can be this long, so the value never clashes with a real count. It stands where
// text is drawn twice.
constexpr std::size_t ANY = SIZE_MAX;

// What a test expects of one segment word.
struct Expected {
  std::string text;
  std::uint8_t visible = 1;
  std::uint8_t vertical = 0;
  std::size_t parts = 1;  // number of part boxes, or ANY
};

// Compares words in order, field by field. The count is asserted first because the loop indexes
// words by the positions of expected; a mismatch ends only this helper, and the calling test goes
// on.
void expect_words(const std::vector<PageWord>& words, const std::vector<Expected>& expected) {
  ASSERT_EQ(texts_of(words).size(), expected.size()) << ::testing::PrintToString(texts_of(words));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(words[i].text, expected[i].text);
    EXPECT_EQ(words[i].visible, expected[i].visible);
    EXPECT_EQ(words[i].vertical, expected[i].vertical);
    if (expected[i].parts != ANY) {
      EXPECT_EQ(words[i].token_rects.size(), expected[i].parts);
    }
    EXPECT_EQ(words[i].page, 0u);
    EXPECT_FALSE(words[i].field_name);
    // Part boxes measured on the located characters are exact; without them nothing is.
    EXPECT_EQ(words[i].pieces_boxes, words[i].token_rects.empty() ? 0 : 1);
  }
}

// Modes 3 and 7 paint no glyphs and are expected as visible 0, whereas an outline alone (mode 1)
// counts as visible. The vertical flag follows the page as shown, not the text's own angle: an
// upright line on a page turned by 90 degrees gives 1, a line turned by 90 on such a page gives 0.
TEST_F(TextExtractionTest, SegmentWordsCarryVisibilityOrientationAndPartBoxes) {
  struct Case {
    const char* name;
    PageLayout page;
    std::vector<Expected> words;
  } cases[] = {
      {"empty page", PageLayout{}, {}},
      {"one line of two parts", PageLayout{.texts = {{.text = "Hans Weber"}}}, {{"Hans Weber", 1, 0, 2}}},
      {"two lines",
       PageLayout{.texts = {{.text = "Anna", .y = 700}, {.text = "Bern", .y = 600}}},
       {{"Anna"}, {"Bern"}}},
      {"invisible mode 3", PageLayout{.texts = {{.text = "Unsichtbar", .render_mode = 3}}}, {{"Unsichtbar", 0}}},
      {"clipping-only mode 7", PageLayout{.texts = {{.text = "Clip", .render_mode = 7}}}, {{"Clip", 0}}},
      {"fill and stroke mode 2", PageLayout{.texts = {{.text = "Kontur", .render_mode = 2}}}, {{"Kontur"}}},
      {"stroke only mode 1", PageLayout{.texts = {{.text = "Umriss", .render_mode = 1}}}, {{"Umriss"}}},
      {"line turned 90 degrees",
       PageLayout{.texts = {{.text = "Seitlich", .x = 300, .y = 400, .angle = 90}}},
       {{"Seitlich", 1, 1, 0}}},
      {"line turned 270 degrees",
       PageLayout{.texts = {{.text = "Runter", .x = 300, .y = 400, .angle = 270}}},
       {{"Runter", 1, 1, 0}}},
      // An upside-down line starts at its right edge; it is still visible text with its own boxes.
      {"line upside down",
       PageLayout{.texts = {{.text = "Kopf", .x = 300, .y = 400, .angle = 180}}},
       {{"Kopf", 1, 0, 1}}},
      {"upright line on a page turned 90", PageLayout{.rotate = 90, .texts = {{.text = "Quer"}}}, {{"Quer", 1, 1, 1}}},
      {"line turned 90 on a page turned 90",
       PageLayout{.rotate = 90, .texts = {{.text = "Gerade", .x = 300, .y = 400, .angle = 90}}},
       {{"Gerade", 1, 0, 0}}},
      {"fake bold: drawn twice, slightly shifted",
       PageLayout{.texts = {{.text = "Fett", .x = 72}, {.text = "Fett", .x = 72.4}}},
       {{"Fett"}}},
      {"drawn twice in place", PageLayout{.texts = {{.text = "Doppelt"}, {.text = "Doppelt"}}}, {{"Doppelt"}}},
      // PDFium drops most copies itself; what it keeps of a copy in a slightly different size is a
      // second segment over the first, which is taken out.
      {"fake bold in a larger size",
       PageLayout{.texts = {{.text = "Anna Weber"}, {.text = "Anna Weber", .x = 72.2, .size = 12.2}}},
       {{"Anna Weber Anna Weber", 1, 0, ANY}}},
      {"one doubled letter left over",
       PageLayout{.texts = {{.text = "Vier"}, {.text = "Vier", .x = 72.3, .size = 12.6}}},
       {{"Vierr", 1, 0, ANY}}},
      // Only the last three segments are compared: a copy four segments later is kept.
      {"copy beyond the window",
       PageLayout{.texts = {{.text = "Vier", .y = 700},
                            {.text = "eins", .y = 650},
                            {.text = "zwei", .y = 600},
                            {.text = "drei", .y = 550},
                            {.text = "Vier", .x = 72.3, .y = 700, .size = 12.6}}},
       {{"Vier\r\nVier", 1, 0, ANY}, {"eins"}, {"zwei"}, {"drei"}, {"Vier\r\nVier", 1, 0, ANY}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_words(words_of(DocumentLayout{.pages = {c.page}}), c.words);
  }
}

// The descenders p and g stand at the end of the upper line, while "Weber" lies under its
// beginning, so the boxes of the segments overlap but not the letters. With baselines at 700 and
// 689 or 690, comparing whole segment boxes alone would take "Weber" for a copy.
TEST_F(TextExtractionTest, TightLinesKeepTheirOwnLetters) {
  // Set closely (11 points apart at 12 points), the descenders of the upper line reach below the tops
  // of the lower line's capitals and ascenders, so the two segments overlap. The letters of the lower
  // line are drawn once: they must stay in it, not be taken for a copy of the upper one.
  for (const double pitch : {11.0, 10.0}) {
    SCOPED_TRACE(pitch);
    const auto words =
        words_of(DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Anna Maria Meier-Huppig", .y = 700},
                                                               {.text = "Weber", .y = 700 - pitch}}}}});
    const auto texts = texts_of(words);
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[1], "Weber");
    EXPECT_EQ(words[1].token_rects.size(), 1u);
  }
}

TEST_F(TextExtractionTest, InvisibleTextFollowedByVisibleTextCountsAsVisible) {
  // The character after a segment's right edge is part of its character list; here it belongs to a
  // visibly drawn object.
  EmbeddedFont font;
  // Measured with the trailing blank, so that "Weber" begins at 72 + gap, exactly where the
  // invisible "Hans " ends. A guessed distance could leave a hole, and the character after the
  // right edge might no longer be a visible one.
  const double gap = font.width("Hans ", 12);
  const auto words =
      words_of(DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Hans ", .font = EMBEDDED, .render_mode = 3},
                                                             {.text = "Weber", .x = 72 + gap, .font = EMBEDDED}}}}},
               &font);
  ASSERT_EQ(texts_of(words), (std::vector<std::string>{"Hans ", "Weber"}));
  EXPECT_EQ(words[0].visible, 1);
  EXPECT_EQ(words[1].visible, 1);
}

TEST_F(TextExtractionTest, FragmentsOfOneWordAreJoinedIntoOne) {
  EmbeddedFont font;
  const double x = 72 + font.width("Mus", 12);
  const auto words = words_of(
      DocumentLayout{
          .pages = {PageLayout{
              .texts = {{.text = "Mus", .font = EMBEDDED},
                        {.text = "ter", .x = x, .font = EMBEDDED},
                        {.text = "Bahnhof", .y = 650, .font = EMBEDDED},
                        {.text = "strasse 12", .x = 72 + font.width("Bahnhof", 12), .y = 650, .font = EMBEDDED}}}}},
      &font);
  ASSERT_EQ(texts_of(words), (std::vector<std::string>{"Mus", "ter", "Bahnhof", "strasse 12"}));
  const auto joined = words_from_fragments(words);
  ASSERT_EQ(texts_of(joined), (std::vector<std::string>{"Muster", "Bahnhofstrasse 12"}));
  EXPECT_DOUBLE_EQ(joined[0].rect.x0, std::min(words[0].rect.x0, words[1].rect.x0));
  EXPECT_DOUBLE_EQ(joined[0].rect.x1, std::max(words[0].rect.x1, words[1].rect.x1));
  // Parts are not fragments: "Bahnhofstrasse" takes all of fragment 2 and the start of fragment 3,
  // and "12" is the rest. The first box must therefore start with fragment 2, give or take one
  // point, and reach at least the left edge of fragment 3.
  ASSERT_EQ(joined[1].token_rects.size(), 2u);
  EXPECT_LE(joined[1].token_rects[0].x0, words[2].rect.x0 + 1);
  EXPECT_GE(joined[1].token_rects[0].x1, words[3].rect.x0);
}

TEST_F(TextExtractionTest, VerticalLinesSideBySideAreNotJoined) {
  // A sender line printed sideways in the margin, the next line 14 points beside it.
  const auto words = words_of(
      DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Anna Weber", .x = 40, .y = 300, .angle = 90},
                                                    {.text = "Bahnhofstrasse 1", .x = 54, .y = 300, .angle = 90}}}}});
  expect_words(words, {{"Anna Weber", 1, 1, 2}, {"Bahnhofstrasse 1", 1, 1, 2}});
  // Both lines start at y 300, so their boxes stand side by side. The join must tell this from two
  // pieces of one horizontal line and leave texts and order as they were.
  EXPECT_EQ(texts_of(words_from_fragments(words)), texts_of(words));
}

TEST_F(TextExtractionTest, ShiftedLetterCodesAreRepaired) {
  // The font's text layer reports f, i and l as U+6600, U+6900 and U+6C00.
  EmbeddedFont font;
  // The reported codes are the letters' own codes moved up by one byte: f is 0x66 and becomes
  // 0x6600, i is 0x69 and becomes 0x6900, l is 0x6C and becomes 0x6C00.
  font.report_as(U'f', u"\u6600");
  font.report_as(U'i', u"\u6900");
  font.report_as(U'l', u"\u6C00");
  const auto words =
      words_of(DocumentLayout{.pages = {PageLayout{.texts = {{.text = "office Pflicht", .y = 700, .font = EMBEDDED},
                                                             {.text = "4fl2", .y = 650, .font = EMBEDDED}}}}},
               &font);
  expect_words(words, {{"office Pflicht", 1, 0, 2}, {"4\u6600\u6C002", 1, 0, 1}});
}

TEST_F(TextExtractionTest, BrokenUnicodeBecomesValidText) {
  // A lone surrogate in the text layer costs one character, never the line; a proper pair is kept.
  EmbeddedFont font;
  font.report_as(U'x', std::u16string(1, char16_t{0xD800}));
  // U+1D400 lies above U+FFFF and takes two UTF-16 units, 0xD835 and 0xDC00; they must be read as
  // a pair, or each half would count as a lone surrogate.
  font.report_as(U'q', u"\U0001D400");
  const auto words =
      words_of(DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Max Muster", .y = 700, .font = EMBEDDED},
                                                             {.text = "q Brunner", .y = 650, .font = EMBEDDED}}}}},
               &font);
  ASSERT_EQ(texts_of(words), (std::vector<std::string>{"Ma\uFFFD Muster", "\U0001D400 Brunner"}));
  for (const auto& word : words) EXPECT_EQ(valid_utf8(word.text), word.text);
}

TEST_F(TextExtractionTest, BrokenContentNeverFailsThePage) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because one case starts with a zero byte, which would
    // end a C string; its length is given explicitly for the same reason.
    std::string content;
  } cases[] = {
      {"text object never ended", "BT /F1 12 Tf 72 600 Td (Offen) Tj\n"},
      {"operators without operands", "BT /F1 Tf Td (Leer) Tj ET\n"},
      {"font that is not in the resources", "BT /F9 12 Tf 72 600 Td (Fremd) Tj ET\n"},
      {"binary garbage", std::string("\x00\xff\x13 BT ((( ] >> \x80\x81 Tj", 20)},
      {"huge font size", "BT /F1 1e38 Tf 72 600 Td (Riesig) Tj ET\n"},
      {"degenerate text matrix", "BT /F1 12 Tf 0 0 0 0 72 600 Tm (Null) Tj ET\n"},
      {"unbalanced graphics states", "q q q BT /F1 12 Tf 72 600 Td (Tief) Tj ET Q Q Q Q Q\n"},
      {"string never closed", "BT /F1 12 Tf 72 600 Td (Ende Tj ET\n"},
      {"text array with nonsense", "BT /F1 12 Tf 72 600 Td [(A) /Name 5 [(B)] (C)] TJ ET\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = open_layout(
        DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Anker", .y = 750}}, .raw_content = c.content}}});
    auto words = extract_page_text(document, 0);
    ASSERT_TRUE(words) << words.error().message();
    ASSERT_FALSE(words->empty());
    EXPECT_EQ(words->front().text, "Anker");
    for (const auto& word : *words) EXPECT_EQ(valid_utf8(word.text), word.text);
  }
}

TEST_F(TextExtractionTest, LyingStreamsAndFontsNeverFailThePage) {
  // Hand-written files whose objects contradict themselves.
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // The font cases declare text.size() as the stream length, so the stream is right and only the
  // font object lies. The Flate case has a true length too, but its bytes are plain text.
  const std::string text = "BT /F1 12 Tf 72 700 Td (Hans Weber) Tj ET";
  struct Case {
    const char* name;
    std::string content;  // the content stream object, whole
    std::string font;
  } cases[] = {
      {"stream length too long", "<< /Length 9999 >>\nstream\n" + text + "\nendstream", helvetica},
      {"stream length too short", "<< /Length 5 >>\nstream\n" + text + "\nendstream", helvetica},
      {"stream length missing", "<< >>\nstream\n" + text + "\nendstream", helvetica},
      {"widths shorter than the character range",
       "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [500] >>"},
      {"widths with the wrong types",
       "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 200 /LastChar 10 /Widths [(x) /y -1e40] >>"},
      {"flate stream that is not compressed",
       "<< /Length " + std::to_string(text.size()) + " /Filter /FlateDecode >>\nstream\n" + text + "\nendstream",
       helvetica},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PdfBuilder pdf;
    // The objects refer to each other by fixed numbers that follow the order of the add calls:
    // catalog 1, page tree 2, page 3, font 4, content 5. Moving one call would break the
    // references.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>");
    pdf.add(c.font);
    pdf.add(c.content);
    const auto document = open_bytes(pdf.build(catalog));
    auto words = extract_page_text(document, 0);
    ASSERT_TRUE(words) << words.error().message();
    for (const auto& word : *words) {
      EXPECT_EQ(valid_utf8(word.text), word.text);
      // Part boxes are all or nothing: a word has none, or exactly one for each part of its text.
      // Any other number would leave boxes that cannot be assigned to parts.
      EXPECT_EQ(word.token_rects.empty() || word.token_rects.size() == count_parts(word.text), true);
    }
  }
}

TEST_F(TextExtractionTest, PageErrorsAreEngineErrors) {
  auto document = open_layout(DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Eins"}}}}});
  // Page indexes count from 0, so index 1 is already past the end of a one-page document.
  // UINT32_MAX would become -1 if it were narrowed to a signed int before the range check.
  EXPECT_EQ(extract_page_text(document, 1).error(), EngineError::page_out_of_range(1, 1));
  EXPECT_EQ(extract_page_text(document, UINT32_MAX).error(), EngineError::page_out_of_range(UINT32_MAX, 1));
  close_pdf(document);
  // Page 0 was valid until close_pdf, so this error comes from the closed document and not from
  // the index. The handle may still be passed in and gives an error instead of words.
  EXPECT_EQ(extract_page_text(document, 0).error().message(), "errore PDFium: documento PDFium gia' chiuso");
}

TEST_F(TextExtractionTest, EveryPageGivesItsOwnWords) {
  DocumentLayout layout;
  for (int i = 0; i < 3; ++i) {
    layout.pages.push_back(PageLayout{.texts = {{.text = "Seite " + std::to_string(i + 1)}}});
  }
  const auto document = open_layout(layout);
  // One open document serves all three pages, so text kept from an earlier page would show up
  // here.
  for (PageIndex page = 0; page < 3; ++page) {
    const auto words = words_of(document, page);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "Seite " + std::to_string(page + 1));
    EXPECT_EQ(words[0].page, page);
  }
}

}  // namespace
}  // namespace quarvelo
