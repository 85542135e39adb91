/*
 * Takes a test page from the PDF builder through a file on disk and PDFium to a grey image, and
 * sets up environment variables and scripts for tests. A failure while making an image is thrown,
 * so the caller gets either an image or a message.
 */
#include "ocr_test_support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"

namespace quarvelo::testing {

OcrImage ocr_image_of(const PageSpec& page, std::uint32_t dpi) {
  ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
  // The variable is set before this call because the first outcome of binding PDFium is kept for
  // the whole process.
  if (!pdfium_ready()) throw std::runtime_error("PDFium is not available");
  TempDir dir;
  auto document = open_pdf_locked(dir.write("page.pdf", make_pdf(DocumentSpec{.pages = {page}})).string());
  if (!document) throw std::runtime_error(document.error().message());
  auto raster = render_pdf_page(*document, 0, dpi, false);
  if (!raster) throw std::runtime_error(raster.error().message());
  const auto size = page_size(*document, 0);
  if (!size) throw std::runtime_error(size.error().message());
  return rgb_to_pgm(*raster, size->displayed_width(), size->displayed_height(), 0, dpi);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied at once, since a later setenv or unsetenv may invalidate getenv's pointer. A variable
  // that was unset leaves old_ empty, which tells the destructor to unset it again.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

std::filesystem::path write_script(const TempDir& dir, const std::string& name, const std::string& body) {
  const auto path = dir.write(name, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

}  // namespace quarvelo::testing
