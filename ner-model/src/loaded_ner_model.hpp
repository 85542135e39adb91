#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "ort/onnx_runtime.hpp"
#include "quarvelo/ner-model/ner_model.hpp"
#include "span_decoding.hpp"
#include "tokenizer/tokenizer.hpp"

namespace quarvelo::ner {

// The width of every embedding the encoder yields and the head reads.
inline constexpr std::size_t EMBEDDING_WIDTH = 512;
// The prompt's first id and the id that closes every chunk.
inline constexpr std::int64_t START_ID = 1;
inline constexpr std::int64_t END_ID = 2;
// Only a word's first id is read back; the ids after the first few add nothing but length.
inline constexpr std::size_t WORD_IDS_CAP = 32;
// The encoder's cost grows with the square of its input: a run of the networks never takes more.
inline constexpr std::size_t SEQUENCE_IDS_CAP = 1024;

// The token ids of `text` without special tokens, widened to 64 bits.
std::expected<std::vector<std::int64_t>, NerError> encode_ids(const Tokenizer& tokenizer, std::string_view text);

class LoadedNerModel final : public NerModel {
 public:
  LoadedNerModel(Tokenizer tokenizer, std::vector<std::int64_t> prompt_ids, std::vector<ModelFingerprint> fingerprints,
                 std::shared_ptr<const OrtNetwork> encoder, std::shared_ptr<const OrtNetwork> head)
      : tokenizer_(std::move(tokenizer)),
        prompt_ids_(std::move(prompt_ids)),
        fingerprints_(std::move(fingerprints)),
        encoder_(std::move(encoder)),
        head_(std::move(head)) {}

  std::expected<std::vector<NerSpan>, NerFailure> find_spans(std::string_view text) override;
  std::vector<ModelFingerprint> fingerprints() const override { return fingerprints_; }

  // find_spans with the reason of a failure.
  std::expected<std::vector<NerSpan>, NerError> spans_of(std::string_view text) const;
  const std::vector<std::int64_t>& prompt_ids() const { return prompt_ids_; }

 private:
  struct ModelWord {
    WordSpan span;
    std::vector<std::int64_t> ids;
  };
  // Runs both networks over words that all fit in one encoder input; offsets relative to the chunk.
  std::expected<std::vector<NerSpan>, NerError> spans_of_words(const std::vector<ModelWord>& words) const;

  Tokenizer tokenizer_;
  std::vector<std::int64_t> prompt_ids_;
  std::vector<ModelFingerprint> fingerprints_;
  std::shared_ptr<const OrtNetwork> encoder_;
  std::shared_ptr<const OrtNetwork> head_;
};

// load_ner_model, with the concrete model.
std::expected<std::unique_ptr<LoadedNerModel>, NerError> load_model(const std::filesystem::path& folder,
                                                                    std::size_t threads);

}  // namespace quarvelo::ner
