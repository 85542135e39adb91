#include "quarvelo/pdf-engine/tail_check.hpp"

#include "pdfium/handles.hpp"
#include "pdfium/pdfium_api.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"

namespace quarvelo {

using pdfium::api;

bool pdf_has_signatures(std::span<const std::uint8_t> bytes) {
  if (!pdfium_ready()) return false;
  PdfiumGuard guard;
  const pdfium::DocumentHandle document(api().FPDF_LoadMemDocument64(bytes.data(), bytes.size(), ""));
  if (!document) {
    api().FPDF_GetLastError();
    return false;
  }
  // Prepared as every opened document is, so that the count sees the document in the same state;
  // it is released before the document.
  const pdfium::FormFill form = pdfium::prepare_form_fill(document.get());
  // Any positive count means signed; the count is never narrowed, so no number of signatures can
  // wrap round to "none".
  return api().FPDF_GetSignatureCount(document.get()) > 0;
}

bool document_has_signatures(const EngineDocument& document) {
  if (!document.is_open()) return false;
  PdfiumGuard guard;
  return api().FPDF_GetSignatureCount(document.handle(guard)) > 0;
}

SignatureAndTail check_signature_and_tail(std::span<const std::uint8_t> bytes) {
  return {.is_signed = pdf_has_signatures(bytes), .truncated = pdf_tail_truncated(bytes)};
}

}  // namespace quarvelo
