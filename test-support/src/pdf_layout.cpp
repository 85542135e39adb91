/*
 * Renders a description of pages, placed texts, form fields and annotations into a PDF.
 * make_layout_pdf reserves the numbers of the shared objects and of all pages first, because
 * widgets, pages and the tree refer to one another. While the pages are rendered, FontTable
 * records the fonts in use and the field numbers are collected. The shared resources and the form
 * dictionary in the catalog can therefore be written only after the page loop.
 */
#include "quarvelo/test-support/pdf_layout.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

namespace quarvelo::testing {
namespace {

// PDF counts flag bits from 1, so the shift is one less than the bit position in the format: 1 <<
// 14 is bit 15.
constexpr int FLAG_RADIO_NO_TOGGLE_OFF = 1 << 14;
constexpr int FLAG_RADIO = 1 << 15;
constexpr int FLAG_COMBO = 1 << 17;
constexpr int FLAG_MULTI_SELECT = 1 << 21;

// This is a complete inline dictionary, pasted where a font is expected, so it needs no object of
// its own.
const char* const HELVETICA = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// The fonts of a document and their resource names: /F1, /F2 ... for the standard fonts, /FE for
// the embedded one.
class FontTable {
 public:
  explicit FontTable(EmbeddedFont* embedded) : embedded_(embedded) {}

  // Emitting a text also registers its font, so this has to run for all texts before resources()
  // is called.
  std::string text_object(const PlacedText& t) {
    std::string name;
    std::string operand;
    if (t.font == EMBEDDED) {
      if (!embedded_) throw std::invalid_argument("a text asks for the embedded font, but none was given");
      name = "FE";
      operand = embedded_->show(t.text);
    } else {
      name = fmt::format("F{}", standard_index(t.font));
      operand = pdf_literal(t.text);
    }
    // The angle is in degrees and turns the text counterclockwise about (x, y). At 90 degrees the
    // matrix starts 0 1 -1 0, as pdf_number rounds the tiny cosine left by floating point to 0.
    const double radians = t.angle * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    return fmt::format("BT /{} {} Tf {} Tr {} {} {} {} {} {} Tm {} Tj ET\n", name, pdf_number(t.size), t.render_mode,
                       pdf_number(c), pdf_number(s), pdf_number(-s), pdf_number(c), pdf_number(t.x), pdf_number(t.y),
                       operand);
  }

  std::string resources(PdfBuilder& pdf) const {
    std::string out = font_resources(standard_);
    // The insertion point lies just before the closing ">>" of font_resources. Without standard
    // fonts, "/Font << >>" becomes "/Font << /FE 7 0 R >>" if the embedded font is object 7.
    if (embedded_) out.insert(out.size() - 2, fmt::format("/FE {} 0 R ", embedded_->write(pdf)));
    return out;
  }

 private:
  std::size_t standard_index(const std::string& font) {
    for (std::size_t i = 0; i < standard_.size(); ++i)
      if (standard_[i] == font) return i + 1;
    standard_.push_back(font);
    return standard_.size();
  }

