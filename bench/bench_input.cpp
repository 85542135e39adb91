// The walk of the input job over what users bring: a folder of 200 documents (100 PDFs and 100 phone
// photos turned into PDFs) and a 500 MB ZIP archive of PDFs, in items per second and peak memory.
// Beside each, the tools a user would reach for: sha256sum over the folder's files (the reading and
// fingerprinting alone) and djpeg over its photos (the decoding alone), and unzip -t over the archive
// (inflating every entry with its CRC test). Every measurement runs as a child process of its own,
// so that its peak memory (maximum resident set, the tools' own processes included) is its own; an
// empty child shows what each starts with.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <zip.h>

#include "fixture_ingresso.hpp"
#include "input/contesto_ingresso.hpp"
#include "input/percorri.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quarvelo;

constexpr int PDF_NELLA_CARTELLA = 100;
constexpr int FOTO_NELLA_CARTELLA = 100;
constexpr int VOCI_ARCHIVIO = 250;
constexpr std::size_t BYTE_PER_VOCE = 2'000'000;

// A PDF whose one content stream holds `riempimento` bytes that do not compress, as scans do.
std::string pdf_pesante(std::size_t riempimento, std::uint32_t seme) {
  std::mt19937 caso(seme);
  std::string dati(riempimento, '\0');
  for (char& c : dati) c = static_cast<char>(caso() & 0xff);
  testing::PdfBuilder pdf;
  const int flusso = pdf.add_stream("", dati);
  const int pagine = pdf.reserve();
  const int pagina = pdf.add("<< /Type /Page /Parent " + std::to_string(pagine) +
                             " 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(flusso) + " 0 R >>");
  pdf.set(pagine, "<< /Type /Pages /Kids [" + std::to_string(pagina) + " 0 R] /Count 1 >>");
  const int catalogo = pdf.add("<< /Type /Catalog /Pages " + std::to_string(pagine) + " 0 R >>");
  return pdf.build(catalogo);
}

void prepara_cartella(const testing::TempDir& dir) {
  fs::create_directories(dir.path() / "cartella");
  for (int i = 0; i < PDF_NELLA_CARTELLA; ++i) {
    dir.write(fmt::format("cartella/lettera-{:03}.pdf", i), pdf_pesante(200'000, static_cast<std::uint32_t>(i)));
  }
  const auto foto = ingresso::prova::jpeg_di(ingresso::prova::immagine_asimmetrica(1600, 1200));
  for (int i = 0; i < FOTO_NELLA_CARTELLA; ++i) {
    // Each photo differs in one byte of its comment-free tail, so that none is a duplicate.
    std::string copia = foto;
    copia.insert(copia.size() - 2, std::string(1, static_cast<char>(i)));
    dir.write(fmt::format("cartella/foto-{:03}.jpg", i), copia);
  }
}

void prepara_archivio(const fs::path& percorso) {
  int errore = 0;
  zip_t* zip = zip_open(percorso.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
  if (zip == nullptr) throw std::runtime_error("zip_open");
  for (int i = 0; i < VOCI_ARCHIVIO; ++i) {
    const std::string pdf = pdf_pesante(BYTE_PER_VOCE, static_cast<std::uint32_t>(1000 + i));
    void* copia = std::malloc(pdf.size());
    std::memcpy(copia, pdf.data(), pdf.size());
    zip_source_t* sorgente = zip_source_buffer(zip, copia, pdf.size(), 1);
    const auto indice = zip_file_add(zip, fmt::format("atti/atto-{:03}.pdf", i).c_str(), sorgente, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
}

struct Misura {
  double secondi = 0;
  long picco_kib = 0;
  std::uint64_t elementi = 0;
};

// Runs `lavoro` in a child process and measures it; the child reports its item count through a pipe.
Misura in_processo_figlio(const std::function<std::uint64_t()>& lavoro) {
  int tubo[2];
  if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
  const auto inizio = std::chrono::steady_clock::now();
  const pid_t figlio = ::fork();
  if (figlio == 0) {
    ::close(tubo[0]);
    const std::uint64_t n = lavoro();
    (void)!::write(tubo[1], &n, sizeof n);
    std::_Exit(0);
  }
  ::close(tubo[1]);
  Misura m;
  (void)!::read(tubo[0], &m.elementi, sizeof m.elementi);
  ::close(tubo[0]);
  int stato = 0;
  rusage uso{};
  ::wait4(figlio, &stato, 0, &uso);
  m.secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
  m.picco_kib = uso.ru_maxrss;
  return m;
}

Misura comando(const std::string& riga) {
  return in_processo_figlio([&] {
    const int esito = std::system(riga.c_str());
    if (esito != 0) std::fprintf(stderr, "fallito: %s\n", riga.c_str());
    return std::uint64_t{0};
  });
}

// The job's walk over one chosen path, in a fresh work folder.
Misura cammino(const fs::path& scelto, const fs::path& lavoro) {
  return in_processo_figlio([&] {
    fs::create_directories(lavoro);
    std::atomic<bool> ferma{false};
    ingresso::ContestoIngresso contesto(lavoro, ferma);
    const std::string nome = scelto.filename().string();
    const auto esito = ingresso::percorri_elemento(contesto, scelto, nome, nome, 0);
    if (!esito.prosegue() || !contesto.scartati.empty()) std::fprintf(stderr, "il cammino ha rifiutato qualcosa\n");
    return std::uint64_t{contesto.accettati.size()};
  });
}

void riga(const char* cosa, const Misura& m, std::uint64_t elementi) {
  std::printf("%-46s %8.2f s %10.1f el./s %9.1f MiB picco\n", cosa, m.secondi,
              m.secondi > 0 ? static_cast<double>(elementi) / m.secondi : 0.0, static_cast<double>(m.picco_kib) / 1024);
}

}  // namespace

int main() {
  testing::TempDir dir;
  std::printf("preparazione: %d PDF e %d foto 1600x1200 in una cartella, un archivio di %d PDF da %zu byte\n",
              PDF_NELLA_CARTELLA, FOTO_NELLA_CARTELLA, VOCI_ARCHIVIO, BYTE_PER_VOCE);
  prepara_cartella(dir);
  const fs::path archivio = dir.path() / "atti.zip";
  prepara_archivio(archivio);
  std::printf("archivio: %.1f MB\n\n", static_cast<double>(fs::file_size(archivio)) / 1e6);

  // A child that does nothing: the memory every child starts with, shared with this process.
  std::printf("processo figlio vuoto: %.1f MiB picco\n\n",
              static_cast<double>(in_processo_figlio([] { return std::uint64_t{0}; }).picco_kib) / 1024);
  const std::uint64_t nella_cartella = PDF_NELLA_CARTELLA + FOTO_NELLA_CARTELLA;
  const Misura c = cammino(dir.path() / "cartella", dir.path() / "lavoro-cartella");
  riga("cammino della cartella (PDF e foto in PDF)", c, c.elementi);
  riga("  sha256sum sui 200 file", comando("sha256sum " + (dir.path() / "cartella").string() + "/* > /dev/null"),
       nella_cartella);
  riga("  djpeg sulle 100 foto",
       comando("for f in " + (dir.path() / "cartella").string() + "/*.jpg; do djpeg \"$f\" > /dev/null; done"),
       FOTO_NELLA_CARTELLA);
  const Misura a = cammino(archivio, dir.path() / "lavoro-archivio");
  riga("cammino dell'archivio (voci copiate e impronte)", a, a.elementi);
  riga("  unzip -t sull'archivio", comando("unzip -tqq " + archivio.string()), VOCI_ARCHIVIO);
  return 0;
}
