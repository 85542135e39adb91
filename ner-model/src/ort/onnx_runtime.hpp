#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <onnxruntime_c_api.h>

#include "quarvelo/ner-model/ner_model.hpp"

namespace quarvelo::ner {

// The places beside an executable in `exe_dir` where ONNX Runtime is looked for, in order.
std::vector<std::filesystem::path> onnxruntime_places_beside(const std::filesystem::path& exe_dir);

// The library the binding loads: QUARVELO_ONNXRUNTIME_LIB when set, else the first of the places
// beside the running executable that holds a file (the first place when none does).
std::expected<std::string, std::string> onnxruntime_library_path();

// Loads and binds ONNX Runtime on the first call in the process; later calls read the outcome.
std::expected<const OrtApi*, std::string> onnxruntime_api();

// Owners of the runtime's objects: each is released through the bound API.
template <typename T>
struct OrtRelease;
#define QUARVELO_ORT_OWNER(Type)           \
  template <>                              \
  struct OrtRelease<Ort##Type> {           \
    const OrtApi* api = nullptr;           \
    void operator()(Ort##Type* p) const {  \
      if (p && api) api->Release##Type(p); \
    }                                      \
  };
QUARVELO_ORT_OWNER(Env)
QUARVELO_ORT_OWNER(Status)
QUARVELO_ORT_OWNER(MemoryInfo)
QUARVELO_ORT_OWNER(Session)
QUARVELO_ORT_OWNER(Value)
QUARVELO_ORT_OWNER(TensorTypeAndShapeInfo)
QUARVELO_ORT_OWNER(SessionOptions)
QUARVELO_ORT_OWNER(ThreadingOptions)
#undef QUARVELO_ORT_OWNER
template <typename T>
using OrtOwned = std::unique_ptr<T, OrtRelease<T>>;

// The runtime's environment with its thread settings. One lives at a time in a process; models
// share it and it goes when the last of them goes.
class OrtEnvironment {
 public:
  // The environment for a model that runs on `threads` threads. With more than one thread and no
  // environment alive, the environment gets a global pool of that many threads, which sessions
  // then share; otherwise each session gets its own.
  static std::expected<std::shared_ptr<OrtEnvironment>, NerError> acquire(std::size_t threads);

  OrtEnvironment(const OrtApi* api, OrtOwned<OrtEnv> env, std::size_t pool_threads)
      : api_(api), env_(std::move(env)), pool_threads_(pool_threads) {}

  const OrtApi* api() const { return api_; }
  OrtEnv* env() const { return env_.get(); }
  // Threads of the global pool; 0 when the environment has none.
  std::size_t pool_threads() const { return pool_threads_; }

 private:
  const OrtApi* api_;
  OrtOwned<OrtEnv> env_;
  std::size_t pool_threads_;
};

// One output of a run: its element type, shape and values.
struct OrtTensor {
  OrtOwned<OrtValue> value;
  ONNXTensorElementDataType element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
  std::vector<std::int64_t> shape;
  std::size_t count = 0;
  const void* data = nullptr;
  // The values as 32-bit floats, or the Inference error that says what they are instead.
  std::expected<std::span<const float>, NerError> floats() const;
};

// An int64 or float input of a run: the values stay owned by the caller during the run.
struct OrtInput {
  ONNXTensorElementDataType element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
  std::vector<std::int64_t> shape;
  const void* data = nullptr;
  std::size_t bytes = 0;
};

// A compiled network (a session with full graph optimisation) with its input and output names.
class OrtNetwork {
 public:
  static std::expected<OrtNetwork, NerError> create(std::shared_ptr<OrtEnvironment> environment,
                                                    std::string_view model_bytes, std::size_t threads,
                                                    std::string_view file);

  std::size_t input_count() const { return input_names_.size(); }
  std::size_t output_count() const { return output_names_.size(); }

  // Runs the network on the inputs, in input order; returns every output.
  std::expected<std::vector<OrtTensor>, NerError> run(std::span<const OrtInput> inputs) const;

 private:
  OrtNetwork() = default;
  std::shared_ptr<OrtEnvironment> environment_;
  OrtOwned<OrtSession> session_;
  OrtOwned<OrtMemoryInfo> memory_;
  std::vector<std::string> input_names_;
  std::vector<std::string> output_names_;
};

}  // namespace quarvelo::ner
