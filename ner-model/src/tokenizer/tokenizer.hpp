#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::ner {

// A tokenizer read from a tokenizer.json: added tokens, normalizer (Precompiled, Replace, Strip,
// Lowercase, NFKC, Sequence), Metaspace pre-tokenizer and Unigram model, with the file's truncation.
// Anything else in the file is refused with a message naming it, never encoded differently.
class Tokenizer {
 public:
  static std::expected<Tokenizer, std::string> from_json(std::string_view json);

  // The ids of `text` without special tokens added around it.
  std::expected<std::vector<std::uint32_t>, std::string> encode(std::string_view text) const;

 private:
  struct Impl;
  explicit Tokenizer(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace quarvelo::ner
