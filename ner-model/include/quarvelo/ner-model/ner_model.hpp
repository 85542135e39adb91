#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/ner_span.hpp"

namespace quarvelo {

// The fingerprint of one model file as it was read: its bare name, the SHA-256 of its bytes as 64
// lower-case hexadecimal digits, and its size in bytes.
struct ModelFingerprint {
  std::string name;
  std::string sha256;
  std::uint64_t size = 0;
  friend bool operator==(const ModelFingerprint&, const ModelFingerprint&) = default;
};

// The failures of loading the model and of analysing a text.
enum class NerErrorKind : std::uint8_t {
  Inference,  // the inference engine failed (reading, typing, optimising, running, reading a tensor)
  Tokenizer,  // tokenizer.json could not be built, or a text could not be encoded
  Model,      // the networks do not have the expected form
  File,       // a model file could not be opened or read
};

struct NerError {
  NerErrorKind kind = NerErrorKind::Inference;
  // File: the bare file name ("encoder.onnx", "testa.onnx", "tokenizer.json").
  std::string file;
  // The engine's or the tokenizer's text, the Model check's message, or for File the description of
  // the I/O error's kind ("entity not found", "permission denied").
  std::string message;

  // The Italian display text (never shown to the user; kept for diagnostics and tests).
  std::string text() const;

  static NerError inference(std::string message);
  static NerError tokenizer(std::string message);
  static NerError model(std::string message);
  static NerError file_error(std::string file, std::string message);

  friend bool operator==(const NerError&, const NerError&) = default;
};

// What find_spans reports through the interface: whatever went wrong in one text.
enum class NerFailure : std::uint8_t { InferenceFailed };

// A loaded name-recognition model. Its operations are called under the holder's lock, one at a
// time; destroying it releases both networks, the tokenizer and the fingerprints.
class NerModel {
 public:
  virtual ~NerModel() = default;

  // The person-name spans of `text` (UTF-8), ordered by start, offsets in Unicode characters of
  // that text, end exclusive. An empty list when there are none; InferenceFailed when anything in
  // the analysis failed (no partial result).
  virtual std::expected<std::vector<NerSpan>, NerFailure> find_spans(std::string_view text) = 0;

  // A fresh copy of the fingerprints of "encoder.onnx", "testa.onnx" and "tokenizer.json", in
  // that order.
  virtual std::vector<ModelFingerprint> fingerprints() const = 0;
};

// Reads, adapts and compiles the two networks of `folder`, builds its tokenizer and encodes the
// prompt. `threads` above 1 gives the inference engine a pool of that many threads; 0 and 1 run
// inference on the calling thread.
std::expected<std::unique_ptr<NerModel>, NerError> load_ner_model(const std::filesystem::path& folder,
                                                                  std::size_t threads);

// Names the ONNX Runtime library file explicitly; when set (even empty) the places beside the
// executable are not consulted.
inline constexpr const char* ONNXRUNTIME_LIB_ENV = "QUARVELO_ONNXRUNTIME_LIB";

}  // namespace quarvelo
