#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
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

// The switch in the process environment that keeps ONNX Runtime from keeping a device id and a store
// of usage events in the user's home and from sending them out. The runtime reads it once, when its
// first environment is created; its DisableTelemetryEvents call does not stop any of it.
inline constexpr const char* RUNTIME_TELEMETRY_ENV = "ORT_DISABLE_TELEMETRY";

// Sets ORT_DISABLE_TELEMETRY to "1" in the process environment unless it holds exactly that already;
// a value that would let the runtime send (a "0", an empty one) is replaced, since nothing may leave
// the machine. Nothing else in the environment is touched. Only the first call in a process acts. The
// loader calls it before it loads the runtime; the program calls it first thing, before any other
// thread runs, because changing the environment is not safe beside threads that read it.
void disable_runtime_telemetry();

// Where the runtime's own log messages go, one line each, from whichever thread the runtime logs on:
// the program hands them to its trace. Without a sink they are dropped; the runtime never writes to
// the standard error stream by itself. The sink must be safe to call from any thread.
void set_runtime_log_sink(std::function<void(std::string_view)> sink);

}  // namespace quarvelo
