/*
 * Checks how ZIP archives are walked during an input job. Each test builds an archive, lets the
 * walk meet it through percorri_elemento or apri_archivio_in_memoria, and then reads the job's
 * context: accepted elements, discarded ones with their codes, digests, counters and the temporary
 * files left in the working folder. Two kinds of refusal matter: one that drops a single entry and
 * goes on, and one that undoes what the whole archive had contributed. A job's context carries
 * over from one archive to the next, so tests that need a clean start create a new Lavoro.
 */
#include "input/archivio_zip.hpp"

#include <zip.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture_ingresso.hpp"
#include "input/annusa_tipo.hpp"
#include "input/percorri.hpp"

namespace quarvelo::ingresso {
namespace {

using prova::codici;
using prova::esegui;
using prova::Lavoro;
using prova::origini;
using prova::pdf_di_prova;
using prova::virgolette;
using prova::VoceZipProva;

constexpr std::uint32_t UNIX = ZIP_OPSYS_UNIX;

// Meets the archive as the walk meets a chosen file.
EsitoCammino scegli(Lavoro& l, const std::string& nome, const std::string& dati) {
  return percorri_elemento(l.contesto, l.scrivi(nome, dati), nome, nome, 0);
}

// The header line is 9 bytes long, so the result has exactly `quanti` bytes; a value below 9 would
// wrap around in the subtraction. The zeros deflate to very little, which makes a small archive
// with a large entry.
std::string zeri_pdf(std::size_t quanti) { return "%PDF-1.4\n" + std::string(quanti - 9, '\0'); }

TEST(NomeVocePericoloso, RefusesNamesThatClimbOutOrNameAnotherPlace) {
  // Slash and backslash both separate parts. A name is refused when it starts at a root, when a
  // part begins with a drive letter, when a whole part is "..", or when it holds a NUL. Dots
  // inside a longer part, as in "a..b.pdf" or "...pdf", are harmless. The explicit length 6 keeps
  // the NUL in its name.
  const struct {
    std::string nome;
    bool pericoloso;
  } casi[] = {
      {"../evil.pdf", true},  {"/abs.pdf", true},
      {"\\abs.pdf", true},    {"C:x.pdf", true},
      {"dir/C:x.pdf", true},  {"\\\\server\\share.pdf", true},
      {"dir/../x.pdf", true}, {"dir\\..\\x.pdf", true},
      {"..", true},           {std::string("a\0.pdf", 6), true},
      {"a..b.pdf", false},    {"dir/x.pdf", false},
      {"dir\\x.pdf", false},  {"...pdf", false},
      {"./x.pdf", false},     {"", false},
  };
  for (const auto& c : casi) EXPECT_EQ(nome_voce_pericoloso(c.nome), c.pericoloso) << c.nome;
}

TEST(ApriArchivio, TakesItsPdfsAndRefusesEntriesWhoseNamesClimbOut) {
  Lavoro l;
  // The third field of an entry chooses compression: false stores the data as they are, the
  // default deflates them.
  const std::vector<VoceZipProva> voci = {
      {"../evil.pdf", pdf_di_prova("1")},  {"/abs.pdf", pdf_di_prova("2")},
      {"C:x.pdf", pdf_di_prova("3")},      {"\\\\server\\share.pdf", pdf_di_prova("4")},
      {"dir/../x.pdf", pdf_di_prova("5")}, {"a..b.pdf", pdf_di_prova("6")},
      {"dir\\x.pdf", pdf_di_prova("7")},   {"ok/y.pdf", pdf_di_prova("8"), false},
  };
  // Five refused names do not end the walk; the three entries after them are still taken.
  ASSERT_EQ(scegli(l, "a.zip", prova::zip_di(voci)), EsitoCammino::continua());
  EXPECT_EQ(codici(l.contesto.scartati),
            "a.zip › ../evil.pdf voce_pericolosa; a.zip › /abs.pdf voce_pericolosa; a.zip › C:x.pdf voce_pericolosa; "
            "a.zip › //server/share.pdf voce_pericolosa; a.zip › dir/../x.pdf voce_pericolosa");
  // Backslashes appear as slashes in an origin, so "dir\x.pdf" is listed as "dir/x.pdf".
  ASSERT_EQ(origini(l.contesto.accettati),
            (std::vector<std::string>{"a.zip › a..b.pdf", "a.zip › dir/x.pdf", "a.zip › ok/y.pdf"}));
  // This is voci[6], the second accepted entry. Its copy is 000002.pdf because the refused entries
  // before it used up no number, and its `nome` is just the last part of the path in the archive.
  const ElementoIngresso& e = l.contesto.accettati[1];
  EXPECT_EQ(e.nome, "x.pdf");
  EXPECT_EQ(e.percorso, l.cartella_lavoro() / "000002.pdf");
  EXPECT_EQ(prova::leggi(e.percorso), pdf_di_prova("7"));
  EXPECT_EQ(e.impronta, impronta_di({reinterpret_cast<const std::uint8_t*>(voci[6].dati.data()), voci[6].dati.size()}));
  // The source is the archive on disk that was chosen, not the temporary copy of the entry.
  EXPECT_EQ(e.sorgente, l.dir.path() / "a.zip");
  EXPECT_FALSE(e.da_foto);
  EXPECT_TRUE(e.temporaneo);
  EXPECT_EQ(l.file_temporanei(), (std::vector<std::string>{"000001.pdf", "000002.pdf", "000003.pdf"}));
}

TEST(ApriArchivio, NamesAreUtf8WhenFlaggedAndCodePage437Otherwise) {
  Lavoro l;
  // libzip flags the UTF-8 name and leaves the other one as it is, unflagged.
  scegli(l, "n.zip", prova::zip_di({{"Z\xC3\xBCrich.pdf", pdf_di_prova("1")}, {"caf\x82.pdf", pdf_di_prova("2")}}));
  // The bytes C3 BC are "ü" in UTF-8. The lone byte 82 is no valid UTF-8 and stands for "é" in
  // code page 437, so each name needs its own decoding.
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"n.zip › Zürich.pdf", "n.zip › café.pdf"}));
}

