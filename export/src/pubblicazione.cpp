#include "quarvelo/export/pubblicazione.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <string>
#include <utility>

#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

constexpr std::size_t COPY_CHUNK = 8192;
// Files are created for the user's own use: the usual mode, narrowed by the umask.
constexpr mode_t NEW_FILE_MODE = 0666;
// What an export holds before it is verified is for the user alone.
constexpr mode_t PRIVATE_MODE = 0600;

std::error_code last_error() { return {errno, std::generic_category()}; }

std::unexpected<ErroreExport> io(const std::filesystem::path& path, std::error_code error) {
  return std::unexpected(ErroreExport{ErroreExport::Io{path, error}});
}

std::unexpected<ErroreExport> fail(auto variant) { return std::unexpected(ErroreExport{std::move(variant)}); }

// Writes all of `data`: short writes are continued, interrupted ones retried.
std::error_code write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = ::write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return last_error();
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return {};
}

// Closes a file that was written: a close that fails may have lost data.
std::error_code close_written(UniqueFd& fd) {
  const int raw = fd.release();
  if (::close(raw) != 0 && errno != EINTR) return last_error();
  return {};
}

// A file this call created and still owns: removed when the call ends, unless it was handed on.
// A failure to remove is ignored.
class OwnedFile {
 public:
  explicit OwnedFile(std::filesystem::path path) : path_(std::move(path)) {}
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() {
    if (owned_) ::unlink(path_.c_str());
  }
  const std::filesystem::path& path() const { return path_; }
  void release() { owned_ = false; }

 private:
  std::filesystem::path path_;
  bool owned_ = true;
};

// The longest file name the folder accepts; 255 bytes where it does not say.
long name_max(const std::filesystem::path& folder) {
  errno = 0;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

std::expected<void, std::error_code> copy_new(const std::filesystem::path& source,
                                              const std::filesystem::path& target) {
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return std::unexpected(last_error());
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE));
  if (!out) return std::unexpected(last_error());
  OwnedFile partial(target);
  char buffer[COPY_CHUNK];
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(last_error());
    if (got == 0) break;
    if (auto error = write_all(out.get(), std::string_view(buffer, static_cast<std::size_t>(got)))) {
      return std::unexpected(error);
    }
  }
  if (::fsync(out.get()) != 0) return std::unexpected(last_error());
  if (auto error = close_written(out)) return std::unexpected(error);
  partial.release();
  return {};
}

std::expected<void, std::error_code> write_new(const std::filesystem::path& path, std::string_view data, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd) return std::unexpected(last_error());
  OwnedFile owned(path);
  if (auto error = write_all(fd.get(), data)) return std::unexpected(error);
  if (::fsync(fd.get()) != 0) return std::unexpected(last_error());
  if (auto error = close_written(fd)) return std::unexpected(error);
  owned.release();
  return {};
}

// The mode a new file of the user gets: the usual one narrowed by the umask, which is read rather than
// set (setting it, even back, would change it for every thread). Private when it cannot be read.
mode_t usual_mode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Umask:")) continue;
    try {
      return NEW_FILE_MODE & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    } catch (const std::exception&) {
      break;
    }
  }
  return PRIVATE_MODE;
}

// The file a publication writes and inspects before anything has the destination's name. Unnamed
// where the file system allows it and the process's own /proc links reach it: a process that dies
// before publishing then leaves nothing of it. Otherwise it is the named ".part" file, removed on every
// failure. Private to the user until it is published.
class Temporaneo {
 public:
  explicit Temporaneo(std::filesystem::path name) : name_(std::move(name)) {}
  Temporaneo(const Temporaneo&) = delete;
  Temporaneo& operator=(const Temporaneo&) = delete;
  ~Temporaneo() {
    if (named_) ::unlink(name_.c_str());
  }

