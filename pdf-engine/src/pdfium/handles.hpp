#pragma once

// Owners of PDFium's handles: each closes its handle through the bound table when it goes out of
// scope. They are used while PDFIUM_LOCK is held, and go out of scope before it is released.

#include <memory>

#include "pdfium/pdfium_api.hpp"

namespace quarvelo::pdfium {

template <typename Tag, void (*Api::*Close)(Tag*)>
struct Closer {
  void operator()(Tag* handle) const {
    if (handle) (api().*Close)(handle);
  }
};

using DocumentHandle = std::unique_ptr<DocumentTag, Closer<DocumentTag, &Api::FPDF_CloseDocument>>;
using BitmapHandle = std::unique_ptr<BitmapTag, Closer<BitmapTag, &Api::FPDFBitmap_Destroy>>;
using TextPageHandle = std::unique_ptr<TextPageTag, Closer<TextPageTag, &Api::FPDFText_ClosePage>>;
using AnnotationHandle = std::unique_ptr<AnnotationTag, Closer<AnnotationTag, &Api::FPDFPage_CloseAnnot>>;
using FormHandle = std::unique_ptr<FormTag, Closer<FormTag, &Api::FPDFDOC_ExitFormFillEnvironment>>;

// A document's form-fill environment with the record it was made from, which PDFium reads for as
// long as the environment lives: the environment is always released before its record.
struct FormFill {
  std::unique_ptr<FPDF_FORMFILLINFO> info;
  FormHandle form;

  FormFill() = default;
  FormFill(FormFill&&) noexcept = default;
  FormFill& operator=(FormFill&& other) noexcept {
    form.reset();
    info = std::move(other.info);
    form = std::move(other.form);
    return *this;
  }
  ~FormFill() { form.reset(); }
};

// The form-fill environment of a document that has an interactive form; empty for one without
// (the environment made to ask is released again).
FormFill prepare_form_fill(FPDF_DOCUMENT document);

}  // namespace quarvelo::pdfium
