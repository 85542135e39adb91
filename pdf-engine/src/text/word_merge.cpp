#include <algorithm>

#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {

namespace {

// The rebuilt word reads the ink of a text-layer word when one of its parts covers more than half
// of that word's box.
bool reads_the_ink_of(const PageWord& rebuilt, const PageWord& text) {
  const double area = (text.rect.x1 - text.rect.x0) * (text.rect.y1 - text.rect.y0);
  if (!(area > 0)) return false;
  const auto covers = [&](const PageRect& part) { return intersection_area(part, text.rect) > 0.5 * area; };
  if (rebuilt.token_rects.empty()) return covers(rebuilt.rect);
  return std::any_of(rebuilt.token_rects.begin(), rebuilt.token_rects.end(), covers);
}

bool is_replaced(const std::vector<std::uint64_t>& replaced_indices, std::size_t index) {
  return std::find(replaced_indices.begin(), replaced_indices.end(), std::uint64_t{index}) != replaced_indices.end();
}

// The text-layer words that give way in the merged list: the replaced ones, and those whose ink a
// rebuilt word reads again (the other words of a line that OCR read as one word), which would
// otherwise stand twice and, without the replaced word, read as a line it does not hold.
std::vector<bool> words_giving_way(const std::vector<PageWord>& text_layer, const std::vector<PageWord>& rebuilt_words,
                                   const std::vector<std::uint64_t>& replaced_indices) {
  std::vector<bool> giving_way(text_layer.size());
  for (std::size_t i = 0; i < text_layer.size(); ++i) {
    giving_way[i] = is_replaced(replaced_indices, i) ||
                    std::any_of(rebuilt_words.begin(), rebuilt_words.end(),
                                [&](const PageWord& rebuilt) { return reads_the_ink_of(rebuilt, text_layer[i]); });
  }
  return giving_way;
}

// For each rebuilt word, the index of the first text-layer word giving way that it overlaps, or the
// size of the text layer when it overlaps none.
std::vector<std::size_t> places_of_rebuilt(const std::vector<PageWord>& text_layer,
                                           const std::vector<PageWord>& rebuilt_words,
                                           const std::vector<bool>& giving_way) {
  std::vector<std::size_t> places(rebuilt_words.size(), text_layer.size());
  for (std::size_t r = 0; r < rebuilt_words.size(); ++r) {
    for (std::size_t i = 0; i < text_layer.size(); ++i) {
      if (giving_way[i] && intersection_area(rebuilt_words[r].rect, text_layer[i].rect) > 0) {
        places[r] = i;
        break;
      }
    }
  }
  return places;
}

void append_rebuilt_at(std::vector<PageWord>& merged, const std::vector<PageWord>& rebuilt_words,
                       const std::vector<std::size_t>& places, std::size_t place) {
  for (std::size_t r = 0; r < rebuilt_words.size(); ++r) {
    if (places[r] == place) merged.push_back(rebuilt_words[r]);
  }
}

}  // namespace

std::optional<std::vector<PageWord>> merge_page_words(const std::vector<PageWord>& text_layer,
                                                      const std::vector<PageWord>& added_words,
                                                      const std::vector<PageWord>& rebuilt_words,
                                                      const std::vector<std::uint64_t>& replaced_indices) {
  if (rebuilt_words.empty()) return std::nullopt;
  const std::vector<bool> giving_way = words_giving_way(text_layer, rebuilt_words, replaced_indices);
  const std::vector<std::size_t> places = places_of_rebuilt(text_layer, rebuilt_words, giving_way);
  std::vector<PageWord> merged;
  merged.reserve(text_layer.size() + added_words.size() + rebuilt_words.size());
  for (std::size_t i = 0; i < text_layer.size(); ++i) {
    if (giving_way[i]) {
      append_rebuilt_at(merged, rebuilt_words, places, i);
    } else {
      merged.push_back(text_layer[i]);
    }
  }
  merged.insert(merged.end(), added_words.begin(), added_words.end());
  append_rebuilt_at(merged, rebuilt_words, places, text_layer.size());
  return merged;
}

std::vector<PageRect> boxes_of_words(const std::vector<PageWord>& added_words,
                                     const std::vector<PageWord>& rebuilt_words) {
  std::vector<PageRect> boxes;
  for (const auto* list : {&added_words, &rebuilt_words}) {
    for (const PageWord& word : *list) {
      if (word.token_rects.empty()) {
        boxes.push_back(word.rect);
      } else {
        boxes.insert(boxes.end(), word.token_rects.begin(), word.token_rects.end());
      }
    }
  }
  return boxes;
}

}  // namespace quarvelo
