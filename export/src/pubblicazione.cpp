#include "quarvelo/export/pubblicazione.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

constexpr std::size_t COPY_CHUNK = 8192;
// Files are created for the user's own use: the usual mode, narrowed by the umask.
constexpr mode_t NEW_FILE_MODE = 0666;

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

}  // namespace

std::expected<void, std::error_code> scrivi_file_nuovo(const std::filesystem::path& path, std::string_view data) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE));
  if (!fd) return std::unexpected(last_error());
  OwnedFile owned(path);
  if (auto error = write_all(fd.get(), data)) return std::unexpected(error);
  if (::fsync(fd.get()) != 0) return std::unexpected(last_error());
  if (auto error = close_written(fd)) return std::unexpected(error);
  owned.release();
  return {};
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
                                                const IdentitaOriginale& identita, bool senza_sovrascrivere) {
  const std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) return fail(ErroreExport::SenzaCartella{destination});

  // Created beside the destination, so that publishing never crosses a volume, and never over an
  // existing file. Its failures name the destination: the user chose that name, not this one.
  const std::filesystem::path temporary = folder / (".quarvelo-" + random_uuid_v4().to_string() + ".part");
  if (auto written = scrivi_file_nuovo(temporary, data); !written) return io(destination, written.error());
  OwnedFile owned(temporary);

  auto report = ispeziona(temporary);
  if (!report) return fail(ErroreExport::NonVerificabile{std::move(report.error())});
  if (!report->pulito()) return fail(ErroreExport::VerificaFallita{rilievi_ispezione(*report), *report});

  struct stat st {};
  if (::stat(temporary.c_str(), &st) != 0) return io(destination, last_error());
  if (auto checked = verifica_destinazione(identita, destination); !checked) return std::unexpected(checked.error());

  if (senza_sovrascrivere) {
    if (auto published = collega_o_copia(temporary, destination); !published) return io(destination, published.error());
  } else if (::rename(temporary.c_str(), destination.c_str()) != 0) {
    return io(destination, last_error());
  }
  owned.release();
  sincronizza_cartella(folder);
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace quarvelo
