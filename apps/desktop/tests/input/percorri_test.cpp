/*
 * Runs the folder walk on real files in a temporary folder and compares what it collects with
 * exact lists. Each chosen path goes through percorri_elemento, which records its findings in the
 * contesto of a Lavoro: items taken in accettati, refusals with a code in scartati, skipped litter
 * as a count in ignorati. That contesto outlives a single choice, so duplicates, the item cap and
 * the current archive carry over from one call to the next, and the order of the calls matters.
 * The last test covers sonda_documento_singolo, which answers yes or no for one path and takes no
 * contesto.
 */
#include "input/percorri.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture_ingresso.hpp"
#include "input/decodifica_foto.hpp"

namespace quarvelo::ingresso {
namespace {

using prova::codici;
using prova::Lavoro;
using prova::origini;
using prova::pdf_di_prova;

namespace fs = std::filesystem;

// Chooses a path as a top-level item. Its last component is passed as both names, so origins start
// there and leave out the temporary folder: choosing the folder Scans gives "Scans/10.pdf", while
// choosing a file directly gives just its name.
EsitoCammino scegli(Lavoro& l, const fs::path& percorso) {
  const std::string nome = percorso.filename().string();
  return percorri_elemento(l.contesto, percorso, nome, nome, 0);
}

// Creates the missing parent folders first, so a test can write "2024/sub/y.pdf" in one call. The
// length is passed explicitly, so empty data and data with zero bytes are written whole. A failed
// ASSERT_NE leaves this helper but not the test that called it.
void scrivi(const fs::path& percorso, std::string_view dati) {
  fs::create_directories(percorso.parent_path());
  std::FILE* f = std::fopen(percorso.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(dati.data(), 1, dati.size(), f);
  std::fclose(f);
}

// A Unix socket bound at `percorso`; the descriptor stays open for the test's life.
int presa_a(const fs::path& percorso) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un indirizzo{};
  indirizzo.sun_family = AF_UNIX;
  std::snprintf(indirizzo.sun_path, sizeof indirizzo.sun_path, "%s", percorso.c_str());
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this function
  // returns the descriptor. The caller closes it.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
  return fd;
}

// The files are created out of order, so the expected list comes from sorting by byte. "10.pdf"
// precedes "2.pdf" because '1' is below '2'; "2.pdf" precedes the folder "2024" because '.' (0x2E)
// is below '0' (0x30); capitals precede small letters. A folder's contents appear at the place of
// its name.
TEST(PercorriElemento, WalksAFolderInByteOrderAndNamesItemsByTheirPath) {
  Lavoro l;
  const fs::path scans = l.dir.path() / "Scans";
  for (const char* nome : {"b.pdf", "A.pdf", "a.pdf", "10.pdf", "2.pdf", "2024/x.pdf", "2024/sub/y.pdf"}) {
    scrivi(scans / nome, pdf_di_prova(nome));
  }
  ASSERT_EQ(scegli(l, scans), EsitoCammino::continua());
  EXPECT_EQ(origini(l.contesto.accettati),
            (std::vector<std::string>{"Scans/10.pdf", "Scans/2.pdf", "Scans/2024/sub/y.pdf", "Scans/2024/x.pdf",
                                      "Scans/A.pdf", "Scans/a.pdf", "Scans/b.pdf"}));
  const ElementoIngresso& e = l.contesto.accettati[3];
  EXPECT_EQ(e.percorso, scans / "2024" / "x.pdf") << "a PDF on disk is opened where it is";
  EXPECT_EQ(e.nome, "x.pdf");
  EXPECT_EQ(e.sorgente, std::nullopt);
  EXPECT_FALSE(e.temporaneo);
  EXPECT_TRUE(l.file_temporanei().empty());
  // Seven files plus the folders Scans, 2024 and 2024/sub make ten.
  EXPECT_EQ(l.contesto.elementi_visti, 10u) << "folders count as items";
}

// Each PDF has its own text, so none is dropped as a duplicate and a missing item can be blamed on
// its name. The litter names are matched with their case: THUMBS.DB holding a PDF is taken, while
// Thumbs.db is ignored.
TEST(PercorriElemento, SkipsLitterByNameAndClassifiesEverythingElseByContent) {
  Lavoro l;
  const fs::path d = l.dir.path() / "d";
  scrivi(d / "._scan.pdf", pdf_di_prova("1"));
  scrivi(d / ".DS_Store", "x");
  scrivi(d / "__MACOSX" / "a.pdf", pdf_di_prova("2"));
  scrivi(d / "desktop.ini", "x");
  scrivi(d / "_scan.pdf", pdf_di_prova("3"));
  scrivi(d / "x._pdf", pdf_di_prova("4"));
  scrivi(d / "THUMBS.DB", pdf_di_prova("5"));
  scrivi(d / "scan.pdf", prova::png_di(prova::immagine_asimmetrica(8, 8)));
  scrivi(d / "photo.jpg", pdf_di_prova("6"));
  scrivi(d / "vuoto.pdf", "");
  // The explicit length of 4 keeps the zero byte that belongs to the TIFF signature; without it
  // the string would end after the asterisk.
  scrivi(d / "scan.tif", std::string("II*\0", 4) + "rest");
  scrivi(l.dir.path() / "Thumbs.db", "x");
  ASSERT_EQ(scegli(l, d), EsitoCammino::continua());
  // Litter is ignored even when it is chosen directly, not just when it is met inside a folder.
  ASSERT_EQ(scegli(l, l.dir.path() / "Thumbs.db"), EsitoCammino::continua());
  EXPECT_EQ(origini(l.contesto.accettati),
            (std::vector<std::string>{"d/THUMBS.DB", "d/_scan.pdf", "d/photo.jpg", "d/scan.pdf", "d/x._pdf"}));
  EXPECT_TRUE(l.contesto.accettati[3].da_foto) << "a PNG named .pdf is a photo";
  EXPECT_FALSE(l.contesto.accettati[2].da_foto) << "a PDF named .jpg is a PDF";
  EXPECT_EQ(l.contesto.accettati[3].sorgente, d / "scan.pdf");
  EXPECT_EQ(codici(l.contesto.scartati), "d/scan.tif tipo_non_supportato (TIFF); d/vuoto.pdf tipo_non_riconosciuto");
  // The five are ._scan.pdf, .DS_Store, __MACOSX, desktop.ini and the Thumbs.db chosen directly.
  // __MACOSX counts once and its contents are not visited, so the a.pdf inside adds nothing.
  EXPECT_EQ(l.contesto.ignorati, 5u);
}

// Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never reaches
// an end, so a walk that opened or read these in the plain way would hang the test instead of
// failing it.
TEST(PercorriElemento, PipesSocketsDevicesAndLinksNeverHoldTheWalkUp) {
  Lavoro l;
  const fs::path d = l.dir.path() / "d";
  fs::create_directories(d / "vera");
  scrivi(d / "vera" / "dentro.pdf", pdf_di_prova("dentro"));
  scrivi(d / "z.pdf", pdf_di_prova("z"));
  ASSERT_EQ(::mkfifo((d / "fifo.pdf").c_str(), 0644), 0);
  const int presa = presa_a(d / "presa.pdf");
  fs::create_directory_symlink(d / "vera", d / "link-cartella");
  fs::create_symlink(d / "z.pdf", d / "link-file.pdf");
  fs::create_symlink(d / "manca.pdf", d / "link-rotto.pdf");
  // The same kinds of path are also chosen directly, in a contesto of their own so that the two
  // lists of refusals stay apart. There the names lack the "d/" prefix, and the missing file is
  // reported with the code cartella_illeggibile.
  Lavoro scelti;
  ASSERT_EQ(scegli(l, d), EsitoCammino::continua());
  for (const fs::path& p : {d / "fifo.pdf", d / "link-cartella", fs::path("/dev/zero"), d / "manca.pdf"}) {
    ASSERT_EQ(scegli(scelti, p), EsitoCammino::continua());
  }
  ::close(presa);
  EXPECT_EQ(codici(l.contesto.scartati),
            "d/fifo.pdf tipo_non_riconosciuto; d/link-cartella link_simbolico; d/link-file.pdf link_simbolico; "
            "d/link-rotto.pdf link_simbolico; d/presa.pdf tipo_non_riconosciuto");
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"d/vera/dentro.pdf", "d/z.pdf"}));
  EXPECT_EQ(codici(scelti.contesto.scartati),
            "fifo.pdf tipo_non_riconosciuto; link-cartella link_simbolico; zero tipo_non_riconosciuto; "
            "manca.pdf cartella_illeggibile");
}

