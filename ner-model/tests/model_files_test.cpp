/*
 * Checks that reading a model file gives its bytes with a fingerprint of name, SHA-256 and size,
 * and that a failure gives a file error with the bare file name and a fixed message. Each test
 * works in its own temporary folder.
 */
#include "model_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::ner {
namespace {

using testing::TempDir;

TEST(ModelFiles, FingerprintIsTheSha256OfTheBytesRead) {
  const TempDir dir;
  dir.write("encoder.onnx", "abc");
  // An empty file is no read error: it gets the digest of zero bytes and size 0.
  dir.write("tokenizer.json", "");
  const auto abc = read_model_file(dir.path(), ENCODER_FILE);
  ASSERT_TRUE(abc) << abc.error().text();
  EXPECT_EQ(abc->bytes, "abc");
  EXPECT_EQ(abc->fingerprint,
            (ModelFingerprint{"encoder.onnx", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", 3}));
  const auto empty = read_model_file(dir.path(), TOKENIZER_FILE);
  ASSERT_TRUE(empty);
  EXPECT_EQ(
      empty->fingerprint,
      (ModelFingerprint{"tokenizer.json", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", 0}));
}

TEST(ModelFiles, LargeFilesAreDigestedWhole) {
  const TempDir dir;
  std::string bytes(300000, '\0');
  // As 7 is odd, i * 7 modulo 256 runs through all byte values, so a reader that stops at a zero
  // byte or converts line ends would be noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.write("testa.onnx", bytes);
  // The roundabout folder path must not show up in the fingerprint's name.
  const auto read = read_model_file(dir.path() / "." / "", HEAD_FILE);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, bytes);
  EXPECT_EQ(read->fingerprint.name, "testa.onnx");
  EXPECT_EQ(read->fingerprint.size, bytes.size());
  EXPECT_EQ(read->fingerprint.sha256, sha256_hex(bytes));
  EXPECT_EQ(read->fingerprint.sha256.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ModelFiles, FailuresNameTheFileAndTheKindOfError) {
  const TempDir dir;
  const auto missing = read_model_file(dir.path() / "absent", ENCODER_FILE);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), NerError::file_error("encoder.onnx", "entity not found"));
  std::filesystem::create_directory(dir.path() / "tokenizer.json");
  const auto folder = read_model_file(dir.path(), TOKENIZER_FILE);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), NerError::file_error("tokenizer.json", "is a directory"));
  // Root can read a file whatever its mode, so this case needs an ordinary user.
  if (::geteuid() != 0) {
    const auto locked = dir.write("testa.onnx", "x");
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(read_model_file(dir.path(), HEAD_FILE).error().message, "permission denied");
  }
}

}  // namespace
}  // namespace quarvelo::ner
