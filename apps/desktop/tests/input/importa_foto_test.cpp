/*
 * Checks the road from a photo's bytes to a one-page PDF, first by handing raw RGB samples to
 * foto_in_pdf, then by running importa_foto on a job context. Each photo is built in memory, and
 * its outcome is read from the context's accettati, scartati and impronte and from the job's work
 * folder. The PDFs are also read back with qpdf and pdfimages, so the writer is not judged by its
 * own code. A refused or repeated photo still returns continua; a stop or a failed write gives
 * another outcome.
 */
#include "input/importa_foto.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture_ingresso.hpp"
#include "input/annusa_tipo.hpp"

namespace quarvelo::ingresso {
namespace {

using prova::esegui;
using prova::leggi;
using prova::virgolette;

// Converting char to uint8_t wraps modulo 256, so bytes above 127 keep their bit pattern.
std::vector<std::uint8_t> byte(const std::string& s) { return {s.begin(), s.end()}; }

std::string pdf_da_pixel(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgb) {
  return foto_in_pdf(w, h, rgb);
}

// At 300 pixels per inch a pixel is 72 / 300 = 0.24 points, so the 2 by 1 image needs a page of
// 0.48 by 0.24.
TEST(FotoInPdf, WritesOnePageDrawingTheImageOverIt) {
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 0, 255};
  const std::string pdf = pdf_da_pixel(2, 1, rgb);
  // The comment line of bytes above 127 marks the file as binary for programs that would otherwise
  // treat it as text.
  EXPECT_TRUE(pdf.starts_with(std::string("%PDF-1.7\n%\x80\x80\x80\x80\n\n")));
  // The objects in their order, each with its keys.
  std::size_t at = 0;
  // Length 33 counts the stream from "q" to "Q" without the line break before endstream: 2 + 21 +
  // 9 + 1. The cross-reference table has 6 entries because the free entry 0 comes before the five
  // objects.
  for (const char* pezzo : {"1 0 obj",
                            "/Type /Catalog",
                            "/Pages 2 0 R",
                            "2 0 obj",
                            "/Type /Pages",
                            "/Kids [3 0 R]",
                            "/Count 1",
                            "3 0 obj",
                            "/Type /Page",
                            "/MediaBox [0 0 0.48 0.24]",
                            "/Parent 2 0 R",
                            "/Contents 4 0 R",
                            "/Foto 5 0 R",
                            "4 0 obj",
                            "/Length 33",
                            "stream\nq\n0.48 0 0 0.24 0 0 cm\n/Foto Do\nQ\nendstream",
                            "5 0 obj",
                            "/Type /XObject",
                            "/Subtype /Image",
                            "/Filter /FlateDecode",
                            "/Width 2",
                            "/Height 1",
                            "/ColorSpace /DeviceRGB",
                            "/BitsPerComponent 8",
                            "xref\n0 6\n",
                            "/Size 6",
                            "/Root 1 0 R",
                            "startxref",
                            "%%EOF"}) {
    const std::size_t trovato = pdf.find(pezzo, at);
    ASSERT_NE(trovato, std::string::npos) << pezzo << " missing or out of order";
    // The next search starts at this match, so a later piece cannot be found ahead of it. This is
    // also why "/Type /Page" does not match the earlier "/Type /Pages".
    at = trovato;
  }
  EXPECT_TRUE(pdf.ends_with("%%EOF"));
  for (const char* assente : {"/Info", "/ID", "/Metadata"}) EXPECT_EQ(pdf.find(assente), std::string::npos) << assente;

