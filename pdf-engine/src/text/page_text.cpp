#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <optional>

#include <fmt/format.h>

#include "pdfium/pdfium_api.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "text/form_words.hpp"
#include "text/page_chars.hpp"
#include "text/text_page.hpp"
#include "text/utf16.hpp"

namespace quarvelo {
namespace {

using pdfium::api;

constexpr int RENDER_MODE_INVISIBLE = 3;
constexpr int RENDER_MODE_CLIP_ONLY = 7;
constexpr float DEGREES_PER_RADIAN = 57.29578f;
// How many of the latest segments a new one is compared with for doubly reported text.
constexpr std::size_t OVERLAP_WINDOW = 3;

bool strictly_overlap(const UserRect& a, const UserRect& b) {
  return a.x1 > b.x0 && b.x1 > a.x0 && a.y1 > b.y0 && b.y1 > a.y0;
}

// One text segment while it is read: its rectangle, its text and, once doubled text was taken out
// of it, the characters that remain.
struct Segment {
  SegmentRect edges;
  UserRect rect;
  std::string text;
  std::optional<std::vector<PageChar>> reduced;
};

std::string repaired_text(std::string_view text) {
  CodeList codes;
  for (char32_t c : decode_utf8(text)) codes.emplace_back(c);
  std::string out;
  for (const auto& code : repair_ligature_codes(codes)) append_utf8(out, *code);
  return out;
}

class PageReader {
 public:
  PageReader(pdfium::FPDF_TEXTPAGE text_page, const PageGeometry& geometry, PageIndex index)
      : text_page_(text_page), geometry_(geometry), index_(index) {}

  std::vector<PageWord> segment_words() {
    std::vector<PageWord> words;
    const int chars = api().FPDFText_CountChars(text_page_);
    const int segments = chars < 1 ? 0 : api().FPDFText_CountRects(text_page_, 0, chars);
    for (int i = 0; i < segments; ++i) {
      auto segment = read_segment(i);
      if (!segment) break;
      if (segment->text.empty()) continue;
      reduce_doubled_text(*segment);
      if (segment->reduced && trim_white_space(segment->text).empty()) continue;
      words.push_back(segment_word(std::move(*segment)));
    }
    return words;
  }

 private:
  // Nothing when PDFium cannot give the segment's rectangle: the segments end there.
  std::optional<Segment> read_segment(int i) const {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!api().FPDFText_GetRect(text_page_, i, &left, &top, &right, &bottom)) return std::nullopt;
    Segment segment;
    segment.rect = normalised_user_rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                                        static_cast<float>(top));
    segment.edges = {static_cast<float>(segment.rect.y0), static_cast<float>(segment.rect.x0),
                     static_cast<float>(segment.rect.y1), static_cast<float>(segment.rect.x1)};
    segment.text = repaired_text(bounded_text(segment.edges));
    return segment;
  }

  std::string bounded_text(const SegmentRect& e) const {
    const int count = api().FPDFText_GetBoundedText(text_page_, e.left, e.top, e.right, e.bottom, nullptr, 0);
    if (count <= 0) return {};
    // The count may be one of characters rather than of UTF-16 units; room for two units per
    // character keeps a character outside the basic plane from pushing the last ones out.
    const int room = count > INT_MAX / 2 ? INT_MAX : 2 * count;
    std::vector<std::uint16_t> units(static_cast<std::size_t>(room));
    const int written = api().FPDFText_GetBoundedText(text_page_, e.left, e.top, e.right, e.bottom, units.data(), room);
    // The second answer may not be trusted beyond the buffer it was given.
    units.resize(static_cast<std::size_t>(std::clamp(written, 0, room)));
    return utf16_to_utf8(units);
  }

  const std::vector<PageChar>& chars() {
    if (!chars_) chars_ = page_chars(text_page_);
    return *chars_;
  }

  // Text that PDFium reports twice (fake bold, a line drawn again over itself) comes back as two
  // overlapping segments; the characters the later one shares with one of the latest segments are
  // taken out of it. Shared means drawn twice: closely set lines overlap as well, and the capitals
  // of the lower line that reach into the upper line's rectangle are still the lower line's own.
  void reduce_doubled_text(Segment& segment) {
    std::vector<UserRect> overlapping;
    for (const UserRect& earlier : window_) {
      if (strictly_overlap(segment.rect, earlier)) overlapping.push_back(earlier);
    }
    window_.push_back(segment.rect);
    if (window_.size() > OVERLAP_WINDOW) window_.pop_front();
    if (overlapping.empty()) return;

    const std::vector<PageChar>& all = chars();
    const std::vector<std::size_t> own = chars_touching_rect(all, segment.rect);
    if (text_of_chars(all, own) != without_control_chars(segment.text)) return;
    std::vector<bool> shared(all.size(), false);
    std::vector<std::size_t> near = own;
    for (const UserRect& earlier : overlapping) {
      for (std::size_t i : chars_touching_rect(all, earlier)) {
        shared[i] = true;
        near.push_back(i);
      }
    }
    std::vector<std::size_t> kept;
    for (std::size_t i : own) {
      if (!shared[i] || !drawn_twice(all, i, near)) kept.push_back(i);
    }
    if (kept.size() == own.size()) return;
    segment.text = text_of_chars(all, kept);
    segment.reduced.emplace();
    for (std::size_t i : kept) segment.reduced->push_back(all[i]);
  }