TEST(ApriArchivio, ReadsAnArchiveInMemoryAsOnDisk) {
  // Two separate jobs, since a shared one would report the second reading of a.pdf as a duplicate.
  Lavoro su_disco, in_memoria;
  const std::string zip = prova::zip_di({{"../evil.pdf", pdf_di_prova("1")}, {"a.pdf", pdf_di_prova("2")}});
  scegli(su_disco, "a.zip", zip);
  EXPECT_EQ(apri_archivio_in_memoria(in_memoria.contesto,
                                     {reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size()}, "a.zip", 1),
            EsitoCammino::continua());
  EXPECT_EQ(codici(in_memoria.contesto.scartati), codici(su_disco.contesto.scartati));
  EXPECT_EQ(origini(in_memoria.contesto.accettati), origini(su_disco.contesto.accettati));
}

TEST(ApriArchivio, LinksAndSpecialFilesAreNeverTaken) {
  Lavoro l;
  // Unix archivers keep the file mode in the upper 16 bits of the external attributes, hence the
  // shift. The octal modes below differ in their type bits: 0120000 is a link, 010000 a fifo,
  // 020000 a character device, 0140000 a socket and 0100000 a regular file.
  const auto unix = [](std::uint32_t modo) { return std::make_pair(std::uint8_t{UNIX}, modo << 16); };
  // DOS attributes sit in the low byte and carry no Unix file type; 0x21 is read-only plus
  // archive.
  const auto dos = [](std::uint32_t attributi) { return std::make_pair(std::uint8_t{ZIP_OPSYS_DOS}, attributi); };
  ASSERT_EQ(scegli(l, "m.zip",
                   prova::zip_di({
                       {"link.pdf", pdf_di_prova("1"), true, unix(0120777)},
                       {"fifo.pdf", pdf_di_prova("2"), true, unix(010644)},
                       {"device.pdf", pdf_di_prova("3"), true, unix(020644)},
                       {"socket.pdf", pdf_di_prova("4"), true, unix(0140755)},
                       {"file.pdf", pdf_di_prova("5"), true, unix(0100644)},
                       {"readonly.pdf", pdf_di_prova("6"), true, dos(0x21)},
                       {"plain.pdf", pdf_di_prova("7"), true, std::make_pair(std::uint8_t{UNIX}, 0u)},
                   })),
            EsitoCammino::continua());
  // A link has a code of its own, while the other special types share voce_pericolosa. An entry
  // marked as Unix with mode 0 names no type at all and is taken like a regular file.
  EXPECT_EQ(codici(l.contesto.scartati),
            "m.zip › link.pdf link_simbolico; m.zip › fifo.pdf voce_pericolosa; m.zip › device.pdf voce_pericolosa; "
            "m.zip › socket.pdf voce_pericolosa");
  EXPECT_EQ(origini(l.contesto.accettati),
            (std::vector<std::string>{"m.zip › file.pdf", "m.zip › readonly.pdf", "m.zip › plain.pdf"}));
}

