/*
 * Cuts a text into added tokens and the stretches between them, scanning left to right and taking
 * the longest pattern at each byte offset. The constructor puts the patterns in a trie whose
 * values are indices into tokens_, and split uses the index to find the token's id and its word
 * and space rules. The pieces are views into the caller's text, in order and without gaps or
 * overlaps, so that text must outlive them.
 */
#include "tokenizer/added_tokens.hpp"

#include "tokenizer/normalizer.hpp"

namespace quarvelo::ner {
namespace {

bool ends_with_word(std::string_view text) {
  return !text.empty() && is_word_char(code_point_before(text, text.size()).first);
}

bool starts_with_word(std::string_view text) { return !text.empty() && is_word_char(code_point_at(text, 0).first); }

// Where the run of white space that ends `text` begins.
std::size_t trailing_space_start(std::string_view text) {
  std::size_t at = text.size();
  while (at > 0) {
    const auto [c, length] = code_point_before(text, at);
    if (!is_white_space(c)) break;
    at -= length;
  }
  return at;
}

// The length of the run of white space that starts `text`.
std::size_t leading_space_length(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto [c, length] = code_point_at(text, at);
    if (!is_white_space(c)) break;
    at += length;
  }
  return at;
}

}  // namespace

AddedTokenMatcher::AddedTokenMatcher(std::vector<AddedToken> tokens, const std::vector<std::string>& patterns)
    : tokens_(std::move(tokens)) {
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    // An empty pattern never matches; among equal patterns the first token keeps the match.
    if (patterns[i].empty()) continue;
    bool seen = false;
    for (const auto& e : entries) seen = seen || e.first == patterns[i];
    // The value is the position in the original list, not in entries, so skipped patterns do not
    // shift the lookup in tokens_.
    if (!seen) entries.emplace_back(patterns[i], static_cast<std::uint32_t>(i));
  }
  empty_ = entries.empty();
  trie_ = ByteTrie::build(std::move(entries));
}

std::optional<std::pair<std::size_t, std::uint32_t>> AddedTokenMatcher::longest_at(std::string_view text,
                                                                                   std::size_t at) const {
  std::optional<std::pair<std::size_t, std::uint32_t>> longest;
  // The trie reports prefixes shortest first, so the last assignment leaves the longest.
  trie_.prefixes(text, at, [&](std::size_t length, std::uint32_t index) { longest = std::pair{length, index}; });
  return longest;
}

std::vector<TextPiece> AddedTokenMatcher::split(std::string_view text) const {
  std::vector<TextPiece> pieces;
  std::size_t taken = 0;  // everything before this offset is already in `pieces`
  for (std::size_t at = 0; !empty_ && at < text.size();) {
    const auto match = longest_at(text, at);
    if (!match) {
      ++at;
      continue;
    }
    const auto [length, index] = *match;
    const AddedToken& token = tokens_[index];
    std::size_t start = at;
    std::size_t stop = at + length;
    // Moved before the word check, so a rejected match is passed over whole: no shorter pattern is
    // tried at its start and none is looked for inside it.
    at = stop;
    if (token.single_word) {
      const bool free_before = start == 0 || !ends_with_word(text.substr(0, start));
      const bool free_after = stop == text.size() || !starts_with_word(text.substr(stop));
      if (!free_before || !free_after) continue;
    }
    // Clamped to taken so that white space is not emitted twice: in "A B", if A strips right it
    // takes bytes 0 to 2, and a B that strips left would otherwise start at 1 again.
    if (token.lstrip) start = std::max(trailing_space_start(text.substr(0, start)), taken);
    if (token.rstrip) stop += leading_space_length(text.substr(stop));
    if (taken < start) pieces.push_back(TextPiece{.text = text.substr(taken, start - taken), .offset = taken});
    pieces.push_back(TextPiece{.text = text.substr(start, stop - start), .offset = start, .id = token.id});
    taken = stop;
    at = std::max(at, stop);
  }
  // An empty text still gives one empty piece, while a text that ends in a token gets no empty
  // tail.
  if (taken < text.size() || pieces.empty()) {
    pieces.push_back(TextPiece{.text = text.substr(taken), .offset = taken});
  }
  return pieces;
}

}  // namespace quarvelo::ner
