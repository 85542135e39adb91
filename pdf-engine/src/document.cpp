#include "quarvelo/pdf-engine/document.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fmt/format.h>

#include "pdfium/handles.hpp"
#include "pdfium/pdfium_api.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {

std::mutex PDFIUM_LOCK;

namespace {

// How many guards the current thread holds (at most one: the lock is not re-entrant).
thread_local int pdfium_guards_held = 0;

using pdfium::api;

// The source file behind a document, read by PDFium on demand. PDFium keeps a pointer to `access`,
// so the record lives on the heap and never moves while the document is open.
struct FileSource {
  pdfium::FPDF_FILEACCESS access{};
  UniqueFd fd;
};

// Fills PDFium's whole block or fails: a short read is continued until complete, and a block that
// cannot be completed (an error, or a file that shrank) is reported as a failure, never as data.
int read_block(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  auto* source = static_cast<FileSource*>(param);
  if (position > static_cast<unsigned long>(LLONG_MAX) - size) return 0;
  unsigned long done = 0;
  while (done < size) {
    const ssize_t got = ::pread(source->fd.get(), buffer + done, size - done, static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    done += static_cast<unsigned long>(got);
  }
  return 1;
}

std::expected<std::unique_ptr<FileSource>, EngineError> open_source(const std::string& path) {
  auto source = std::make_unique<FileSource>();
  source->fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source->fd) return std::unexpected(EngineError::file_not_found(path, errno, std::strerror(errno)));
  struct stat st {};
  if (::fstat(source->fd.get(), &st) != 0) {
    return std::unexpected(EngineError::file_not_found(path, errno, std::strerror(errno)));
  }
  if (S_ISDIR(st.st_mode)) return std::unexpected(EngineError::file_not_found(path, EISDIR, std::strerror(EISDIR)));
  source->access.m_FileLen = st.st_size > 0 ? static_cast<unsigned long>(st.st_size) : 0;
  source->access.m_GetBlock = read_block;
  source->access.m_Param = source.get();
  return source;
}

EngineError load_failure(const std::string& path) {
  switch (api().FPDF_GetLastError()) {
    case pdfium::FPDF_ERR_FILE:
      return EngineError::file_not_found(path, ENOENT, "PDFium ha segnalato un errore di file");
    case pdfium::FPDF_ERR_FORMAT:
    case pdfium::FPDF_ERR_PAGE: return EngineError::bare(EngineErrorKind::Malformed);
    case pdfium::FPDF_ERR_PASSWORD:
    case pdfium::FPDF_ERR_SECURITY: return EngineError::bare(EngineErrorKind::Encrypted);
    default: return EngineError::with_text(EngineErrorKind::Pdfium, "errore PDFium sconosciuto");
  }
}

EngineError closed_document() {
  return EngineError::with_text(EngineErrorKind::Pdfium, "documento PDFium gia' chiuso");
}

PageGeometry normalised(double left, double bottom, double right, double top, std::uint8_t rotation) {
  return {std::min(left, right), std::min(bottom, top), std::max(left, right), std::max(bottom, top), rotation};
}

}  // namespace

// Released in the order PDFium needs: the form environment, the document, then the source file
// PDFium reads it from.
struct EngineDocument::State {
  std::string path;
  std::unique_ptr<FileSource> source;
  pdfium::DocumentHandle document;
  pdfium::FormFill form_fill;
};

EngineDocument::EngineDocument(std::unique_ptr<State> state) : state_(std::move(state)) {}
EngineDocument::EngineDocument(EngineDocument&&) noexcept = default;
EngineDocument& EngineDocument::operator=(EngineDocument&& other) noexcept {
  if (this != &other) {
    close_pdf(*this);
    state_ = std::move(other.state_);
  }
  return *this;
}
EngineDocument::~EngineDocument() { close_pdf(*this); }

bool EngineDocument::is_open() const { return state_ && state_->document; }

const std::string& EngineDocument::path() const {
  static const std::string none;
  return state_ ? state_->path : none;
}

pdfium::DocumentTag* EngineDocument::handle(const PdfiumGuard&) const {
  return state_ ? state_->document.get() : nullptr;
}
pdfium::FormTag* EngineDocument::form(const PdfiumGuard&) const {
  return state_ ? state_->form_fill.form.get() : nullptr;
}

void EngineDocument::close(const PdfiumGuard&) {
  if (!is_open()) return;
  state_->form_fill = {};
  state_->document.reset();
  state_->source.reset();
}

LoadedPage::~LoadedPage() {
  if (page_) api().FPDF_ClosePage(page_);
}

