// The structural inspector over any bytes, read from a file as it is in the application.
// Input: the file.

#include <cstdlib>
#include <variant>

#include "fuzz_input.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quarvelo::fuzz::MemoryFile file;
  file.write({data, size});
  const auto report = quarvelo::ispeziona(file.path());
  // A reading failure names the file it could not read.
  if (!report) {
    const auto* reading = std::get_if<quarvelo::ErroreIspezione::Lettura>(&report.error().variante);
    if (reading && reading->percorso != file.path()) std::abort();
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"
#include "quarvelo/export/raster_pdf_writer.hpp"
#include "quarvelo/test-support/hostile_pdf.hpp"

#include <stdexcept>

// What the inspector is there for: the export's own image-only files, clean and with an update
// appended; then every other kind of document.
std::vector<std::string> quarvelo::fuzz::seeds() {
  const std::vector<std::uint8_t> grey(12 * 16 * 3, 0x80);
  const RasterRgb raster{grey, 12, 16};
  RasterPdfWriter one(1);
  if (!one.add_page(raster, 595, 842)) throw std::runtime_error("raster page refused");
  RasterPdfWriter two(2);
  if (!two.add_page(raster, 595, 842) || !two.add_page(raster, 842, 595)) throw std::runtime_error("raster refused");
  const std::string exported = std::move(one).finish();
  std::vector<std::string> out = {exported, std::move(two).finish(),
                                  testing::append_update(exported, {{9, "<< /Title (Nachtrag) >>"}}, 1, "/Info 9 0 R")};
  for (auto& pdf : fixture_pdfs()) out.push_back(std::move(pdf));
  return out;
}
#endif