  // Borrowed from the caller and null if the document has no embedded font; it must outlive the
  // table.
  EmbeddedFont* embedded_;
  std::vector<std::string> standard_;
};

// An empty `pick` means all texts, not none, so callers must handle an empty selection themselves.
// An index out of range throws.
std::string utf16_array(const std::vector<std::string>& texts, const std::vector<int>& pick = {}) {
  std::string out = "[";
  if (pick.empty()) {
    for (const auto& t : texts) out += pdf_utf16_hex(t) + " ";
  } else {
    for (int i : pick) out += pdf_utf16_hex(texts.at(static_cast<std::size_t>(i))) + " ";
  }
  return out + "]";
}

std::string index_array(const std::vector<int>& indices) {
  std::string out = "[";
  for (int i : indices) out += fmt::format("{} ", i);
  return out + "]";
}

// The appearance of a button in its "on" state and its "off" state.
std::string button_appearance(PdfBuilder& pdf, const Box& r, const std::string& on) {
  // The form's coordinates start at 0 0 whatever the button's place on the page; the viewer maps
  // the box onto the annotation's /Rect.
  const std::string bbox =
      fmt::format("/Type /XObject /Subtype /Form /BBox [0 0 {} {}]", pdf_number(r.x1 - r.x0), pdf_number(r.y1 - r.y0));
  // The mark keeps a margin of 2 units on each side: a 20 by 20 button gets a filled square of 16
  // by 16.
  const int shown =
      pdf.add_stream(bbox, fmt::format("0 g 2 2 {} {} re f", pdf_number(r.x1 - r.x0 - 4), pdf_number(r.y1 - r.y0 - 4)));
  const int hidden = pdf.add_stream(bbox, "");
  return fmt::format("/AP << /N << /{} {} 0 R /Off {} 0 R >> >>", on, shown, hidden);
}

// Returns bare entries for a dictionary the caller has open. Button and signature fields also add
// objects to `pdf`, which get lower numbers than the field itself.
std::string field_entries(PdfBuilder& pdf, const FormField& f) {
  std::string out;
  switch (f.kind) {
    case FieldKind::Text:
      out = fmt::format("/FT /Tx /V {}", pdf_utf16_hex(f.value));
      if (f.rich_value) out += " /RV " + pdf_utf16_hex(*f.rich_value);
      out += fmt::format(" /Ff {}", f.extra_flags);
      break;
    case FieldKind::Combo:
    case FieldKind::List: {
      int flags = f.extra_flags | (f.kind == FieldKind::Combo ? FLAG_COMBO : 0);
      // Several selected values need the multi-select flag, so it is set even if the caller did
      // not ask for it.
      if (f.selected.size() > 1) flags |= FLAG_MULTI_SELECT;
      out = fmt::format("/FT /Ch /Ff {} /Opt {}", flags, utf16_array(f.options));
      // /V is a single string for one selected option and an array for several, while /I holds the
      // indices in both cases. `value` counts only when nothing is selected.
      if (f.selected.size() == 1) out += " /V " + pdf_utf16_hex(f.options.at(static_cast<std::size_t>(f.selected[0])));
      if (f.selected.size() > 1) out += " /V " + utf16_array(f.options, f.selected);
      if (!f.selected.empty()) out += " /I " + index_array(f.selected);
      // What was typed into an editable combo box: a value that is none of the options.
      if (f.selected.empty() && !f.value.empty()) out += " /V " + pdf_utf16_hex(f.value);
      break;
    }
    case FieldKind::CheckBox:
    case FieldKind::Radio: {
      const std::string on = f.kind == FieldKind::CheckBox ? "Yes" : "Choice1";
      const std::string state = f.checked ? on : "Off";
      const int flags = f.extra_flags | (f.kind == FieldKind::Radio ? FLAG_RADIO | FLAG_RADIO_NO_TOGGLE_OFF : 0);
      // /V and /AS carry the same state name, and that name must be a key in the /N dictionary: a
      // ticked check box has "Yes" in all three places.
      out = fmt::format("/FT /Btn /Ff {} /V /{} /AS /{} {}", flags, state, state, button_appearance(pdf, f.rect, on));
      break;
    }
    case FieldKind::Signature: {
      // A signature dictionary as signing tools write it; the contents are a placeholder, which is
      // enough for the document to count as signed.
      const int value = pdf.add(
          "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 10 20 10] "
          "/Contents <3082000100> /M (D:20240101120000+01'00') /Name (Test) >>");
      out = fmt::format("/FT /Sig /V {} 0 R", value);
      break;
    }
  }
  return out;
}

// The appearance has its own font resources, so it does not depend on those of the page. The
// baseline lies 14 units below the top edge, at y 16 for a box 30 high.
std::string annotation_appearance(PdfBuilder& pdf, const Annotation& a) {
  const double width = a.rect.x1 - a.rect.x0, height = a.rect.y1 - a.rect.y0;
  const int stream = pdf.add_stream(
      fmt::format("/Type /XObject /Subtype /Form /BBox [0 0 {} {}] /Resources << /Font << /Helv {} >> >>",
                  pdf_number(width), pdf_number(height), HELVETICA),
      fmt::format("BT /Helv 12 Tf 0 g 2 {} Td {} Tj ET", pdf_number(height - 14), pdf_literal(a.contents)));
  return fmt::format("/AP << /N {} 0 R >>", stream);
}

// The leading blank lets the result be appended to a page or to the tree node, depending on
// inherit_boxes.
std::string boxes_and_rotation(const PageLayout& page) {
  std::string out = " /MediaBox " + box_text(page.media);
  if (page.crop) out += " /CropBox " + box_text(*page.crop);
  if (page.rotate != 0) out += fmt::format(" /Rotate {}", page.rotate);
  return out;
}

}  // namespace

std::string make_layout_pdf(const DocumentLayout& layout, EmbeddedFont* font) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  // Pages refer to the resources before the set of fonts is known, so the number is reserved here
  // and the body is set after the loop.
  const int resources = pdf.reserve();
  FontTable fonts(font);