// Calls esamina_file directly, without the checks percorri_elemento makes beforehand. The link
// points to a good PDF, so following it would put an item in accettati and fail the last check.
TEST(EsaminaFile, ChecksWhatItOpenedAndNeverFollowsALink) {
  Lavoro l;
  const fs::path d = l.dir.path();
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0644), 0);
  scrivi(d / "a.pdf", pdf_di_prova("a"));
  fs::create_symlink(d / "a.pdf", d / "link.pdf");
  // Called on paths that changed after the walk looked at them.
  EXPECT_EQ(esamina_file(l.contesto, d / "fifo", "fifo", "fifo"), EsitoCammino::continua());
  EXPECT_EQ(esamina_file(l.contesto, d / "link.pdf", "link.pdf", "link.pdf"), EsitoCammino::continua());
  // A folder handed over as a file is refused by type and not walked: the a.pdf inside it stays
  // out of accettati.
  EXPECT_EQ(esamina_file(l.contesto, d, "d", "d"), EsitoCammino::continua());
  EXPECT_EQ(codici(l.contesto.scartati),
            "fifo tipo_non_riconosciuto; link.pdf link_simbolico; d tipo_non_riconosciuto");
  EXPECT_TRUE(l.contesto.accettati.empty());
}

// The failed read still returns continua and leaves one refusal behind, so the next choice in the
// same contesto is taken as usual.
TEST(PercorriElemento, AFileThatFailsWhileReadIsRefusedAloneAndTheWalkGoesOn) {
  Lavoro l;
  // A regular file whose reading fails with an I/O error: this process's memory at address 0.
  ASSERT_EQ(scegli(l, "/proc/self/mem"), EsitoCammino::continua());
  const fs::path dopo = l.scrivi("dopo.pdf", pdf_di_prova("dopo"));
  ASSERT_EQ(scegli(l, dopo), EsitoCammino::continua());
  EXPECT_EQ(codici(l.contesto.scartati), "mem cartella_illeggibile");
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"dopo.pdf"}));
}

