/*
 * Builds ONNX networks and tokenizer JSON in memory and writes them as a model folder, so that
 * tests can work out the results by hand. The small encoder looks up table rows that flag names in
 * dimension 0 and the entity token in dimension 1; the head turns these flags into span scores.
 * Table, encoder and head must therefore agree on the dimensions, and table and tokenizer on the
 * ids. A second encoder has full transformer layers with random weights. The last part reads a
 * SentencePiece model and converts it to the same tokenizer JSON.
 */
#include "test_networks.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include <fmt/format.h>

namespace quarvelo::ner_test {
namespace {

using onnx::TensorProto;

// A number becomes a fixed size and a string a symbolic one such as "T", which leaves the length
// open and ties together dimensions of the same name.
void set_dims(onnx::TensorShapeProto* shape, const std::vector<Dim>& dims) {
  for (const auto& dim : dims) {
    auto* d = shape->add_dim();
    if (const auto* size = std::get_if<std::int64_t>(&dim)) {
      d->set_dim_value(*size);
    } else {
      d->set_dim_param(std::get<std::string>(dim));
    }
  }
}

void value_info(onnx::ValueInfoProto* info, const std::string& name, std::int32_t element_type,
                const std::vector<Dim>& dims) {
  info->set_name(name);
  auto* tensor = info->mutable_type()->mutable_tensor_type();
  tensor->set_elem_type(element_type);
  set_dims(tensor->mutable_shape(), dims);
}

// Adds an initializer without values and returns it for the caller to fill; the graph keeps
// ownership. The number of values must match the product of the dims, and empty dims mean a scalar
// with one value.
TensorProto* weight(onnx::GraphProto& graph, const std::string& name, const std::vector<std::int64_t>& dims,
                    std::int32_t type) {
  auto* t = graph.add_initializer();
  t->set_name(name);
  t->set_data_type(type);
  for (const auto d : dims) t->add_dims(d);
  return t;
}

// Used both as the Metaspace replacement and as the prefix of whole words in the vocabulary. The
// two must be the same, or no whole word would match.
constexpr const char* MARK = "\xE2\x96\x81";

// Output axis i is input axis perm[i]. The attribute is added by hand because GraphBuilder::node
// sets single integers only, and `perm` is a list.
void transpose(GraphBuilder& g, const std::string& in, const std::string& out, const std::vector<std::int64_t>& perm) {
  auto* a = g.node("Transpose", {in}, {out}).add_attribute();
  a->set_name("perm");
  a->set_type(onnx::AttributeProto::INTS);
  for (const auto v : perm) a->add_ints(v);
}

}  // namespace

void GraphBuilder::input(const std::string& name, std::int32_t element_type, const std::vector<Dim>& dims) {
  value_info(graph().add_input(), name, element_type, dims);
}

void GraphBuilder::output(const std::string& name, std::int32_t element_type, const std::vector<Dim>& dims) {
  value_info(graph().add_output(), name, element_type, dims);
}

void GraphBuilder::floats(const std::string& name, const std::vector<std::int64_t>& dims,
                          const std::vector<float>& values) {
  auto* t = weight(graph(), name, dims, TensorProto::FLOAT);
  // Raw tensor data is little-endian in ONNX, so copying the floats as they lie in memory relies
  // on a host with that byte order.
  t->set_raw_data(values.data(), values.size() * sizeof(float));
}

void GraphBuilder::int64s(const std::string& name, const std::vector<std::int64_t>& dims,
                          const std::vector<std::int64_t>& values) {
  auto* t = weight(graph(), name, dims, TensorProto::INT64);
  for (const auto v : values) t->add_int64_data(v);
}

// The values go into the typed field, not into raw data, so code that changes the type of such a
// tensor has to clear that field.
void GraphBuilder::int32s(const std::string& name, const std::vector<std::int64_t>& dims,
                          const std::vector<std::int32_t>& values) {
  auto* t = weight(graph(), name, dims, TensorProto::INT32);
  for (const auto v : values) t->add_int32_data(v);
}

// Without a name the node takes that of its first output, or the operator's if it has no outputs.
// Nodes stay in the order of the calls, and ONNX wants a node after those whose results it reads,
// so callers must add them in that order. The returned reference allows more attributes to be
// added.
onnx::NodeProto& GraphBuilder::node(const std::string& op, const std::vector<std::string>& inputs,
                                    const std::vector<std::string>& outputs, const std::string& name,
                                    const std::map<std::string, std::int64_t>& attributes) {
  auto* n = graph().add_node();
  n->set_op_type(op);
  n->set_name(name.empty() ? (outputs.empty() ? op : outputs.front()) : name);
  for (const auto& i : inputs) n->add_input(i);
  for (const auto& o : outputs) n->add_output(o);
  for (const auto& [key, value] : attributes) {
    auto* a = n->add_attribute();
    a->set_name(key);
    a->set_type(onnx::AttributeProto::INT);
    a->set_i(value);
  }
  return *n;
}

std::string GraphBuilder::bytes(std::int64_t opset) {
  model_.set_ir_version(8);
  model_.set_producer_name("quarvelo-tests");
  // The opset is added once only: a second call keeps the first version, whatever it is given,
  // instead of adding a duplicate import.
  if (model_.opset_import_size() == 0) model_.add_opset_import()->set_version(opset);
  graph().set_name("test");
  std::string out;
  model_.SerializeToString(&out);
  return out;
}

// Gives each id its table row, so the hidden states are known in advance. The forms change the
// inputs, the index type or the output to provoke a particular error; the table length must be a
// multiple of WIDTH, since the row count is derived from it.
std::string embedding_encoder(const std::vector<float>& table, EncoderForm form) {
  GraphBuilder g;
  const auto vocabulary = static_cast<std::int64_t>(table.size()) / WIDTH;
  g.input("input_ids", TensorProto::INT64, {1, "T"});
  if (form != EncoderForm::OneInput) g.input("attention_mask", TensorProto::INT64, {1, "T"});
  if (form == EncoderForm::ThreeInputs) g.input("token_type_ids", TensorProto::INT64, {1, "T"});
  g.floats("table", {vocabulary, WIDTH}, table);
  g.int64s("last_axis", {1}, {2});
  g.node("Gather", {"table", "input_ids"}, {"tokens"}, "embed", {{"axis", 0}});
  // Position embeddings for at most 1,024 ids (all zero): a longer input fails, as with a real encoder.
  g.floats("positions", {1024, WIDTH}, std::vector<float>(1024 * WIDTH, 0.0F));
  g.int64s("p0", {}, {0});
  g.int64s("p1", {}, {1});
  g.node("Shape", {"input_ids"}, {"shape_for_length"});
  g.node("Gather", {"shape_for_length", "p1"}, {"length"}, "length", {{"axis", 0}});
  // Makes the positions 0 to T - 1 from the input's own length. With 1,024 ids the last position
  // is 1023, the last row; one more id asks for row 1024, and the Gather fails.
  g.node("Range", {"p0", "length", "p1"}, {"position_ids"});
  g.node("Gather", {"positions", "position_ids"}, {"position_rows"}, "position_embed", {{"axis", 0}});
  g.node("Add", {"tokens", "position_rows"}, {"rows"});
  std::string masked = "rows";
  if (form != EncoderForm::OneInput) {
    // The attention mask's first value, broadcast over the sequence by an Expand whose indices are
    // 32-bit unless the form asks for 64-bit ones.
    if (form == EncoderForm::Int64Indices) {
      g.int64s("zero", {1, 1}, {0});
    } else {
      g.int32s("zero", {1, 1}, {0});
    }
    g.node("Cast", {"attention_mask"}, {"mask_f"}, "mask_f", {{"to", TensorProto::FLOAT}});
    g.node("Shape", {"input_ids"}, {"ids_shape"});
    // Expands one zero to [1, T], so the gather below reads the mask's first value for each
    // position. With a mask starting in 1 the rows stay as they are; with 0 they would all vanish.
    // This is also the Expand and GatherElements pair that the index rewrite looks for.
    g.node("Expand", {"zero", "ids_shape"}, {"first_index"}, "broadcast");
    g.node("GatherElements", {"mask_f", "first_index"}, {"first_mask"}, "pick", {{"axis", 1}});
    // Turns [1, T] into [1, T, 1], so that one mask value multiplies a whole row.
    g.node("Unsqueeze", {"first_mask", "last_axis"}, {"first_mask3"});
    g.node("Mul", {"rows", "first_mask3"}, {"masked"});
    masked = "masked";
  }
  switch (form) {
    case EncoderForm::NarrowOutput:
      g.int64s("starts", {1}, {0});
      g.int64s("ends", {1}, {256});
      // `last_axis` holds 2 and serves here as the list of axes to slice, so the hidden width is
      // cut to 256 while the length stays.
      g.node("Slice", {masked, "starts", "ends", "last_axis"}, {"hidden"});
      g.output("hidden", TensorProto::FLOAT, {1, "T", 256});
      break;
    case EncoderForm::IntegerOutput:
      g.node("Cast", {masked}, {"hidden"}, "to_int", {{"to", TensorProto::INT64}});
      g.output("hidden", TensorProto::INT64, {1, "T", WIDTH});
      break;
    // Neither a node nor an output is added, so the graph declares no outputs at all.
    case EncoderForm::NoOutput: break;
    // The forms that differ in their inputs or index type also end here, with a normal output.
    default: g.node("Identity", {masked}, {"hidden"}); g.output("hidden", TensorProto::FLOAT, {1, "T", WIDTH});
  }
  return g.bytes();
}

// Scores a span as 0.25 times its width minus 100 for each unmarked word in it. Among spans of
// marked words the longest wins, and a single unmarked word outweighs the bonus of widths far
// beyond those used here.
std::string marking_head(HeadForm form) {
  GraphBuilder g;
  g.input("words", TensorProto::FLOAT, {1, "N", WIDTH});
  g.input("entity", TensorProto::FLOAT, {1, 1, WIDTH});
  if (form != HeadForm::TwoInputs) g.input("span_idx", TensorProto::INT64, {1, "M", 2});
  g.int64s("i0", {}, {0});
  g.int64s("i1", {}, {1});
  g.floats("one", {}, {1.0F});
  g.floats("quarter", {}, {0.25F});
  g.floats("hundred", {}, {100.0F});
  // The index is a scalar, so the gather drops axis 2 and leaves one flag per word, [1, N].
  g.node("Gather", {"words", "i0"}, {"flag"}, "flag", {{"axis", 2}});
  if (form == HeadForm::ShortOutput) {
    g.node("Identity", {"flag"}, {"logits"});
    g.output("logits", TensorProto::FLOAT, {1, "N"});
    return g.bytes();
  }
  // Has to return before the nodes below, because they read `span_idx`, which this form does not
  // declare.
  if (form == HeadForm::TwoInputs) {
    g.node("Identity", {"flag"}, {"logits"});
    g.output("logits", TensorProto::FLOAT, {1, "N"});
    return g.bytes();
  }
  g.node("Sub", {"one", "flag"}, {"unmarked"});
  // CumSum takes its axis as an input, so the scalar 1 serves here as axis and further down as an
  // index.
  g.node("CumSum", {"unmarked", "i1"}, {"unmarked_upto"});
  g.node("Gather", {"span_idx", "i0"}, {"starts"}, "starts", {{"axis", 2}});
  g.node("Gather", {"span_idx", "i1"}, {"ends"}, "ends", {{"axis", 2}});
  g.node("GatherElements", {"unmarked_upto", "ends"}, {"upto_end"}, "upto_end", {{"axis", 1}});
  g.node("GatherElements", {"unmarked_upto", "starts"}, {"upto_start"}, "upto_start", {{"axis", 1}});
  g.node("GatherElements", {"unmarked", "starts"}, {"at_start"}, "at_start", {{"axis", 1}});
  // The running sum includes its own position, so the difference leaves out the start word, which
  // is added back below. Flags 0 1 1 0 give unmarked 1 0 0 1 and sums 1 1 1 2. Span 1 to 2 has 1 -
  // 1 + 0 = 0 unmarked words and scores 0.25; span 0 to 2 has 1 - 1 + 1 = 1 and scores 0.5 - 100 =
  // -99.5.
  g.node("Sub", {"upto_end", "upto_start"}, {"inner"});
  g.node("Add", {"inner", "at_start"}, {"unmarked_in_span"});
  // Ends are inclusive, so a one-word span has width 0. A single marked word thus scores 0, which
  // is 0.5 after a sigmoid.
  g.node("Sub", {"ends", "starts"}, {"width_i"});
  g.node("Cast", {"width_i"}, {"width"}, "width", {{"to", TensorProto::FLOAT}});
  g.node("Mul", {"width", "quarter"}, {"bonus"});
  g.node("Mul", {"unmarked_in_span", "hundred"}, {"penalty"});
  g.node("Sub", {"bonus", "penalty"}, {"raw"});
  // In marking_table only the entity token's row has a 1 in dimension 1. If the head were given
  // another row, all spans would score 0, marked or not, and the tests would notice.
  g.node("Gather", {"entity", "i1"}, {"entity_on"}, "entity_on", {{"axis", 2}});
  g.node("Mul", {"raw", "entity_on"}, {"scored"});
  switch (form) {
    case HeadForm::IntegerOutput:
      g.node("Cast", {"scored"}, {"logits"}, "to_int", {{"to", TensorProto::INT64}});
      g.output("logits", TensorProto::INT64, {1, "M"});
      break;
    case HeadForm::NoOutput: break;
    default: g.node("Identity", {"scored"}, {"logits"}); g.output("logits", TensorProto::FLOAT, {1, "M"});
  }
  return g.bytes();
}

// Stacks layers of attention and feed-forward, each with a residual sum followed by a
// normalization. The weights are random, so the output carries no meaning, but the input and
// output names and shapes match those of the small encoder. It has no position table and so no
// limit of 1,024 ids.
std::string transformer_encoder(std::size_t vocabulary, std::size_t layers, std::uint32_t seed) {
  constexpr std::int64_t HEADS = 8;
  constexpr std::int64_t HEAD_WIDTH = WIDTH / HEADS;
  constexpr std::int64_t FEED = 2048;
  std::mt19937 random(seed);
  // The generator is shared by reference, so each call continues the same sequence. Adding,
  // removing or moving a call changes the weights made after it, even with the same seed.
  auto weights = [&](std::size_t count, float scale) {
    std::normal_distribution<float> normal(0.0F, scale);
    std::vector<float> values(count);
    for (auto& v : values) v = normal(random);
    return values;
  };
  GraphBuilder g;
  g.input("input_ids", TensorProto::INT64, {1, "T"});
  g.input("attention_mask", TensorProto::INT64, {1, "T"});
  const auto vocab = static_cast<std::int64_t>(vocabulary);
  g.floats("table", {vocab, WIDTH}, weights(vocabulary * WIDTH, 0.1F));
  // The -1 lets Reshape work out the sequence length: [1, T, WIDTH] becomes [1, T, 8, WIDTH / 8].
  // This needs a WIDTH that is a multiple of 8.
  g.int64s("split_heads", {4}, {1, -1, HEADS, HEAD_WIDTH});
  g.int64s("merge_heads", {3}, {1, -1, WIDTH});
  g.int64s("axes_12", {2}, {1, 2});
  g.floats("scale", {}, {1.0F / std::sqrt(static_cast<float>(HEAD_WIDTH))});
  // Layers share these as scale and bias of their normalization, so it only centres and scales and
  // has no weights of its own.
  g.floats("ones", {WIDTH}, std::vector<float>(WIDTH, 1.0F));
  g.floats("zeros", {WIDTH}, std::vector<float>(WIDTH, 0.0F));
  g.floats("big_negative", {}, {-10000.0F});
  g.floats("one", {}, {1.0F});
  g.node("Gather", {"table", "input_ids"}, {"x0"}, "embed", {{"axis", 0}});
  // Attention bias: 0 where the mask is 1, a large negative value where it is 0.
  g.node("Cast", {"attention_mask"}, {"mask_f"}, "mask_f", {{"to", TensorProto::FLOAT}});
  // Turns the mask from [1, T] into [1, 1, 1, T], so that the bias applies to all heads and all
  // querying positions.
  g.node("Unsqueeze", {"mask_f", "axes_12"}, {"mask4"});
  g.node("Sub", {"one", "mask4"}, {"unmask"});
  // A masked position gets (1 - 0) * -10000 added to its score, and the softmax then gives it a
  // weight of practically 0.
  g.node("Mul", {"unmask", "big_negative"}, {"bias"});
  std::string x = "x0";
  // With this spread, a sum of WIDTH products keeps about the size of its inputs, so values
  // neither grow nor fade from layer to layer.
  const float w_scale = 1.0F / std::sqrt(static_cast<float>(WIDTH));
  for (std::size_t l = 0; l < layers; ++l) {
    // Value and weight names must be unique in a graph, so each layer puts its own prefix before
    // them.
    const std::string p = fmt::format("l{}_", l);
    for (const char* m : {"q", "k", "v", "o"}) g.floats(p + m, {WIDTH, WIDTH}, weights(WIDTH * WIDTH, w_scale));
    g.floats(p + "f1", {WIDTH, FEED}, weights(WIDTH * FEED, w_scale));
    g.floats(p + "b1", {FEED}, weights(FEED, 0.01F));
    g.floats(p + "f2", {FEED, WIDTH}, weights(FEED * WIDTH, 1.0F / std::sqrt(static_cast<float>(FEED))));
    g.floats(p + "b2", {WIDTH}, weights(WIDTH, 0.01F));
    for (const char* m : {"q", "k", "v"}) {
      g.node("MatMul", {x, p + m}, {p + m + "_x"});
      g.node("Reshape", {p + m + "_x", "split_heads"}, {p + m + "_h"});
    }
    transpose(g, p + "q_h", p + "q_t", {0, 2, 1, 3});
    // Unlike the others, the keys also swap their last two axes: queries [1, 8, T, H] times keys
    // [1, 8, H, T] give one score for each pair of positions, [1, 8, T, T].
    transpose(g, p + "k_h", p + "k_t", {0, 2, 3, 1});
    transpose(g, p + "v_h", p + "v_t", {0, 2, 1, 3});
    g.node("MatMul", {p + "q_t", p + "k_t"}, {p + "scores_raw"});
    g.node("Mul", {p + "scores_raw", "scale"}, {p + "scores_scaled"});
    g.node("Add", {p + "scores_scaled", "bias"}, {p + "scores"});
    g.node("Softmax", {p + "scores"}, {p + "weights"}, "", {{"axis", -1}});
    g.node("MatMul", {p + "weights", p + "v_t"}, {p + "context_t"});
    // Positions must come before heads again before the merge. Without this step the reshape would
    // still succeed but would mix values of different positions.
    transpose(g, p + "context_t", p + "context_h", {0, 2, 1, 3});
    g.node("Reshape", {p + "context_h", "merge_heads"}, {p + "context"});
    g.node("MatMul", {p + "context", p + "o"}, {p + "attended"});
    g.node("Add", {x, p + "attended"}, {p + "res1"});
    g.node("LayerNormalization", {p + "res1", "ones", "zeros"}, {p + "norm1"}, "", {{"axis", -1}});
    g.node("MatMul", {p + "norm1", p + "f1"}, {p + "ff_a"});
    g.node("Add", {p + "ff_a", p + "b1"}, {p + "ff_b"});
    g.node("Relu", {p + "ff_b"}, {p + "ff_c"});
    g.node("MatMul", {p + "ff_c", p + "f2"}, {p + "ff_d"});
    g.node("Add", {p + "ff_d", p + "b2"}, {p + "ff_e"});
    g.node("Add", {p + "norm1", p + "ff_e"}, {p + "res2"});
    g.node("LayerNormalization", {p + "res2", "ones", "zeros"}, {p + "out"}, "", {{"axis", -1}});
    // The layer's result is the next one's input. With zero layers x stays "x0", and the
    // embeddings themselves are the output.
    x = p + "out";
  }
  g.node("Identity", {x}, {"hidden"});
  g.output("hidden", TensorProto::FLOAT, {1, "T", WIDTH});
  // LayerNormalization is a standard operator only from opset 17 on, so this model must ask for
  // that version.
  return g.bytes(17);
}

// A piece's id is its position in `vocab`, so callers must keep the order, and `unk_id` is an
// index into the same list. A null normalizer or pre-tokenizer is written as JSON null, which
// means none.
nlohmann::json unigram_tokenizer(const std::vector<std::pair<std::string, double>>& vocab, std::int64_t unk_id,
                                 nlohmann::json normalizer, nlohmann::json pre_tokenizer, nlohmann::json added_tokens,
                                 bool byte_fallback) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const auto& [piece, score] : vocab) pieces.push_back(nlohmann::json::array({piece, score}));
  return nlohmann::json{
      {"version", "1.0"},
      {"truncation", nullptr},
      {"padding", nullptr},
      {"added_tokens", std::move(added_tokens)},
      {"normalizer", std::move(normalizer)},
      {"pre_tokenizer", std::move(pre_tokenizer)},
      {"post_processor", nullptr},
      {"decoder", nullptr},
      {"model", {{"type", "Unigram"}, {"unk_id", unk_id}, {"vocab", pieces}, {"byte_fallback", byte_fallback}}},
  };
}

