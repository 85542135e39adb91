/*
 * Sets an OCR reading of a page against its text layer, part by part, and derives further word
 * lists and figures from the differences. drawn_content_pass stores the comparison, or its
 * failure, in the page's raster_result; extra_word_lists and drawn_data_of_page read it from there
 * and give an empty list or default data when it holds no comparison, so the pass has to come
 * first.
 */
#include "analysis/raster_pass.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/pdf-engine/word_parts.hpp"
#include "sessions/rect_measures.hpp"

namespace quarvelo {
namespace {

enum class PartClass { Confirmed, Unmatched, DifferentHidden, Different, Split };

// Split counts as a contradiction although the characters agree: the whole OCR word is then
// offered in place of the pieces.
bool is_contradicting(PartClass c) {
  return c == PartClass::DifferentHidden || c == PartClass::Different || c == PartClass::Split;
}

// One part of a text-layer word, with its match key computed once and the position of the word it
// came from.
struct TextPart {
  std::size_t word_index = 0;
  WordPart part;
  std::string key;
};

// A box without area counts as the smallest positive normal double, which keeps the 30 %
// thresholds above zero.
double area_at_least_normal(const PageRect& r) { return std::max(rect_area(r), std::numeric_limits<double>::min()); }

// Thirty per cent of either box is enough. A 10 x 10 text box wholly inside a 100 x 10 OCR box
// covers only 10 % of the latter but all of itself, so the two overlap.
bool text_part_overlaps(const PageRect& p, const PageRect& t) {
  const double overlap = intersection_area(p, t);
  if (!(overlap > 0)) return false;
  return overlap >= 0.3 * area_at_least_normal(p) || overlap >= 0.3 * area_at_least_normal(t);
}

// Two or more text parts side by side on one line, with gaps of at most 8 % of the smaller height:
// one printed word that the text layer holds in pieces.
bool forms_one_split_word(std::vector<PageRect> boxes) {
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const PageRect& a, const PageRect& b) { return total_order_less(a.x0, b.x0); });
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    const PageRect& a = boxes[i];
    const PageRect& b = boxes[i + 1];
    const double h = nan_min(a.y1 - a.y0, b.y1 - b.y0);
    if (!(h > 0)) return false;
    // Half the difference of the sums is the distance between the vertical centres. With heights
    // of 10 the centres may lie 5 apart and the gap may be 0.8; overlapping boxes have a negative
    // gap and pass. The negated comparisons make a NaN fail.
    if (!(std::abs((a.y0 + a.y1) - (b.y0 + b.y1)) * 0.5 <= h * 0.5)) return false;
    if (!(b.x0 - a.x1 <= h * 0.08)) return false;
  }
  return true;
}

// The verdict on one OCR part. The overlapped text parts are listed for a confirmed part too, so
// the kind must be checked before they are taken as contradicted.
struct Classification {
  PartClass kind = PartClass::Confirmed;
  std::vector<std::size_t> overlapped;  // indexes into the text parts
};

Classification classify_part(const WordPart& p, const std::vector<TextPart>& text_parts) {
  Classification c;
  for (std::size_t i = 0; i < text_parts.size(); ++i) {
    if (text_part_overlaps(p.box, text_parts[i].part.box)) c.overlapped.push_back(i);
  }
  const std::string key = match_key(p.text);
  // A part whose key is empty has nothing to compare and stays Confirmed, wherever it lies.
  if (key.empty()) return c;
  if (c.overlapped.empty()) {
    c.kind = PartClass::Unmatched;
    return c;
  }
  std::string joined;
  for (std::size_t i : c.overlapped) joined += text_parts[i].key;
  // Tested before the containment below, which equal keys would also satisfy: pieces with the keys
  // 12 and 34 under a part with the key 1234 are Split if their boxes form one word, otherwise
  // Confirmed.
  if (c.overlapped.size() >= 2 && joined == key) {
    std::vector<PageRect> boxes;
    for (std::size_t i : c.overlapped) boxes.push_back(text_parts[i].part.box);
    if (forms_one_split_word(std::move(boxes))) {
      c.kind = PartClass::Split;
      return c;
    }
  }
  // Containment goes one way: the text layer may hold more than OCR read, but a part with the key
  // ab12 over text with only 12 is a difference.
  if (joined.find(key) != std::string::npos) return c;
  // One visible part among those overlapped is enough for Different.
  const bool any_visible = std::any_of(c.overlapped.begin(), c.overlapped.end(),
                                       [&](std::size_t i) { return text_parts[i].part.visible != 0; });
  c.kind = any_visible ? PartClass::Different : PartClass::DifferentHidden;
  return c;
}

void count(RasterResult& result, PartClass c) {
  switch (c) {
    case PartClass::Confirmed: ++result.parts_confirmed; break;
    case PartClass::Unmatched: ++result.parts_unmatched; break;
    case PartClass::DifferentHidden: ++result.parts_different_hidden; break;
    case PartClass::Different: ++result.parts_different; break;
    case PartClass::Split: ++result.parts_split; break;
  }
}

// Rebuilds parts from up to but not including to as one word, with the page, direction and
// visibility of the OCR word. Empty when no word can be made of them.
std::optional<PageWord> word_of_parts(const std::vector<WordPart>& parts, std::size_t from, std::size_t to,
                                      const PageWord& ocr_word) {
  std::vector<std::reference_wrapper<const WordPart>> run;
  for (std::size_t i = from; i < to; ++i) run.emplace_back(parts[i]);
  auto word = word_from_pieces(run, ocr_word.page, ocr_word.vertical);
  if (word) word->visible = ocr_word.visible;
  return word;
}