  // Writes all of `data` and flushes it to the device.
  std::expected<void, std::error_code> write(const std::filesystem::path& folder, std::string_view data,
                                             FileTemporaneo kind) {
    if (kind == FileTemporaneo::SenzaNomeDovePossibile) {
      UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, PRIVATE_MODE));
      if (fd && reachable(fd.get())) {
        unnamed_ = std::move(fd);
        if (auto error = write_all(unnamed_.get(), data)) return std::unexpected(error);
        if (::fsync(unnamed_.get()) != 0) return std::unexpected(last_error());
        return {};
      }
    }
    if (auto written = write_new(name_, data, PRIVATE_MODE); !written) return written;
    named_ = true;
    return {};
  }

  // The ".part" name: the file's while it is named, and the one failures report.
  const std::filesystem::path& name() const { return name_; }

  // Where the file is read from: its name, or the process's own link to the unnamed file.
  std::filesystem::path reading_path() const { return unnamed_ ? link_of(unnamed_.get()) : name_; }

  // Gives the file the destination's name with the mode a new file of the user has: by rename over a
  // regular file, or, `senza_sovrascrivere`, never over anything.
  std::expected<void, std::error_code> publish(const std::filesystem::path& destination, bool senza_sovrascrivere) {
    const mode_t mode = usual_mode();
    if (!unnamed_) {
      if (::chmod(name_.c_str(), mode) != 0) return std::unexpected(last_error());
      if (senza_sovrascrivere) {
        if (auto published = collega_o_copia(name_, destination); !published) return published;
      } else if (::rename(name_.c_str(), destination.c_str()) != 0) {
        return std::unexpected(last_error());
      }
      named_ = false;
      return {};
    }
    if (::fchmod(unnamed_.get(), mode) != 0) return std::unexpected(last_error());
    if (senza_sovrascrivere) return link_unnamed(destination);
    // Only a rename replaces a file: the verified file takes the temporary name for that instant.
    if (auto linked = link_to(name_); !linked) return linked;
    named_ = true;
    if (::rename(name_.c_str(), destination.c_str()) != 0) return std::unexpected(last_error());
    named_ = false;
    return {};
  }

 private:
  static std::filesystem::path link_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

  // The file can be inspected and linked through its /proc link only when that link leads to it.
  static bool reachable(int fd) {
    struct stat own {
    }, linked{};
    return ::fstat(fd, &own) == 0 && ::stat(link_of(fd).c_str(), &linked) == 0 && own.st_dev == linked.st_dev &&
           own.st_ino == linked.st_ino;
  }

  std::expected<void, std::error_code> link_to(const std::filesystem::path& target) const {
    if (::linkat(AT_FDCWD, link_of(unnamed_.get()).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return std::unexpected(last_error());
    }
    return {};
  }

  // As collega_o_copia: a link that never replaces, a flushed copy where no link can be made.
  std::expected<void, std::error_code> link_unnamed(const std::filesystem::path& destination) const {
    auto linked = link_to(destination);
    if (linked || linked.error() == std::errc::file_exists) return linked;
    return copy_new(reading_path(), destination);
  }

  std::filesystem::path name_;
  UniqueFd unnamed_;
  bool named_ = false;  // the named file exists and is still this call's to remove
};

}  // namespace

std::expected<void, std::error_code> scrivi_file_nuovo(const std::filesystem::path& path, std::string_view data) {
  return write_new(path, data, NEW_FILE_MODE);
}