nlohmann::json metaspace(const std::string& prepend_scheme, bool split) {
  return {{"type", "Metaspace"}, {"replacement", MARK}, {"prepend_scheme", prepend_scheme}, {"split", split}};
}

// Lays out the ids in a fixed order: 4 special tokens, the mark, 72 single characters, 7 accented
// ones and the person piece take 0 to 84. The first of `words` thus gets id 85, and the two prompt
// tokens follow the last one.
WordVocabulary word_vocabulary(const std::vector<std::string>& words) {
  std::vector<std::pair<std::string, double>> vocab = {{"[PAD]", 0.0}, {"[CLS]", 0.0}, {"[SEP]", 0.0}, {"[UNK]", 0.0}};
  WordVocabulary result;
  vocab.emplace_back(MARK, -8.0);
  // Single characters, so that any other word still encodes (piece by piece).
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:-_'()/";
  for (const char c : letters) vocab.emplace_back(std::string(1, c), -10.0);
  for (const char* c : {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\xA9", "\xC3\xA8", "\xC3\xA0", "\xC3\x9F"}) {
    vocab.emplace_back(c, -10.0);
  }
  vocab.emplace_back(std::string(MARK) + "person", -1.0);
  for (const auto& word : words) {
    // A repeated word keeps its first id; a second entry would give the same piece two ids.
    if (result.word_ids.contains(word)) continue;
    result.word_ids[word] = static_cast<std::int64_t>(vocab.size());
    // A Unigram model picks the split with the highest sum of scores. "Anna" as a whole costs -1,
    // against -8 for the mark and 4 * -10 for its letters, -48 in all, so a listed word stays one
    // id.
    vocab.emplace_back(std::string(MARK) + word, -1.0);
  }
  const auto ent = static_cast<std::int64_t>(vocab.size());
  result.ent_id = ent;
  // `<<ENT>>` and `<<SEP>>` are not in `vocab` but take the two ids after it, so the table needs
  // two more rows than the vocabulary has pieces.
  result.size = ent + 2;
  nlohmann::json added = nlohmann::json::array();
  auto token = [](const std::string& content, std::int64_t id, bool special) {
    return nlohmann::json{{"id", id},        {"content", content},     {"single_word", false}, {"lstrip", false},
                          {"rstrip", false}, {"normalized", !special}, {"special", special}};
  };
  added.push_back(token("[PAD]", 0, true));
  added.push_back(token("[CLS]", 1, true));
  added.push_back(token("[SEP]", 2, true));
  added.push_back(token("[UNK]", 3, true));
  added.push_back(token("<<ENT>>", ent, false));
  added.push_back(token("<<SEP>>", ent + 1, false));
  result.tokenizer = unigram_tokenizer(vocab, 3, nullptr, metaspace(), added);
  return result;
}

// Rows lie one after another, so dimension d of id i is at i * WIDTH + d. Names get a 1 in
// dimension 0 and the entity token in dimension 1, which are the two dimensions that marking_head
// reads.
std::vector<float> marking_table(const WordVocabulary& vocabulary, const std::vector<std::string>& names) {
  std::vector<float> table(static_cast<std::size_t>(vocabulary.size * WIDTH), 0.0F);
  for (const auto& name : names) table[static_cast<std::size_t>(vocabulary.word_ids.at(name) * WIDTH)] = 1.0F;
  table[static_cast<std::size_t>(vocabulary.ent_id * WIDTH + 1)] = 1.0F;
  // Every row carries its id in dimension 2, so that rows read from the wrong place are told apart.
  for (std::int64_t id = 0; id < vocabulary.size; ++id)
    table[static_cast<std::size_t>(id * WIDTH + 2)] = static_cast<float>(id);
  return table;
}

void write_model_folder(const std::filesystem::path& folder, const std::string& encoder, const std::string& head,
                        const std::string& tokenizer_json) {
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  // The loader looks for these three names. Existing files are overwritten, so a test can call
  // this again on the same folder.
  write("encoder.onnx", encoder);
  write("testa.onnx", head);
  write("tokenizer.json", tokenizer_json);
}

namespace {

// Reads groups of 7 bits, lowest first, until a byte without the high bit, and removes them from
// the front of `in`. AC 02 gives 0x2C + (2 << 7) = 300. Empty input gives 0.
std::uint64_t read_varint(std::string_view& in) {
  std::uint64_t value = 0;
  for (int shift = 0; !in.empty(); shift += 7) {
    const auto b = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) break;
  }
  return value;
}

// Calls `field(number, wire type, payload)` for each field; varints and fixed32 are passed as bytes.
template <typename Field>
void for_each_field(std::string_view in, Field&& field) {
  while (!in.empty()) {
    const std::uint64_t key = read_varint(in);
    // The key holds the field number above three bits of wire type: 0x12 is field 2 with wire type
    // 2, which is followed by a length and that many bytes.
    const int number = static_cast<int>(key >> 3);
    const int wire = static_cast<int>(key & 7);
    if (wire == 0) {
      const std::uint64_t v = read_varint(in);
      field(number, wire, std::string_view(), v);
    } else if (wire == 2) {
      const auto length = static_cast<std::size_t>(read_varint(in));
      field(number, wire, in.substr(0, length), 0);
      in.remove_prefix(length);
    } else if (wire == 5) {
      field(number, wire, in.substr(0, 4), 0);
      in.remove_prefix(4);
    } else if (wire == 1) {
      // Eight-byte values are skipped without a call, as none of the fields read here has that
      // type.
      in.remove_prefix(8);
    } else {
      // The length of a field of another wire type is unknown, so the rest of the message cannot
      // be read.
      return;
    }
  }
}

}  // namespace

