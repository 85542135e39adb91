#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tokenizer/byte_trie.hpp"

namespace quarvelo::ner {

// A Unigram model: the most probable segmentation of a word into vocabulary pieces (Viterbi over
// the pieces' log-probabilities). Characters no piece covers become the unknown id, runs of them
// fused into one; with byte fallback they become the pieces of their UTF-8 bytes instead.
class UnigramModel {
 public:
  // `config` is the file's "model" value, of type "Unigram".
  static std::expected<UnigramModel, std::string> from_json(const nlohmann::json& config);

  std::expected<void, std::string> encode(std::string_view word, std::vector<std::uint32_t>& ids) const;

  // The id of a piece, if the vocabulary has it.
  std::optional<std::uint32_t> piece_id(std::string_view piece) const;
  std::size_t size() const { return scores_.size(); }

 private:
  // The best segmentation of `word` as strings: vocabulary pieces, and fused runs of unknown text.
  std::expected<std::vector<std::string_view>, std::string> segment(std::string_view word) const;

  std::vector<double> scores_;
  std::unordered_map<std::string, std::uint32_t> ids_;
  ByteTrie trie_;
  double min_score_ = 0;
  std::optional<std::uint32_t> unk_id_;
  bool byte_fallback_ = false;
};

}  // namespace quarvelo::ner
