/*
 * Wraps the POSIX calls that open, read, create and write files, and returns system failures as
 * values, with errno where a call failed. Opening a source compares what the path named beforehand
 * with what was really opened, while the read and write loops carry on after short transfers and
 * interrupted calls.
 */
#include "input/file_sistema.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::ingresso {

std::expected<UniqueFd, AperturaFallita> apri_file_regolare(const std::filesystem::path& percorso) {
  using Tipo = AperturaFallita::Tipo;
  // Looked at before opening, since opening a device can have effects of its own ...
  struct stat prima {};
  if (::lstat(percorso.c_str(), &prima) != 0) return std::unexpected(AperturaFallita{Tipo::Illeggibile, errno});
  if (S_ISLNK(prima.st_mode)) return std::unexpected(AperturaFallita{Tipo::Link, 0});
  if (!S_ISREG(prima.st_mode)) return std::unexpected(AperturaFallita{Tipo::NonRegolare, 0});
  // The path may have changed since lstat: O_NONBLOCK keeps a pipe without a writer from blocking
  // the open, O_NOFOLLOW refuses a link as the last component, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  UniqueFd fd(::open(percorso.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    if (errno == ELOOP) return std::unexpected(AperturaFallita{Tipo::Link, errno});
    if (errno == ENXIO) return std::unexpected(AperturaFallita{Tipo::NonRegolare, errno});
    return std::unexpected(AperturaFallita{Tipo::Illeggibile, errno});
  }
  // ... and checked again after, since the path may name something else by then.
  struct stat aperto {};
  if (::fstat(fd.get(), &aperto) != 0) return std::unexpected(AperturaFallita{Tipo::Illeggibile, errno});
  // Device and inode together identify a file, so another regular file put in its place is also
  // refused, as NonRegolare.
  if (!S_ISREG(aperto.st_mode) || aperto.st_dev != prima.st_dev || aperto.st_ino != prima.st_ino) {
    return std::unexpected(AperturaFallita{Tipo::NonRegolare, 0});
  }
  return fd;
}

// A count below the buffer size means the file ended; a full buffer does not tell whether more
// bytes follow.
std::expected<std::size_t, int> leggi_fino_a(int fd, std::span<std::uint8_t> buffer) {
  std::size_t letti = 0;
  while (letti < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + letti, buffer.size() - letti);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(errno);
    if (n == 0) break;
    letti += static_cast<std::size_t>(n);
  }
  return letti;
}

std::expected<UniqueFd, int> crea_file_nuovo(const std::filesystem::path& percorso) {
  // With O_CREAT, O_EXCL makes the existence check and the creation one step, failing with EEXIST
  // if the name is taken. Mode 0600 gives access to the owner alone.
  UniqueFd fd(::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return std::unexpected(errno);
  return fd;
}

std::expected<void, int> scrivi_tutto(int fd, std::span<const std::uint8_t> dati) {
  std::size_t scritti = 0;
  while (scritti < dati.size()) {
    const ssize_t n = ::write(fd, dati.data() + scritti, dati.size() - scritti);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(errno);
    // A write may take only part: if 4 of 10 bytes go through, the next call starts at offset 4
    // with 6 left. After an error, the bytes already written stay in the file.
    scritti += static_cast<std::size_t>(n);
  }
  return {};
}

std::string testo_errore_io(int errore) {
  switch (errore) {
    case ENOENT: return "entity not found";
    case EACCES:
    case EPERM: return "permission denied";
    case EEXIST: return "entity already exists";
    case EINTR: return "operation interrupted";
    case ENOSPC: return "no storage space";
    case EDQUOT: return "filesystem quota exceeded";
    case EROFS: return "read-only filesystem or storage medium";
    case EFBIG: return "file too large";
    case EISDIR: return "is a directory";
    case ENOTDIR: return "not a directory";
    case ENAMETOOLONG: return "invalid filename";
    case ENOMEM: return "out of memory";
    default: return "uncategorized error";
  }
}

std::optional<std::filesystem::path> percorso_come_testo(const std::filesystem::path& percorso) {
  const std::string& testo = percorso.native();
  // Passes only when valid_utf8 gives back the same bytes, so a path is taken unchanged or
  // refused, never repaired into another name.
  if (valid_utf8(testo) != testo) return std::nullopt;
  return percorso;
}

}  // namespace quarvelo::ingresso
