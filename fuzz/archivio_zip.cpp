// ZIP archives among the input, read from memory at the first nesting level with the job's caps:
// the PDFs and photos inside are copied into the job's folder, the rest refused.
// Input: the archive.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "input/archivio_zip.hpp"
#include "input/contesto_ingresso.hpp"

using namespace quarvelo::ingresso;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quarvelo::fuzz::TempFolder folder;
  static const std::atomic<bool> never_stop{false};
  ContestoIngresso job(folder.path(), never_stop);
  const EsitoCammino outcome = apri_archivio_in_memoria(job, {data, size}, "archivio.zip", 1);
  // A cap passed becomes the archive's refusal; nothing stops the job but a failing disk.
  if (outcome.tipo == EsitoCammino::Tipo::Tetto || outcome.tipo == EsitoCammino::Tipo::Interrotto) std::abort();
  // Every item taken is a file of the job's folder, and nothing else is left there.
  std::size_t written = 0;
  for (const ElementoIngresso& item : job.accettati) {
    if (item.temporaneo) ++written;
    if (item.percorso.parent_path() != folder.path() || !std::filesystem::is_regular_file(item.percorso)) std::abort();
  }
  if (outcome.prosegue() && folder.file_count() != written) std::abort();
  folder.clear();
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include <zip.h>

#include "fixture_ingresso.hpp"

// Archives as the input tests write them: PDFs and photos, stored and deflated, in folders, nested,
// with names that climb out, a link, a duplicate and litter; and archives written byte by byte.
std::vector<std::string> quarvelo::fuzz::seeds() {
  using namespace ingresso::prova;
  const std::string photo = jpeg_di(immagine_asimmetrica(16, 12));
  const std::string inner =
      zip_di({{"innen/brief.pdf", pdf_di_prova("innen")}, {"foto.png", png_di(immagine_asimmetrica(8, 8))}});
  return {
      zip_di({{"vertrag.pdf", pdf_di_prova("vertrag")}, {"scan.jpg", photo, false}, {"notiz.txt", "Notiz"}}),
      zip_di({{"ordner/a.pdf", pdf_di_prova("a")}, {"kopie.pdf", pdf_di_prova("a")}, {"inner.zip", inner}}),
      zip_di({{"../aussen.pdf", pdf_di_prova("aussen")},
              {"link.pdf", "ziel.pdf", true, std::pair<std::uint8_t, std::uint32_t>{ZIP_OPSYS_UNIX, 0120777u << 16}},
              {"C:evil.pdf", pdf_di_prova("c")}}),
      zip_di({}),
      // Written byte by byte: a local header without its signature, a NUL in a name, ZIP64 records.
      zip_grezzo({{"a.pdf", pdf_di_prova("a")}, {"b.pdf", pdf_di_prova("b"), false}}),
      zip_grezzo({{std::string("nul\0name.pdf", 12), pdf_di_prova("n")}, {"c.pdf", pdf_di_prova("c")}}),
      zip_grezzo({{"d.pdf", pdf_di_prova("d")}, {"e.jpg", photo}}, {.zip64 = true, .commento = "PK"}),
  };
}
#endif
