/*
 * Measures text with FreeType and embeds the same font in a PDF, using glyph indexes as character
 * codes. Measuring and the PDF's width table both draw on Face::advance, in thousandths of the em,
 * so computed positions match what a viewer draws up to the table's rounding. show notes each
 * glyph it encodes, and write describes only those, so write has to come after the last show and
 * report_as.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "quarvelo/test-support/pdf_layout.hpp"

namespace quarvelo::testing {
namespace {

// Characters from U+10000 on become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
// D83D and lower ten bits DE00.
std::u16string utf16_of(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  const char32_t v = c - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// The font file, read once per path and shared by every document a test run writes.
const std::string& font_bytes(const std::filesystem::path& file) {
  // The lock covers both the lookup and the read, so one thread fills an entry while others wait.
  // The returned reference outlives the lock because map nodes do not move. An entry that stayed
  // empty throws again on later calls without a new read.
  static std::mutex lock;
  static std::map<std::filesystem::path, std::string> cache;
  std::lock_guard guard(lock);
  auto [it, fresh] = cache.try_emplace(file);
  if (fresh) it->second = read_file(file);
  if (it->second.empty()) throw std::runtime_error("cannot read font " + file.string());
  return it->second;
}

}  // namespace

// Owns the FreeType handles. They start as null, so the destructor also cleans up after a
// constructor that threw halfway; the face goes before the library it belongs to.
struct EmbeddedFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::filesystem::path file;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // A character the font lacks gives glyph 0.
  std::uint32_t glyph(char32_t c) const { return FT_Get_Char_Index(face, c); }
  // Advance in thousandths of the em, as PDF widths are given.
  double advance(std::uint32_t glyph) const {
    // Unscaled loading gives font units and needs no pixel size: 1024 units of 2048 per em become
    // 500. Each load overwrites the face's one glyph slot, so the metrics are read at once.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
    return static_cast<double>(face->glyph->metrics.horiAdvance) * 1000.0 / face->units_per_EM;
  }
  // The horizontal ink of a glyph in thousandths of the em, from its origin; none for a glyph that
  // draws nothing.
  std::optional<std::pair<double, double>> ink(std::uint32_t glyph) const {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return std::nullopt;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    if (m.width <= 0 || m.height <= 0) return std::nullopt;
    return std::pair{scaled(m.horiBearingX), scaled(m.horiBearingX + m.width)};
  }
  double scaled(long units) const { return static_cast<double>(units) * 1000.0 / face->units_per_EM; }
};

std::filesystem::path EmbeddedFont::dejavu_sans() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

EmbeddedFont::EmbeddedFont(const std::filesystem::path& file) : face_(std::make_unique<Face>()) {
  face_->file = file;
  if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("FreeType failed");
  const std::string& bytes = font_bytes(file);
  // FreeType does not copy these bytes; they must stay in place as long as the face, which the
  // static cache in font_bytes provides.
  if (FT_New_Memory_Face(face_->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face_->face) != 0) {
    throw std::runtime_error("not a font: " + file.string());
  }
}

// Defaulted here because Face is complete only in this file, and destroying or replacing the
// pointer needs the full type.
EmbeddedFont::~EmbeddedFont() = default;
EmbeddedFont::EmbeddedFont(EmbeddedFont&&) noexcept = default;
EmbeddedFont& EmbeddedFont::operator=(EmbeddedFont&&) noexcept = default;

std::string EmbeddedFont::show(std::string_view utf8) {
  std::string out = "<";
  for (char32_t c : code_points(utf8)) {
    const std::uint32_t glyph = face_->glyph(c);
    // Keeps the first character seen for a glyph, so a second one sharing that glyph is reported
    // as the first.
    used_.try_emplace(glyph, c);
    out += fmt::format("{:04X}", glyph);
  }
  return out + ">";
}

// Sums advances without kerning, so the width of a prefix is exactly where the next character
// starts. Although const, it loads into the shared glyph slot, so one font must not be measured
// from two threads at once.
double EmbeddedFont::width(std::string_view utf8, double size) const {
  double total = 0;
  for (char32_t c : code_points(utf8)) total += face_->advance(face_->glyph(c));
  return total * size / 1000.0;
}

// Glyphs without ink move the pen but do not widen the extent: a leading blank shifts the left
// edge, and text of blanks alone gives none.
std::optional<std::pair<double, double>> EmbeddedFont::ink_extent(std::string_view utf8, double size) const {
  std::optional<std::pair<double, double>> extent;
  double pen = 0;
  for (char32_t c : code_points(utf8)) {
    const std::uint32_t glyph = face_->glyph(c);
    if (const auto ink = face_->ink(glyph)) {
      const double left = (pen + ink->first) * size / 1000.0, right = (pen + ink->second) * size / 1000.0;
      extent =
          extent ? std::pair{std::min(extent->first, left), std::max(extent->second, right)} : std::pair{left, right};
    }
    pen += face_->advance(glyph);
  }
  return extent;
}

double EmbeddedFont::ascent(double size) const { return face_->scaled(face_->face->ascender) * size / 1000.0; }
// FreeType's descender is normally negative, so subtracting this from a baseline measured
// downwards gives a point below it.
double EmbeddedFont::descent(double size) const { return face_->scaled(face_->face->descender) * size / 1000.0; }

// Changes what text extraction yields for the character, not the glyph that is drawn.
void EmbeddedFont::report_as(char32_t c, std::u16string units) { reported_[c] = std::move(units); }

// Adds the objects from the inside out, since each needs the number of one added before it, and
// returns the number of the outer font.
int EmbeddedFont::write(PdfBuilder& pdf) const {
  const std::string& bytes = font_bytes(face_->file);
  const int file = pdf.add_flate_stream(fmt::format("/Length1 {}", bytes.size()), bytes);
  const FT_Face f = face_->face;
  const int descriptor = pdf.add(
      fmt::format("<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontBBox [{:.0f} {:.0f} {:.0f} {:.0f}] "
                  "/ItalicAngle 0 /Ascent {:.0f} /Descent {:.0f} /CapHeight {:.0f} /StemV 80 /FontFile2 {} 0 R >>",
                  face_->scaled(f->bbox.xMin), face_->scaled(f->bbox.yMin), face_->scaled(f->bbox.xMax),
                  face_->scaled(f->bbox.yMax), face_->scaled(f->ascender), face_->scaled(f->descender),
                  face_->scaled(f->ascender), file));

  std::string widths;
  // Glyphs not listed here would fall back to the default width of 1000.
  for (const auto& [glyph, c] : used_) widths += fmt::format("{} [{:.0f}] ", glyph, face_->advance(glyph));
  const int descendant = pdf.add(
      fmt::format("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Embedded /CIDSystemInfo << /Registry (Adobe) "
                  "/Ordering (Identity) /Supplement 0 >> /FontDescriptor {} 0 R /CIDToGIDMap /Identity /DW 1000 "
                  "/W [{}] >>",
                  descriptor, widths));

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::string> entries;
  for (const auto& [glyph, c] : used_) {
    const auto reported = reported_.find(c);
    std::string units;
    for (char16_t unit : reported != reported_.end() ? reported->second : utf16_of(c)) {
      units += fmt::format("{:04X}", static_cast<unsigned>(unit));
    }
    entries.push_back(fmt::format("<{:04X}> <{}>\n", glyph, units));
  }
  // A bfchar block may hold at most 100 entries, so 250 are written as 100, 100 and 50.
  for (std::size_t i = 0; i < entries.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
    cmap += fmt::format("{} beginbfchar\n", n);
    for (std::size_t k = i; k < i + n; ++k) cmap += entries[k];
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const int to_unicode = pdf.add_stream("", cmap);

  return pdf.add(
      fmt::format("<< /Type /Font /Subtype /Type0 /BaseFont /Embedded /Encoding /Identity-H /DescendantFonts [{} 0 R] "
                  "/ToUnicode {} 0 R >>",
                  descendant, to_unicode));
}

}  // namespace quarvelo::testing
