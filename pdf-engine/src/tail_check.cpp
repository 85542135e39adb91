#include "quarvelo/pdf-engine/tail_check.hpp"

#include <memory>

#include "pdfium/pdfium_api.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"

namespace quarvelo {
namespace {

using pdfium::api;

struct DocumentCloser {
  void operator()(pdfium::DocumentTag* document) const {
    if (document) api().FPDF_CloseDocument(document);
  }
};

// The form environment is prepared and released the way an opened document's is, so that the count
// sees the document in the same state; it is closed before the document.
class FormEnvironment {
 public:
  explicit FormEnvironment(pdfium::FPDF_DOCUMENT document)
      : info_(std::make_unique<pdfium::FPDF_FORMFILLINFO>()),
        form_(api().FPDFDOC_InitFormFillEnvironment(document, info_.get())) {}
  FormEnvironment(const FormEnvironment&) = delete;
  FormEnvironment& operator=(const FormEnvironment&) = delete;
  ~FormEnvironment() {
    if (form_) api().FPDFDOC_ExitFormFillEnvironment(form_);
  }

 private:
  std::unique_ptr<pdfium::FPDF_FORMFILLINFO> info_;
  pdfium::FPDF_FORMHANDLE form_;
};

}  // namespace

bool pdf_has_signatures(std::span<const std::uint8_t> bytes) {
  if (!pdfium_ready()) return false;
  PdfiumGuard guard;
  std::unique_ptr<pdfium::DocumentTag, DocumentCloser> document(
      api().FPDF_LoadMemDocument64(bytes.data(), bytes.size(), ""));
  if (!document) {
    api().FPDF_GetLastError();
    return false;
  }
  const FormEnvironment form(document.get());
  // Any positive count means signed; the count is never narrowed, so no number of signatures can
  // wrap round to "none".
  return api().FPDF_GetSignatureCount(document.get()) > 0;
}

SignatureAndTail check_signature_and_tail(std::span<const std::uint8_t> bytes) {
  return {.is_signed = pdf_has_signatures(bytes), .truncated = pdf_tail_truncated(bytes)};
}

}  // namespace quarvelo
