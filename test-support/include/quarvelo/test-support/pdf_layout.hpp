#pragma once

// Test PDFs with more than plain text: text at any angle and render mode in the standard 14 fonts or
// in an embedded TrueType font (whose text layer can be made to lie on purpose), form fields of every
// kind, annotations, signature fields, and page boxes written on the page or inherited from the page
// tree.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {

// A TrueType font embedded whole as a Type0 font (Identity-H, one glyph id per character), so that
// any character the font has can be shown. Glyph metrics come from the font file through FreeType.
class EmbeddedFont {
 public:
  // DejaVu Sans, from fonts-dejavu-core.
  static std::filesystem::path dejavu_sans();

  explicit EmbeddedFont(const std::filesystem::path& file = dejavu_sans());
  ~EmbeddedFont();
  EmbeddedFont(EmbeddedFont&&) noexcept;
  EmbeddedFont& operator=(EmbeddedFont&&) noexcept;

  // The hex string operand that shows `utf8`; every glyph shown is written into the widths and the
  // ToUnicode map.
  std::string show(std::string_view utf8);
  // The advance of the text at `size` points.
  double width(std::string_view utf8, double size) const;
  // Where the ink of the text lies along the baseline, as offsets from the text's origin at `size`
  // points: the left edge of its first drawn glyph and the right edge of its last one. None when
  // nothing of the text is drawn (empty, or white space only).
  std::optional<std::pair<double, double>> ink_extent(std::string_view utf8, double size) const;
  // The font's ascent and descent (negative) at `size` points.
  double ascent(double size) const;
  double descent(double size) const;

  // Makes the text layer report `c` as these UTF-16 code units instead of itself, the way broken
  // producers do (f as U+6600, a lone surrogate, ...).
  void report_as(char32_t c, std::u16string units);

  // Writes the font objects; returns the number of the Type0 font object.
  int write(PdfBuilder& pdf) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
  std::map<std::uint32_t, char32_t> used_;  // glyph id -> character
  std::map<char32_t, std::u16string> reported_;
};

// The font name that selects the document's embedded font.
inline constexpr const char* EMBEDDED = "embedded";

// One text object on a page, in user space (y upward) with its baseline origin at (x, y).
struct PlacedText {
  std::string text;  // UTF-8; WinAnsi for the standard fonts
  double x = 72;
  double y = 720;
  double size = 12;
  std::string font = "Helvetica";  // a standard 14 font or EMBEDDED
  int render_mode = 0;             // 3 and 7 draw nothing
  double angle = 0;                // degrees counter-clockwise about (x, y)
};

enum class FieldKind { Text, Combo, List, CheckBox, Radio, Signature };

// A form field merged with its one widget.
struct FormField {
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> name;  // the partial name /T, none for a field without one
  Box rect{100, 700, 300, 720};
  std::string value;                      // text fields; combo boxes without a chosen option
  std::vector<std::string> options;       // combo and list boxes
  std::vector<int> selected;              // indices of the chosen options
  bool checked = false;                   // check boxes and radio buttons
  std::optional<std::string> rich_value;  // /RV of a text field
  int extra_flags = 0;                    // further /Ff bits
};

struct Annotation {
  std::string subtype = "FreeText";
  std::string contents;
  Box rect{100, 600, 300, 630};
  bool with_appearance = true;  // an /AP stream that draws the contents in Helvetica
};

struct PageLayout {
  Box media{0, 0, 595, 842};
  std::optional<Box> crop;
  int rotate = 0;
  std::vector<PlacedText> texts;
  std::vector<FormField> fields;
  std::vector<Annotation> annotations;
  std::string raw_content;  // content-stream text appended after the texts
};

struct DocumentLayout {
  std::vector<PageLayout> pages;
  // Media box, crop box and rotation are written on the page tree (from the first page) and
  // inherited by every page instead of being written on each page.
  bool inherit_boxes = false;
  // /NeedAppearances of the form: the viewer draws the field values itself.
  bool need_appearances = true;
  // The catalog lists the fields in an /AcroForm; without it the widgets are mere annotations.
  bool interactive_form = true;
};

// The whole file. `font` is needed when a text uses EMBEDDED.
std::string make_layout_pdf(const DocumentLayout& layout, EmbeddedFont* font = nullptr);

}  // namespace quarvelo::testing
