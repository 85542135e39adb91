/*
 * Reads a model file with plain POSIX calls and hashes it with OpenSSL on the way. read_model_file
 * feeds each block to the digest and to the growing buffer, then closes the digest into the
 * fingerprint. sha256_hex uses the same digest helpers for bytes already in memory. When opening,
 * reading or setting up the digest fails, the caller gets a File error whose text
 * io_error_kind_text picks from the error number.
 */
#include "model_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include <openssl/evp.h>

namespace quarvelo::ner {
namespace {

struct DigestFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

// The open file, closed on every path.
class ReadFd {
 public:
  explicit ReadFd(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Two owners would close the same descriptor twice, and the second close could hit a file opened
  // since under that number.
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Null when allocation or initialisation fails; a context that is returned is ready for updates.
Digest new_sha256() {
  Digest ctx(EVP_MD_CTX_new());
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) ctx.reset();
  return ctx;
}

std::string hex_of(const unsigned char* bytes, unsigned length) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // The high half comes first: 0xa7 gives 'a', then '7'.
    out.push_back(DIGITS[bytes[i] >> 4]);
    out.push_back(DIGITS[bytes[i] & 0x0f]);
  }
  return out;
}

// Closes the digest, so `ctx` takes no further data. SHA-256 sets `length` to 32, which gives 64
// digits.
std::string finish_hex(EVP_MD_CTX* ctx) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  return hex_of(digest, length);
}

}  // namespace

std::string io_error_kind_text(int system_error) {
  switch (system_error) {
    case ENOENT: return "entity not found";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    case ENOTDIR: return "not a directory";
    case ELOOP: return "filesystem loop or indirection limit (e.g. symlink loop)";
    case ENAMETOOLONG: return "invalid filename";
    case ENOMEM: return "out of memory";
    case ENOSPC: return "no storage space";
    case EROFS: return "read-only filesystem or storage medium";
    case EBUSY: return "resource busy";
    case EINTR: return "operation interrupted";
    case EINVAL: return "invalid input parameter";
    case EFBIG: return "file too large";
    case ESTALE: return "stale network file handle";
    case ETIMEDOUT: return "timed out";
    default: return "uncategorized error";
  }
}

std::string sha256_hex(std::string_view bytes) {
  Digest ctx = new_sha256();
  EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
  return finish_hex(ctx.get());
}

std::expected<ModelFileBytes, NerError> read_model_file(const std::filesystem::path& folder, std::string_view name) {
  const std::string file(name);
  const ReadFd fd(folder / file);
  if (fd.get() < 0) return std::unexpected(NerError::file_error(file, io_error_kind_text(errno)));
  Digest ctx = new_sha256();
  if (!ctx) return std::unexpected(NerError::file_error(file, io_error_kind_text(ENOMEM)));
  ModelFileBytes read;
  struct stat st {};
  // The size is just a hint that saves reallocations. If fstat fails or reports zero, the loop
  // still reads up to the end of the file.
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) read.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    // A signal arrived before any byte was read, so the same read is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(NerError::file_error(file, io_error_kind_text(errno)));
    if (got == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got));
    read.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  read.fingerprint = ModelFingerprint{.name = file, .sha256 = finish_hex(ctx.get()), .size = read.bytes.size()};
  return read;
}

}  // namespace quarvelo::ner