// With r at depth 0, folder k lies at depth k. Folder 31 is still opened, so f.pdf inside it, at
// depth 32, is taken, while the folder named 32 is refused as a whole: it gets one entry, and
// troppo.pdf is not listed. "32" sorts before "f.pdf", so the refusal does not stop its siblings
// either.
TEST(PercorriElemento, FoldersBelowDepth31AreRefusedButFilesAtDepth32AreTaken) {
  Lavoro l;
  fs::path cartella = l.dir.path() / "r";
  for (int k = 1; k <= 31; ++k) cartella /= std::to_string(k);
  scrivi(cartella / "32" / "troppo.pdf", pdf_di_prova("troppo"));
  scrivi(cartella / "f.pdf", pdf_di_prova("f"));
  ASSERT_EQ(scegli(l, l.dir.path() / "r"), EsitoCammino::continua());
  std::string attesa = "r";
  for (int k = 1; k <= 31; ++k) attesa += "/" + std::to_string(k);
  EXPECT_EQ(codici(l.contesto.scartati), attesa + "/32 cartella_troppo_grande");
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{attesa + "/f.pdf"}));
}

TEST(PercorriElemento, OnePastTheItemCapIsRefusedOnceAndLaterItemsAreNotLookedAt) {
  LimitiIngresso limiti;
  limiti.max_elementi = 5;
  Lavoro l(limiti);
  const fs::path d = l.dir.path() / "d";
  for (int k = 0; k < 8; ++k) scrivi(d / fmt::format("{}.pdf", k), pdf_di_prova(std::to_string(k)));
  ASSERT_EQ(scegli(l, d), EsitoCammino::continua());
  // A new choice after the cap was reached adds neither an item nor a second refusal, because the
  // count belongs to the contesto and not to one walk.
  ASSERT_EQ(scegli(l, d / "7.pdf"), EsitoCammino::continua());
  // The folder and four files are items 1 to 5; the sixth is refused; the rest pass silently.
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"d/0.pdf", "d/1.pdf", "d/2.pdf", "d/3.pdf"}));
  EXPECT_EQ(codici(l.contesto.scartati), "d/4.pdf cartella_troppo_grande");
}

// Duplicates are recognised by content across separate choices. The first one met is kept, and
// each later one is refused with the origin of the first, even when it is the very same file
// chosen again.
TEST(PercorriElemento, TheSamePdfChosenTwiceOrInTwoFoldersIsTakenOnce) {
  Lavoro l;
  const std::string pdf = pdf_di_prova("uguale");
  scrivi(l.dir.path() / "a" / "uno.pdf", pdf);
  scrivi(l.dir.path() / "b" / "due.pdf", pdf);
  scegli(l, l.dir.path() / "a");
  scegli(l, l.dir.path() / "b");
  scegli(l, l.dir.path() / "a" / "uno.pdf");
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"a/uno.pdf"}));
  EXPECT_EQ(codici(l.contesto.scartati), "b/due.pdf doppione (a/uno.pdf); uno.pdf doppione (a/uno.pdf)");
}

// Neither byte is valid UTF-8 here: 0xE9 opens a three-byte sequence but a dot follows, and 0xFF
// occurs in no sequence. Each becomes one U+FFFD in the shown name.
TEST(PercorriElemento, NamesThatAreNoUtf8AreShownWithReplacementCharacters) {
  Lavoro l;
  const fs::path d = l.dir.path() / "d";
  scrivi(d / "caf\xE9.pdf", pdf_di_prova("cafe"));
  scrivi(d / "foto\xFF.png", prova::png_di(prova::immagine_asimmetrica(4, 4)));
  ASSERT_EQ(scegli(l, d), EsitoCammino::continua());
  ASSERT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"d/caf\uFFFD.pdf", "d/foto\uFFFD.png"}));
  EXPECT_EQ(l.contesto.accettati[0].percorso, d / "caf\xE9.pdf") << "the real name is kept for opening";
  EXPECT_EQ(l.contesto.accettati[1].sorgente, std::nullopt) << "a path that is no text is no source";
}

