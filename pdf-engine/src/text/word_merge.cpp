#include <algorithm>

#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {

namespace {

bool boxes_overlap(const PageRect& a, const PageRect& b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

bool is_replaced(const std::vector<std::uint64_t>& replaced_indices, std::size_t index) {
  return std::find(replaced_indices.begin(), replaced_indices.end(), std::uint64_t{index}) != replaced_indices.end();
}

// For each rebuilt word, the index of the first replaced text-layer word it overlaps, or the size of
// the text layer when it overlaps none.
std::vector<std::size_t> places_of_rebuilt(const std::vector<PageWord>& text_layer,
                                           const std::vector<PageWord>& rebuilt_words,
                                           const std::vector<std::uint64_t>& replaced_indices) {
  std::vector<std::size_t> places(rebuilt_words.size(), text_layer.size());
  for (std::size_t r = 0; r < rebuilt_words.size(); ++r) {
    for (std::size_t i = 0; i < text_layer.size(); ++i) {
      if (is_replaced(replaced_indices, i) && boxes_overlap(rebuilt_words[r].rect, text_layer[i].rect)) {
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
  const std::vector<std::size_t> places = places_of_rebuilt(text_layer, rebuilt_words, replaced_indices);
  std::vector<PageWord> merged;
  merged.reserve(text_layer.size() + added_words.size() + rebuilt_words.size());
  for (std::size_t i = 0; i < text_layer.size(); ++i) {
    if (is_replaced(replaced_indices, i)) {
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
