/*
 * Writes PDF files from hand-made object bodies and provides the temporary directories, file
 * access and command runner that go with them. PdfBuilder hands out object numbers as bodies
 * arrive, and build turns the collected bodies into a file with a matching cross-reference table.
 * make_pdf sits on top of it and translates a description of pages and text runs into objects. The
 * string and number helpers produce PDF syntax that can be pasted straight into a body or content
 * stream.
 */
#include "quarvelo/test-support/pdf_builder.hpp"

#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace quarvelo::testing {

// Resource names follow the position in the vector: the first font is /F1. FontTable::resources
// inserts another entry just before the closing ">>", so the result must keep ending in those two
// characters.
std::string font_resources(const std::vector<std::string>& fonts) {
  std::string out = "/Font <<";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Symbol and ZapfDingbats have their own built-in encodings, so a WinAnsi encoding is left out
    // for them.
    out += fmt::format(" /F{} << /Type /Font /Subtype /Type1 /BaseFont /{}{} >>", i + 1, fonts[i],
                       fonts[i] == "Symbol" || fonts[i] == "ZapfDingbats" ? "" : " /Encoding /WinAnsiEncoding");
  }
  return out + " >>";
}

std::string box_text(const Box& b) {
  return fmt::format("[{} {} {} {}]", pdf_number(b.x0), pdf_number(b.y0), pdf_number(b.x1), pdf_number(b.y1));
}

std::vector<char32_t> code_points(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The high bits of the lead byte give the number of continuation bytes; -1 marks a byte that
    // cannot start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A bad lead byte or a sequence cut off by the end of the text yields U+FFFD and consumes one
    // byte, so decoding resumes at the very next one. A trailing E2 82 therefore gives two
    // replacement characters.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, `extra` is 2 and the mask
    // 0x0F, which leaves 2; the loop then gives 0x82 and finally 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Claims a number without a body, for objects that others must refer to before their content is
// known. Numbers start at 1, so an object's number is the size of the list after it was appended.
int PdfBuilder::reserve() {
  objects_.emplace_back();
  return static_cast<int>(objects_.size());
}

int PdfBuilder::add(std::string body) {
  objects_.emplace_back(std::move(body));
  return static_cast<int>(objects_.size());
}

void PdfBuilder::set(int number, std::string body) {
  // at() throws for a number that was never handed out, 0 included, since 0 - 1 wraps to a huge
  // index.
  objects_.at(static_cast<std::size_t>(number - 1)) = std::move(body);
}

int PdfBuilder::add_stream(std::string_view dict_entries, std::string_view data) {
  // /Length counts the data alone; the line break before endstream is not part of it.
  return add(fmt::format("<< {} /Length {} >>\nstream\n{}\nendstream", dict_entries, data.size(), data));
}

int PdfBuilder::add_flate_stream(std::string_view dict_entries, std::string_view data) {
  // `size` goes in as the capacity of the buffer and comes back as the length actually written, so
  // the string has to be cut to it afterwards.
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                data.size(), 9) != Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  packed.resize(size);
  return add_stream(fmt::format("{} /Filter /FlateDecode", dict_entries), packed);
}

std::string PdfBuilder::build(int root, std::string_view trailer_extra) const {
  // The second line is a comment with four bytes above 127, which marks the file as binary to
  // tools that would otherwise treat it as text.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // The offset must be taken before the object is appended, as the table has to point at the
    // first digit of its number.
    offsets.push_back(out.size());
    // A number that was reserved but never set is written as null, so each table entry still
    // points at an object.
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects_[i].value_or("null"));
  }
  const std::size_t xref = out.size();
  // Entry 0 heads the list of free objects, hence the extra one in the count: three objects give
  // "0 4". Each entry is exactly 20 bytes, trailing blank and line break included, and
  // with_xref_offset computes positions from that.
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects_.size() + 1);
  for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root {} 0 R {} >>\nstartxref\n{}\n%%EOF\n", objects_.size() + 1, root,
                     trailer_extra, xref);
  return out;
}