  PageWord segment_word(Segment segment) {
    const auto located = segment_chars(text_page_, segment.edges);
    PageWord word;
    word.rect = rotate_rect(geometry_, segment.rect);
    word.page = index_;
    word.visible = located ? visibility(*located) : 1;
    word.vertical = located ? vertical(*located) : 0;
    std::vector<PageRect> boxes;
    for (const UserRect& box : user_part_boxes(segment, located ? &*located : nullptr)) {
      boxes.push_back(rotate_rect(geometry_, box));
    }
    word.text = std::move(segment.text);
    word = attach_token_rects(std::move(word), std::move(boxes));
    // Each part box is the union of the located characters of its part: exact, so that a finding
    // inside a line drawn as one run covers its own parts and not the sentence around them.
    word.pieces_boxes = word.token_rects.empty() ? 0 : 1;
    return word;
  }

  // Visible as soon as one located character belongs to a text object drawn with a visible mode.
  std::uint8_t visibility(const std::vector<int>& located) const {
    for (int i : located) {
      pdfium::FPDF_PAGEOBJECT object = api().FPDFText_GetTextObject(text_page_, i);
      if (!object) continue;
      const int mode = api().FPDFTextObj_GetTextRenderMode(object);
      if (mode != RENDER_MODE_INVISIBLE && mode != RENDER_MODE_CLIP_ONLY) return 1;
    }
    return 0;
  }

  // Decided by the first located character with an angle; a page turned by a quarter turn swaps
  // what runs vertically on the display.
  std::uint8_t vertical(const std::vector<int>& located) const {
    for (int i : located) {
      const float angle = api().FPDFText_GetCharAngle(text_page_, i);
      if (!(angle >= 0)) continue;
      float degrees = std::fmod(angle * DEGREES_PER_RADIAN, 180.0f);
      if (degrees < 0) degrees += 180.0f;
      const bool upright = degrees > 45.0f && degrees < 135.0f;
      return (upright != (geometry_.rotation % 2 == 1)) ? 1 : 0;
    }
    return 0;
  }

  std::vector<UserRect> user_part_boxes(const Segment& segment, const std::vector<int>* located) {
    if (segment.reduced) return part_boxes(*segment.reduced, segment.text);
    std::vector<PageChar> own;
    if (located) {
      CodeList codes;
      for (int i : *located) codes.push_back(char_code(text_page_, i));
      codes = repair_ligature_codes(codes);
      for (std::size_t k = 0; k < located->size(); ++k) {
        own.push_back(PageChar{.loose_box = loose_char_box(text_page_, (*located)[k]), .code = codes[k]});
      }
    }
    auto boxes = part_boxes(own, segment.text);
    if (!boxes.empty() || count_parts(segment.text) < 2) return boxes;
    // Second attempt: the page's characters that touch the segment.
    const std::vector<PageChar>& all = chars();
    std::vector<PageChar> touching;
    for (std::size_t i : chars_touching_rect(all, segment.rect)) touching.push_back(all[i]);
    return part_boxes(touching, segment.text);
  }

  pdfium::FPDF_TEXTPAGE text_page_;
  const PageGeometry& geometry_;
  PageIndex index_;
  std::optional<std::vector<PageChar>> chars_;
  std::deque<UserRect> window_;
};

}  // namespace

EngineResult<std::vector<PageWord>> extract_page_text(const EngineDocument& document, PageIndex index) {
  PdfiumGuard guard;
  auto page = load_page(guard, document, index);
  if (!page) return std::unexpected(page.error());
  const auto geometry = read_page_geometry(guard, *page);
  if (!geometry) return std::unexpected(geometry.error());
  const TextPage text_page(api().FPDFText_LoadPage(page->get()));
  if (!text_page) {
    return std::unexpected(
        EngineError::with_text(EngineErrorKind::ExtractionFailed,
                               fmt::format("PDFium non ha potuto leggere il testo della pagina {}", index)));
  }

  std::vector<PageWord> words = PageReader(text_page.get(), *geometry, index).segment_words();
  auto fields = form_field_words(page->get(), document.form(guard), *geometry, index);
  words.insert(words.end(), std::make_move_iterator(fields.begin()), std::make_move_iterator(fields.end()));
  auto annotations = free_text_words(page->get(), *geometry, index);
  words.insert(words.end(), std::make_move_iterator(annotations.begin()), std::make_move_iterator(annotations.end()));
  return words;
}

}  // namespace quarvelo
