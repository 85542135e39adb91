/*
 * Produces one-page PDF documents that each carry a known marker string somewhere a text search of
 * the visible page could miss, such as metadata, a script or a superseded revision. Each builder
 * passes a callback to one_page_pdf, which runs it to collect extra objects and dictionary
 * fragments and then splices those fragments into a fixed skeleton. append_update and
 * with_xref_offset work on finished bytes instead, and find the current cross-reference table
 * through the last startxref. hostile_corpus gathers the results with their markers, so a caller
 * can look for each string.
 */
#include "quarvelo/test-support/hostile_pdf.hpp"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace quarvelo::testing {
namespace {

// The number after the last occurrence of `key` in `text`.
std::size_t last_number_after(std::string_view text, std::string_view key) {
  // Searching from the end picks the newest trailer: after an incremental update the file holds
  // several startxref and /Size entries, and the last one counts.
  const std::size_t at = text.rfind(key);
  if (at == std::string_view::npos) throw std::runtime_error(fmt::format("no {} in the base file", key));
  std::size_t i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r')) ++i;
  // If no digit follows the key, the loop below does not run and the result is 0. For
  // "startxref\n1234" the line break is skipped and the value grows 1, 12, 123, 1234.
  std::size_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// `before` goes between the font and the position, inside the text object, so an operator such as
// "3 Tr" takes effect before the string is shown.
std::string text_line(double y, std::string_view text, std::string_view before = {}) {
  return fmt::format("BT /F1 12 Tf {} 72 {} Td {} Tj ET", before, y, pdf_literal(text));
}

HiddenMarker info() {
  const std::string marker = "QvxInfoTitolo4821";
  // The callback runs inside one_page_pdf, before this function returns, so capturing the local
  // marker by reference is sound. The other builders rely on the same order.
  return {"document information", marker, one_page_pdf([&](PdfBuilder& pdf) {
            const int info =
                pdf.add(fmt::format("<< /Title {} /Author (Quarvelo) /Producer (test) >>", pdf_literal(marker)));
            return PageExtras{.trailer = fmt::format("/Info {} 0 R", info)};
          })};
}

HiddenMarker xmp() {
  const std::string marker = "QvxXmpAutore7310";
  return {"XMP metadata", marker, one_page_pdf([&](PdfBuilder& pdf) {
            // The marker consists of letters and digits, so it can go into the XML without
            // escaping. A marker with & or < would need it.
            const std::string packet = fmt::format(
                "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                "<dc:creator><rdf:Seq><rdf:li>{}</rdf:li></rdf:Seq></dc:creator>"
                "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>",
                marker);
            // The stream stays uncompressed, which leaves the marker readable in the raw bytes of
            // the file.
            const int metadata = pdf.add_stream("/Type /Metadata /Subtype /XML", packet);
            return PageExtras{.catalog = fmt::format("/Metadata {} 0 R", metadata)};
          })};
}

HiddenMarker annotation() {
  const std::string marker = "QvxNotaCommento5512";
  return {"annotation", marker, one_page_pdf([&](PdfBuilder& pdf) {
            // The marker goes into two annotations of different kinds: a note with its text in a
            // pop-up, and a free text with its text on the page. Dropping just one of them leaves
            // the marker in the document.
            const int note = pdf.add(fmt::format(
                "<< /Type /Annot /Subtype /Text /Rect [300 700 320 720] /Contents {} /T (Revisore) /Open true >>",
                pdf_literal(marker)));
            const int free_text = pdf.add(fmt::format(
                "<< /Type /Annot /Subtype /FreeText /Rect [72 500 400 530] /Contents {} /DA (/Helv 12 Tf 0 g) >>",
                pdf_literal(marker)));
            return PageExtras{.page = fmt::format("/Annots [{} 0 R {} 0 R]", note, free_text)};
          })};
}

HiddenMarker form_value() {
  const std::string marker = "QvxCampoValore2209";
  return {"form value", marker, one_page_pdf([&](PdfBuilder& pdf) {
            const int helv = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
            // Field and widget are merged into one dictionary, so the same object number appears
            // in the form's /Fields and in the page's /Annots.
            const int field = pdf.add(
                fmt::format("<< /Type /Annot /Subtype /Widget /FT /Tx /T (cognome) /V {} /Rect [72 600 300 620] /F 4 "
                            "/DA (/Helv 12 Tf 0 g) >>",
                            pdf_literal(marker)));
            // The field has no appearance stream, so the value shows once a viewer draws it, which
            // /NeedAppearances asks for. /DR supplies the /Helv font that the /DA string names.
            return PageExtras{
                .catalog = fmt::format("/AcroForm << /Fields [{} 0 R] /NeedAppearances true /DR << /Font << /Helv "
                                       "{} 0 R >> >> /DA (/Helv 12 Tf 0 g) >>",
                                       field, helv),
                .page = fmt::format("/Annots [{} 0 R]", field)};
          })};
}

HiddenMarker attachment() {
  const std::string marker = "QvxAllegatoTesto6650";
  return {"attachment", marker, one_page_pdf([&](PdfBuilder& pdf) {
            // #2F is the escape for a slash within a PDF name; a plain slash would start a second
            // name.
            const int data = pdf.add_stream("/Type /EmbeddedFile /Subtype /text#2Fplain", "Contenuto: " + marker);
            const int layout =
                pdf.add(fmt::format("<< /Type /Filespec /F (nota.txt) /UF (nota.txt) /EF << /F {} 0 R >> >>", data));
            // The marker is three steps from the catalog: the name tree points to the file
            // specification, and its /EF entry points to the stream.
            return PageExtras{.catalog =
                                  fmt::format("/Names << /EmbeddedFiles << /Names [(nota.txt) {} 0 R] >> >>", layout)};
          })};
}

HiddenMarker javascript() {
  const std::string marker = "QvxScriptAvviso3187";
  return {"document JavaScript", marker, one_page_pdf([&](PdfBuilder& pdf) {
            // The script has parentheses of its own, which pdf_literal escapes so that they cannot
            // end the string early.
            const int action =
                pdf.add(fmt::format("<< /S /JavaScript /JS {} >>", pdf_literal("app.alert(\"" + marker + "\");")));
            // One action object is reachable by two routes, the /JavaScript name tree and
            // /OpenAction, so both must go before the script is unreferenced.
            return PageExtras{
                .catalog =
                    fmt::format("/Names << /JavaScript << /Names [(avvio) {0} 0 R] >> >> /OpenAction {0} 0 R", action)};
          })};
}

HiddenMarker hidden_layer() {
  const std::string marker = "QvxLivelloNascosto8843";
  return {"hidden optional-content layer", marker, one_page_pdf([&](PdfBuilder& pdf) {
            const int layer = pdf.add("<< /Type /OCG /Name (Note interne) >>");
            // Three names must agree for the layer to work: the content opens it as /oc1,
            // /Properties maps /oc1 to the group, and /OFF in the default configuration hides that
            // group. "Pagina" stands before BDC and therefore stays visible.
            return PageExtras{
                .catalog =
                    fmt::format("/OCProperties << /OCGs [{0} 0 R] /D << /OFF [{0} 0 R] /Order [{0} 0 R] >> >>", layer),
                .resources = fmt::format("/Properties << /oc1 {} 0 R >>", layer),
                .content = "BT /F1 12 Tf 72 720 Td (Pagina) Tj ET\n/OC /oc1 BDC " + text_line(600, marker) + " EMC"};
          })};
}

HiddenMarker outline() {
  const std::string marker = "QvxSommarioVoce1276";
  return {"outlines", marker, one_page_pdf([&](PdfBuilder& pdf) {
            // The root and its item refer to each other, so the root's number is reserved first
            // and its body is filled in once the item's number is known.
            const int outlines = pdf.reserve();
            const int item = pdf.add(fmt::format("<< /Title {} /Parent {} 0 R >>", pdf_literal(marker), outlines));
            pdf.set(outlines, fmt::format("<< /Type /Outlines /First {0} 0 R /Last {0} 0 R /Count 1 >>", item));
            return PageExtras{.catalog = fmt::format("/Outlines {} 0 R /PageMode /UseOutlines", outlines)};
          })};
}

// The marker is in the content stream of the base file, and the update supplies a new body for the
// same object number. Readers that follow the newest table show the corrected text, while the base
// bytes, marker included, remain in the file.
HiddenMarker older_revision() {
  const std::string marker = "QvxRevisioneVecchia9034";
  const std::string base = one_page_pdf([&](PdfBuilder&) { return PageExtras{.content = text_line(700, marker)}; });
  const std::string body = "BT /F1 12 Tf 72 700 Td (Versione corretta) Tj ET";
  // append_update takes raw object bodies, so the stream is spelled out here, and /Length must
  // equal the byte count of `body`.
  return {"older revision under an incremental update", marker,
          append_update(base,
                        {{SKELETON_CONTENT, fmt::format("<< /Length {} >>\nstream\n{}\nendstream", body.size(), body)}},
                        SKELETON_CATALOG)};
}

HiddenMarker invisible_text() {
  const std::string marker = "QvxTestoInvisibile4460";
  return {"invisible text", marker, one_page_pdf([&](PdfBuilder&) {
            // Text rendering mode 3 neither fills nor strokes the glyphs, yet the string remains
            // an ordinary operand in the content stream.
            return PageExtras{.content = text_line(720, "Pagina") + "\n" + text_line(650, marker, "3 Tr")};
          })};
}

HiddenMarker text_under_rectangle() {
  const std::string marker = "QvxSottoRettangolo5108";
  return {"text under a black rectangle", marker, one_page_pdf([&](PdfBuilder&) {
            // Painting order does the hiding: the rectangle comes after the text and covers x 68
            // to 308 and y 612 to 636, around the baseline at 620.
            return PageExtras{.content = text_line(720, "Pagina") + "\n" + text_line(620, marker) +
                                         "\n0 g 68 612 240 24 re f"};
          })};
}

}  // namespace

// The fragments in PageExtras are bare dictionary entries without their own << >>, because each is
// pasted into a dictionary that is already open. They must not repeat a key the skeleton writes,
// such as /Font in the resources.
std::string one_page_pdf(const std::function<PageExtras(PdfBuilder&)>& add) {
  PdfBuilder pdf;
  // The callback's objects take the first numbers. If it adds none, the catalog is 1, the tree 2,
  // the resources 3, the page 4 and the content 5. older_revision depends on such fixed numbers
  // through its SKELETON_ constants, so changing the order below breaks it.
  const PageExtras extras = add(pdf);
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int resources = pdf.add(fmt::format(
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> {} >>",
      extras.resources));
  const int page = pdf.reserve();
  const int content = pdf.add_stream("", extras.content);
  pdf.set(page, fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 595 842] /Resources {} 0 R /Contents {} 0 R "
                            "{} >>",
                            tree, resources, content, extras.page));
  pdf.set(tree, fmt::format("<< /Type /Pages /Kids [{} 0 R] /Count 1 >>", page));
  pdf.set(catalog, fmt::format("<< /Type /Catalog /Pages {} 0 R {} >>", tree, extras.catalog));
  return pdf.build(catalog, extras.trailer);
}

