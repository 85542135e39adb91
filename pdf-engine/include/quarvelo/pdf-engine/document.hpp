#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

namespace pdfium {
struct DocumentTag;
struct FormTag;
struct PageTag;
}  // namespace pdfium

// Serialises every use of PDFium in the process. Lock order: the sessions lock of the application
// state first, then this one; nobody waits for the sessions lock while holding it. Not re-entrant.
extern std::mutex PDFIUM_LOCK;

class EngineDocument;

// Proof that the caller holds PDFIUM_LOCK: operations that run inside a locked section take one.
class PdfiumGuard {
 public:
  PdfiumGuard();
  ~PdfiumGuard();
  PdfiumGuard(const PdfiumGuard&) = delete;
  PdfiumGuard& operator=(const PdfiumGuard&) = delete;

  // True while the calling thread holds PDFIUM_LOCK through a guard. Taking the lock again on that
  // thread would wait forever; taking a lock that comes before it (the sessions lock) breaks the
  // lock order.
  static bool held_by_this_thread();

 private:
  struct HeldAlready {};
  // A proof for a thread that already holds the lock; it takes and releases nothing.
  explicit PdfiumGuard(HeldAlready) noexcept {}
  friend void close_pdf(EngineDocument& document);

  std::unique_lock<std::mutex> lock_;
  bool outermost_ = false;
};

// One open PDF. It has one owner; dropping it closes it under PDFIUM_LOCK: it takes the lock, or,
// on a thread that already holds it, closes under the held lock instead of waiting for itself.
class EngineDocument {
 public:
  struct State;
  explicit EngineDocument(std::unique_ptr<State> state);
  EngineDocument(EngineDocument&&) noexcept;
  EngineDocument& operator=(EngineDocument&&) noexcept;
  ~EngineDocument();

  bool is_open() const;
  const std::string& path() const;

  // The PDFium handles, for operations that run under the lock. Null once closed.
  pdfium::DocumentTag* handle(const PdfiumGuard&) const;
  // Present only for documents with an interactive form.
  pdfium::FormTag* form(const PdfiumGuard&) const;

  // Closes under a lock the caller already holds.
  void close(const PdfiumGuard&);

 private:
  std::unique_ptr<State> state_;
};

// A page loaded for one locked operation; closed when it goes out of scope, still under the lock.
class LoadedPage {
 public:
  explicit LoadedPage(pdfium::PageTag* page) : page_(page) {}
  LoadedPage(LoadedPage&& other) noexcept : page_(std::exchange(other.page_, nullptr)) {}
  LoadedPage& operator=(LoadedPage&&) = delete;
  LoadedPage(const LoadedPage&) = delete;
  ~LoadedPage();
  pdfium::PageTag* get() const { return page_; }

 private:
  pdfium::PageTag* page_;
};

// Opens `path` (and its password, when given) under a lock the caller holds.
EngineResult<EngineDocument> open_pdf(const PdfiumGuard&, const std::string& path,
                                      const std::optional<std::string>& password);
// Opens without password, taking PDFIUM_LOCK for the call.
EngineResult<EngineDocument> open_pdf_locked(const std::string& path);
// Releases the form environment, the document and the source file. A closed document is left alone.
// Safe on a thread that already holds PDFIUM_LOCK.
void close_pdf(EngineDocument& document);
// 0 for a closed document.
std::uint32_t pdf_page_count(const EngineDocument& document);

EngineResult<LoadedPage> load_page(const PdfiumGuard&, const EngineDocument& document, PageIndex index);
EngineResult<PageGeometry> read_page_geometry(const PdfiumGuard&, const LoadedPage& page);
EngineResult<PageGeometry> read_page_size(const PdfiumGuard&, const EngineDocument& document, PageIndex index);
EngineResult<PageGeometry> page_size(const EngineDocument& document, PageIndex index);

}  // namespace quarvelo