// Produces one byte per character for fonts with WinAnsi encoding: é (U+00E9) becomes E9, and
// characters above U+00FF become a question mark, apart from the euro sign.
std::string pdf_literal(std::string_view utf8) {
  std::string out = "(";
  for (char32_t cp : code_points(utf8)) {
    unsigned char byte = cp < 0x100 ? static_cast<unsigned char>(cp) : '?';
    if (cp == 0x20AC) byte = 0x80;  // euro sign in WinAnsi
    // An unescaped parenthesis could unbalance the string and a backslash would start an escape,
    // so all three get a backslash in front.
    if (byte == '(' || byte == ')' || byte == '\\') out.push_back('\\');
    if (byte == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(static_cast<char>(byte));
  }
  return out + ")";
}

// The leading FEFF tells a reader that the string is UTF-16BE. Hex digits need no escaping, so any
// text can go through here.
std::string pdf_utf16_hex(std::string_view utf8) {
  std::string out = "<FEFF";
  auto unit = [&out](unsigned v) { out += fmt::format("{:04X}", v); };
  for (char32_t cp : code_points(utf8)) {
    // Characters beyond U+FFFF need a surrogate pair. For U+1F600, v is 0xF600, which gives D83D
    // and DE00.
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out + ">";
}

std::string pdf_number(double value) {
  // Fixed notation matters because PDF has no exponent form. 12.5 becomes "12.5000" and then
  // "12.5"; for 100 the decimal point stops the stripping of zeros, so the result is "100" and not
  // "1".
  std::string text = fmt::format("{:.4f}", value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // Tiny negative values round to "-0.0000" and would end up as "-0".
  return text == "-0" ? "0" : text;
}

std::string make_pdf(const DocumentSpec& layout) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::vector<std::string> fonts;
  // Returns the 1-based number of a font and registers it on first use, which keeps it in step
  // with the /F names from font_resources.
  auto font_index = [&fonts](const std::string& name) {
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == name) return i + 1;
    fonts.push_back(name);
    return fonts.size();
  };
  std::vector<std::string> contents;
  // Content is rendered for all pages before any resources are written, because the font list is
  // complete only after the last run.
  for (const PageSpec& page : layout.pages) {
    std::string content;
    for (const TextRun& run : page.runs) {
      content += fmt::format("BT /F{} {} Tf {} Tr {} {} Td {} Tj ET\n", font_index(run.font), pdf_number(run.size),
                             run.render_mode, pdf_number(run.x), pdf_number(run.y), pdf_literal(run.text));
    }
    content += page.extra_content;
    contents.push_back(std::move(content));
  }
  const int resources = pdf.add(fmt::format("<< {} >>", font_resources(fonts)));
  std::vector<int> kids;
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    const PageSpec& page = layout.pages[i];
    const int content = pdf.add_stream("", contents[i]);
    std::string dict =
        fmt::format("<< /Type /Page /Parent {} 0 R /Resources {} 0 R /Contents {} 0 R", tree, resources, content);
    if (!layout.inherit_media_box) dict += " /MediaBox " + box_text(page.media);
    if (page.crop) dict += " /CropBox " + box_text(*page.crop);
    if (!layout.inherit_rotate && page.rotate != 0) dict += fmt::format(" /Rotate {}", page.rotate);
    dict += " " + page.extra_entries + " >>";
    kids.push_back(pdf.add(dict));
  }
  std::string kids_text;
  for (int kid : kids) kids_text += fmt::format("{} 0 R ", kid);
  std::string tree_dict = fmt::format("<< /Type /Pages /Kids [{}] /Count {}", kids_text, kids.size());
  // With inheritance on, the first page's box stands in the tree node and applies to all pages;
  // the boxes of the later pages are ignored. Rotation below works the same way.
  if (layout.inherit_media_box && !layout.pages.empty())
    tree_dict += " /MediaBox " + box_text(layout.pages.front().media);
  if (layout.inherit_rotate && !layout.pages.empty())
    tree_dict += fmt::format(" /Rotate {}", layout.pages.front().rotate);
  pdf.set(tree, tree_dict + " >>");
  pdf.set(catalog, fmt::format("<< /Type /Catalog /Pages {} 0 R {} >>", tree, layout.catalog_extra));
  return pdf.build(catalog);
}

std::string make_simple_pdf(int pages) {
  DocumentSpec layout;
  for (int i = 0; i < pages; ++i)
    layout.pages.push_back(PageSpec{.runs = {TextRun{.text = fmt::format("Pagina {}", i + 1)}}});
  return make_pdf(layout);
}

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
  // buffer, and the string holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "quarvelo-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing. Owner rights are added back first,
  // since a directory that a test made read-only could not be emptied.
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const {
  const auto target = path_ / name;
  // `name` may contain subdirectories, which are created as needed.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + target.string());
  return target;
}

// A file that cannot be opened gives an empty string, just like an empty file; nothing is thrown.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The line goes through the shell, so callers must quote their arguments. Standard output alone is
// captured, and an unknown command shows up as a non-zero status and not as a failed popen.
std::string run_command(const std::string& command_line, int* status) {
  FILE* pipe = ::popen(command_line.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command_line);
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  const int rc = ::pclose(pipe);
  // A command ended by a signal has no exit code and is reported as -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

}  // namespace quarvelo::testing
