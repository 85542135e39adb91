#pragma once

// What the fuzz targets and their seed makers share: the input's parts, a writer of inputs that a
// FuzzedDataProvider reads back, and a file in memory for readers that take a path.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::fuzz {

// The starting inputs of a target, made from the test fixtures. Each target defines it in its
// QUARVELO_FUZZ_SEEDS part, which only the target's seed maker compiles.
std::vector<std::string> seeds();

// A double from any 64 bits: NaNs, infinities, subnormals and negative zero included.
inline double any_double(FuzzedDataProvider& in) { return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()); }

// Writes inputs for a FuzzedDataProvider: the values come back from ConsumeIntegralInRange (and
// ConsumeIntegral, ConsumeBool, any_double) in the order they were added, and the front from
// ConsumeRemainingBytes or ConsumeBytes.
class TailWriter {
 public:
  template <class T>
  TailWriter& integral(T value, T min = std::numeric_limits<T>::min(), T max = std::numeric_limits<T>::max()) {
    const auto range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    const auto offset = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(min);
    std::string bytes;
    for (std::size_t shift = 0; shift < sizeof(T) * 8 && (range >> shift) > 0; shift += 8) {
      bytes.push_back(static_cast<char>((offset >> shift) & 0xFF));
    }
    values_.push_back(std::move(bytes));
    return *this;
  }
  TailWriter& boolean(bool value) { return integral<std::uint8_t>(value ? 1 : 0); }
  TailWriter& real(double value) { return integral(std::bit_cast<std::uint64_t>(value)); }

  // The front followed by the values, the first one added last.
  std::string finish(std::string front) const {
    for (auto it = values_.rbegin(); it != values_.rend(); ++it) front += *it;
    return front;
  }

 private:
  std::vector<std::string> values_;
};

// The parts of a text separated by form feeds (one part when there is none).
std::vector<std::string_view> sections(std::string_view text);

// A file that lives in memory (memfd) and is rewritten for every input, for readers that open a
// path. Its path names the descriptor under /proc/self/fd.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the whole content; aborts when the system refuses (nothing to fuzz then).
  void write(std::span<const std::uint8_t> bytes);
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A folder of its own for readers that write files, removed with what it holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The files in it, after an input.
  std::size_t file_count() const;
  // Removes everything in it, for the next input.
  void clear() const;

 private:
  std::filesystem::path path_;
};

}  // namespace quarvelo::fuzz
