/*
 * Cuts page words into parts that carry their own box, and joins such parts back into one word.
 * WordPartWalk runs word_parts over the words in order and hands out the parts that are not blank,
 * with the index of their word; word_from_pieces goes the other way, and match_key reduces a text
 * to what comparisons look at.
 */
#include "quarvelo/pdf-engine/word_parts.hpp"

#include "quarvelo/detection-core/unicode.hpp"
#include "text_classes.hpp"

namespace quarvelo {

std::vector<WordPart> word_parts(const PageWord& word) {
  const auto parts = whitespace_spans(word.text);
  std::vector<WordPart> out;
  // The boxes are used only when there is one for each blank-separated token: "Anna Weber" with
  // two boxes gives two parts, with one box it stays whole.
  if (!word.token_rects.empty() && word.token_rects.size() == parts.size()) {
    out.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      out.push_back(WordPart{std::string(parts[i]), word.token_rects[i], word.visible});
    }
    return out;
  }
  out.push_back(WordPart{word.text, word.rect, word.visible});
  return out;
}

std::optional<std::pair<std::size_t, WordPart>> WordPartWalk::next() {
  for (;;) {
    while (pending_pos_ < pending_.size()) {
      WordPart& part = pending_[pending_pos_++];
      if (trim_white_space(part.text).empty()) continue;
      // The part is moved out of pending_; pending_pos_ has already passed it, so it is not read
      // again.
      return std::pair{current_word_, std::move(part)};
    }
    if (next_word_ >= words_.size()) {
      pending_.clear();
      pending_pos_ = 0;
      return std::nullopt;
    }
    current_word_ = next_word_++;
    pending_ = word_parts(words_[current_word_]);
    pending_pos_ = 0;
  }
}

std::string match_key(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    // "Müller-12" becomes "müller12".
    if (text::is_alphanumeric(c)) text::append_lower(key, c);
  }
  return key;
}

std::optional<PageWord> word_from_pieces(std::span<const std::reference_wrapper<const WordPart>> pieces, PageIndex page,
                                         std::uint8_t vertical) {
  if (pieces.empty()) return std::nullopt;
  PageWord word;
  std::vector<PageRect> boxes;
  boxes.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const WordPart& piece = pieces[i].get();
    if (i > 0) word.text += ' ';
    word.text += piece.text;
    // The first box starts the union, so the new word's initial rect plays no part.
    word.rect = i == 0 ? piece.box : rect_union(word.rect, piece.box);
    boxes.push_back(piece.box);
  }
  word.page = page;
  word.visible = 1;
  word.vertical = vertical;
  word = attach_token_rects(std::move(word), std::move(boxes));
  word.pieces_boxes = word.token_rects.empty() ? 0 : 1;
  return word;
}

}  // namespace quarvelo