// Archives made by 7-Zip, which writes traditional and AES encryption and bzip2 entries.
class Archivio7Zip : public ::testing::Test {
 protected:
  // Adds one entry to the archive, which grows with each call. The command changes into the folder
  // first so that the entry is stored under its bare name. `opzioni` goes to the shell unquoted,
  // so one string can hold several switches.
  void aggiungi(const std::string& nome, const std::string& dati, const std::string& opzioni) {
    l_.scrivi(nome, dati);
    esegui(fmt::format("cd {} && 7zz a -tzip -bd -y {} {} {} >/dev/null", virgolette(l_.dir.path()), opzioni,
                       virgolette(archivio_), virgolette(nome)));
  }
  EsitoCammino leggi() { return percorri_elemento(l_.contesto, archivio_, "p.zip", "p.zip", 0); }

  Lavoro l_;
  // Built from l_, so it has to be declared after it.
  std::filesystem::path archivio_ = l_.dir.path() / "p.zip";
};

TEST_F(Archivio7Zip, EncryptedEntriesAreSkippedAndTheArchiveRefusedOnceForEachKindAfterTheOthers) {
  aggiungi("e1.pdf", pdf_di_prova("1"), "-pSegreto -mem=ZipCrypto");
  aggiungi("e2.pdf", pdf_di_prova("2"), "-pSegreto -mem=ZipCrypto");
  aggiungi("plain.pdf", pdf_di_prova("3"), "");
  ASSERT_EQ(leggi(), EsitoCammino::continua());
  EXPECT_EQ(origini(l_.contesto.accettati), (std::vector<std::string>{"p.zip › plain.pdf"}));
  // Two encrypted entries give one refusal, and it names the archive instead of the entries;
  // plain.pdf is taken all the same.
  EXPECT_EQ(codici(l_.contesto.scartati), "p.zip archivio_con_password");

  aggiungi("e3.pdf", pdf_di_prova("4"), "-pSegreto -mem=AES256");
  // l_ has already registered the content of plain.pdf, so walking the archive again in that job
  // would report a duplicate. A new job starts with no digests.
  Lavoro altro;
  ASSERT_EQ(percorri_elemento(altro.contesto, archivio_, "p.zip", "p.zip", 0), EsitoCammino::continua());
  // Three encrypted entries of two kinds give two refusals.
  EXPECT_EQ(codici(altro.contesto.scartati), "p.zip archivio_con_password; p.zip cifratura_non_supportata");
  EXPECT_EQ(altro.contesto.accettati.size(), 1u);
}

TEST_F(Archivio7Zip, AesAloneIsAnUnsupportedEncryption) {
  aggiungi("e.pdf", pdf_di_prova("1"), "-pSegreto -mem=AES128");
  ASSERT_EQ(leggi(), EsitoCammino::continua());
  // Without a ZipCrypto entry there is no refusal about a password, just the one for the
  // encryption method.
  EXPECT_EQ(codici(l_.contesto.scartati), "p.zip cifratura_non_supportata");
  EXPECT_TRUE(l_.file_temporanei().empty());
}

TEST_F(Archivio7Zip, AMethodOtherThanStoredOrDeflateIsNeverDecompressed) {
  aggiungi("b.pdf", pdf_di_prova("1"), "-mm=BZip2");
  aggiungi("d.pdf", pdf_di_prova("2"), "-mm=Deflate");
  ASSERT_EQ(leggi(), EsitoCammino::continua());
  // This refusal names the entry and not the archive, so the deflated entry after it is still
  // read.
  EXPECT_EQ(codici(l_.contesto.scartati), "p.zip › b.pdf archivio_danneggiato");
  EXPECT_EQ(origini(l_.contesto.accettati), (std::vector<std::string>{"p.zip › d.pdf"}));
}