EngineResult<EngineDocument> open_pdf(const PdfiumGuard&, const std::string& path,
                                      const std::optional<std::string>& password) {
  if (auto ready = pdfium_ready(); !ready) return std::unexpected(ready.error());
  auto source = open_source(path);
  if (!source) return std::unexpected(source.error());
  // A password with a NUL in it cannot reach PDFium whole; it can only be a wrong password.
  if (password && password->find('\0') != std::string::npos) {
    return std::unexpected(EngineError::bare(EngineErrorKind::Encrypted));
  }
  const std::string secret = password.value_or("");
  pdfium::FPDF_DOCUMENT document = api().FPDF_LoadCustomDocument(&(*source)->access, secret.c_str());
  if (!document) return std::unexpected(load_failure(path));

  auto state = std::make_unique<EngineDocument::State>();
  state->path = path;
  state->document.reset(document);
  state->source = std::move(*source);
  state->form_fill = pdfium::prepare_form_fill(document);
  return EngineDocument(std::move(state));
}

EngineResult<EngineDocument> open_pdf_locked(const std::string& path) {
  PdfiumGuard guard;
  return open_pdf(guard, path, std::nullopt);
}

PdfiumGuard::PdfiumGuard() : lock_(PDFIUM_LOCK), outermost_(true) { ++pdfium_guards_held; }

PdfiumGuard::~PdfiumGuard() {
  if (outermost_) --pdfium_guards_held;
}

bool PdfiumGuard::held_by_this_thread() { return pdfium_guards_held > 0; }

void close_pdf(EngineDocument& document) {
  if (!document.is_open()) return;
  if (PdfiumGuard::held_by_this_thread()) {
    document.close(PdfiumGuard(PdfiumGuard::HeldAlready{}));
    return;
  }
  PdfiumGuard guard;
  document.close(guard);
}

std::uint32_t pdf_page_count(const EngineDocument& document) {
  if (!document.is_open()) return 0;
  PdfiumGuard guard;
  const int count = api().FPDF_GetPageCount(document.handle(guard));
  return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

EngineResult<LoadedPage> load_page(const PdfiumGuard& guard, const EngineDocument& document, PageIndex index) {
  pdfium::FPDF_DOCUMENT handle = document.handle(guard);
  if (!handle) return std::unexpected(closed_document());
  const int count = api().FPDF_GetPageCount(handle);
  const int clamped = static_cast<int>(std::min<PageIndex>(index, INT_MAX));
  if (clamped < count) {
    if (pdfium::FPDF_PAGE page = api().FPDF_LoadPage(handle, clamped)) return LoadedPage(page);
  }
  const int again = api().FPDF_GetPageCount(handle);
  return std::unexpected(EngineError::page_out_of_range(index, again > 0 ? static_cast<std::uint32_t>(again) : 0));
}

EngineResult<PageGeometry> read_page_geometry(const PdfiumGuard&, const LoadedPage& page) {
  const int rotation = api().FPDFPage_GetRotation(page.get());
  if (rotation < 0 || rotation > 3) {
    return std::unexpected(EngineError::with_text(EngineErrorKind::RenderFailed,
                                                  fmt::format("rotazione di pagina sconosciuta: {}", rotation)));
  }
  const auto quarter_turns = static_cast<std::uint8_t>(rotation);
  // The box PDFium lays the page out in: the crop box clipped to the media box, each inherited
  // through the page tree. Word boxes and rasters must use the same one.
  pdfium::FS_RECTF box{};
  if (api().FPDF_GetPageBoundingBox(page.get(), &box)) {
    return normalised(box.left, box.bottom, box.right, box.top, quarter_turns);
  }
  float left = 0, bottom = 0, right = 0, top = 0;
  if (api().FPDFPage_GetCropBox(page.get(), &left, &bottom, &right, &top) ||
      api().FPDFPage_GetMediaBox(page.get(), &left, &bottom, &right, &top)) {
    return normalised(left, bottom, right, top, quarter_turns);
  }
  // PDFium's width and height are those of the displayed page; the box is the unrotated one.
  double width = api().FPDF_GetPageWidthF(page.get());
  double height = api().FPDF_GetPageHeightF(page.get());
  if (quarter_turns % 2 == 1) std::swap(width, height);
  return normalised(0, 0, width, height, quarter_turns);
}

EngineResult<PageGeometry> read_page_size(const PdfiumGuard& guard, const EngineDocument& document, PageIndex index) {
  auto page = load_page(guard, document, index);
  if (!page) return std::unexpected(page.error());
  return read_page_geometry(guard, *page);
}

EngineResult<PageGeometry> page_size(const EngineDocument& document, PageIndex index) {
  PdfiumGuard guard;
  return read_page_size(guard, document, index);
}

namespace pdfium {

FormFill prepare_form_fill(FPDF_DOCUMENT document) {
  FormFill fill;
  fill.info = std::make_unique<FPDF_FORMFILLINFO>();
  fill.form.reset(api().FPDFDOC_InitFormFillEnvironment(document, fill.info.get()));
  if (!fill.form || api().FPDF_GetFormType(document) == 0) return {};
  return fill;
}

}  // namespace pdfium

}  // namespace quarvelo
