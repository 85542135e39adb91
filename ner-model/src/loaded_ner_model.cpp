/*
 * Loads a two-network name recogniser from a folder and runs it over UTF-8 text. Loading builds
 * the networks, the tokenizer and a fixed prompt of ids, which later calls read without changing.
 * A text is cut into chunks, then words, then runs of words small enough for the encoder. For a
 * run, the encoder yields one vector per id; the vectors that stand for words, one entity vector
 * and a table of candidate word spans go to the head, whose scores are decoded into character
 * spans. Failures travel as NerError values up to find_spans, which reduces them to one code.
 */
#include "loaded_ner_model.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "model_files.hpp"
#include "model_words.hpp"
#include "onnx/graph_edit.hpp"
#include "utf8.hpp"

namespace quarvelo::ner {
namespace {

// Renders a shape for error messages: {1, 5, 8} becomes "[1, 5, 8]".
std::string shape_text(const std::vector<std::int64_t>& shape) { return fmt::format("[{}]", fmt::join(shape, ", ")); }

// The returned input holds a pointer into `values`, not a copy, so the vector must stay alive and
// unresized until the run has finished. The shape's product has to equal the number of values;
// nothing here checks it.
OrtInput int64_input(const std::vector<std::int64_t>& values, std::vector<std::int64_t> shape) {
  return OrtInput{.element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64,
                  .shape = std::move(shape),
                  .data = values.data(),
                  .bytes = values.size() * sizeof(std::int64_t)};
}

// Borrows `values` in the same way as int64_input, with 32-bit floats as elements.
OrtInput float_input(const std::vector<float>& values, std::vector<std::int64_t> shape) {
  return OrtInput{.element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT,
                  .shape = std::move(shape),
                  .data = values.data(),
                  .bytes = values.size() * sizeof(float)};
}

// The outputs of a run and the values of the first one, read as exactly `count` 32-bit floats.
struct FirstOutput {
  std::vector<OrtTensor> outputs;
  // A view that does not own its floats, so it travels together with the tensors it was read from
  // and must not be used after they are gone.
  std::span<const float> values;
};

// Runs `network`; a missing first output is the Model failure `missing`, a first output of the wrong
// size the Model failure "{label}{shape}: attesi {count} valori, trovati {found}".
std::expected<FirstOutput, NerError> run_for_floats(const OrtNetwork& network, std::span<const OrtInput> inputs,
                                                    std::size_t count, std::string_view missing,
                                                    std::string_view label) {
  auto outputs = network.run(inputs);
  if (!outputs) return std::unexpected(outputs.error());
  if (outputs->empty()) return std::unexpected(NerError::model(std::string(missing)));
  auto values = outputs->front().floats();
  if (!values) return std::unexpected(values.error());
  if (values->size() != count) {
    return std::unexpected(NerError::model(fmt::format("{}{}: attesi {} valori, trovati {}", label,
                                                       shape_text(outputs->front().shape), count, values->size())));
  }
  // Moving the vector hands over its storage without relocating the tensors, so the view taken
  // from the first one is carried along with its owner.
  return FirstOutput{.outputs = std::move(*outputs), .values = *values};
}

// Reads, checks, shapes and compiles one network; its fingerprint is appended once it decoded.
std::expected<std::shared_ptr<const OrtNetwork>, NerError> load_network(
    const std::filesystem::path& folder, std::string_view file, const std::vector<std::vector<InputDim>>& inputs,
    std::vector<std::int32_t> input_types, bool adapt, const std::shared_ptr<OrtEnvironment>& environment,
    std::size_t threads, std::vector<ModelFingerprint>& fingerprints) {
  // Declared outside the inner block so that the parsed model is destroyed before the engine
  // builds its network from these bytes; the two large copies then do not coexist during
  // compilation.
  std::string compiled;
  {
    auto read = read_model_file(folder, file);
    if (!read) return std::unexpected(read.error());
    auto model = parse_model(read->bytes, file);
    if (!model) return std::unexpected(model.error());
    fingerprints.push_back(std::move(read->fingerprint));
    // Assigning a new string, rather than calling clear(), is meant to give the buffer back: the
    // parsed model replaces the raw bytes from here on.
    read->bytes = std::string();
    // Inputs are matched by position, so `input_types` needs at least as many entries as `inputs`.
    // They are declared before type_graph runs, because typing works on the model as it stands
    // after these changes.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      auto set = set_input(*model, i, input_types[i], inputs[i], file);
      if (!set) return std::unexpected(set.error());
    }
    auto types = type_graph(*model, file);
    if (!types) return std::unexpected(types.error());
    if (adapt) {
      auto adapted = adapt_gather_elements(*model->mutable_graph(), *types);
      if (!adapted) return std::unexpected(adapted.error());
    }
    if (!model->SerializeToString(&compiled)) {
      return std::unexpected(NerError::inference(fmt::format("{}: serializzazione del grafo adattato fallita", file)));
    }
  }
  auto network = OrtNetwork::create(environment, compiled, threads, file);
  if (!network) return std::unexpected(network.error());
  return std::make_shared<const OrtNetwork>(std::move(*network));
}

}  // namespace

