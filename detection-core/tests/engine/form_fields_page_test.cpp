// Filled form fields of a real PDF, read by the engine's text extraction and given to the detector.

#include <gtest/gtest.h>

#include <algorithm>

#include "quarvelo/detection-core/form_fields.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo {
namespace {

using testing::Box;
using testing::FieldKind;
using testing::FormField;

// Builds a PDF form in memory layout terms, writes it to a temporary directory, reads it back
// through the engine and checks which filled fields the detector reports. The suite setup must
// succeed first, since the test opens its document through PDFium. Extracted words then go to the
// detector, and each finding is compared with the widget rectangle of its source field.
class FormFieldsOnPdfPages : public ::testing::Test {
 protected:
  // The final 1 overwrites an inherited value, and the variable is set before pdfium_ready() is
  // called.
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }
  testing::TempDir dir_;
};

TEST_F(FormFieldsOnPdfPages, DeclaredPersonAndAddressFieldsBecomeFindings) {
  // Three entries are expected to yield findings. The others cover an undeclared name, a combo
  // with no selection, a value of spaces only and a ticked checkbox. Selection indexes start at
  // zero, so {1} in "PLZ/Ort" picks "9400 Rorschach".
  const std::vector<FormField> fields = {
      {.kind = FieldKind::Text, .name = "Cognome", .rect = {100, 700, 300, 720}, .value = "Rutschmann"},
      {.kind = FieldKind::Text, .name = "Betrag", .rect = {100, 670, 300, 690}, .value = "1949.75"},
      {.kind = FieldKind::Combo,
       .name = "PLZ/Ort",
       .rect = {100, 640, 300, 660},
       .options = {"2501 Biel", "9400 Rorschach"},
       .selected = {1}},
      {.kind = FieldKind::List,
       .name = "Strasse",
       .rect = {100, 560, 300, 620},
       .options = {"Rue du Lac", "Grosse Marktgasse 28"},
       .selected = {1}},
      {.kind = FieldKind::Combo, .name = "Nome", .rect = {100, 530, 300, 550}, .options = {"Anna", "Pia"}},
      {.kind = FieldKind::Text, .name = "Vorname", .rect = {100, 500, 300, 520}, .value = "   "},
      {.kind = FieldKind::CheckBox, .name = "Name", .rect = {100, 470, 120, 490}, .checked = true},
  };
  // Rows follow the order of the fields, because findings are matched to them by index.
  struct Expected {
    EntityKindValue kind;
    const char* text;
    Box widget;
  } expected[] = {
      {EntityKindValue::NomePersona, "Rutschmann", fields[0].rect},
      {EntityKindValue::Indirizzo, "9400 Rorschach", fields[2].rect},
      {EntityKindValue::Indirizzo, "Grosse Marktgasse 28", fields[3].rect},
  };
  for (int rotate : {0, 90}) {
    SCOPED_TRACE(rotate);
    // The page's own text names a field too, but page text is never a field's value.
    const testing::PageLayout page{
        .rotate = rotate, .texts = {{.text = "Cognome", .x = 72, .y = 760}}, .fields = fields};
    const auto path = dir_.write("form.pdf", testing::make_layout_pdf({.pages = {page}}));
    auto document = open_pdf_locked(path.string());
    ASSERT_TRUE(document) << document.error().message();
    const auto geometry = page_size(*document, 0);
    ASSERT_TRUE(geometry);
    const auto words = extract_page_text(*document, 0);
    ASSERT_TRUE(words) << words.error().message();
    // The detector really sees page text and an undeclared field value, and leaves both alone.
    const auto has_word = [&](std::string_view text, bool field) {
      // An engaged field_name tells a form value from page text, so the same string can be checked
      // for either origin.
      return std::ranges::any_of(
          *words, [&](const PageWord& w) { return w.text == text && w.field_name.has_value() == field; });
    };
    ASSERT_TRUE(has_word("Cognome", false));
    ASSERT_TRUE(has_word("1949.75", true));

    const auto findings = detect_form_fields(*words);
    // Stops on a count mismatch, which keeps expected[i] within bounds below.
    ASSERT_EQ(findings.size(), std::size(expected));
    for (std::size_t i = 0; i < findings.size(); ++i) {
      SCOPED_TRACE(expected[i].text);
      const Detection& d = findings[i];
      EXPECT_EQ(d.kind, EntityKind(expected[i].kind));
      EXPECT_EQ(d.text, expected[i].text);
      EXPECT_EQ(d.reason_code, "campo_modulo");
      EXPECT_FLOAT_EQ(d.confidence, 0.7f);
      EXPECT_TRUE(d.visible);
      const Box& w = expected[i].widget;
      // Widgets are declared in user space with y up, while findings use page space after
      // rotation. On an unrotated page 842 points high, y 700 to 720 becomes 122 to 142.
      const PageRect want = rotate_rect(*geometry, UserRect{w.x0, w.y0, w.x1, w.y1});
      // Must hold before rects[0] is read; the whole widget is one box.
      ASSERT_EQ(d.rects.size(), 1u);
      EXPECT_NEAR(d.rects[0].x0, want.x0, 0.01);
      EXPECT_NEAR(d.rects[0].y0, want.y0, 0.01);
      EXPECT_NEAR(d.rects[0].x1, want.x1, 0.01);
      EXPECT_NEAR(d.rects[0].y1, want.y1, 0.01);
    }
  }
}

}  // namespace
}  // namespace quarvelo
