/*
 * Loads ONNX Runtime at run time and runs networks through its C API. The first call of
 * onnxruntime_api finds and binds the library once per process. OrtEnvironment::acquire then hands
 * out one shared environment, and OrtNetwork::create builds a session in it that run feeds and
 * reads. Raw handles go into owning wrappers as soon as they exist, so the early returns inside
 * QUARVELO_ORT_TRY release them. Log lines from the runtime pass through a sink that can be
 * replaced at any time.
 */
#include "ort/onnx_runtime.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>

#include <fmt/format.h>

namespace quarvelo::ner {
namespace {

constexpr const char* LIBRARY_FILE = "libonnxruntime.so.1";

// Unloads the library when binding gives up after opening it; a successful binding releases the
// handle instead.
struct LibraryCloser {
  void operator()(void* handle) const {
    if (handle) ::dlclose(handle);
  }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// Guards the two results below: after binding, either g_api or g_binding_failure is set. call_once
// also makes the writes visible to later callers, so they read without a lock.
std::once_flag g_binding_once;
const OrtApi* g_api = nullptr;
std::optional<std::string> g_binding_failure;  // set once, read-only afterwards

// Ties a relative path to the current directory of this moment. An empty path, or one that cannot
// be resolved, comes back as it was.
std::string absolute_text(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// The runtime keeps its own copies of everything it bundles behind a symbol version script, so it
// is loaded locally; a name without a slash is never searched for on the loader's path. Its telemetry
// is decided when it first sets itself up, which may already happen while it is loaded.
void bind_onnxruntime() {
  disable_runtime_telemetry();
  auto path = onnxruntime_library_path();
  if (!path) {
    g_binding_failure = path.error();
    return;
  }
  const std::string by_path = path->find('/') == std::string::npos ? "./" + *path : *path;
  ::dlerror();
  // RTLD_NOW resolves the symbols here, so a missing one fails now with a message and not at a
  // later call.
  LibraryHandle handle(::dlopen(by_path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    // dlerror gives its text once and then clears it, so the pointer is kept for both the test and
    // the message.
    const char* why = ::dlerror();
    g_binding_failure = fmt::format("caricamento di {} fallito: {}", *path, why ? why : "errore sconosciuto");
    return;
  }
  using GetApiBase = const OrtApiBase* (*)();
  const auto get_base = reinterpret_cast<GetApiBase>(::dlsym(handle.get(), "OrtGetApiBase"));
  if (!get_base) {
    g_binding_failure = fmt::format("funzione OrtGetApiBase assente in {}", *path);
    return;
  }
  const OrtApiBase* base = get_base();
  // The version asked for is that of the headers used to build this code; a library too old to
  // offer it returns null.
  const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
  if (!api) {
    g_binding_failure = fmt::format("{} (versione {}) non offre l'interfaccia {}", *path,
                                    base ? base->GetVersionString() : "?", ORT_API_VERSION);
    return;
  }
  g_api = api;
  (void)handle.release();  // the runtime stays loaded until the process ends
}

// The runtime's message for a failed call, the status released.
std::string status_text(const OrtApi* api, OrtStatus* status) {
  // The message belongs to the status, so it is copied into the returned string before `owned`
  // releases it.
  OrtOwned<OrtStatus> owned(status, OrtRelease<OrtStatus>{api});
  return api->GetErrorMessage(status);
}

// Runs one API call; a failure becomes an Inference error whose message is `what` followed by the
// runtime's text.
#define QUARVELO_ORT_TRY(api, call, what)                                                                \
  if (OrtStatus* status_ = (call)) {                                                                     \
    return std::unexpected(NerError::inference(fmt::format("{}: {}", what, status_text(api, status_)))); \
  }

std::mutex g_environment_lock;
// A weak pointer lets the environment go with its last user; a later acquire then creates a new
// one, possibly with another pool size.
std::weak_ptr<OrtEnvironment> g_environment;

std::mutex g_log_lock;
std::function<void(std::string_view)> g_log_sink;  // guarded by g_log_lock

const char* severity_name(OrtLoggingLevel severity) {
  switch (severity) {
    case ORT_LOGGING_LEVEL_VERBOSE: return "V";
    case ORT_LOGGING_LEVEL_INFO: return "I";
    case ORT_LOGGING_LEVEL_WARNING: return "W";
    case ORT_LOGGING_LEVEL_ERROR: return "E";
    case ORT_LOGGING_LEVEL_FATAL: return "F";
  }
  return "?";
}

// Every environment logs through here instead of the runtime's own writer to the standard error stream.
void log_to_sink(void*, OrtLoggingLevel severity, const char* category, const char*, const char* code_location,
                 const char* message) {
  // Held while the sink runs, so lines come one at a time. The sink must therefore not call
  // set_runtime_log_sink, which takes the same lock.
  const std::lock_guard lock(g_log_lock);
  if (!g_log_sink) return;
  try {
    g_log_sink(fmt::format("onnxruntime [{}] {} {}: {}", severity_name(severity), category ? category : "",
                           code_location ? code_location : "", message ? message : ""));
  } catch (...) {
    // Nothing may travel back into the runtime; a line that cannot be written is lost.
  }
}

// Warnings are worth a line in the trace; the sink decides whether anyone sees them.
constexpr OrtLoggingLevel LOG_LEVEL = ORT_LOGGING_LEVEL_WARNING;

std::string element_type_name(ONNXTensorElementDataType type) {
  switch (type) {
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT: return "float";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE: return "double";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16: return "float16";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64: return "int64";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32: return "int32";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT8: return "int8";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT8: return "uint8";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_BOOL: return "bool";
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_STRING: return "string";
    default: return fmt::format("tipo {}", static_cast<int>(type));
  }
}

}  // namespace

// The order is a priority: the first place that holds the file is used, and the first of the list
// is also the one named when none does.
std::vector<std::filesystem::path> onnxruntime_places_beside(const std::filesystem::path& exe_dir) {
  return {exe_dir / ".." / "lib" / "quarvelo" / LIBRARY_FILE, exe_dir / LIBRARY_FILE,
          exe_dir / ".." / "lib" / LIBRARY_FILE};
}

std::expected<std::string, std::string> onnxruntime_library_path() {
  // A path from the environment wins without a check that the file exists; a wrong one shows up as
  // a loading failure that names it.
  if (const char* named = std::getenv(ONNXRUNTIME_LIB_ENV)) return absolute_text(named);
  std::error_code ec;
  // On Linux this link leads to the running program, whatever the current directory is.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::unexpected("percorso dell'eseguibile non determinabile");
  const auto places = onnxruntime_places_beside(exe.parent_path());
  for (const auto& place : places) {
    std::error_code status_error;
    // The overload with an error code does not throw; a place that cannot be examined counts as
    // having no file.
    if (std::filesystem::is_regular_file(place, status_error)) return place.string();
  }
  // Returned although no file was found, so that the loading error names the expected place.
  return places.front().string();
}

// Binding is tried once: after a failure each later call returns the same message, even if the
// library has appeared since.
std::expected<const OrtApi*, std::string> onnxruntime_api() {
  std::call_once(g_binding_once, bind_onnxruntime);
  if (g_binding_failure) return std::unexpected(*g_binding_failure);
  return g_api;
}

// While an environment is alive it is returned whatever `threads` says, so the first caller
// decides the pool. OrtNetwork::create compares the sizes to handle a difference.
std::expected<std::shared_ptr<OrtEnvironment>, NerError> OrtEnvironment::acquire(std::size_t threads) {
  auto api_or = onnxruntime_api();
  if (!api_or)
    return std::unexpected(NerError::inference(fmt::format("ONNX Runtime non disponibile: {}", api_or.error())));
  const OrtApi* api = *api_or;
  // Held until the new environment is stored, so two callers cannot both find none and create one
  // each.
  const std::lock_guard lock(g_environment_lock);
  if (auto alive = g_environment.lock()) return alive;
  OrtEnv* raw = nullptr;
  // Stays 0 when a single thread is asked for, which tells create that there is no shared pool.
  std::size_t pool = 0;
  if (threads > 1) {
    OrtThreadingOptions* raw_options = nullptr;
    QUARVELO_ORT_TRY(api, api->CreateThreadingOptions(&raw_options), "opzioni dei thread");
    const OrtOwned<OrtThreadingOptions> options(raw_options, OrtRelease<OrtThreadingOptions>{api});
    QUARVELO_ORT_TRY(api, api->SetGlobalIntraOpNumThreads(options.get(), static_cast<int>(threads)), "pool di thread");
    // One thread is enough between operators, because the sessions run them in sequence.
    QUARVELO_ORT_TRY(api, api->SetGlobalInterOpNumThreads(options.get(), 1), "pool di thread");
    // Idle workers sleep instead of spinning: the machine is shared with the rest of the application.
    QUARVELO_ORT_TRY(api, api->SetGlobalSpinControl(options.get(), 0), "pool di thread");
    QUARVELO_ORT_TRY(api,
                     api->CreateEnvWithCustomLoggerAndGlobalThreadPools(log_to_sink, nullptr, LOG_LEVEL, "quarvelo",
                                                                        options.get(), &raw),
                     "ambiente ONNX Runtime");
    pool = threads;
  } else {
    QUARVELO_ORT_TRY(api, api->CreateEnvWithCustomLogger(log_to_sink, nullptr, LOG_LEVEL, "quarvelo", &raw),
                     "ambiente ONNX Runtime");
  }
  auto environment = std::make_shared<OrtEnvironment>(api, OrtOwned<OrtEnv>(raw, OrtRelease<OrtEnv>{api}), pool);
  g_environment = environment;
  return environment;
}

// The span borrows the tensor's memory and must not outlive it. The type is checked first because
// `data` is untyped; an empty tensor gives an empty span.
std::expected<std::span<const float>, NerError> OrtTensor::floats() const {
  if (element_type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
    return std::unexpected(NerError::inference(
        fmt::format("tipo di elemento inatteso: atteso float, trovato {}", element_type_name(element_type))));
  }
  return std::span<const float>(static_cast<const float*>(data), count);
}

std::expected<OrtNetwork, NerError> OrtNetwork::create(std::shared_ptr<OrtEnvironment> environment,
                                                       std::string_view model_bytes, std::size_t threads,
                                                       std::string_view file) {
  const OrtApi* api = environment->api();
  const std::string what = fmt::format("{}: compilazione della rete", file);
  OrtSessionOptions* raw_options = nullptr;
  QUARVELO_ORT_TRY(api, api->CreateSessionOptions(&raw_options), what);
  const OrtOwned<OrtSessionOptions> options(raw_options, OrtRelease<OrtSessionOptions>{api});
  QUARVELO_ORT_TRY(api, api->SetSessionGraphOptimizationLevel(options.get(), ORT_ENABLE_ALL), what);
  QUARVELO_ORT_TRY(api, api->SetSessionExecutionMode(options.get(), ORT_SEQUENTIAL), what);
  // The shared pool is used only when its size is the one requested. With a pool of 4, a network
  // asking for 4 joins it, while one asking for 2 gets threads of its own.
  if (environment->pool_threads() > 1 && environment->pool_threads() == threads) {
    QUARVELO_ORT_TRY(api, api->DisablePerSessionThreads(options.get()), what);
  } else {
    // Zero would let the runtime choose the number itself, so it is raised to 1.
    QUARVELO_ORT_TRY(api, api->SetIntraOpNumThreads(options.get(), static_cast<int>(std::max<std::size_t>(threads, 1))),
                     what);
    QUARVELO_ORT_TRY(api, api->SetInterOpNumThreads(options.get(), 1), what);
  }
  OrtNetwork network;
  OrtSession* raw_session = nullptr;
  QUARVELO_ORT_TRY(api,
                   api->CreateSessionFromArray(environment->env(), model_bytes.data(), model_bytes.size(),
                                               options.get(), &raw_session),
                   what);
  // Owned from here on; raw_session stays usable below as a plain view of the same session.
  network.session_ = OrtOwned<OrtSession>(raw_session, OrtRelease<OrtSession>{api});
  OrtMemoryInfo* raw_memory = nullptr;
  // Describes ordinary CPU memory; run needs it to wrap the callers' buffers as tensors.
  QUARVELO_ORT_TRY(api, api->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &raw_memory), what);
  network.memory_ = OrtOwned<OrtMemoryInfo>(raw_memory, OrtRelease<OrtMemoryInfo>{api});

  OrtAllocator* allocator = nullptr;
  // This allocator belongs to the runtime and is not released here.
  QUARVELO_ORT_TRY(api, api->GetAllocatorWithDefaultOptions(&allocator), what);
  // Names are gathered in index order, which is the order in which run pairs them with its inputs
  // and outputs.
  auto read_names = [&](bool inputs) -> std::expected<std::vector<std::string>, NerError> {
    std::size_t count = 0;
    QUARVELO_ORT_TRY(
        api, inputs ? api->SessionGetInputCount(raw_session, &count) : api->SessionGetOutputCount(raw_session, &count),
        what);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      char* name = nullptr;
      QUARVELO_ORT_TRY(api,
                       inputs ? api->SessionGetInputName(raw_session, i, allocator, &name)
                              : api->SessionGetOutputName(raw_session, i, allocator, &name),
                       what);
      // Copied before the runtime's string goes back to the allocator it came from.
      names.emplace_back(name);
      QUARVELO_ORT_TRY(api, api->AllocatorFree(allocator, name), what);
    }
    return names;
  };
  auto inputs = read_names(true);
  if (!inputs) return std::unexpected(inputs.error());
  auto outputs = read_names(false);
  if (!outputs) return std::unexpected(outputs.error());
  network.input_names_ = std::move(*inputs);
  network.output_names_ = std::move(*outputs);
  // Moved last because the calls above still use it. Keeping it holds the environment alive for as
  // long as the network needs it.
  network.environment_ = std::move(environment);
  return network;
}

// Inputs are matched to names by position, so the caller passes them in the network's own order.
// Outputs come back in the order of output_names_.
std::expected<std::vector<OrtTensor>, NerError> OrtNetwork::run(std::span<const OrtInput> inputs) const {
  const OrtApi* api = environment_->api();
  if (inputs.size() != input_names_.size()) {
    return std::unexpected(NerError::inference(
        fmt::format("la rete chiede {} ingressi, ne sono stati dati {}", input_names_.size(), inputs.size())));
  }
  // The first list owns the tensors; the second holds the same pointers in the plain array that
  // Run takes.
  std::vector<OrtOwned<OrtValue>> values;
  std::vector<const OrtValue*> value_pointers;
  for (const auto& input : inputs) {
    OrtValue* raw = nullptr;
    // The tensor wraps the caller's buffer without copying, so input.data must stay valid until
    // Run returns. The API wants a non-const pointer even for inputs, hence the cast.
    QUARVELO_ORT_TRY(
        api,
        api->CreateTensorWithDataAsOrtValue(memory_.get(), const_cast<void*>(input.data), input.bytes,
                                            input.shape.data(), input.shape.size(), input.element_type, &raw),
        "preparazione dell'ingresso");
    values.emplace_back(raw, OrtRelease<OrtValue>{api});
    value_pointers.push_back(raw);
  }
  std::vector<const char*> in_names;
  for (const auto& n : input_names_) in_names.push_back(n.c_str());
  std::vector<const char*> out_names;
  for (const auto& n : output_names_) out_names.push_back(n.c_str());
  // A network without outputs has nothing to compute; the caller reports the missing output.
  if (out_names.empty()) return std::vector<OrtTensor>{};
  // Null entries ask the runtime to allocate the outputs itself, whose sizes are not known
  // beforehand; they then belong to this function.
  std::vector<OrtValue*> raw_outputs(out_names.size(), nullptr);
  QUARVELO_ORT_TRY(api,
                   api->Run(session_.get(), nullptr, in_names.data(), value_pointers.data(), value_pointers.size(),
                            out_names.data(), out_names.size(), raw_outputs.data()),
                   "esecuzione della rete");
  std::vector<OrtTensor> tensors;
  // All outputs are wrapped before any is examined, so an error in the loop below releases the
  // remaining ones too.
  for (OrtValue* raw : raw_outputs)
    tensors.push_back(OrtTensor{.value = OrtOwned<OrtValue>(raw, OrtRelease<OrtValue>{api})});
  for (auto& tensor : tensors) {
    OrtTensorTypeAndShapeInfo* raw_info = nullptr;
    QUARVELO_ORT_TRY(api, api->GetTensorTypeAndShape(tensor.value.get(), &raw_info), "lettura dell'uscita");
    const OrtOwned<OrtTensorTypeAndShapeInfo> info(raw_info, OrtRelease<OrtTensorTypeAndShapeInfo>{api});
    QUARVELO_ORT_TRY(api, api->GetTensorElementType(info.get(), &tensor.element_type), "lettura dell'uscita");
    std::size_t dims = 0;
    QUARVELO_ORT_TRY(api, api->GetDimensionsCount(info.get(), &dims), "lettura dell'uscita");
    tensor.shape.resize(dims);
    QUARVELO_ORT_TRY(api, api->GetDimensions(info.get(), tensor.shape.data(), dims), "lettura dell'uscita");
    // The product of the dimensions: 2 x 3 x 512 gives 3072, a scalar gives 1, and a zero
    // dimension gives 0.
    QUARVELO_ORT_TRY(api, api->GetTensorShapeElementCount(info.get(), &tensor.count), "lettura dell'uscita");
    void* data = nullptr;
    // An empty tensor has nothing to read, so its pointer stays null.
    if (tensor.count > 0) {
      QUARVELO_ORT_TRY(api, api->GetTensorMutableData(tensor.value.get(), &data), "lettura dell'uscita");
    }
    // Points into tensor.value and is valid as long as that value is held.
    tensor.data = data;
  }
  return tensors;
}

}  // namespace quarvelo::ner

namespace quarvelo {

void disable_runtime_telemetry() {
  // A static initialiser runs once even when several threads arrive together. Any value other than
  // "1" is overwritten, and later calls do nothing.
  static const bool done = [] {
    const char* value = std::getenv(RUNTIME_TELEMETRY_ENV);
    if (value == nullptr || std::string_view(value) != "1") ::setenv(RUNTIME_TELEMETRY_ENV, "1", 1);
    return true;
  }();
  (void)done;
}

// An empty function switches logging off. The lock waits for a line in progress, so the old sink
// is no longer called once this returns.
void set_runtime_log_sink(std::function<void(std::string_view)> sink) {
  const std::lock_guard lock(ner::g_log_lock);
  ner::g_log_sink = std::move(sink);
}

}  // namespace quarvelo
