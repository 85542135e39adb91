/*
 * Checks which form fields and annotations become words of a page, and with what text, box and
 * field name. Most tests describe a page as a DocumentLayout, have the fixture turn it into a PDF
 * and extract its words, then compare them with the expected ones; one test writes the PDF objects
 * by hand. The tables of cases share expect_single_word, which decides whether there is a word
 * whose other properties can be checked.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "text/form_words.hpp"

namespace quarvelo {
namespace {

using testing::Annotation;
using testing::Box;
using testing::DocumentLayout;
using testing::FieldKind;
using testing::FormField;
using testing::PageLayout;

class FormWordsTest : public EngineTest {};

// The bit the PDF format gives rich-text fields (bit 26); 0x4000000 (bit 27) is another flag.
constexpr int RICH_TEXT = 0x2000000;
// Bits are counted from 1, so bit n has the value 1 << (n - 1): bit 26 is 1 << 25, or 0x2000000,
// and bit 27 is twice that.
constexpr int NOT_RICH_TEXT = 0x4000000;
// The flag of a combo box that takes typed text besides its options.
constexpr int EDIT = 1 << 18;

// True when one word with the expected text came out; when no text is expected, checks that no word
// came out and gives false.
bool expect_single_word(const std::vector<PageWord>& words, const std::optional<std::string>& text) {
  // False is also the answer when everything is as expected, so callers skip their further checks
  // on it and do not treat it as a failure.
  if (!text) {
    EXPECT_TRUE(words.empty()) << ::testing::PrintToString(texts_of(words));
    return false;
  }
  EXPECT_EQ(texts_of(words), std::vector<std::string>{*text});
  // Depends on the number of words, not on their text: with a wrong text the caller still goes on
  // to compare the box, while with no word or several it does not reach words[0].
  return words.size() == 1;
}

// The fields below are built with this file's own constants, so a wrong flag in the engine shows
// up here instead of being repeated in the test data.
TEST_F(FormWordsTest, RichTextIsTheFieldFlagOfThePdfFormat) { EXPECT_EQ(FIELD_FLAG_RICH_TEXT, RICH_TEXT); }

// Buttons and signatures give no word even when they are checked, and neither does a value of
// blanks only. A value with other characters keeps its outer blanks, as " Bern " shows. For rich
// text both conditions must hold, the flag and a rich value; otherwise the plain value is used. A
// rich value comes out with its markup.
TEST_F(FormWordsTest, FilledFieldsOfEveryKind) {
  struct Case {
    const char* name;
    FormField field;
    std::optional<std::string> text;  // the word's text, none for no word
  } cases[] = {
      {"text field", {.kind = FieldKind::Text, .name = "Name", .value = "Anna Weber"}, "Anna Weber"},
      {"text field kept untrimmed", {.kind = FieldKind::Text, .name = "Ort", .value = " Bern "}, " Bern "},
      {"text field beyond Latin-1",
       {.kind = FieldKind::Text, .name = "Name", .value = "\u0141ukasz \u017B\u00F3\u0142\u0107 \U0001F600"},
       "\u0141ukasz \u017B\u00F3\u0142\u0107 \U0001F600"},
      {"text field of spaces", {.kind = FieldKind::Text, .name = "Leer", .value = "   "}, std::nullopt},
      {"empty text field", {.kind = FieldKind::Text, .name = "Leer"}, std::nullopt},
      {"combo box", {.kind = FieldKind::Combo, .name = "Land", .options = {"CH", "DE"}, .selected = {1}}, "DE"},
      {"combo box with nothing chosen",
       {.kind = FieldKind::Combo, .name = "Land", .options = {"CH", "DE"}},
       std::nullopt},
      // Typed into an editable combo box: no option is chosen, yet the value is what the page shows.
      {"editable combo box with a typed value",
       {.kind = FieldKind::Combo, .name = "Name", .value = "Anna Weber", .options = {"CH", "DE"}, .extra_flags = EDIT},
       "Anna Weber"},
      {"list box, two chosen: the first decides",
       {.kind = FieldKind::List, .name = "Wahl", .options = {"A", "B", "C"}, .selected = {1, 2}},
       "B"},
      {"check box", {.kind = FieldKind::CheckBox, .name = "Ja", .checked = true}, std::nullopt},
      {"radio button", {.kind = FieldKind::Radio, .name = "Wahl", .checked = true}, std::nullopt},
      {"signature", {.kind = FieldKind::Signature, .name = "Unterschrift"}, std::nullopt},
      {"rich text",
       {.kind = FieldKind::Text,
        .name = "Notiz",
        .value = "Anna",
        .rich_value = "<p>Anna Weber</p>",
        .extra_flags = RICH_TEXT},
       "<p>Anna Weber</p>"},
      // The plain value is still what the page shows: it must reach the detectors.
      {"rich text without a rich value",
       {.kind = FieldKind::Text, .name = "Notiz", .value = "Anna", .extra_flags = RICH_TEXT},
       "Anna"},
      {"rich value without the rich-text flag",
       {.kind = FieldKind::Text,
        .name = "Notiz",
        .value = "Anna",
        .rich_value = "<p>Anna Weber</p>",
        .extra_flags = NOT_RICH_TEXT},
       "Anna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto words = words_of(DocumentLayout{.pages = {PageLayout{.fields = {c.field}}}});
    if (!expect_single_word(words, c.text)) continue;
    const PageWord& word = words[0];
    EXPECT_EQ(word.field_name, c.field.name);
    // The widget rectangle, mapped into page space (y measured from the top of the A4 page).
    EXPECT_EQ(word.rect, (PageRect{c.field.rect.x0, 842 - c.field.rect.y1, c.field.rect.x1, 842 - c.field.rect.y0}));
    // Without token boxes, word_parts keeps a value such as "Anna Weber" as one part with the
    // whole widget as its box.
    EXPECT_TRUE(word.token_rects.empty());
    EXPECT_EQ(word.visible, 1);
    EXPECT_EQ(word.vertical, 0);
  }
}

// The widget is on the page with its value, but the document has no form it belongs to, so the
// value is not picked up.
TEST_F(FormWordsTest, WidgetsWithoutAnInteractiveFormGiveNoWords) {
  const auto words = words_of(DocumentLayout{
      .pages = {PageLayout{.fields = {{.kind = FieldKind::Text, .name = "Name", .value = "Anna Weber"}}}},
      .interactive_form = false});
  EXPECT_TRUE(words.empty());
}

// Only the free-text subtype gives words; a sticky note and a square with the same contents do
// not. A missing appearance makes no difference, since the word comes from the contents.
TEST_F(FormWordsTest, FreeTextAnnotationsOnly) {
  struct Case {
    const char* name;
    Annotation annotation;
    std::optional<std::string> text;
  } cases[] = {
      {"free text", {.contents = "Tel. 079 000 00 00"}, "Tel. 079 000 00 00"},
      {"free text without appearance", {.contents = "Anna Weber", .with_appearance = false}, "Anna Weber"},
      {"free text of spaces", {.contents = "   "}, std::nullopt},
      {"empty free text", {.contents = ""}, std::nullopt},
      {"sticky note", {.subtype = "Text", .contents = "Anna Weber"}, std::nullopt},
      {"square", {.subtype = "Square", .contents = "Anna Weber", .with_appearance = false}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto words = words_of(DocumentLayout{.pages = {PageLayout{.annotations = {c.annotation}}}});
    if (!expect_single_word(words, c.text)) continue;
    // An unset field name is what tells an annotation's word from that of a form field.
    EXPECT_FALSE(words[0].field_name);
    EXPECT_EQ(words[0].visible, 1);
    // The box is 600 to 630 from the bottom of the page, and 842 - 630 = 212 and 842 - 600 = 242
    // from the top.
    EXPECT_EQ(words[0].rect, (PageRect{100, 212, 300, 242}));
  }
}

TEST_F(FormWordsTest, BrokenUtf16InValuesCostsOneCharacter) {
  // A field value and annotation contents holding a lone surrogate (D800) between A and B.
  testing::PdfBuilder pdf;
  // The references are written out by hand, so the order of the add calls matters: catalog 1, page
  // tree 2, page 3, widget 4, free text 5.
  const int catalog = pdf.add(
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) "
      "/DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >> >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R 5 0 R] >>");
  // The value is UTF-16 in hex: FEFF marks the encoding, 0041 is "A", D800 the first half of a
  // pair whose second half is missing, and 0042 is "B".
  pdf.add(
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V <FEFF0041D8000042> /Rect [100 700 300 720] "
      "/P 3 0 R >>");
  pdf.add("<< /Type /Annot /Subtype /FreeText /Contents <FEFF0041D8000042> /Rect [100 600 300 630] /P 3 0 R >>");
  const auto words = words_of(open_bytes(pdf.build(catalog)));
  // The lone half becomes one U+FFFD, and the "B" after it is neither swallowed nor lost.
  EXPECT_EQ(texts_of(words), (std::vector<std::string>{"A\uFFFDB", "A\uFFFDB"}));
}

// The check box between the two text fields leaves no gap and no empty word.
TEST_F(FormWordsTest, PageTextThenFieldsThenFreeTextInAnnotationOrder) {
  const auto words = words_of(DocumentLayout{.pages = {PageLayout{
                                                 .texts = {{.text = "Seitentext"}},
                                                 .fields = {{.kind = FieldKind::Text, .name = "A", .value = "eins"},
                                                            {.kind = FieldKind::CheckBox, .name = "B"},
                                                            {.kind = FieldKind::Text, .name = "C", .value = "zwei"}},
                                                 .annotations = {{.contents = "drei"}, {.contents = "vier"}},
                                             }}});
  EXPECT_EQ(texts_of(words), (std::vector<std::string>{"Seitentext", "eins", "zwei", "drei", "vier"}));
}

// Unrotated, y is measured from the top: 842 - 720 = 122 to 842 - 700 = 142. At 90 degrees x and y
// change places. At 180 x is mirrored, 595 - 300 = 295 to 595 - 100 = 495, and y stays 700 to 720.
// At 270 the mirrored values change places, so x runs from 122 to 142 and y from 295 to 495.
TEST_F(FormWordsTest, RectanglesFollowThePageRotation) {
  // The page box is 0 0 595 842; the widget and the annotation sit at x 100 to 300, y 700 to 720.
  const Box box{100, 700, 300, 720};
  struct Case {
    int rotate;
    PageRect rect;
  } cases[] = {
      {0, {100, 122, 300, 142}},
      {90, {700, 100, 720, 300}},
      {180, {295, 700, 495, 720}},
      {270, {122, 295, 142, 495}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotate);
    const auto words = words_of(DocumentLayout{
        .pages = {PageLayout{.rotate = c.rotate,
                             .fields = {{.kind = FieldKind::Text, .name = "Name", .rect = box, .value = "Anna"}},
                             .annotations = {{.contents = "Bern", .rect = box}}}}});
    // ASSERT, because the two lines below index both words.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].rect, c.rect);
    EXPECT_EQ(words[1].rect, c.rect);
  }
}

}  // namespace
}  // namespace quarvelo
