/*
 * Builds PDF layouts in code, writes them out as PDF bytes and passes those through qpdf, poppler
 * and Tesseract to get broken, re-encoded, scanned and word-level inputs. The page functions
 * describe content; the fixture functions turn it into PDFs, OCR pages or words, and
 * page_words_seeds writes the words as text. The words come from the same letter and form layouts
 * as the PDFs, joined by the OCR pages. Helpers exchange files with the tools through the caller's
 * TempDir and reuse fixed file names there, so calls on one folder must run one after another. A
 * tool that fails raises an exception.
 */
#include "fixtures.hpp"

#include <cstdio>
#include <filesystem>
#include <regex>
#include <span>
#include <stdexcept>

#include <fmt/format.h>

#include "ocr/tsv_parser.hpp"
#include "page_words_text.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/test-support/hostile_pdf.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo::fuzz {
namespace {

using testing::Annotation;
using testing::Box;
using testing::DocumentLayout;
using testing::FieldKind;
using testing::FormField;
using testing::PageLayout;
using testing::PlacedText;

PlacedText text_at(std::string text, double x, double y, double size = 11, std::string font = "Helvetica") {
  return {.text = std::move(text), .x = x, .y = y, .size = size, .font = std::move(font)};
}

// A letter as a law firm receives it: letterhead, addressee, body with e-mail, account, social
// security number and telephone, French and Italian addresses, a signature, hidden and turned text.
PageLayout letter_page() {
  // Positions are PDF points with y growing upwards, so the falling y values run down the page.
  // Render mode 3 paints nothing but leaves the words in the text layer, so that line is in the
  // file and not in a rendering.
  PageLayout page;
  page.texts = {
      text_at("Advokatur Keller & Partner AG, Limmatquai 4, 8001 Zürich", 72, 790, 8),
      text_at("Herrn", 330, 700),
      text_at("Hans Muster", 330, 686),
      text_at("Bahnhofstrasse 12", 330, 672),
      text_at("8001 Zürich", 330, 658),
      text_at("Zürich, 3. März 2025", 72, 610),
      text_at("Betreff: Mietvertrag, Dossier 2024-117", 72, 580, 11, "Helvetica-Bold"),
      text_at("Sehr geehrter Herr Muster", 72, 550),
      text_at("Ihre E-Mail an hans.muster@example.ch vom 1. März haben wir erhalten.", 72, 530),
      text_at("Bitte überweisen Sie den Betrag auf IBAN CH93 0076 2011 6238 5295 7.", 72, 516),
      text_at("AHV-Nr. 756.1234.5678.97, Tel. +41 44 123 45 67, geboren am 12.04.1978", 72, 502),
      text_at("Madame Claire Dubois, Rue de Lausanne 15, 1950 Sion", 72, 488),
      text_at("Avv. Maria Rossi, Via Nassa 5, 6900 Lugano, UID CHE-123.456.788", 72, 474),
      text_at("Freundliche Grüsse", 72, 420),
      text_at("Dr. iur. Peter Keller", 72, 380, 11, "Times-Italic"),
      {.text = "Verborgen: Petra Schmid", .x = 72, .y = 300, .size = 11, .render_mode = 3},
      {.text = "Seitenrand: Fritz Huber", .x = 40, .y = 200, .size = 8, .angle = 90},
      {.text = "Schräg: Laura Bianchi", .x = 300, .y = 250, .size = 10, .angle = 30},
  };
  return page;
}

// A table whose columns must not run together, and a stacked cell.
PageLayout table_page() {
  PageLayout page;
  const char* rows[][3] = {{"Name", "Vorname", "Geburtsdatum"},
                           {"Meier", "Anna", "01.02.1980"},
                           {"Rossi", "Giulia Maria", "17.11.1975"},
                           {"Dubois", "Jean-Pierre", "05.06.1990"}};
  double y = 760;
  // Each row lies 16 points below the last, at 760, 744, 728 and 712, between the rules that
  // raw_content strokes at 770 and 706. A row is three separate texts, so the gaps alone tell a
  // reader where a column ends.
  for (const auto& row : rows) {
    page.texts.push_back(text_at(row[0], 72, y, 10));
    page.texts.push_back(text_at(row[1], 200, y, 10));
    page.texts.push_back(text_at(row[2], 330, y, 10));
    y -= 16;
  }
  page.texts.push_back(text_at("Adresse:", 72, 650, 10));
  page.texts.push_back(text_at("Grosse Marktgasse 28", 140, 650, 10));
  // Same x as the street and 12 points lower, which stacks both lines in the cell beside
  // "Adresse:".
  page.texts.push_back(text_at("9400 Rorschach", 140, 638, 10));
  page.raw_content = "0.5 w 70 770 m 460 770 l S 70 706 m 460 706 l S";
  return page;
}

// A filled form: fields naming a person and an address, choices, boxes, a signature and a note.
PageLayout form_page() {
  PageLayout page;
  // "Cognome" starts left of the first field and at its height (706 lies between 700 and 720), so
  // that value has a printed label as well as a field name.
  page.texts = {text_at("Anmeldung", 72, 790, 14, "Helvetica-Bold"), text_at("Cognome", 72, 706)};
  // The selected numbers are indexes into options, counted from 0: {1} picks "Grosse Marktgasse
  // 28", {0, 2} picks Anna and Ursula. One text field has no name, so field_words also meets a
  // value without one.
  page.fields = {
      FormField{.name = "Name", .rect = {100, 700, 300, 720}, .value = "Rutschmann"},
      FormField{.name = "Vorname", .rect = {100, 670, 300, 690}, .value = "Beat"},
      FormField{.name = "Adresse_Strasse", .rect = {100, 640, 300, 660}, .value = "Seestrasse 3"},
      FormField{.name = "PLZ Ort", .rect = {100, 610, 300, 630}, .value = "9400 Rorschach"},
      FormField{.name = "E-Mail", .rect = {100, 580, 300, 600}, .value = "beat.r@example.ch"},
      FormField{.name = "Betrag", .rect = {100, 550, 300, 570}, .value = "1949.75"},
      FormField{.kind = FieldKind::Combo,
                .name = "Domicilio",
                .rect = {100, 520, 300, 540},
                .options = {"Rue du Lac", "Grosse Marktgasse 28"},
                .selected = {1}},
      FormField{.kind = FieldKind::List,
                .name = "Nome",
                .rect = {100, 470, 300, 510},
                .options = {"Anna", "Pia", "Ursula"},
                .selected = {0, 2}},
      FormField{.kind = FieldKind::CheckBox, .name = "Einverstanden", .rect = {100, 440, 120, 460}, .checked = true},
      FormField{.kind = FieldKind::Radio, .name = "Geschlecht", .rect = {140, 440, 160, 460}, .checked = true},
      FormField{.kind = FieldKind::Text, .rect = {100, 410, 300, 430}, .value = "ohne Namen"},
      FormField{.kind = FieldKind::Text,
                .name = "Bemerkung",
                .rect = {100, 370, 400, 400},
                .value = "Zweite\nZeile",
                .rich_value = "<p>Zweite Zeile</p>",
                .extra_flags = 1 << 12},
      FormField{.kind = FieldKind::Signature, .name = "Unterschrift", .rect = {100, 320, 300, 350}},
  };
  page.annotations = {Annotation{.contents = "Rückruf an Frau Weber, 079 555 12 34"},
                      Annotation{.subtype = "Text", .contents = "Notiz", .rect = {400, 700, 420, 720}}};
  return page;
}

DocumentLayout letter() { return {.pages = {letter_page(), table_page()}}; }
DocumentLayout form() { return {.pages = {form_page()}}; }

// Pages turned and cropped, their boxes written on the page tree.
DocumentLayout turned() {
  DocumentLayout layout;
  for (const int rotate : {90, 180, 270}) {
    // A fresh letter page for each angle, so the three differ in rotation alone.
    PageLayout page = letter_page();
    page.rotate = rotate;
    // This lies 36 points inside each edge of an A4 page of 595 × 842: 595 - 36 = 559 and 842 - 36
    // = 806.
    page.crop = Box{36, 36, 559, 806};
    layout.pages.push_back(std::move(page));
  }
  DocumentLayout inherited{.pages = {table_page(), form_page()}, .inherit_boxes = true, .need_appearances = false};
  inherited.pages[0].rotate = 90;
  inherited.pages[0].media = Box{0, 0, 842, 595};
  layout.pages.insert(layout.pages.end(), inherited.pages.begin(), inherited.pages.end());
  return layout;
}

std::string rewritten_by_qpdf(const testing::TempDir& dir, const std::string& bytes, const std::string& options) {
  const auto in = dir.write("in.pdf", bytes);
  const auto out = dir.path() / "out.pdf";
  // Clears the result of an earlier call on the same folder, so the bytes read at the end come
  // from this run.
  std::filesystem::remove(out);
  // The exit code sits in the upper byte of this wait status, so an exit code of 3 shows as 768.
  int status = 0;
  // The options enter the shell command unquoted, which lets one string carry several of them and
  // an empty argument written as ''. Standard error joins the log for the exception's text.
  const std::string log =
      testing::run_command("qpdf " + options + " '" + in.string() + "' '" + out.string() + "' 2>&1", &status);
  // qpdf answers 3 for a file it wrote with warnings.
  if (status != 0 && status != 3 * 256) throw std::runtime_error("qpdf " + options + ": " + log);
  return testing::read_file(out);
}

// The grey image poppler renders of the first page, as a binary PGM.
std::string grey_rendering(const testing::TempDir& dir, const std::string& pdf, std::uint32_t dpi) {
  const auto in = dir.write("page.pdf", pdf);
  const auto out = dir.path() / "page";
  int status = 0;
  // With -singlefile pdftoppm renders one page and adds no page number to the output name, so the
  // result is page.pgm.
  const std::string log = testing::run_command(
      fmt::format("pdftoppm -gray -r {} -singlefile '{}' '{}' 2>&1", dpi, in.string(), out.string()), &status);
  if (status != 0) throw std::runtime_error("pdftoppm: " + log);
  return testing::read_file(dir.path() / "page.pgm");
}

// Pages the size of a small slip, to keep the OCR seeds' images small (about 310 x 230 pixels):
// an address with a signature that Tesseract does not read, contact and payment lines under a grey
// stamp, an account statement with a light bar.
constexpr int SCAN_PAGES = 3;
// Variants 0 and 1 give the address and the contact lines; every other number gives the account
// statement.
PageLayout scan_page(int variant) {
  PageLayout page{.media = {0, 0, 150, 110}};
  if (variant == 0) {
    page.texts = {text_at("Frau", 10, 92, 9), text_at("Anna Weber-Rossi", 10, 80, 9),
                  text_at("Seestrasse 3", 10, 68, 9), text_at("8706 Meilen", 10, 56, 9)};
    // A zigzag of five joined strokes stands for the signature; q and Q keep its line width from
    // reaching other drawing.
    page.raw_content = "q 1.5 w 60 15 m 70 35 l 80 12 l 90 30 l 100 14 l 115 28 l S Q";
  } else if (variant == 1) {
    page.texts = {text_at("anna.weber@example.ch", 10, 90, 8), text_at("IBAN CH93 0076 2011 6238 5295 7", 10, 76, 7),
                  text_at("Tel. 044 123 45 67", 10, 62, 8)};
    page.raw_content = "0.6 g 95 15 45 30 re f";
  } else {
    page.texts = {text_at("Kontoauszug 2025-0042", 10, 92, 9, "Helvetica-Bold"),
                  text_at("Inhaber: Jean-Pierre Dubois", 10, 78, 8),
                  text_at("Rue de Lausanne 15, 1950 Sion", 10, 66, 8), text_at("AHV 756.9217.0769.85", 10, 40, 6)};
    // The bar spans y 50 to 56, in the gap between the text lines at 66 and 40. 0 g then sets the
    // fill back to black for what is drawn after it.
    page.raw_content = "0.85 g 8 50 134 6 re f 0 g q 1 w 20 15 m 30 25 l 40 10 l S Q";
  }
  return page;
}

// Keeps Tesseract's raw TSV beside the pixels it was read from, so the caller does the parsing and
// can hand in the scale.
OcrFixture read_scan(const testing::TempDir& dir, int variant) {
  constexpr std::uint32_t dpi = 150;
  const std::string pgm = grey_rendering(dir, testing::make_layout_pdf({.pages = {scan_page(variant)}}), dpi);
  unsigned long width = 0, height = 0;
  int header = 0;
  // %n does not count in sscanf's result, so 2 means that both sizes were read, and header stays 0
  // unless the format matched through the 255 line. The size test rejects a file cut short, which
  // keeps the copy from the end below inside the string.
  if (std::sscanf(pgm.c_str(), "P5\n%lu %lu\n255\n%n", &width, &height, &header) != 2 || header == 0 ||
      pgm.size() < static_cast<std::size_t>(header) + width * height) {
    throw std::runtime_error("pdftoppm wrote no binary PGM");
  }
  // A pixel is 72 / 150 = 0.48 points, so a word starting 100 pixels from the left lies at 48
  // points.
  OcrFixture page{.width = width, .height = height, .dpi = dpi, .scale = 72.0 / dpi};
  // The pixels are the file's last width × height bytes, one byte each. Counting from the end does
  // not depend on exactly where the header scan stopped.
  page.grey.assign(pgm.end() - static_cast<std::ptrdiff_t>(width * height), pgm.end());
  // The span covers the header too, since Tesseract reads a whole image file and not bare pixels.
  const auto image = std::span(reinterpret_cast<const std::uint8_t*>(pgm.data()), pgm.size());
  auto tsv = run_tesseract(image, dpi, PSM_PAGE);
  if (!tsv) throw std::runtime_error("tesseract: " + tsv.error().message());
  page.tsv = std::move(*tsv);
  return page;
}

std::string unescaped_html(std::string text) {
  static const std::pair<std::string_view, std::string_view> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  // &amp; must come last: "&amp;lt;" stands for the text "&lt;", and replacing &amp; first would
  // let a later pass turn it into "<".
  for (const auto& [entity, character] : entities) {
    // The search goes on behind the inserted character, so "&amp;amp;" becomes "&amp;" and is not
    // unescaped twice.
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += character.size()) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// Words as poppler's independent reader sees the text layer: pdftotext -bbox, in page space.
std::vector<std::vector<PageWord>> poppler_words(const testing::TempDir& dir, const std::string& pdf) {
  const auto in = dir.write("words.pdf", pdf);
  int status = 0;
  const std::string html = testing::run_command("pdftotext -bbox '" + in.string() + "' - 2>/dev/null", &status);
  if (status != 0) throw std::runtime_error("pdftotext failed");
  static const std::regex page_start("<page ");
  // Groups 1 to 4 are the left, top, right and bottom edges, group 5 the still escaped text. A <
  // within a word is written &lt;, so [^<]* stops at the closing tag.
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<std::vector<PageWord>> pages;
  std::size_t at = 0;
  while ((at = html.find("<page ", at)) != std::string::npos) {
    // find gives npos when no closing tag follows, and min turns that into the end of the text.
    const std::size_t end = std::min(html.find("</page>", at), html.size());
    std::vector<PageWord> words;
    // Counts the pages finished so far. A page without words still adds an empty list below, which
    // keeps list position and page index equal.
    const auto page = static_cast<PageIndex>(pages.size());
    for (std::sregex_iterator it(html.begin() + static_cast<std::ptrdiff_t>(at),
                                 html.begin() + static_cast<std::ptrdiff_t>(end), word);
         it != std::sregex_iterator(); ++it) {
      const auto& m = *it;
      words.push_back(
          PageWord{.text = unescaped_html(m[5].str()),
                   .rect = {std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()), std::stod(m[4].str())},
                   .page = page});
    }
    pages.push_back(std::move(words));
    // Without this step the loop would find the same opening tag again and never end.
    at = end;
  }
  return pages;
}

// The typed values of the form's fields as the engine hands them on: their widget's box in page
// space, their partial name.
std::vector<PageWord> field_words(const PageLayout& page) {
  std::vector<PageWord> words;
  for (const FormField& field : page.fields) {
    if (field.kind != FieldKind::Text || field.value.empty()) continue;
    // PDF measures y from the bottom, page space from the top, so the edges swap: with media.y1 at
    // 842, a field from y 700 to 720 becomes 122 to 142.
    PageWord word{.text = field.value,
                  .rect = {field.rect.x0, page.media.y1 - field.rect.y1, field.rect.x1, page.media.y1 - field.rect.y0}};
    if (field.name) word = set_word_field_name(std::move(word), *field.name);
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::vector<std::string> fixture_pdfs() {
  const testing::TempDir dir;
  // Kept because the cut, patched and updated copies below and two of the qpdf ones start from
  // these same bytes.
  const std::string plain = testing::make_layout_pdf(letter());
  std::vector<std::string> pdfs = {
      testing::make_simple_pdf(3),
      plain,
      testing::make_layout_pdf(form()),
      testing::make_layout_pdf(turned()),
      testing::make_layout_pdf({.pages = {scan_page(0), scan_page(1), scan_page(2)}}),
  };
  for (const auto& hidden : testing::hostile_corpus()) pdfs.push_back(hidden.pdf);
  // Broken copies: cut short, a cross-reference entry pointing elsewhere, garbage after the end, an
  // incremental update that replaces the first page.
  pdfs.push_back(plain.substr(0, plain.size() / 2));
  pdfs.push_back(testing::with_xref_offset(plain, 4, 10));
  pdfs.push_back(plain + "garbage\n");
  pdfs.push_back(testing::append_update(
      plain, {{6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Rotate 90 >>"}}, 1, "/Info << >>"));
  // Written anew the way other producers write: object streams with a cross-reference stream,
  // linearized, encrypted with an empty user password (AES-256 and RC4).
  pdfs.push_back(rewritten_by_qpdf(dir, plain, "--object-streams=generate"));
  pdfs.push_back(rewritten_by_qpdf(dir, testing::make_layout_pdf(form()), "--object-streams=generate --linearize"));
  // The shell passes '' as an empty user password, so the file opens without one; "owner" is the
  // owner password and 256 the key length.
  pdfs.push_back(rewritten_by_qpdf(dir, plain, "--encrypt '' owner 256 --"));
  // At 128 bits --use-aes=n selects RC4, which qpdf counts as weak and wants allowed explicitly.
  pdfs.push_back(rewritten_by_qpdf(dir, testing::make_layout_pdf(form()),
                                   "--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --"));
  return pdfs;
}

std::vector<OcrFixture> fixture_ocr_pages() {
  const testing::TempDir dir;
  std::vector<OcrFixture> pages;
  // One folder serves all variants: read_scan has loaded what it needs when it returns, so the
  // next call may overwrite its files.
  for (int variant = 0; variant < SCAN_PAGES; ++variant) pages.push_back(read_scan(dir, variant));
  return pages;
}

std::vector<std::vector<PageWord>> fixture_page_words() {
  const testing::TempDir dir;
  std::vector<std::vector<PageWord>> pages = poppler_words(dir, testing::make_layout_pdf(letter()));
  // The form has a single page, so its words are the first list; at(0) throws if pdftotext
  // reported no page.
  auto form_words = poppler_words(dir, testing::make_layout_pdf(form())).at(0);
  for (auto& w : field_words(form_page())) form_words.push_back(std::move(w));
  pages.push_back(std::move(form_words));
  for (const OcrFixture& scan : fixture_ocr_pages()) {
    // A TSV that does not parse is left out without an error, unlike a tool that fails. Each scan
    // counts as page 0, with one scale for both axes.
    if (auto words = parse_tesseract_tsv(scan.tsv, scan.scale, scan.scale, 0)) pages.push_back(std::move(*words));
  }
  constexpr std::size_t run = 40;
  std::vector<std::vector<PageWord>> runs;
  for (const auto& page : pages) {
    // A page of 95 words gives runs of 40, 40 and 15. Runs never cross a page, and an empty page
    // gives none.
    for (std::size_t start = 0; start < page.size(); start += run) {
      runs.emplace_back(page.begin() + static_cast<std::ptrdiff_t>(start),
                        page.begin() + static_cast<std::ptrdiff_t>(std::min(start + run, page.size())));
    }
  }
  return runs;
}

std::vector<std::string> page_words_seeds(const std::vector<std::string>& terms) {
  std::vector<std::string> out;
  // One seed per run, each repeating the full list of terms.
  for (const auto& page : fixture_page_words()) out.push_back(write_page_words(page, terms));
  return out;
}

}  // namespace quarvelo::fuzz
