/*
 * Checks the binding to the ONNX Runtime library from the outside: which library path is chosen,
 * that its API loads, how a tensor of the wrong type is refused, and where the runtime's log lines
 * end up. The path tests change the process environment, so ScopedEnv puts a variable back when
 * its block ends. The last test builds a one-node network, makes it fail inside the runtime, and
 * reads the log through LoggedLines, which has to be installed before the environment is acquired.
 */
#include "ort/onnx_runtime.hpp"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_networks.hpp"

namespace quarvelo::ner {
namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset variable
    // leaves old_ empty, so the destructor can tell it from one set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept: the name must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OnnxRuntimeBinding, LooksBesideTheExecutableFirstInTheBuildCopy) {
  const auto places = onnxruntime_places_beside("/opt/app/bin");
  ASSERT_EQ(places.size(), 3U);
  EXPECT_EQ(places[0], "/opt/app/bin/../lib/quarvelo/libonnxruntime.so.1");
  EXPECT_EQ(places[1], "/opt/app/bin/libonnxruntime.so.1");
  EXPECT_EQ(places[2], "/opt/app/bin/../lib/libonnxruntime.so.1");
  ::unsetenv(ONNXRUNTIME_LIB_ENV);
  const auto chosen = onnxruntime_library_path();
  ASSERT_TRUE(chosen);
  // Compares the files, not the spelling of their paths, so a path through ".." or a link still
  // matches.
  EXPECT_TRUE(std::filesystem::equivalent(*chosen, QUARVELO_ORT_BUILT));
}

TEST(OnnxRuntimeBinding, TheEnvironmentVariableNamesTheLibrary) {
  {
    // An absolute path comes back unchanged, while the relative one below is resolved against the
    // current directory.
    const ScopedEnv named(ONNXRUNTIME_LIB_ENV, "/somewhere/libonnxruntime.so.1");
    EXPECT_EQ(onnxruntime_library_path().value(), "/somewhere/libonnxruntime.so.1");
  }
  {
    const ScopedEnv relative(ONNXRUNTIME_LIB_ENV, "lib/ort.so");
    EXPECT_EQ(onnxruntime_library_path().value(), (std::filesystem::current_path() / "lib/ort.so").string());
  }
}

TEST(OnnxRuntimeBinding, BindsTheApiOfTheHeaders) {
  const auto api = onnxruntime_api();
  ASSERT_TRUE(api) << api.error();
  EXPECT_NE(*api, nullptr);
  // Outputs that are not 32-bit floats are refused with a message naming their type.
  const OrtTensor integers{.element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64};
  // The tensor holds no data: the refusal depends on its element type alone.
  EXPECT_EQ(integers.floats().error(), NerError::inference("tipo di elemento inatteso: atteso float, trovato int64"));
}

// Keeps the lines the runtime logs while it lives; the runtime logs from its own threads too.
class LoggedLines {
 public:
  LoggedLines() {
    // The sink captures this, so the object must stay in place until its destructor, which removes
    // the sink before the members are destroyed.
    set_runtime_log_sink([this](std::string_view line) {
      const std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LoggedLines() { set_runtime_log_sink(nullptr); }
  std::vector<std::string> lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A Gather over three values whose index comes from the caller: an index out of range fails inside
// the runtime, which logs the failing node.
std::string gather_network() {
  ner_test::GraphBuilder g;
  // The index is an input, so its value is known only at run time: the network loads, and the
  // failure comes from run.
  g.input("index", onnx::TensorProto::INT64, {1});
  g.floats("values", {3}, {1, 2, 3});
  g.node("Gather", {"values", "index"}, {"picked"}, "picked_value");
  g.output("picked", onnx::TensorProto::FLOAT, {1});
  return g.bytes();
}

TEST(OnnxRuntimeBinding, TheRuntimesOwnMessagesGoToTheSinkNeverToTheStandardErrorStream) {
  const LoggedLines logged;
  ::testing::internal::CaptureStderr();
  std::string failure;
  {
    // The inner block releases network and environment before the captured stream is read, so
    // output from their teardown counts too.
    auto environment = OrtEnvironment::acquire(1);
    ASSERT_TRUE(environment) << environment.error().text();
    auto network = OrtNetwork::create(*environment, gather_network(), 1, "gather.onnx");
    ASSERT_TRUE(network) << network.error().text();
    // Three values allow indices -3 to 2, so 7 is out of range.
    const std::int64_t index = 7;
    // The input points at index, which must stay alive during the run.
    const OrtInput input{.shape = {1}, .data = &index, .bytes = sizeof index};
    auto outputs = network->run(std::span(&input, 1));
    ASSERT_FALSE(outputs);
    failure = outputs.error().text();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  const auto lines = logged.lines();
  EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
    return line.starts_with("onnxruntime [E] ") && line.find("picked_value") != std::string::npos;
  })) << failure;
}

}  // namespace
}  // namespace quarvelo::ner
