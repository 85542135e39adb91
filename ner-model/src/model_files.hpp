#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/ner-model/ner_model.hpp"

namespace quarvelo::ner {

inline constexpr std::string_view ENCODER_FILE = "encoder.onnx";
inline constexpr std::string_view HEAD_FILE = "testa.onnx";
inline constexpr std::string_view TOKENIZER_FILE = "tokenizer.json";

// The standard description of an I/O error's kind ("entity not found" for ENOENT), without the
// system's own message or number.
std::string io_error_kind_text(int system_error);

// One model file read whole, with the fingerprint of exactly the bytes read.
struct ModelFileBytes {
  std::string bytes;
  ModelFingerprint fingerprint;
};

// Reads `folder`/`name` whole in one pass, digesting the bytes as they arrive. The caller appends
// the fingerprint once it has accepted the content.
std::expected<ModelFileBytes, NerError> read_model_file(const std::filesystem::path& folder, std::string_view name);

// The lower-case hexadecimal SHA-256 of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace quarvelo::ner
