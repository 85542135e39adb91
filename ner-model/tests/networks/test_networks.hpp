#pragma once

// Networks, tokenizer files and model folders that the tests and the benchmark build themselves:
// the real model is not part of the repository.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <onnx/onnx_pb.h>
#include <nlohmann/json.hpp>

namespace quarvelo::ner_test {

using Dim = std::variant<std::int64_t, std::string>;

// A small ONNX graph writer: inputs, outputs, weights and nodes, in the order given.
class GraphBuilder {
 public:
  void input(const std::string& name, std::int32_t element_type, const std::vector<Dim>& dims);
  void output(const std::string& name, std::int32_t element_type, const std::vector<Dim>& dims);
  void floats(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values);
  void int64s(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<std::int64_t>& values);
  void int32s(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<std::int32_t>& values);
  // Adds a node; integer attributes by name.
  onnx::NodeProto& node(const std::string& op, const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs, const std::string& name = "",
                        const std::map<std::string, std::int64_t>& attributes = {});
  onnx::GraphProto& graph() { return *model_.mutable_graph(); }
  onnx::ModelProto& model() { return model_; }
  std::string bytes(std::int64_t opset = 13);

 private:
  onnx::ModelProto model_;
};

inline constexpr std::int64_t WIDTH = 512;

// What a test encoder does besides its embedding lookup.
enum class EncoderForm {
  Normal,         // embedding rows of the ids, times the attention mask picked through GatherElements
  Int64Indices,   // the same with int64 indices (nothing to adapt)
  OneInput,       // only the token ids
  ThreeInputs,    // an extra, unused input
  NarrowOutput,   // rows of 256 values
  IntegerOutput,  // the rows cast to int64
  NoOutput,       // no graph output at all
};

// An encoder that maps token id i to row i of `table` (vocabulary x 512 values).
std::string embedding_encoder(const std::vector<float>& table, EncoderForm form = EncoderForm::Normal);

// A head whose logit for a span is 0.25 x (width - 1) when every word of the span has 1 in
// dimension 0 of its embedding, and at most -100 otherwise, times dimension 1 of the entity row.
enum class HeadForm { Normal, TwoInputs, ShortOutput, IntegerOutput, NoOutput };
std::string marking_head(HeadForm form = HeadForm::Normal);

// A transformer encoder of `layers` layers (8 attention heads, feed-forward 2048) with random
// weights, for timing.
std::string transformer_encoder(std::size_t vocabulary, std::size_t layers, std::uint32_t seed);

// tokenizer.json for a Unigram vocabulary of (piece, score).
nlohmann::json unigram_tokenizer(const std::vector<std::pair<std::string, double>>& vocab, std::int64_t unk_id,
                                 nlohmann::json normalizer, nlohmann::json pre_tokenizer,
                                 nlohmann::json added_tokens = nlohmann::json::array(), bool byte_fallback = false);

nlohmann::json metaspace(const std::string& prepend_scheme = "always", bool split = true);

// A vocabulary of whole words (each "▁word"), single characters and the prompt's tokens, with
// "<<ENT>>" and "<<SEP>>" as added tokens; ids 0-3 are [PAD], [CLS], [SEP], [UNK].
struct WordVocabulary {
  nlohmann::json tokenizer;
  std::map<std::string, std::int64_t> word_ids;  // "Anna" -> id of "▁Anna"
  std::int64_t ent_id = 0;
  std::int64_t size = 0;
};
WordVocabulary word_vocabulary(const std::vector<std::string>& words);

// The embedding table for the marking head: dimension 0 is 1 for the named words, dimension 1 is 1
// for "<<ENT>>".
std::vector<float> marking_table(const WordVocabulary& vocabulary, const std::vector<std::string>& names);

// Writes encoder.onnx, testa.onnx and tokenizer.json into `folder` (created).
void write_model_folder(const std::filesystem::path& folder, const std::string& encoder, const std::string& head,
                        const std::string& tokenizer_json);

// --- SentencePiece's model file (protocol buffers, read by hand: only three fields matter) ---

struct SpmPiece {
  std::string piece;
  float score = 0;
  int type = 1;  // 1 normal, 2 unknown, 3 control, 4 user defined, 5 unused, 6 byte
};

struct SpmModel {
  std::vector<SpmPiece> pieces;
  std::string charsmap;
};

// The pieces and the character map of a model file written by spm_train.
SpmModel read_spm_model(const std::string& bytes);
// Standard base64 with padding.
std::string base64(std::string_view bytes);
// The tokenizer.json that matches a SentencePiece model: its pieces and scores, its character map,
// SentencePiece's white-space handling, and Metaspace.
nlohmann::json tokenizer_for(const SpmModel& spm);

}  // namespace quarvelo::ner_test