  std::vector<int> page_numbers;
  // Widgets and annotations name their page in /P, and they are written before the page dictionary
  // is.
  for (std::size_t i = 0; i < layout.pages.size(); ++i) page_numbers.push_back(pdf.reserve());

  std::string form_fields;
  bool signatures = false;
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    const PageLayout& page = layout.pages[i];
    std::string content;
    for (const PlacedText& text : page.texts) content += fonts.text_object(text);
    content += page.raw_content;
    const int contents = pdf.add_stream("", content);

    std::string annots;
    for (const FormField& field : page.fields) {
      std::string dict = fmt::format("<< /Type /Annot /Subtype /Widget /F 4 /P {} 0 R /Rect {} /DA (/Helv 10 Tf 0 g) ",
                                     page_numbers[i], box_text(field.rect));
      if (field.name) dict += "/T " + pdf_utf16_hex(*field.name) + " ";
      dict += field_entries(pdf, field) + " >>";
      // Field and widget share one object, so its number goes into the page's /Annots and into the
      // form's /Fields.
      const int number = pdf.add(dict);
      annots += fmt::format("{} 0 R ", number);
      form_fields += fmt::format("{} 0 R ", number);
      signatures = signatures || field.kind == FieldKind::Signature;
    }
    for (const Annotation& a : page.annotations) {
      std::string dict = fmt::format(
          "<< /Type /Annot /Subtype /{} /F 4 /P {} 0 R /Rect {} /Contents {} /DA "
          "(/Helv 12 Tf 0 g) ",
          a.subtype, page_numbers[i], box_text(a.rect), pdf_utf16_hex(a.contents));
      if (a.with_appearance) dict += annotation_appearance(pdf, a);
      annots += fmt::format("{} 0 R ", pdf.add(dict + " >>"));
    }

    std::string dict =
        fmt::format("<< /Type /Page /Parent {} 0 R /Resources {} 0 R /Contents {} 0 R", tree, resources, contents);
    if (!layout.inherit_boxes) dict += boxes_and_rotation(page);
    if (!annots.empty()) dict += " /Annots [" + annots + "]";
    pdf.set(page_numbers[i], dict + " >>");
  }
  // This call can add the embedded font's objects to `pdf`, so it must come after the last text
  // and before build.
  pdf.set(resources, "<< " + fonts.resources(pdf) + " >>");

  std::string kids;
  for (int number : page_numbers) kids += fmt::format("{} 0 R ", number);
  std::string tree_dict = fmt::format("<< /Type /Pages /Kids [{}] /Count {}", kids, page_numbers.size());
  if (layout.inherit_boxes && !layout.pages.empty()) tree_dict += boxes_and_rotation(layout.pages.front());
  pdf.set(tree, tree_dict + " >>");

  std::string catalog_dict = fmt::format("<< /Type /Catalog /Pages {} 0 R", tree);
  // With interactive_form off, the widgets stay in /Annots but the catalog has no form that lists
  // them.
  if (!form_fields.empty() && layout.interactive_form) {
    // /SigFlags 3 combines two bits: the document contains signatures, and it should be changed by
    // appending only.
    catalog_dict += fmt::format(
        " /AcroForm << /Fields [{}] /NeedAppearances {} /DA (/Helv 0 Tf 0 g) /DR << /Font << "
        "/Helv {} >> >>{} >>",
        form_fields, layout.need_appearances ? "true" : "false", HELVETICA, signatures ? " /SigFlags 3" : "");
  }
  pdf.set(catalog, catalog_dict + " >>");
  return pdf.build(catalog);
}

}  // namespace quarvelo::testing
