#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/byte_trie.hpp"

namespace quarvelo::ner {

// A token of the file's "added_tokens", matched in the text before the model sees it.
struct AddedToken {
  std::string content;
  std::uint32_t id = 0;
  bool single_word = false;
  bool lstrip = false;
  bool rstrip = false;
  bool normalized = true;
  bool special = false;
};

// A stretch of text between added tokens, or one added token (with its id).
struct TextPiece {
  std::string_view text;
  std::size_t offset = 0;  // byte offset in the text that was split
  std::optional<std::uint32_t> id;
};

// One set of added tokens matched leftmost-longest, as the tokenizer library does with its
// Aho-Corasick automaton: either those matched in the raw text or those matched after normalizing.
class AddedTokenMatcher {
 public:
  AddedTokenMatcher() = default;
  // `patterns[i]` is the text matched for `tokens[i]`.
  AddedTokenMatcher(std::vector<AddedToken> tokens, const std::vector<std::string>& patterns);

  // Splits `text` into the stretches between matched tokens and the tokens themselves.
  std::vector<TextPiece> split(std::string_view text) const;

 private:
  // The longest pattern starting at `at`: its length and its token index.
  std::optional<std::pair<std::size_t, std::uint32_t>> longest_at(std::string_view text, std::size_t at) const;

  std::vector<AddedToken> tokens_;
  ByteTrie trie_;
  bool empty_ = true;
};

}  // namespace quarvelo::ner
