// Binds PDFium as the application does and prints "ok" or the engine's error text; with a file
// argument it also opens that file and prints its page count.
#include <cstdio>

#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"

int main(int argc, char** argv) {
  auto ready = quarvelo::pdfium_ready();
  if (!ready) {
    std::printf("%s\n", ready.error().message().c_str());
    // A second request answers the same, without trying again.
    auto again = quarvelo::pdfium_ready();
    std::printf("%s\n", again ? "ok" : again.error().message().c_str());
    return 1;
  }
  std::printf("ok\n");
  if (argc > 1) {
    auto document = quarvelo::open_pdf_locked(argv[1]);
    if (!document) {
      std::printf("%s\n", document.error().message().c_str());
      return 2;
    }
    std::printf("pages %u\n", quarvelo::pdf_page_count(*document));
  }
  return 0;
}