TEST(ApriArchivio, AnEntryThatExpandsBeyondItsCapUndoesTheWholeArchive) {
  Lavoro l;
  // The last entry holds 3,145,728 bytes, mostly zeros, and passes the cap of 1,048,576. It comes
  // last so that the PDF before it has already been accepted and must be taken back.
  ASSERT_EQ(scegli(l, "bomba.zip",
                   prova::zip_di({{"a.pdf", pdf_di_prova("buono")},
                                  {"note.txt", "nothing of interest"},
                                  {"__MACOSX/._a.pdf", "x"},
                                  {"zeri.pdf", zeri_pdf(3 << 20)}})),
            EsitoCammino::continua());
  EXPECT_EQ(codici(l.contesto.scartati), "bomba.zip archivio_troppo_grande");
  EXPECT_TRUE(l.contesto.accettati.empty());
  // The digests have to go together with the accepted elements; one left behind would turn a later
  // file with the same content into a duplicate of something the job no longer has.
  EXPECT_TRUE(l.contesto.impronte.empty());
  EXPECT_EQ(l.contesto.ignorati, 0u);
  EXPECT_TRUE(l.file_temporanei().empty()) << "the temporary files of the archive are gone";
  EXPECT_GT(l.contesto.byte_estratti, 1u << 20) << "what was read still counts";
  // The upper bound is 1,248,576 bytes, far below the 3,145,728 of the entry, so reading must have
  // stopped near the cap instead of measuring the whole entry first.
  EXPECT_LE(l.contesto.byte_estratti, (1u << 20) + 200000) << "the entry is cut off at its cap";

  // The same good PDF afterwards is no duplicate of the undone one.
  scegli(l, "a.pdf", pdf_di_prova("buono"));
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"a.pdf"}));
}

TEST(ApriArchivio, EachEntryMayAlwaysReachOneMebibyteExactly) {
  // zeri_pdf counts its header in the size, so these are exact entry sizes: 307,200 and 1,048,576
  // bytes pass, 1,048,577 does not.
  const struct {
    std::size_t byte;
    bool preso;
  } casi[] = {{300 << 10, true}, {1 << 20, true}, {(1 << 20) + 1, false}};
  for (const auto& c : casi) {
    // A new job for each size, so neither the bytes already read nor the digests carry over.
    Lavoro l;
    scegli(l, "z.zip", prova::zip_di({{"z.pdf", zeri_pdf(c.byte)}}));
    EXPECT_EQ(l.contesto.accettati.size(), c.preso ? 1u : 0u) << c.byte;
    EXPECT_EQ(codici(l.contesto.scartati), c.preso ? "" : "z.zip archivio_troppo_grande") << c.byte;
  }
}

TEST(ApriArchivio, TheJobsByteCapUndoesTheArchiveThatPassesIt) {
  LimitiIngresso limiti;
  // Each padded PDF is over 15,000 bytes, so the three together need more than 45,000 and pass the
  // cap of 40,000 within due.zip. That archive loses b.pdf along with c.pdf, while uno.zip,
  // finished earlier, keeps its element.
  limiti.tetto_byte_totali = 40000;
  Lavoro l(limiti);
  scegli(l, "uno.zip", prova::zip_di({{"a.pdf", pdf_di_prova("a") + std::string(15000, ' ')}}));
  scegli(l, "due.zip",
         prova::zip_di({{"b.pdf", pdf_di_prova("b") + std::string(15000, ' ')},
                        {"c.pdf", pdf_di_prova("c") + std::string(15000, ' ')}}));
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"uno.zip › a.pdf"}));
  EXPECT_EQ(codici(l.contesto.scartati), "due.zip archivio_troppo_grande");
  EXPECT_EQ(l.file_temporanei(), (std::vector<std::string>{"000001.pdf"}));
}