// Shared by the prompt and the words of a text. Widens the ids to 64 bits, the element type
// int64_input passes to the encoder; an empty list is a valid result that callers must handle.
std::expected<std::vector<std::int64_t>, NerError> encode_ids(const Tokenizer& tokenizer, std::string_view text) {
  auto ids = tokenizer.encode(text);
  if (!ids) return std::unexpected(NerError::tokenizer(ids.error()));
  return std::vector<std::int64_t>(ids->begin(), ids->end());
}

std::expected<std::unique_ptr<LoadedNerModel>, NerError> load_model(const std::filesystem::path& folder,
                                                                    std::size_t threads) {
  auto environment = OrtEnvironment::acquire(threads);
  if (!environment) return std::unexpected(environment.error());
  std::vector<ModelFingerprint> fingerprints;
  const auto i64 = onnx::TensorProto::INT64;
  const auto f32 = onnx::TensorProto::FLOAT;
  const auto width = static_cast<std::int64_t>(EMBEDDING_WIDTH);
  // Both encoder inputs are one row of T ids: first the token ids, then the attention mask, the
  // order spans_of_words passes them in. Loading encoder, head and tokenizer in this sequence also
  // gives the fingerprints the order the interface promises.
  auto encoder =
      load_network(folder, ENCODER_FILE, {{1, "T"}, {1, "T"}}, {i64, i64}, true, *environment, threads, fingerprints);
  if (!encoder) return std::unexpected(encoder.error());
  // The head takes N word vectors, one entity vector and 12*N pairs of word indices. The pair
  // table built in spans_of_words has SPAN_WIDTHS rows per word, so that constant and the 12 here
  // have to agree.
  auto head = load_network(folder, HEAD_FILE, {{1, "N", width}, {1, 1, width}, {1, "12*N", 2}}, {f32, f32, i64}, false,
                           *environment, threads, fingerprints);
  if (!head) return std::unexpected(head.error());

  auto tokenizer_file = read_model_file(folder, TOKENIZER_FILE);
  if (!tokenizer_file) return std::unexpected(tokenizer_file.error());
  fingerprints.push_back(tokenizer_file->fingerprint);
  auto tokenizer = Tokenizer::from_json(tokenizer_file->bytes);
  if (!tokenizer) return std::unexpected(NerError::tokenizer(tokenizer.error()));

  // The prompt's parts are encoded separately and joined after START_ID. END_ID is not added here,
  // since the words of a run come between the prompt and the end.
  std::vector<std::int64_t> prompt{START_ID};
  for (const std::string_view part : {"<<ENT>>", "person", "<<SEP>>"}) {
    auto ids = encode_ids(*tokenizer, part);
    if (!ids) return std::unexpected(ids.error());
    prompt.insert(prompt.end(), ids->begin(), ids->end());
  }
  return std::make_unique<LoadedNerModel>(std::move(*tokenizer), std::move(prompt), std::move(fingerprints),
                                          std::move(*encoder), std::move(*head));
}

