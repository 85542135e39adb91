#pragma once

// What the session tests share: PDFium bound from the build tree, an application state, and
// documents written by the test builder and opened into sessions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo::testing {

class SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    auto ready = pdfium_ready();
    ASSERT_TRUE(ready) << ready.error().message();
  }

  EngineDocument open_file(const std::filesystem::path& path) {
    auto document = open_pdf_locked(path.string());
    if (!document) throw std::runtime_error("cannot open the test document: " + document.error().message());
    return std::move(*document);
  }

  // A session for the bytes, written under `name` in the test's folder.
  Uuid open_session(const std::string& bytes, const std::string& name = "doc.pdf") {
    const auto path = dir_.write(name, bytes);
    auto id = insert_session(app_, open_file(path), path);
    if (!id) throw std::runtime_error("cannot open the session: " + id.error().message());
    return *id;
  }

  Uuid open_layout(const DocumentLayout& layout, const std::string& name = "doc.pdf") {
    return open_session(make_layout_pdf(layout), name);
  }

  // Reads a field of a session under the lock.
  template <class Read>
  auto with_session(const Uuid& id, Read read) {
    auto sessions = app_.sessions.lock();
    DocumentSession* session = sessions.find(id);
    if (!session) throw std::runtime_error("no such session");
    return read(*session);
  }

  bool has_session(const Uuid& id) { return app_.sessions.lock().find(id) != nullptr; }

  TempDir dir_;
  AppState app_;
};

// A PDF whose page tree holds no page.
inline std::string pdf_without_pages() {
  PdfBuilder pdf;
  const int pages = pdf.add("<< /Type /Pages /Kids [] /Count 0 >>");
  const int catalog = pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  return pdf.build(catalog);
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace quarvelo::testing