TEST(ApriArchivio, ArchivesNestThreeLevelsDeep) {
  Lavoro l;
  // Built from the inside out: l1.zip holds l2.zip, which holds l3.zip, which holds l4.zip. The
  // fourth level is the one that is refused.
  const std::string quarto = prova::zip_di({{"d.pdf", pdf_di_prova("d")}});
  const std::string terzo =
      prova::zip_di({{"c.pdf", pdf_di_prova("c")}, {"l4.zip", quarto}, {"c2.pdf", pdf_di_prova("c2")}});
  const std::string secondo = prova::zip_di({{"b.pdf", pdf_di_prova("b")}, {"in/l3.zip", terzo}});
  const std::string primo = prova::zip_di({{"l2.zip", secondo}, {"a.pdf", pdf_di_prova("a")}});
  ASSERT_EQ(scegli(l, "l1.zip", primo), EsitoCammino::continua());
  // The walk goes depth first in archive order: l2.zip stands before a.pdf, so its contents come
  // first. c2.pdf follows the refused l4.zip and is still taken, so that refusal stays with the
  // inner archive.
  EXPECT_EQ(origini(l.contesto.accettati),
            (std::vector<std::string>{"l1.zip › l2.zip › b.pdf", "l1.zip › l2.zip › in/l3.zip › c.pdf",
                                      "l1.zip › l2.zip › in/l3.zip › c2.pdf", "l1.zip › a.pdf"}));
  EXPECT_EQ(codici(l.contesto.scartati), "l1.zip › l2.zip › in/l3.zip › l4.zip archivio_troppo_grande");
  // However deep an element lay, its source is the outermost archive.
  for (const ElementoIngresso& e : l.contesto.accettati) EXPECT_EQ(e.sorgente, l.dir.path() / "l1.zip");
  // Nested archives are copied to the working folder while they are read; those copies must be
  // gone, leaving the four PDFs.
  for (const std::string& nome : l.file_temporanei()) EXPECT_TRUE(nome.ends_with(".pdf")) << nome;
  EXPECT_EQ(l.file_temporanei().size(), 4u);
}

TEST(ApriArchivio, MoreThanTenThousandEntriesInTheJobRefuseTheArchiveAndEveryLaterOne) {
  Lavoro l;
  std::vector<VoceZipProva> voci;
  for (int k = 0; k < 10001; ++k) voci.push_back({fmt::format("n{}.txt", k), "x", false});
  // A good PDF in first place shows that nothing of the archive is kept once the count is
  // exceeded.
  voci[0] = {"a.pdf", pdf_di_prova("a")};
  scegli(l, "molte.zip", prova::zip_di(voci));
  scegli(l, "poi.zip", prova::zip_di({{"b.pdf", pdf_di_prova("b")}}));
  EXPECT_EQ(codici(l.contesto.scartati), "molte.zip archivio_troppo_grande; poi.zip archivio_troppo_grande");
  EXPECT_TRUE(l.contesto.accettati.empty());
  // 10,001 entries plus the 1 of poi.zip. The count belongs to the job and is not taken back with
  // a refused archive, which is why a later archive with a single entry is refused too.
  EXPECT_EQ(l.contesto.voci_archivi, 10002u);
}

