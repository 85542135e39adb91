// A word drawn as several pieces edge to edge (Mus|ter): a name or address finding that ends on it
// covers only the first piece until its last box is widened over the pieces that continue it.

#include <algorithm>
#include <cmath>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr int MAX_PIECES = 3;

enum class CharClass { Neither, Letter, Digit };

CharClass class_of(char32_t c) {
  if (is_letter(c)) return CharClass::Letter;
  if (is_ascii_digit(c) || is_numeric(c)) return CharClass::Digit;
  return CharClass::Neither;
}

double height(const PageRect& r) { return r.y1 - r.y0; }

// The larger of two heights; a NaN is passed over.
double larger(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

double vertical_overlap(const PageRect& a, const PageRect& b) { return std::min(a.y1, b.y1) - std::max(a.y0, b.y0); }

// The box of the word's last white-space part; none for a word without parts.
std::optional<PageRect> last_part_box(const PageWord& word) {
  const std::size_t parts = count_parts(word.text);
  if (parts == 0) return std::nullopt;
  return word.token_rects.size() == parts ? word.token_rects.back() : word.rect;
}

// The page word holding the finding's last word, its last part ending where the finding's last box ends.
const PageWord* anchor_word(std::span<const PageWord> words, const Detection& d) {
  const std::vector<std::string_view> finding_parts = whitespace_spans(d.text);
  if (finding_parts.empty()) return nullptr;
  const PageRect& r = d.rects.back();
  for (const PageWord& w : words) {
    if (w.page != d.page || w.text.empty() || class_of(last_char(w.text)) == CharClass::Neither) continue;
    const std::vector<std::string_view> parts = whitespace_spans(w.text);
    if (parts.empty() || parts.back() != finding_parts.back()) continue;
    if (parts.size() != 1 && parts.size() != w.token_rects.size()) continue;
    const PageRect b = *last_part_box(w);
    const double m = larger(height(b), height(r));
    if (!(m > 0) || !(vertical_overlap(b, r) >= 0.5 * m)) continue;
    const double low = std::min(b.x1, w.rect.x1) - 0.5, high = std::max(b.x1, w.rect.x1) + 0.5;
    if (r.x1 >= low && r.x1 <= high) return &w;
  }
  return nullptr;
}

// The piece that continues `current` on its right, with its first box; none when nothing touches it.
std::optional<std::pair<const PageWord*, PageRect>> next_piece(std::span<const PageWord> words, const PageWord& current,
                                                               PageIndex page) {
  const CharClass c = class_of(last_char(current.text));
  const std::optional<PageRect> b = last_part_box(current);
  if (c == CharClass::Neither || !b) return std::nullopt;
  std::optional<std::pair<const PageWord*, PageRect>> best;
  double best_gap = 0;
  for (const PageWord& v : words) {
    if (&v == &current || v.page != page || v.text.empty() || class_of(first_char(v.text)) != c) continue;
    const std::optional<PageRect> f = first_part_box(v);
    if (!f) continue;
    const double m = larger(height(*b), height(*f));
    const double gap = f->x0 - b->x1;
    if (!(m > 0) || !(gap <= 0.15 * m) || !(gap >= -0.5) || !(vertical_overlap(*b, *f) >= 0.5 * m)) continue;
    if (!best || std::abs(gap) < best_gap) {
      best = std::pair{&v, *f};
      best_gap = std::abs(gap);
    }
  }
  return best;
}

}  // namespace

std::optional<PageRect> first_part_box(const PageWord& word) {
  const std::size_t parts = count_parts(word.text);
  if (parts >= 1 && word.token_rects.size() == parts) return word.token_rects.front();
  if (parts == 1) return word.rect;
  return std::nullopt;
}

void extend_to_adjacent_fragments(std::span<const PageWord> words, std::vector<Detection>& detections) {
  const std::size_t count = detections.size();
  for (std::size_t index = 0; index < count; ++index) {
    const Detection& d = detections[index];
    const EntityKindValue kind = d.kind.value();
    if ((kind != EntityKindValue::NomePersona && kind != EntityKindValue::Indirizzo) || d.rects.empty()) continue;
    const PageWord* word = anchor_word(words, d);
    if (word == nullptr) continue;
    const PageRect last = d.rects.back();
    PageRect box = last;
    for (int step = 0; step < MAX_PIECES; ++step) {
      const auto piece = next_piece(words, *word, d.page);
      if (!piece) break;
      box = rect_union(box, piece->second);
      word = piece->first;
      if (count_parts(word->text) != 1 || class_of(last_char(word->text)) == CharClass::Neither) break;
    }
    if (box == last) continue;
    std::vector<PageRect> rects = d.rects;
    rects.back() = box;
    replace_detection_rects(detections, index, std::move(rects));
  }
}

}  // namespace quarvelo
