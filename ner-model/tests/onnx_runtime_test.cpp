#include "ort/onnx_runtime.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

namespace quarvelo::ner {
namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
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
  EXPECT_TRUE(std::filesystem::equivalent(*chosen, QUARVELO_ORT_BUILT));
}

TEST(OnnxRuntimeBinding, TheEnvironmentVariableNamesTheLibrary) {
  {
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
  EXPECT_EQ(integers.floats().error(), NerError::inference("tipo di elemento inatteso: atteso float, trovato int64"));
}

}  // namespace
}  // namespace quarvelo::ner