TEST(ApriArchivio, DamagedArchivesAndEntriesAreRefusedAndLeaveNothingBehind) {
  // a.pdf is stored, so its text can be found in the raw bytes below; b.pdf and c.pdf are
  // deflated.
  const std::string buono = prova::zip_di({{"a.pdf", pdf_di_prova("a"), false},
                                           {"b.pdf", pdf_di_prova("b") + std::string(3000, 'b')},
                                           {"c.pdf", pdf_di_prova("c")}});
  const std::size_t directory = buono.find("PK\x01\x02");
  // Starting at 4 skips the signature of the first local header, so this finds the one of b.pdf.
  const std::size_t seconda_voce = buono.find("PK\x03\x04", 4);
  const std::size_t dati_a = buono.find("%PDF") + 200;
  // The data of b.pdf follow its local header (30 bytes), its name and its extra field.
  const auto u16 = [&](std::size_t at) {
    // ZIP numbers are little-endian. The casts to uint8_t keep a byte above 0x7F from being
    // extended with its sign.
    return std::size_t(std::uint8_t(buono[at])) | std::size_t(std::uint8_t(buono[at + 1])) << 8;
  };
  // Offsets 26 and 28 of a local header hold the lengths of the name and of the extra field. The
  // final 60 moves past the start of the compressed data into their middle.
  const std::size_t dati_b = seconda_voce + 30 + u16(seconda_voce + 26) + u16(seconda_voce + 28) + 60;
  // Works on a copy, so each case damages the same good archive in one place.
  const auto cambiato = [&](std::size_t at, char valore) {
    std::string z = buono;
    z[at] = valore;
    return z;
  };
  // The central record of b.pdf names where its local header lies.
  const std::size_t record_b = buono.find("PK\x01\x02", directory + 4);
  const auto spostato = [&](std::uint32_t offset) {
    std::string z = buono;
    // Offset 42 of a central record holds the position of the local header in four bytes, lowest
    // first: 10 is written as 0A 00 00 00.
    for (int k = 0; k < 4; ++k) z[record_b + 42 + k] = static_cast<char>(offset >> (8 * k));
    return z;
  };
  // Damage to the central directory loses the whole archive. A flipped data byte makes the
  // contents fail their check, and the refusal names that entry. A local header that is not where
  // the directory says is charged to the archive. In the last two kinds the other two entries are
  // still taken.
  const struct {
    const char* caso;
    std::string zip;
    const char* scartati;
    std::size_t presi;
  } casi[] = {
      {"central directory cut short", buono.substr(0, directory + 30), "d.zip archivio_danneggiato", 0},
      {"central directory signature broken", cambiato(directory + 3, 9), "d.zip archivio_danneggiato", 0},
      {"a stored data byte flipped", cambiato(dati_a, static_cast<char>(buono[dati_a] ^ 0x20)),
       "d.zip › a.pdf archivio_danneggiato", 2},
      {"a deflated data byte flipped", cambiato(dati_b, static_cast<char>(buono[dati_b] ^ 0x55)),
       "d.zip › b.pdf archivio_danneggiato", 2},
      {"a local header beyond the end", spostato(static_cast<std::uint32_t>(buono.size() + 1000)),
       "d.zip archivio_danneggiato", 2},
      {"a local header inside another entry", spostato(10), "d.zip archivio_danneggiato", 2},
  };
  for (const auto& c : casi) {
    Lavoro l;
    ASSERT_EQ(scegli(l, "d.zip", c.zip), EsitoCammino::continua()) << c.caso;
    EXPECT_EQ(codici(l.contesto.scartati), c.scartati) << c.caso;
    EXPECT_EQ(l.contesto.accettati.size(), c.presi) << c.caso;
    EXPECT_EQ(l.file_temporanei().size(), c.presi) << c.caso << ": a damaged entry leaves no file";
  }
}

// What only the archive's own bytes tell: the signature of each local header, and a name as written
// (libzip hands a NUL over as a blank). The archives are written byte by byte.
TEST(ApriArchivio, LocalHeadersAndNamesAreTestedAsTheArchiveWritesThem) {
  using prova::VoceZipGrezza;
  using prova::zip_grezzo;
  // Puts the entry under test between two good ones, so that a case also shows whether the walk
  // goes on after it.
  const auto tre = [](VoceZipGrezza centro) {
    return std::vector<VoceZipGrezza>{{"a.pdf", pdf_di_prova("a")}, std::move(centro), {"c.pdf", pdf_di_prova("c")}};
  };
  // A complete end record of an empty archive, 4 + 18 = 22 bytes. Placed in the comment it lies
  // after the real one, so a search from the end of the data meets it first; taking it for the
  // real one would make the archive look empty.
  const std::string fine_finta = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  // The third field of an entry, when false, leaves out the signature of its local header. The NUL
  // shows as a blank in the reported origin, yet the entry is refused, so the test must look at
  // the name as written.
  const struct {
    const char* caso;
    std::string zip;
    const char* scartati;
    std::vector<std::string> presi;
  } casi[] = {
      {"a local header without its signature",
       zip_grezzo(tre({"b.pdf", pdf_di_prova("b"), false})),
       "d.zip archivio_danneggiato",
       {"d.zip › a.pdf", "d.zip › c.pdf"}},
      {"a NUL inside a name",
       zip_grezzo(tre({std::string("nul\0name.pdf", 12), pdf_di_prova("b")})),
       "d.zip › nul name.pdf voce_pericolosa",
       {"d.zip › a.pdf", "d.zip › c.pdf"}},
      {"ZIP64 sizes, offsets and end record",
       zip_grezzo(tre({"b.pdf", pdf_di_prova("b")}), {.zip64 = true}),
       "",
       {"d.zip › a.pdf", "d.zip › b.pdf", "d.zip › c.pdf"}},
      {"ZIP64 with a local header without its signature",
       zip_grezzo(tre({"b.pdf", pdf_di_prova("b"), false}), {.zip64 = true}),
       "d.zip archivio_danneggiato",
       {"d.zip › a.pdf", "d.zip › c.pdf"}},
      {"an end record in the comment",
       zip_grezzo(tre({"b.pdf", pdf_di_prova("b")}), {.commento = fine_finta}),
       "",
       {"d.zip › a.pdf", "d.zip › b.pdf", "d.zip › c.pdf"}},
  };
  for (const auto& c : casi) {
    Lavoro l;
    ASSERT_EQ(scegli(l, "d.zip", c.zip), EsitoCammino::continua()) << c.caso;
    EXPECT_EQ(codici(l.contesto.scartati), c.scartati) << c.caso;
    EXPECT_EQ(origini(l.contesto.accettati), c.presi) << c.caso;
    EXPECT_EQ(l.file_temporanei().size(), c.presi.size()) << c.caso;
    // The same bytes read from memory, as a nested archive is not.
    Lavoro m;
    // A second job is needed here too: in `l` the accepted contents are registered, and they would
    // come back as duplicates.
    ASSERT_EQ(apri_archivio_in_memoria(m.contesto, {reinterpret_cast<const std::uint8_t*>(c.zip.data()), c.zip.size()},
                                       "d.zip", 1),
              EsitoCammino::continua())
        << c.caso;
    EXPECT_EQ(codici(m.contesto.scartati), c.scartati) << c.caso;
  }
}