void sincronizza_cartella(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

std::expected<IdentitaFile, std::error_code> leggi_identita(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(last_error());
  return IdentitaFile{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

ExportResult<void> verifica_destinazione(const IdentitaOriginale& identita, const std::filesystem::path& destination) {
  UniqueFd source(::open(identita.percorso.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!source) return io(identita.percorso, last_error());
  const auto current = leggi_identita(source.get());
  if (!current) return io(identita.percorso, current.error());
  if (!identita.presente || *current != identita.identita) return fail(ErroreExport::OriginaleCambiato{});

  // A name the folder cannot hold would only fail at publication, after every page was rendered.
  const std::string name = destination.filename().string();
  if (static_cast<long>(name.size()) > name_max(destination.parent_path())) {
    return io(destination, std::make_error_code(std::errc::filename_too_long));
  }
  struct stat entry {};
  if (::lstat(destination.c_str(), &entry) != 0) {
    if (errno == ENOENT) return {};
    return io(destination, last_error());
  }
  struct stat target {};
  if (::stat(destination.c_str(), &target) != 0) return io(destination, last_error());
  // What the name leads to is compared first, so that a link to the source is refused as the source
  // itself. Its identity needs no open: a destination the user cannot read is still compared.
  const IdentitaFile existing{static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino)};
  if (existing == *current) return fail(ErroreExport::DestinazioneUgualeOriginale{});
  for (const IdentitaFile& protetto : identita.protetti)
    if (existing == protetto) return fail(ErroreExport::DestinazioneAperta{});
  if (!S_ISREG(entry.st_mode) || !S_ISREG(target.st_mode)) {
    return io(destination, make_error_code(ErroreFileExport::DestinazioneNonRegolare));
  }
  return {};
}

ExportResult<void> verifica_cartella_destinazione(const std::filesystem::path& destination) {
  const std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) return fail(ErroreExport::SenzaCartella{destination});
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return io(folder, last_error());
  if (!S_ISDIR(st.st_mode)) return io(folder, std::make_error_code(std::errc::not_a_directory));
  // The temporary file is created in the folder: writing and entering it are both needed.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return io(folder, last_error());
  return {};
}

std::expected<void, std::error_code> collega_o_copia(const std::filesystem::path& source,
                                                     const std::filesystem::path& target) {
  if (::link(source.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return std::unexpected(last_error());
    // No hard links here (another file system, or one without links): a copy that never replaces.
    if (auto copied = copy_new(source, target); !copied) return copied;
  }
  ::unlink(source.c_str());
  return {};
}

std::vector<std::string> rilievi_ispezione(const RapportoIspezione& r) {
  const std::pair<bool, const char*> flags[] = {
      {r.has_document_info, "contiene metadati di documento"},
      {r.has_xmp_metadata, "contiene metadati XMP"},
      {r.has_annotations, "contiene annotazioni"},
      {r.has_forms, "contiene campi modulo"},
      {r.has_attachments, "contiene allegati"},
      {r.has_javascript, "contiene JavaScript"},
      {r.has_optional_content, "contiene livelli opzionali"},
      {r.has_outlines, "contiene un sommario"},
      {r.has_incremental_update, "contiene un aggiornamento incrementale"},
  };
  std::vector<std::string> out;
  for (const auto& [set, text] : flags)
    if (set) out.emplace_back(text);
  return out;
}

ExportResult<std::uint64_t> pubblica_verificato(std::string_view data, const std::filesystem::path& destination,
                                                const IdentitaOriginale& identita, bool senza_sovrascrivere,
                                                FileTemporaneo temporaneo) {
  const std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) return fail(ErroreExport::SenzaCartella{destination});

  // Beside the destination, so that publishing never crosses a volume, and never over an existing file.
  // Its failures name the destination: the user chose that name, not this one.
  Temporaneo temporary(folder / (".quarvelo-" + random_uuid_v4().to_string() + ".part"));
  if (auto written = temporary.write(folder, data, temporaneo); !written) return io(destination, written.error());

  // What is inspected is the written file itself, read back from the device's copy.
  auto report = ispeziona(temporary.reading_path());
  if (!report) return fail(ErroreExport::NonVerificabile{std::move(report.error())});
  if (!report->pulito()) return fail(ErroreExport::VerificaFallita{rilievi_ispezione(*report), *report});

  struct stat st {};
  if (::stat(temporary.reading_path().c_str(), &st) != 0) return io(destination, last_error());
  if (auto checked = verifica_destinazione(identita, destination); !checked) return std::unexpected(checked.error());

  if (auto published = temporary.publish(destination, senza_sovrascrivere); !published) {
    return io(destination, published.error());
  }
  sincronizza_cartella(folder);
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace quarvelo