// Drops the error's kind and message; spans_of is the call that keeps them.
std::expected<std::vector<NerSpan>, NerFailure> LoadedNerModel::find_spans(std::string_view text) {
  auto spans = spans_of(text);
  if (!spans) return std::unexpected(NerFailure::InferenceFailed);
  return std::move(*spans);
}

// Spans found before a failure are discarded with `result`, so a caller gets the whole list or an
// error. Runs are scored independently, hence a name cannot be joined across the edge of a run or
// chunk.
std::expected<std::vector<NerSpan>, NerError> LoadedNerModel::spans_of(std::string_view text) const {
  if (!is_valid_utf8(text)) return std::unexpected(NerError::tokenizer("il testo non e' UTF-8 valido"));
  std::vector<NerSpan> result;
  for (const TextChunk& chunk : chunk_text(text)) {
    // Words the tokenizer turns into nothing (characters its normalizer drops) cannot be read back
    // from the encoder: they are left out rather than failing the whole text.
    std::vector<ModelWord> words;
    for (const WordSpan& span : split_model_words(chunk.text)) {
      auto ids =
          encode_ids(tokenizer_, std::string_view(chunk.text).substr(span.byte_start, span.byte_end - span.byte_start));
      if (!ids) return std::unexpected(ids.error());
      if (ids->empty()) continue;
      // Shortening the ids leaves the word's span untouched, so a very long word is still reported
      // in full. Its first id, the one whose vector represents it, is kept.
      if (ids->size() > WORD_IDS_CAP) ids->resize(WORD_IDS_CAP);
      words.push_back(ModelWord{.span = span, .ids = std::move(*ids)});
    }
    // The words go to the networks in runs whose ids fit the encoder's bound.
    std::vector<ModelWord> run;
    // Counts the ids the encoder will receive: the prompt, the words so far and one for END_ID.
    std::size_t run_ids = prompt_ids_.size() + 1;
    // Scores the collected words and resets the run. An empty run returns at once, so the networks
    // are not called with zero words. Offsets come back relative to the chunk: with a chunk
    // starting at character 1000, a span 5 to 12 becomes 1005 to 1012.
    auto flush_run = [&]() -> std::expected<void, NerError> {
      if (run.empty()) return {};
      auto spans = spans_of_words(run);
      if (!spans) return std::unexpected(spans.error());
      for (auto& span : *spans) {
        span.start += chunk.char_offset;
        span.end += chunk.char_offset;
        result.push_back(span);
      }
      run.clear();
      run_ids = prompt_ids_.size() + 1;
      return {};
    };
    for (auto& word : words) {
      // With a cap of 10 and a prompt of 5 ids, the count starts at 6; a 3-id word brings it to 9,
      // and a following 2-id word would make 11, so the run is flushed first. The check on an
      // empty run keeps a word that exceeds the bound alone from causing a pointless flush; it is
      // sent by itself.
      if (!run.empty() && run_ids + word.ids.size() > SEQUENCE_IDS_CAP) {
        if (auto flushed = flush_run(); !flushed) return std::unexpected(flushed.error());
      }
      // Counted before the move, which empties the word's id list.
      run_ids += word.ids.size();
      run.push_back(std::move(word));
    }
    // The last run of a chunk has no following word to trigger its flush.
    if (auto flushed = flush_run(); !flushed) return std::unexpected(flushed.error());
  }
  return result;
}

