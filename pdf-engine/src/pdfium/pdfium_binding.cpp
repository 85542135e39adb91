/*
 * Finds the PDFium shared library, scans its bytes for the mark of a V8 build, loads it, fills a
 * table of function pointers and confirms that the mapped file is the scanned one. pdfium_ready
 * runs this once per process and initialises PDFium; later calls return the stored outcome, so a
 * failure is final. api() hands out the table without a check, so it needs a successful
 * pdfium_ready first. vincola_pdfium_at runs the same checks on a given path but keeps nothing.
 */
#include "quarvelo/pdf-engine/pdfium_binding.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include <fmt/format.h>

#include "pdfium/pdfium_api.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

// The verdict does not depend on this size, because V8Scan carries its state from one read to the
// next.
constexpr std::size_t SCAN_CHUNK = 65536;

pdfium::Api g_api;
std::once_flag g_binding_once;
std::optional<std::string> g_binding_failure;  // set once, read-only afterwards

std::string system_error_text(int err) { return std::strerror(err); }

// Opens the file for the scan. A folder counts as a file that cannot be inspected.
std::expected<UniqueFd, std::string> open_for_inspection(const std::string& path) {
  // This descriptor also serves the later fstat, so the identity compared is that of the bytes
  // scanned, whatever happens to the path meanwhile.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::unexpected(fmt::format("impossibile ispezionare {}: {}", path, system_error_text(errno)));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    return std::unexpected(fmt::format("impossibile ispezionare {}: {}", path, system_error_text(errno)));
  }
  // A read-only open succeeds on a folder, so it has to be caught here.
  if (S_ISDIR(st.st_mode)) {
    return std::unexpected(fmt::format("impossibile ispezionare {}: {}", path, system_error_text(EISDIR)));
  }
  return fd;
}

std::expected<void, std::string> refuse_v8_build(int fd, const std::string& path) {
  std::vector<std::byte> buffer(SCAN_CHUNK);
  // One scan for all reads: "v8" at the end of one chunk and "::" at the start of the next still
  // match.
  V8Scan scan;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(fmt::format("lettura di {} fallita: {}", path, system_error_text(errno)));
    if (got == 0) return {};
    if (scan.feed(std::span(buffer.data(), static_cast<std::size_t>(got)))) {
      return std::unexpected(fmt::format("build PDFium con V8 rifiutata: {} contiene il motore JavaScript", path));
    }
  }
}

// Closes the library on the error paths of check_and_bind; vincola_pdfium releases the handle to
// prevent that.
struct LibraryCloser {
  void operator()(void* handle) const {
    if (handle) ::dlclose(handle);
  }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// DEEPBIND keeps PDFium on its own FreeType even in processes (GTK, WebKit) that have the system's
// loaded. The sanitizers' runtimes refuse it (the library would bypass their allocator); their builds
// run only tests and fuzz targets, without GTK. A name with a slash is never searched for on the
// loader's path.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int DEEP_BIND = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int DEEP_BIND = 0;
#else
constexpr int DEEP_BIND = RTLD_DEEPBIND;
#endif
#else
constexpr int DEEP_BIND = RTLD_DEEPBIND;
#endif

std::expected<LibraryHandle, std::string> load_library(const std::string& path) {
  // "libpdfium.so" becomes "./libpdfium.so", the file that open() reached from the current
  // directory.
  const std::string by_path = path.find('/') == std::string::npos ? "./" + path : path;
  ::dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // PDFium's symbols out of the lookups of libraries loaded later.
  LibraryHandle handle(::dlopen(by_path.c_str(), RTLD_NOW | RTLD_LOCAL | DEEP_BIND));
  if (!handle) {
    const char* why = ::dlerror();
    return std::unexpected(fmt::format("caricamento di {} fallito: {}", path, why ? why : "errore sconosciuto"));
  }
  return handle;
}

// The device and inode of the file mapped at `address`, read from the process's memory map.
std::optional<std::pair<dev_t, ino_t>> mapped_file_identity(const void* address) {
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::uintptr_t start = 0, end = 0;
    unsigned major_id = 0, minor_id = 0;
    unsigned long long inode = 0;
    // The starred fields (permissions and offset) are not counted, hence 5. "7f10-7f20 r-xp 0
    // 08:01 1234" gives the range 0x7f10 to 0x7f20, device 8:1 and inode 1234.
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %llu", &start, &end, &major_id, &minor_id,
                    &inode) != 5) {
      continue;
    }
    if (target >= start && target < end) return std::pair{makedev(major_id, minor_id), static_cast<ino_t>(inode)};
  }
  return std::nullopt;
}

// The library that came back from the loader must be the file that was scanned: not a file swapped
// in at the same path since, nor another library the loader already had under that name.
std::expected<void, std::string> check_loaded_is_scanned(int fd, const void* entry_point, const std::string& path) {
  struct stat scanned {};
  const auto mapped = mapped_file_identity(entry_point);
  // An unknown identity counts as a mismatch. Both numbers are compared because an inode is unique
  // only within its file system.
  if (::fstat(fd, &scanned) != 0 || !mapped || mapped->first != scanned.st_dev || mapped->second != scanned.st_ino) {
    return std::unexpected(fmt::format("la libreria caricata da {} non e' il file ispezionato", path));
  }
  return {};
}