TEST(ApriArchivio, OfficeDocumentsAndEBooksAreRefusedByTheirLabel) {
  // The label follows from the entries: [Content_Types].xml with a word, xl, ppt or other folder,
  // or the text of the mimetype entry. OpenDocument and EPUB files keep mimetype first and
  // uncompressed, hence the false. The PDF inside the EPUB must not be taken.
  const struct {
    const char* nome;
    std::vector<VoceZipProva> voci;
    const char* etichetta;
  } casi[] = {
      {"a.docx", {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w/>"}}, "Word"},
      {"a.xlsx", {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<x/>"}}, "Excel"},
      {"a.pptx", {{"[Content_Types].xml", "<Types/>"}, {"ppt/presentation.xml", "<p/>"}}, "PowerPoint"},
      {"a.vsdx", {{"[Content_Types].xml", "<Types/>"}, {"visio/document.xml", "<v/>"}}, "Office"},
      {"a.odt",
       {{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", "<o/>"}},
       "OpenDocument"},
      {"a.epub", {{"mimetype", "application/epub+zip", false}, {"OEBPS/a.pdf", pdf_di_prova("e")}}, "EPUB"},
  };
  for (const auto& c : casi) {
    Lavoro l;
    scegli(l, c.nome, prova::zip_di(c.voci));
    EXPECT_EQ(codici(l.contesto.scartati), fmt::format("{} tipo_non_supportato ({})", c.nome, c.etichetta));
    EXPECT_TRUE(l.contesto.accettati.empty()) << c.nome;
    EXPECT_EQ(l.contesto.voci_archivi, 0u) << "an office document's entries are not counted";
  }
  Lavoro l;
  // A mimetype entry with some other text does not make a document, so this one is walked as an
  // ordinary archive.
  scegli(l, "altro.zip", prova::zip_di({{"mimetype", "text/plain"}, {"a.pdf", pdf_di_prova("a")}}));
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"altro.zip › a.pdf"}));
}

TEST(ApriArchivio, TakesPdfsAndPhotosSkipsLitterAndReadsADocxAsANestedArchive) {
  Lavoro l;
  const std::string docx = prova::zip_di({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w/>"}});
  const std::string foto = prova::jpeg_di(prova::immagine_asimmetrica(16, 16));
  ASSERT_EQ(scegli(l, "x.zip",
                   prova::zip_di({{"a.pdf", pdf_di_prova("a")},
                                  {"b.jpg", foto},
                                  {"c.docx", docx},
                                  {"__MACOSX/._a.pdf", "junk"},
                                  {"dir/", ""}})),
            EsitoCammino::continua());
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"x.zip › a.pdf", "x.zip › b.jpg"}));
  EXPECT_EQ(codici(l.contesto.scartati), "x.zip › c.docx tipo_non_supportato (Word)");
  // Neither the __MACOSX entry nor the folder entry is listed as discarded, and together they add
  // just 1 to this counter.
  EXPECT_EQ(l.contesto.ignorati, 1u);
  const ElementoIngresso& foto_presa = l.contesto.accettati[1];
  EXPECT_TRUE(foto_presa.da_foto);
  EXPECT_EQ(foto_presa.nome, "b.jpg");
  EXPECT_EQ(foto_presa.sorgente, l.dir.path() / "x.zip");
  // The digest is that of the JPEG as it lay in the archive, while the file at `percorso` is the
  // PDF made from it. The same photo met again can thus be recognised before any conversion is
  // compared.
  EXPECT_EQ(foto_presa.impronta, impronta_di({reinterpret_cast<const std::uint8_t*>(foto.data()), foto.size()}));
  EXPECT_TRUE(prova::leggi(foto_presa.percorso).starts_with("%PDF-1.7"));
  EXPECT_EQ(l.file_temporanei(), (std::vector<std::string>{"000001.pdf", "000002.pdf"}))
      << "the nested archive's temporary copy is gone";
}

TEST(ApriArchivio, TheSameContentIsTakenOnceWhereverItIsMet) {
  Lavoro l;
  const std::string pdf = pdf_di_prova("uguale");
  scegli(l, "uguale.pdf", pdf);
  scegli(l, "z.zip",
         prova::zip_di({{"primo.pdf", pdf_di_prova("altro")}, {"copia.pdf", pdf}, {"bis.pdf", pdf_di_prova("altro")}}));
  EXPECT_EQ(origini(l.contesto.accettati), (std::vector<std::string>{"uguale.pdf", "z.zip › primo.pdf"}));
  EXPECT_EQ(codici(l.contesto.scartati),
            "z.zip › copia.pdf doppione (uguale.pdf); z.zip › bis.pdf doppione (z.zip › primo.pdf)");
  // uguale.pdf was chosen directly and has no working copy. The single file belongs to primo.pdf;
  // the two duplicates leave none.
  EXPECT_EQ(l.file_temporanei(), (std::vector<std::string>{"000001.pdf"}));
}

TEST(ApriArchivio, AnEmptyArchiveHoldsNothing) {
  Lavoro l;
  // An end record with zero entries, 22 bytes in all, is a valid archive and gives neither
  // elements nor refusals.
  const std::string vuoto = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  EXPECT_EQ(scegli(l, "vuoto.zip", vuoto), EsitoCammino::continua());
  EXPECT_TRUE(l.contesto.scartati.empty());
  EXPECT_TRUE(l.contesto.accettati.empty());
}

TEST(ApriArchivio, AStopDuringAHundredMegabyteEntryEndsTheJobAndRemovesItsCopy) {
  Lavoro l;
  // Stored and not deflated, so the archive really holds the 104,857,600 bytes and copying them
  // takes long enough to be stopped midway.
  const auto archivio = l.scrivi("grande.zip", prova::zip_di({{"grande.pdf", zeri_pdf(100u << 20), false}}));
  std::thread ferma([&] {
    const auto copia = l.cartella_lavoro() / "000001.pdf";
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    // Waits until the copy has reached 1 MiB, so the stop falls within the entry. While the file
    // does not exist yet, file_size sets `ec` and returns the largest value, which is why `ec` is
    // tested as well. The time limit ends the thread even when no copy appears.
    while ((std::filesystem::file_size(copia, ec) < (1u << 20) || ec) && std::chrono::steady_clock::now() < limite) {
      std::this_thread::yield();
    }
    l.ferma = true;
  });
  const EsitoCammino esito = percorri_elemento(l.contesto, archivio, "grande.zip", "grande.zip", 0);
  // The thread uses `l`, so it must have ended before the job is inspected and destroyed.
  ferma.join();
  EXPECT_EQ(esito, EsitoCammino::interrotto());
  EXPECT_TRUE(l.file_temporanei().empty());
  EXPECT_LT(l.contesto.byte_estratti, 100u << 20) << "the copy stopped within the entry";
}

}  // namespace
}  // namespace quarvelo::ingresso