// Expects at least one word, each with one or more ids, as spans_of arranges. Returned offsets are
// relative to the text the word spans were cut from.
std::expected<std::vector<NerSpan>, NerError> LoadedNerModel::spans_of_words(
    const std::vector<ModelWord>& words) const {
  const std::size_t n = words.size();
  std::vector<std::int64_t> ids = prompt_ids_;
  std::vector<std::int64_t> words_mask(ids.size(), 0);
  for (std::size_t k = 0; k < n; ++k) {
    const auto& word_ids = words[k].ids;
    for (std::size_t i = 0; i < word_ids.size(); ++i) {
      ids.push_back(word_ids[i]);
      // Marks the first id of word k with k + 1, leaving 0 for the prompt, later ids and the end.
      // Two words of 2 and 1 ids give 1, 0, 2 after the prompt's zeros.
      words_mask.push_back(i == 0 ? static_cast<std::int64_t>(k + 1) : 0);
    }
  }
  ids.push_back(END_ID);
  words_mask.push_back(0);
  const std::size_t length = ids.size();
  const auto l = static_cast<std::int64_t>(length);
  const std::vector<std::int64_t> attention(length, 1);

  const OrtInput encoder_inputs[] = {int64_input(ids, {1, l}), int64_input(attention, {1, l})};
  auto encoded =
      run_for_floats(*encoder_, encoder_inputs, length * EMBEDDING_WIDTH, "uscita dell'encoder assente", "encoder ");
  if (!encoded) return std::unexpected(encoded.error());
  const std::span<const float> hidden = encoded->values;
  if (hidden.size() < 2 * EMBEDDING_WIDTH) return std::unexpected(NerError::model("prompt fuori dall'encoder"));
  // Row 0 belongs to START_ID, so row 1 is the vector at the first id encoded after it.
  const std::vector<float> entity(hidden.begin() + EMBEDDING_WIDTH, hidden.begin() + 2 * EMBEDDING_WIDTH);

  std::vector<float> word_rows(n * EMBEDDING_WIDTH, 0.0F);
  std::size_t found = 0;
  for (std::size_t r = 0; r < length; ++r) {
    const std::int64_t m = words_mask[r];
    if (m <= 0 || static_cast<std::size_t>(m) > n || (r + 1) * EMBEDDING_WIDTH > hidden.size()) continue;
    // Copies the row of a word's first id to row m - 1, undoing the shift by one in the mask. This
    // packs the words densely, in reading order, for the head.
    std::copy_n(hidden.begin() + static_cast<std::ptrdiff_t>(r * EMBEDDING_WIDTH), EMBEDDING_WIDTH,
                word_rows.begin() + static_cast<std::ptrdiff_t>((m - 1) * EMBEDDING_WIDTH));
    ++found;
  }
  // A word without a row would reach the head as zeros, so a count that differs from n is an
  // error.
  if (found != n) return std::unexpected(NerError::model(fmt::format("parole trovate {} su {}", found, n)));

  std::vector<std::int64_t> span_pairs;
  span_pairs.reserve(SPAN_WIDTHS * n * 2);
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t w = 0; w < SPAN_WIDTHS; ++w) {
      // Pairs hold first and last word, both inclusive. For n = 2, word 0 gives (0,0) and (0,1),
      // word 1 gives (1,1); widths running past the last word are filled with (0,0), which keeps
      // SPAN_WIDTHS rows per word so that a score's position still tells its start and width.
      const bool inside = s + w < n;
      span_pairs.push_back(inside ? static_cast<std::int64_t>(s) : 0);
      span_pairs.push_back(inside ? static_cast<std::int64_t>(s + w) : 0);
    }
  }
  const auto nn = static_cast<std::int64_t>(n);
  const auto width = static_cast<std::int64_t>(EMBEDDING_WIDTH);
  const OrtInput head_inputs[] = {float_input(word_rows, {1, nn, width}), float_input(entity, {1, 1, width}),
                                  int64_input(span_pairs, {1, static_cast<std::int64_t>(SPAN_WIDTHS) * nn, 2})};
  auto scored = run_for_floats(*head_, head_inputs, SPAN_WIDTHS * n, "uscita `logits` assente", "");
  if (!scored) return std::unexpected(scored.error());
  std::vector<WordSpan> spans;
  spans.reserve(n);
  // Same order as the rows given to the head, so word indices in the decoded spans lead to the
  // right offsets.
  for (const auto& word : words) spans.push_back(word.span);
  return spans_to_chars(select_spans(decode_spans(scored->values, n)), spans);
}

}  // namespace quarvelo::ner

namespace quarvelo {

std::expected<std::unique_ptr<NerModel>, NerError> load_ner_model(const std::filesystem::path& folder,
                                                                  std::size_t threads) {
  auto model = ner::load_model(folder, threads);
  if (!model) return std::unexpected(model.error());
  // Ownership passes to the caller through the interface type, whose virtual destructor makes
  // deleting the concrete model through it correct.
  return std::unique_ptr<NerModel>(std::move(*model));
}

}  // namespace quarvelo