std::uint64_t image_bytes(const std::optional<OcrImage>& image) { return image ? image->pgm.size() : 0; }

}  // namespace

// Counts image data only; the words and findings are left out.
std::uint64_t page_work_bytes(const PageWork& page) {
  std::uint64_t bytes = image_bytes(page.ocr_input) + image_bytes(page.grey_image);
  for (const LumaImage& image : page.qr_images) bytes += image.pixels.size();
  return bytes;
}

// Splits the text layer into parts once, then classifies each part of each OCR word against all of
// them. An OCR word ends up either as one replacement word or as its runs of unmatched parts, not
// both.
RasterResult compare_with_text_layer(const std::vector<PageWord>& text_words, const OcrPage& reading) {
  std::vector<TextPart> text_parts;
  WordPartWalk walk(text_words);
  while (auto next = next_word_part(walk)) {
    std::string key = match_key(next->second.text);
    text_parts.push_back({next->first, std::move(next->second), std::move(key)});
  }

  RasterResult result;
  // The set gives the ascending order and the absence of repeats that contradicted_words promises.
  std::set<std::uint64_t> contradicted;
  for (const PageWord& ocr_word : reading.words) {
    const std::vector<WordPart> parts = word_parts(ocr_word);
    std::vector<Classification> classes;
    classes.reserve(parts.size());
    for (const WordPart& part : parts) {
      classes.push_back(classify_part(part, text_parts));
      count(result, classes.back().kind);
    }
    const bool contradicts =
        std::any_of(classes.begin(), classes.end(), [](const Classification& c) { return is_contradicting(c.kind); });
    if (contradicts) {
      // One contradicting part is enough to take the whole OCR word, confirmed and unmatched parts
      // included.
      if (auto word = word_of_parts(parts, 0, parts.size(), ocr_word)) result.replacement_words.push_back(*word);
      for (const Classification& c : classes) {
        // Only text words under the contradicting parts are marked; those under confirmed parts of
        // the same OCR word are not marked on their account.
        if (!is_contradicting(c.kind)) continue;
        for (std::size_t i : c.overlapped) contradicted.insert(text_parts[i].word_index);
      }
      continue;
    }
    for (std::size_t i = 0; i < parts.size();) {
      if (classes[i].kind != PartClass::Unmatched) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < parts.size() && classes[end].kind == PartClass::Unmatched) ++end;
      // Parts classed unmatched, unmatched, confirmed, unmatched give two drawn words: the first
      // two parts, and the last.
      if (auto word = word_of_parts(parts, i, end, ocr_word)) result.drawn_words.push_back(*word);
      i = end;
    }
  }
  result.contradicted_words.assign(contradicted.begin(), contradicted.end());
  result.ocr_incomplete = reading.incomplete;
  return result;
}

void drawn_content_pass(PageWork& page) {
  // Anything already stored, a failure included, ends the call here, so a page is not tried twice.
  if (!std::holds_alternative<std::monostate>(page.raster_result) || page.ocr_input) return;
  if (!page.grey_image) {
    page.raster_result = RasterFailure{RASTER_RENDER_FAILED};
    return;
  }
  auto reading = ocr_page(*page.grey_image);
  // Released before the comparison and on failure as well, so the image stops counting in
  // page_work_bytes.
  page.grey_image.reset();
  if (!reading) {
    page.raster_result = RasterFailure{reading.error().message()};
    return;
  }
  page.raster_result = compare_with_text_layer(page.text_words, *reading);
}

const std::vector<Detection>& page_qr_detections(PageWork& page) {
  // An empty list of findings is kept too, so a page without codes is not decoded again. The
  // reference points into the page and lives no longer than its qr_detections.
  if (!page.qr_detections) {
    page.qr_detections = detect_qr_codes(page.qr_images, page.page_index, page.page_width, page.page_height);
  }
  return *page.qr_detections;
}

std::vector<std::vector<PageWord>> extra_word_lists(const PageWork& page) {
  std::vector<std::vector<PageWord>> lists;
  const auto* result = std::get_if<RasterResult>(&page.raster_result);
  if (!result) return lists;
  if (!result->drawn_words.empty()) {
    // A copy, so the page's own words stay as they are, with the drawn words at the end.
    std::vector<PageWord> with_drawn = page.text_words;
    with_drawn.insert(with_drawn.end(), result->drawn_words.begin(), result->drawn_words.end());
    lists.push_back(std::move(with_drawn));
  }
  if (auto merged = merge_page_words(page.text_words, result->drawn_words, result->replacement_words,
                                     result->contradicted_words)) {
    lists.push_back(std::move(*merged));
  }
  return lists;
}

DrawnData drawn_data_of_page(const PageWork& page) {
  DrawnData data;
  const auto* result = std::get_if<RasterResult>(&page.raster_result);
  if (!result) return data;
  data.word_boxes = boxes_of_words(result->drawn_words, {});
  data.replacement_words = result->replacement_words;
  // The same merge as in extra_word_lists, from the same four lists.
  data.merged_words =
      merge_page_words(page.text_words, result->drawn_words, result->replacement_words, result->contradicted_words);
  data.parts_unmatched = result->parts_unmatched;
  data.parts_different_hidden = result->parts_different_hidden;
  data.parts_different = result->parts_different;
  data.parts_split = result->parts_split;
  // Asked first: an incomplete reading must not pass for a page with nothing drawn. The counts and
  // words above are handed on all the same.
  if (result->ocr_incomplete) {
    data.state = DrawnData::ReadingIncomplete;
  } else if (!result->drawn_words.empty() || !result->replacement_words.empty()) {
    data.state = DrawnData::DrawnFound;
  } else {
    data.state = DrawnData::NothingDrawn;
  }
  return data;
}

}  // namespace quarvelo