// Takes the pieces from field 1 and the character map from field 2 inside field 3; other fields
// are passed over. The pieces keep their order in the file, because a piece's position is its id.
// Payloads are views into `bytes`, hence the copies into strings.
SpmModel read_spm_model(const std::string& bytes) {
  SpmModel model;
  for_each_field(bytes, [&](int number, int, std::string_view payload, std::uint64_t) {
    if (number == 1) {
      // A new piece for each message, so a field that the message leaves out keeps its default and
      // not the value of the piece before.
      SpmPiece piece;
      for_each_field(payload, [&](int n, int, std::string_view p, std::uint64_t v) {
        if (n == 1) piece.piece = std::string(p);
        // The score arrives as the four raw bytes of a float, so its bits are copied, not
        // converted.
        if (n == 2) std::memcpy(&piece.score, p.data(), 4);
        if (n == 3) piece.type = static_cast<int>(v);
      });
      model.pieces.push_back(piece);
    } else if (number == 3) {
      for_each_field(payload, [&](int n, int, std::string_view p, std::uint64_t) {
        if (n == 2) model.charsmap = std::string(p);
      });
    }
  });
  return model;
}

std::string base64(std::string_view bytes) {
  static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Comparing i + 2 with the size also holds for texts shorter than three bytes, where size() - 2
  // would wrap around.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(DIGITS[(v >> s) & 63]);
  }
  // One or two bytes are left over. They are filled up with zero bits, and `=` makes the group
  // four characters long: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(DIGITS[(v >> 18) & 63]);
    out.push_back(DIGITS[(v >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? DIGITS[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

nlohmann::json tokenizer_for(const SpmModel& spm) {
  std::vector<std::pair<std::string, double>> vocab;
  std::int64_t unk = 0;
  bool bytes = false;
  for (std::size_t i = 0; i < spm.pieces.size(); ++i) {
    const auto& p = spm.pieces[i];
    // Each piece is kept, even with its score set to 0, because leaving one out would shift the
    // ids of those after it.
    vocab.emplace_back(p.piece, p.type == 1 || p.type == 6 ? static_cast<double>(p.score) : 0.0);
    if (p.type == 2) unk = static_cast<std::int64_t>(i);
    // One piece of type 6 is enough to turn on byte fallback for the whole tokenizer.
    bytes = bytes || p.type == 6;
  }
  // The steps run in this order, so spaces produced by the character map are also stripped at the
  // ends and collapsed inside: "a   b" becomes "a b". The map is binary and needs base64, since a
  // JSON string must be valid UTF-8.
  const nlohmann::json normalizer = {
      {"type", "Sequence"},
      {"normalizers",
       nlohmann::json::array({{{"type", "Precompiled"}, {"precompiled_charsmap", base64(spm.charsmap)}},
                              {{"type", "Strip"}, {"strip_left", true}, {"strip_right", true}},
                              {{"type", "Replace"}, {"pattern", {{"Regex", " {2,}"}}}, {"content", " "}}})}};
  return unigram_tokenizer(vocab, unk, normalizer, metaspace(), nlohmann::json::array(), bytes);
}

}  // namespace quarvelo::ner_test
