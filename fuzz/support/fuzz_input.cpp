/*
 * Cuts texts at form feeds and wraps two kinds of scratch storage, a memory file and a temporary
 * folder. Each is created in its constructor and released in its destructor, and can be reused
 * between inputs. When creating the storage or writing the memory file fails, the process prints
 * the system's error and aborts.
 */
#include "fuzz_input.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace quarvelo::fuzz {

// "a\f" gives "a" and an empty part. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> sections(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\f', start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

namespace {

[[noreturn]] void give_up(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

MemoryFile::MemoryFile() : fd_(::memfd_create("quarvelo-fuzz-input", MFD_CLOEXEC)) {
  if (fd_ < 0) give_up("memfd_create");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

void MemoryFile::write(std::span<const std::uint8_t> bytes) {
  // Emptied first, so a shorter input keeps no bytes of a longer one.
  if (::ftruncate(fd_, 0) != 0) give_up("ftruncate");
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may write less than asked, so the loop continues from done.
    const ssize_t got = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got <= 0) give_up("pwrite");
    done += static_cast<std::size_t>(got);
  }
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarvelo-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) give_up("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::size_t TempFolder::file_count() const {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) count += entry.is_regular_file();
  return count;
}

void TempFolder::clear() const {
  for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
}

}  // namespace quarvelo::fuzz