std::expected<pdfium::Api, std::string> bind_functions(void* handle, const std::string& path) {
  pdfium::Api table;
  std::string missing;
// After the first absent name the remaining lookups are skipped, so the error names that one.
#define QUARVELO_PDFIUM_BIND(name, result, params)                               \
  if (missing.empty()) {                                                         \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handle, #name)); \
    if (!table.name) missing = #name;                                            \
  }
  QUARVELO_PDFIUM_FUNCTIONS(QUARVELO_PDFIUM_BIND)
#undef QUARVELO_PDFIUM_BIND
  if (!missing.empty()) return std::unexpected(fmt::format("funzione {} assente in {}", missing, path));
  return table;
}

// Checks and binds without initialising PDFium; the handle stays open on success.
std::expected<std::pair<LibraryHandle, pdfium::Api>, std::string> check_and_bind(const std::string& path) {
  // Stays open until the identity check, so the scanned file's inode cannot be reused by another
  // file in between.
  auto fd = open_for_inspection(path);
  if (!fd) return std::unexpected(fd.error());
  if (auto scanned = refuse_v8_build(fd->get(), path); !scanned) return std::unexpected(scanned.error());
  auto handle = load_library(path);
  if (!handle) return std::unexpected(handle.error());
  auto table = bind_functions(handle->get(), path);
  if (!table) return std::unexpected(table.error());
  // Comes after binding because it needs the address of one of the library's own functions to find
  // its mapping.
  auto same = check_loaded_is_scanned(fd->get(), reinterpret_cast<const void*>(table->FPDF_InitLibrary), path);
  if (!same) return std::unexpected(same.error());
  return std::pair{std::move(*handle), *table};
}

// Gives the path back unchanged when it cannot be made absolute; an empty one is left for open()
// to refuse.
std::string absolute_text(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

void vincola_pdfium() {
  auto path = pdfium_library_path();
  if (!path) {
    g_binding_failure = path.error();
    return;
  }
  auto bound = check_and_bind(*path);
  if (!bound) {
    g_binding_failure = bound.error();
    return;
  }
  g_api = bound->second;
  g_api.FPDF_InitLibrary();
  (void)bound->first.release();  // PDFium stays loaded until the process ends
}

}  // namespace

// state_ is how many characters of "v8::" have matched so far. A mismatching 'v' leads to 1, not
// 0, since it may start a new match: "vv8::" goes 1, 1, 2, 3, found.
bool V8Scan::feed(std::span<const std::byte> chunk) {
  for (std::byte b : chunk) {
    if (found_) break;
    const char c = static_cast<char>(b);
    switch (state_) {
      case 0: state_ = c == 'v' ? 1 : 0; break;
      case 1: state_ = c == '8' ? 2 : c == 'v' ? 1 : 0; break;
      case 2: state_ = c == ':' ? 3 : c == 'v' ? 1 : 0; break;
      default:
        if (c == ':') found_ = true;
        state_ = c == 'v' ? 1 : 0;
        break;
    }
  }
  return found_;
}

// The order is the preference: the first existing file wins.
std::vector<std::filesystem::path> pdfium_places_beside(const std::filesystem::path& exe_dir) {
  return {exe_dir / ".." / "lib" / "quarvelo" / "libpdfium.so", exe_dir / "libpdfium.so",
          exe_dir / ".." / "lib" / "libpdfium.so"};
}

std::optional<std::filesystem::path> candidati_pdfium() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  const auto places = pdfium_places_beside(exe.parent_path());
  for (const auto& place : places) {
    std::error_code status_error;
    if (std::filesystem::is_regular_file(place, status_error)) return place;
  }
  // With no library present the first place is still returned, so the later error names a concrete
  // path.
  return places.front();
}

std::expected<std::string, std::string> pdfium_library_path() {
  // The environment variable wins over the places beside the executable, even if its file does not
  // exist.
  if (const char* named = std::getenv(PDFIUM_LIB_ENV)) return absolute_text(named);
  if (auto candidate = candidati_pdfium()) return candidate->string();
  return std::unexpected("percorso obbligatorio: impossibile verificare una libreria di sistema");
}

std::expected<void, std::string> vincola_pdfium_at(const std::string& path) {
  auto bound = check_and_bind(path);
  if (!bound) return std::unexpected(bound.error());
  return {};
}

std::expected<void, EngineError> pdfium_ready() {
  // Concurrent callers wait here until the first has finished, so the failure text can be read
  // below without a lock.
  std::call_once(g_binding_once, vincola_pdfium);
  if (g_binding_failure) {
    return std::unexpected(EngineError::with_text(EngineErrorKind::LibraryUnavailable, *g_binding_failure));
  }
  return {};
}

namespace pdfium {
const Api& api() { return g_api; }
}  // namespace pdfium

}  // namespace quarvelo
