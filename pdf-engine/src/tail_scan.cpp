/*
 * Decides whether the end of a PDF is cut off: after the last %%EOF only white space may follow,
 * and the last startxref before it must give an offset that lands on a cross-reference table or an
 * object header. One template does this over two byte sources, which need only size() and
 * operator[]. It looks at these landmarks alone and does not parse the table itself.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "quarvelo/pdf-engine/tail_check.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The bytes of a whole file in memory.
struct MemoryBytes {
  Bytes bytes;
  std::size_t size() const { return bytes.size(); }
  std::uint8_t operator[](std::size_t pos) const { return bytes[pos]; }
};

// The bytes of a file on disk, read on demand in blocks, so that a check of the end of a large file
// reads little more than its end. A read that fails or comes up short (the file shrank) throws.
class FileBytes {
 public:
  struct ReadFailed {};

  // The descriptor is borrowed: the caller keeps it open for the life of this object.
  FileBytes(int fd, std::size_t size) : fd_(fd), size_(size) {}
  std::size_t size() const { return size_; }
  std::uint8_t operator[](std::size_t pos) const {
    // For pos 70000 the block starts at 65536 and the byte is at index 4464.
    const std::size_t start = pos - pos % BLOCK;
    for (Block& block : blocks_) {
      if (block.loaded && block.start == start) return block.data[pos - start];
    }
    // The two blocks are replaced in turn, so a word lying across a block boundary does not force
    // a reload at each comparison.
    Block& block = blocks_[next_victim_];
    next_victim_ = 1 - next_victim_;
    load(block, start);
    return block.data[pos - start];
  }

 private:
  static constexpr std::size_t BLOCK = 64 * 1024;
  struct Block {
    std::size_t start = 0;
    bool loaded = false;
    std::vector<std::uint8_t> data;
  };

  void load(Block& block, std::size_t start) const {
    const std::size_t length = std::min(BLOCK, size_ - start);
    // Cleared before reading, so that a throw cannot leave a half-filled block marked as usable.
    block.loaded = false;
    block.data.resize(length);
    std::size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd_, block.data.data() + done, length - done, static_cast<off_t>(start + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw ReadFailed{};
      done += static_cast<std::size_t>(got);
    }
    block.start = start;
    block.loaded = true;
  }

  int fd_;
  std::size_t size_;
  // Changed by the const operator[], so one object must not be read from two threads at once.
  mutable Block blocks_[2];
  mutable int next_victim_ = 0;
};

bool is_pdf_white_space(std::uint8_t b) {
  return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

template <class Source>
bool bytes_at(const Source& bytes, std::size_t pos, std::string_view word) {
  // Subtracting after the first test avoids the overflow that pos + word.size() could have.
  if (pos > bytes.size() || bytes.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (bytes[pos + i] != static_cast<std::uint8_t>(word[i])) return false;
  }
  return true;
}

// The start of the last occurrence of `word` that starts at or before `last_start`.
template <class Source>
std::optional<std::size_t> find_backwards(const Source& bytes, std::string_view word, std::size_t last_start) {
  // Counts down to 0 inclusive without wrapping: last_start 2 tries 2, 1, 0.
  for (std::size_t pos = last_start + 1; pos-- > 0;) {
    if (bytes_at(bytes, pos, word)) return pos;
  }
  return std::nullopt;
}

template <class Source>
std::size_t skip_white_space(const Source& bytes, std::size_t pos) {
  while (pos < bytes.size() && is_pdf_white_space(bytes[pos])) ++pos;
  return pos;
}

template <class Source>
std::size_t skip_digits(const Source& bytes, std::size_t pos) {
  while (pos < bytes.size() && is_digit(bytes[pos])) ++pos;
  return pos;
}

// A run of decimal digits at `pos` read as an unsigned 64-bit number; nothing for no digits or an
// overflow.
template <class Source>
std::optional<std::uint64_t> read_number(const Source& bytes, std::size_t pos) {
  if (pos >= bytes.size() || !is_digit(bytes[pos])) return std::nullopt;
  std::uint64_t value = 0;
  for (; pos < bytes.size() && is_digit(bytes[pos]); ++pos) {
    const std::uint64_t digit = bytes[pos] - '0';
    // Tests before multiplying: after 1844674407370955161 a digit 5 gives exactly UINT64_MAX and
    // passes, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "N G obj": the header of the cross-reference stream object.
template <class Source>
bool object_header_at(const Source& bytes, std::size_t pos) {
  // In "12 0 obj" the number ends at 2, the generation spans 3 to 4, and "obj" is sought from 5.
  // White space is required after the number but optional before "obj".
  const std::size_t number_end = skip_digits(bytes, pos);
  if (number_end == pos) return false;
  const std::size_t generation = skip_white_space(bytes, number_end);
  if (generation == number_end || generation >= bytes.size()) return false;
  const std::size_t generation_end = skip_digits(bytes, generation);
  if (generation_end == generation) return false;
  return bytes_at(bytes, skip_white_space(bytes, generation_end), "obj");
}

template <class Source>
bool tail_truncated(const Source& bytes) {
  const std::size_t n = bytes.size();
  // Also keeps n - 5 from wrapping below zero; empty input counts as truncated.
  if (n < 5) return true;
  // The last marker is the one that counts, since a PDF with incremental updates holds several.
  const auto eof = find_backwards(bytes, "%%EOF", n - 5);
  if (!eof) return true;
  for (std::size_t pos = *eof + 5; pos < n; ++pos) {
    if (!is_pdf_white_space(bytes[pos])) return true;
  }
  if (*eof < 9) return true;
  // Starting at most 9 bytes before the marker, the word cannot overlap it.
  const auto startxref = find_backwards(bytes, "startxref", *eof - 9);
  if (!startxref) return true;
  const auto offset = read_number(bytes, skip_white_space(bytes, *startxref + 9));
  // An offset at or past the end means the table it points to is not there; below n it also fits
  // the cast to size_t.
  if (!offset || *offset >= n) return true;
  const std::size_t target = skip_white_space(bytes, static_cast<std::size_t>(*offset));
  return !(bytes_at(bytes, target, "xref") || object_header_at(bytes, target));
}

}  // namespace

bool pdf_tail_truncated(Bytes bytes) { return tail_truncated(MemoryBytes{bytes}); }

// Nothing means that the file could not be examined, which callers must keep apart from both
// answers.
std::optional<bool> pdf_file_tail_truncated(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  struct stat st {};
  // Only a regular file has an st_size that can serve as the length to read.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  try {
    return tail_truncated(FileBytes(fd.get(), static_cast<std::size_t>(st.st_size)));
  } catch (const FileBytes::ReadFailed&) {
    return std::nullopt;
  }
}

}  // namespace quarvelo
