#pragma once

// A small writer of exact, tiny PDFs for tests: objects are given as PDF source text, the builder
// numbers them, writes the cross-reference table and the trailer. Higher-level helpers build pages of
// text in the standard 14 fonts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::testing {

class PdfBuilder {
 public:
  // Reserves an object number whose body is set later (for forward references).
  int reserve();
  // Adds an object given its body (e.g. "<< /Type /Catalog /Pages 2 0 R >>"); returns its number.
  int add(std::string body);
  void set(int number, std::string body);
  // Adds a stream object; `dict_entries` go inside the dictionary, /Length is added.
  int add_stream(std::string_view dict_entries, std::string_view data);
  // Adds a stream compressed with /FlateDecode.
  int add_flate_stream(std::string_view dict_entries, std::string_view data);

  // The whole file: header, objects in number order, classic xref table, trailer. `trailer_extra`
  // goes into the trailer dictionary (e.g. "/Info 9 0 R").
  std::string build(int root, std::string_view trailer_extra = {}) const;

 private:
  std::vector<std::optional<std::string>> objects_;
};

// The code points of a UTF-8 text; invalid bytes become U+FFFD.
std::vector<char32_t> code_points(std::string_view utf8);
// "(text)" with the PDF string escapes; `utf8` is converted to WinAnsi (Latin-1 range) bytes.
std::string pdf_literal(std::string_view utf8);
// "<FEFF...>": a UTF-16BE text string, for field values, names and annotation contents.
std::string pdf_utf16_hex(std::string_view utf8);
// Shortest decimal text of a number, as content streams want it.
std::string pdf_number(double value);

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// "/Font << /F1 ... >>": the standard 14 fonts named /F1, /F2 ... in the order given.
std::string font_resources(const std::vector<std::string>& fonts);
// "[x0 y0 x1 y1]", as page boxes and annotation rectangles are written.
std::string box_text(const Box& b);

// One text run in the content of a page, in PDF user space (y upward, baseline origin).
struct TextRun {
  std::string text;  // UTF-8, must fit WinAnsi
  double x = 72;
  double y = 720;
  double size = 12;
  std::string font = "Helvetica";  // one of the standard 14 fonts
  int render_mode = 0;             // 3 and 7 draw nothing
};

struct PageSpec {
  Box media{0, 0, 595, 842};
  std::optional<Box> crop;
  int rotate = 0;
  std::vector<TextRun> runs;
  std::string extra_content;  // raw content-stream text appended after the runs
  std::string extra_entries;  // raw entries appended to the page dictionary
};

struct DocumentSpec {
  std::vector<PageSpec> pages;
  // The media box is put on the page tree and inherited, instead of on each page.
  bool inherit_media_box = false;
  // Same for /Rotate (taken from the first page).
  bool inherit_rotate = false;
  std::string catalog_extra;  // raw entries appended to the catalog
};

// A complete PDF holding the given pages.
std::string make_pdf(const DocumentSpec& layout);
// A PDF of `pages` A4 pages, each with one line "Pagina N".
std::string make_simple_pdf(int pages);

// A temporary folder removed with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);

// Runs a shell command line built by the test itself and returns its standard output; the exit
// status goes into `status` when given.
std::string run_command(const std::string& command_line, int* status = nullptr);

}  // namespace quarvelo::testing