  testing::TempDir dir;
  const auto file = dir.write("foto.pdf", pdf);
  int stato = 0;
  // qpdf exits with 3 for warnings alone, so a status of 0 rules out warnings as well as errors.
  testing::run_command("qpdf --check " + virgolette(file) + " 2>&1", &stato);
  EXPECT_EQ(stato, 0) << "qpdf finds the file damaged";
  const prova::Immagine estratta = prova::immagine_del_pdf(file);
  EXPECT_EQ(estratta.pixel, rgb) << "pdfimages reads other pixels";
}

TEST(FotoInPdf, PlacesThePhotoAt300PixelsPerInch) {
  // Each side is pixels times 0.24: 1001 gives 240.24, while 1000 gives 240, written without
  // decimals.
  const struct {
    std::uint32_t w, h;
    const char* media_box;
  } casi[] = {
      {3000, 4000, "/MediaBox [0 0 720 960]"},
      {1000, 1001, "/MediaBox [0 0 240 240.24]"},
      {1, 1, "/MediaBox [0 0 0.24 0.24]"},
  };
  for (const auto& c : casi) {
    const std::string pdf = pdf_da_pixel(c.w, c.h, std::vector<std::uint8_t>(std::size_t{c.w} * c.h * 3, 200));
    EXPECT_NE(pdf.find(c.media_box), std::string::npos) << c.w << "x" << c.h;
    EXPECT_NE(pdf.find(fmt::format("/Width {}\n  /Height {}", c.w, c.h)), std::string::npos);
  }
}

TEST(ImportaFoto, ATurnedPhotoBecomesAnUprightPageInTheJobsFolder) {
  prova::Lavoro lavoro;
  // Stored lying on its side, as a phone held upright writes it: 4000 wide, 3000 high, orientation 6.
  const std::string foto =
      prova::jpeg_di(prova::immagine_asimmetrica(4000, 3000), {.qualita = 80, .exif = prova::exif_orientamento(6)});
  // Nothing is written at this path. The photo arrives as bytes, and the path is only carried
  // through to the accepted item.
  const std::filesystem::path sorgente = lavoro.dir.path() / "scansione.jpg";
  ASSERT_EQ(importa_foto(lavoro.contesto, byte(foto), "Scans/scansione.jpg", "scansione.jpg", sorgente),
            EsitoCammino::continua());
  ASSERT_EQ(lavoro.contesto.accettati.size(), 1u);
  const ElementoIngresso& e = lavoro.contesto.accettati[0];
  EXPECT_EQ(e.percorso, lavoro.cartella_lavoro() / "000001.pdf");
  EXPECT_EQ(e.origine, "Scans/scansione.jpg");
  EXPECT_EQ(e.nome, "scansione.jpg");
  EXPECT_EQ(e.impronta, impronta_di(byte(foto))) << "the photo's own bytes are fingerprinted";
  EXPECT_EQ(e.sorgente, sorgente);
  EXPECT_TRUE(e.da_foto);
  EXPECT_TRUE(e.temporaneo);

  const std::string pdf = leggi(e.percorso);
  EXPECT_NE(pdf.find("/MediaBox [0 0 720 960]"), std::string::npos);
  EXPECT_NE(pdf.find("/Width 3000\n  /Height 4000"), std::string::npos);
  // The stored scene has a dark block in its top-left corner; a quarter turn clockwise brings it to the
  // top-right corner of the page.
  const prova::Immagine pagina = prova::immagine_del_pdf(e.percorso);
  ASSERT_EQ(pagina.larghezza, 3000u);
  // A clockwise turn takes stored (x, y) to page (2999 - y, x). This point therefore comes from
  // stored (100, 99), inside the dark block, and the next one from stored (100, 2899), far below
  // it. The limits are loose because JPEG is lossy.
  EXPECT_LT(pagina.at(2900, 100)[0], 40);
  EXPECT_GT(pagina.at(100, 100)[1], 100);
}

TEST(ImportaFoto, TheSamePhotoTwiceIsTakenOnceAndARefusedOneIsNotRemembered) {
  prova::Lavoro lavoro;
  ContestoIngresso& c = lavoro.contesto;
  const std::string foto = prova::png_di(prova::immagine_asimmetrica(20, 10));
  // The closing IEND chunk takes 12 bytes, so cutting 30 also removes the end of the image data.
  const std::string rovinata = foto.substr(0, foto.size() - 30);
  EXPECT_EQ(importa_foto(c, byte(foto), "a.png", "a.png", std::nullopt), EsitoCammino::continua());
  EXPECT_EQ(importa_foto(c, byte(rovinata), "b.png", "b.png", std::nullopt), EsitoCammino::continua());
  EXPECT_EQ(importa_foto(c, byte(foto), "z.zip › a.png", "a.png", std::nullopt), EsitoCammino::continua());
  // The damaged bytes come a second time: had their fingerprint been kept, this would be a
  // doppione instead of another unreadable photo.
  EXPECT_EQ(importa_foto(c, byte(rovinata), "c.png", "c.png", std::nullopt), EsitoCammino::continua());
  EXPECT_EQ(prova::codici(c.scartati),
            "b.png foto_non_leggibile; z.zip › a.png doppione (a.png); c.png foto_non_leggibile");
  EXPECT_EQ(prova::origini(c.accettati), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(c.impronte.size(), 1u);
  EXPECT_EQ(lavoro.file_temporanei(), (std::vector<std::string>{"000001.pdf"}));
}

// A tiny photo whose header is changed to declare another size.
std::string jpeg_che_dichiara(std::uint16_t w, std::uint16_t h) {
  std::string foto = prova::jpeg_di(prova::immagine_unita(8, 8, {9, 9, 9}));
  // After the two marker bytes of a baseline frame header come a two-byte length and one precision
  // byte, so height starts at offset 5 and width at 7, high byte first. A width of 40001 is
  // written as 9C 41. A progressive file has another marker, so the photo must be baseline.
  const std::size_t sof = foto.find("\xFF\xC0");
  foto[sof + 5] = static_cast<char>(h >> 8), foto[sof + 6] = static_cast<char>(h);
  foto[sof + 7] = static_cast<char>(w >> 8), foto[sof + 8] = static_cast<char>(w);
  return foto;
}

// Width and height sit at bytes 16 and 20, most significant byte first. The chunk's checksum
// covers its type and 13 data bytes, 17 from byte 12, and must be computed again or the header
// would be rejected as damaged before its size counted.
std::string png_che_dichiara(std::uint32_t w, std::uint32_t h) {
  std::string foto = prova::png_di(prova::immagine_unita(8, 8, {9, 9, 9}));
  for (int k = 0; k < 4; ++k) {
    foto[16 + k] = static_cast<char>(w >> (24 - 8 * k));
    foto[20 + k] = static_cast<char>(h >> (24 - 8 * k));
  }
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(foto.data() + 12), 17);
  for (int k = 0; k < 4; ++k) foto[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
  return foto;
}

// Sizes just past one limit: 40001 exceeds the longest side of 40000, while 10001 x 10000 =
// 100,010,000 pixels exceeds 100 million with both sides allowed.
std::vector<std::string> foto_enormi() {
  return {jpeg_che_dichiara(40001, 1), jpeg_che_dichiara(10001, 10000), png_che_dichiara(40001, 1),
          png_che_dichiara(10001, 10000), png_che_dichiara(1, 40001)};
}

TEST(ImportaFoto, APhotoDeclaringTooManyPixelsIsRefusedFromItsHeader) {
  prova::Lavoro lavoro;
  for (const std::string& foto : foto_enormi()) {
    EXPECT_EQ(importa_foto(lavoro.contesto, byte(foto), "x", "x", std::nullopt), EsitoCammino::continua());
  }
  // Decoding them would have failed for want of pixel data: the size was refused first.
  EXPECT_EQ(prova::codici(lavoro.contesto.scartati),
            "x foto_troppo_grande; x foto_troppo_grande; x foto_troppo_grande; x foto_troppo_grande; "
            "x foto_troppo_grande");
  EXPECT_TRUE(lavoro.contesto.impronte.empty());
}

#ifndef __SANITIZE_ADDRESS__
// The refusal costs almost no memory: a child with 160 MiB of address space refuses them all, where
// decoding the declared pixels would need 300 MB.
TEST(ImportaFoto, APhotoDeclaringTooManyPixelsIsRefusedWithLittleMemory) {
  const std::vector<std::string> foto = foto_enormi();
  prova::Lavoro lavoro;
  // The photos and the job are made before the fork, so the child inherits them and encodes
  // nothing under its memory limit. Its changes to the context stay in its own copy, which is why
  // the verdict travels back as an exit status.
  const pid_t figlio = ::fork();
  ASSERT_GE(figlio, 0);
  // The child leaves through _exit, so no destructor runs there and the parent's temporary folder
  // is not removed under it.
  if (figlio == 0) {
    // The limit covers address space already mapped too. AddressSanitizer reserves far more than
    // this for its shadow memory, hence the guard around the test.
    const rlimit limite{160u << 20, 160u << 20};
    ::setrlimit(RLIMIT_AS, &limite);
    for (const std::string& f : foto) importa_foto(lavoro.contesto, byte(f), "x", "x", std::nullopt);
    bool tutte = lavoro.contesto.scartati.size() == foto.size();
    for (const VoceScartata& v : lavoro.contesto.scartati)
      tutte = tutte && v.motivo == MotivoScarto::foto_troppo_grande;
    ::_exit(tutte ? 0 : 1);
  }
  int stato = 0;
  ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
  // A child killed by a signal or aborted on a failed allocation has no normal exit, so both
  // conditions are needed.
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
}
#endif

TEST(ImportaFoto, APhotoOfExactlyTheLargestSideAndPixelCountIsTaken) {
  prova::Lavoro lavoro;
  // 40000 x 2500 is exactly 100,000,000 pixels, so both limits are met at once; the page is 40000
  // x 0.24 = 9600 points wide.
  const std::string foto = prova::png_tinta_unita(40000, 2500, {30, 60, 90});
  ASSERT_EQ(importa_foto(lavoro.contesto, byte(foto), "grande.png", "grande.png", std::nullopt),
            EsitoCammino::continua());
  ASSERT_EQ(lavoro.contesto.accettati.size(), 1u) << prova::codici(lavoro.contesto.scartati);
  const std::string pdf = leggi(lavoro.contesto.accettati[0].percorso);
  EXPECT_NE(pdf.find("/MediaBox [0 0 9600 600]"), std::string::npos);
}

TEST(ImportaFoto, AStopDuringDecodingEndsTheJobAndForgetsThePhoto) {
  prova::Lavoro lavoro;
  // The flag is raised before the call, so the result does not depend on timing.
  lavoro.ferma = true;
  const std::string foto = prova::jpeg_di(prova::immagine_asimmetrica(64, 64));
  EXPECT_EQ(importa_foto(lavoro.contesto, byte(foto), "a.jpg", "a.jpg", std::nullopt), EsitoCammino::interrotto());
  EXPECT_TRUE(lavoro.contesto.accettati.empty());
  EXPECT_TRUE(lavoro.contesto.impronte.empty());
  EXPECT_TRUE(lavoro.file_temporanei().empty());
}

TEST(ImportaFoto, ATemporaryPdfThatCannotBeWrittenEndsTheJob) {
  prova::Lavoro lavoro;
  // This removes only an empty folder, which it still is before the first import; the photo itself
  // is good, so the write is what fails.
  std::filesystem::remove(lavoro.cartella_lavoro());
  const std::string foto = prova::png_di(prova::immagine_asimmetrica(8, 8));
  EXPECT_EQ(importa_foto(lavoro.contesto, byte(foto), "a.png", "a.png", std::nullopt),
            EsitoCammino::errore_io("entity not found"));
}

}  // namespace
}  // namespace quarvelo::ingresso
