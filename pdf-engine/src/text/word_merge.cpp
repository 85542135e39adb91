#include <algorithm>

#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {

std::optional<std::vector<PageWord>> merge_page_words(const std::vector<PageWord>& text_layer,
                                                      const std::vector<PageWord>& added_words,
                                                      const std::vector<PageWord>& rebuilt_words,
                                                      const std::vector<std::uint64_t>& replaced_indices) {
  if (rebuilt_words.empty()) return std::nullopt;
  std::vector<PageWord> merged;
  merged.reserve(text_layer.size());
  for (std::size_t i = 0; i < text_layer.size(); ++i) {
    const bool replaced =
        std::find(replaced_indices.begin(), replaced_indices.end(), std::uint64_t{i}) != replaced_indices.end();
    if (!replaced) merged.push_back(text_layer[i]);
  }
  merged.insert(merged.end(), added_words.begin(), added_words.end());
  merged.insert(merged.end(), rebuilt_words.begin(), rebuilt_words.end());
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