// The flag is tried in two states: already set before the walk starts, and set by another thread
// while the walk is busy.
TEST(PercorriElemento, AStopEndsTheWalkEvenInTheMiddleOfHashingAHugePdf) {
  Lavoro l;
  l.ferma = true;
  EXPECT_EQ(scegli(l, l.scrivi("a.pdf", pdf_di_prova("a"))), EsitoCammino::interrotto());

  Lavoro grande;
  const fs::path pdf = grande.scrivi("grande.pdf", "%PDF-1.7\n");
  fs::resize_file(pdf, 64ULL << 30);  // sparse: hashing it through would take many seconds
  std::thread ferma([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    grande.ferma = true;
  });
  const EsitoCammino esito = scegli(grande, pdf);
  // Joined before the checks, since the thread holds a reference to grande and destroying a
  // std::thread that is still joinable ends the program.
  ferma.join();
  EXPECT_EQ(esito, EsitoCammino::interrotto());
  EXPECT_TRUE(grande.contesto.accettati.empty());
}

// Growing the files with resize_file fills them with zeros. The oversized photo goes first, which
// also shows that its refusal leaves the next one unaffected.
TEST(PercorriElemento, APhotoFileMayHaveExactly256MebibytesAndNoMore) {
  Lavoro l;
  const std::string jpeg = prova::jpeg_di(prova::immagine_asimmetrica(16, 16));
  const fs::path esatta = l.scrivi("esatta.jpg", jpeg);
  fs::resize_file(esatta, MAX_BYTE_FOTO);  // the bytes after the image's end are never decoded
  const fs::path troppo = l.scrivi("troppo.jpg", jpeg + "x");
  fs::resize_file(troppo, MAX_BYTE_FOTO + 1);
  ASSERT_EQ(scegli(l, troppo), EsitoCammino::continua());
  ASSERT_EQ(scegli(l, esatta), EsitoCammino::continua());
  EXPECT_EQ(codici(l.contesto.scartati), "troppo.jpg foto_troppo_grande");
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"esatta.jpg"}));
}

// The PDF from inside the archive has the zip on disk as its source. The photo chosen next must
// get its own path, which holds only if archivio_corrente is cleared once the archive is done.
TEST(PercorriElemento, AnArchiveOnDiskIsTheSourceOfWhatItHoldsAndOfNothingAfterIt) {
  Lavoro l;
  const fs::path zip = l.scrivi("z.zip", prova::zip_di({{"a.pdf", pdf_di_prova("a")}}));
  const fs::path foto = l.scrivi("f.png", prova::png_di(prova::immagine_asimmetrica(4, 4)));
  scegli(l, zip);
  scegli(l, foto);
  ASSERT_EQ(l.contesto.accettati.size(), 2u);
  EXPECT_EQ(l.contesto.accettati[0].sorgente, zip);
  EXPECT_EQ(l.contesto.accettati[1].sorgente, foto);
  EXPECT_EQ(l.contesto.archivio_corrente, std::nullopt);
}

TEST(SondaDocumentoSingolo, OpensOnlyARegularPdfOrPhotoWithoutWaiting) {
  Lavoro l;
  const fs::path d = l.dir.path();
  ASSERT_EQ(::mkfifo((d / "fifo.pdf").c_str(), 0644), 0);
  const int presa = presa_a(d / "presa.pdf");
  const fs::path pdf = l.scrivi("a.pdf", pdf_di_prova("a"));
  fs::create_symlink(pdf, d / "link.pdf");
  // The table creates its files while it is being initialised. The zip is refused although it
  // holds a PDF, and the link although its target is accepted in the first row.
  const struct {
    fs::path percorso;
    bool documento;
  } casi[] = {
      {pdf, true},
      {l.scrivi("a.jpg", prova::jpeg_di(prova::immagine_asimmetrica(4, 4))), true},
      {l.scrivi("a.png", prova::png_di(prova::immagine_asimmetrica(4, 4))), true},
      {l.scrivi("a.zip", prova::zip_di({{"a.pdf", pdf_di_prova("a")}})), false},
      {l.scrivi("a.txt", "testo"), false},
      {d / "fifo.pdf", false},
      {d / "presa.pdf", false},
      {d / "link.pdf", false},
      {d, false},
      {d / "manca.pdf", false},
      {"/dev/zero", false},
  };
  for (const auto& c : casi) EXPECT_EQ(sonda_documento_singolo(c.percorso), c.documento) << c.percorso;
  ::close(presa);
}

}  // namespace
}  // namespace quarvelo::ingresso