// Appends an incremental update: new object bodies, a table for just those objects, and a trailer
// whose /Prev leads to the older table. The base bytes are copied unchanged, so the offsets in its
// own table still hold.
std::string append_update(std::string_view base, const std::vector<std::pair<int, std::string>>& objects, int root,
                          std::string_view trailer_extra) {
  const std::size_t previous = last_number_after(base, "startxref");
  std::size_t size = last_number_after(base, "/Size");
  std::string out(base);
  // The offsets are measured after this line break, so the first appended object starts on a line
  // of its own.
  if (!out.empty() && out.back() != '\n') out += '\n';
  std::vector<std::size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", number, body);
    // /Size is one more than the highest object number. With a base size of 6, replacing object 5
    // keeps 6, while adding object 9 raises it to 10.
    size = std::max(size, static_cast<std::size_t>(number) + 1);
  }
  const std::size_t xref = out.size();
  out += "xref\n";
  // Each object gets a subsection of its own with a count of 1, so the numbers need not be
  // consecutive.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    out += fmt::format("{} 1\n{:010} 00000 n \n", objects[i].first, offsets[i]);
  }
  out += fmt::format("trailer\n<< /Size {} /Root {} 0 R /Prev {} {} >>\nstartxref\n{}\n%%EOF\n", size, root, previous,
                     trailer_extra, xref);
  return out;
}

// Overwrites the ten offset digits of one entry. The file keeps its length as long as the offset
// fits in ten digits. The arithmetic expects a single subsection starting at object 0, as
// PdfBuilder::build writes it, and not the table of append_update.
std::string with_xref_offset(std::string pdf, int object, std::size_t offset) {
  const std::size_t xref = last_number_after(pdf, "startxref");
  // "xref\n0 N\n", then 20 bytes per entry.
  const std::size_t first_entry = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;
  // Entry 0 is the free-list head, so the object number serves directly as the index: object 5
  // lies 100 bytes after the first entry.
  pdf.replace(first_entry + 20 * static_cast<std::size_t>(object), 10, fmt::format("{:010}", offset));
  return pdf;
}

// The documents are built anew on each call, and a new builder has to be listed here to take part.
std::vector<HiddenMarker> hostile_corpus() {
  return {info(),         xmp(),     annotation(),     form_value(),     attachment(),          javascript(),
          hidden_layer(), outline(), older_revision(), invisible_text(), text_under_rectangle()};
}

}  // namespace quarvelo::testing
