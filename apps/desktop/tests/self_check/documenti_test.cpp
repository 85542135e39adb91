/*
 * Checks the self-check's three PDF documents from the inside, without an outside reader. The text
 * document is compared whole, the names document in its main parts, and verifica_struttura follows
 * the cross-reference table and stream lengths of all three. The scan's image is inflated with
 * zlib and its dark pixels are located row by row. The remaining tests hold the sample strings to
 * their forms and scrivi_documento to creating new files only.
 */
#include "self_check/documenti.hpp"

#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "self_check/campioni.hpp"

namespace quarvelo::verifica {
namespace {
namespace fs = std::filesystem;

// The text test document as its layout is laid down, offsets counted by hand.
constexpr std::string_view VERIFICA_ATTESO =
    "%PDF-1.4\n"
    "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
    "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
    "/Contents 4 0 R >>\nendobj\n"
    "4 0 obj\n<< /Length 125 >>\nstream\n"
    "BT\n/F1 14 Tf\n72 760 Td\n20 TL\n(Quarvelo - documento di verifica dell'installazione) Tj\n"
    "T* (Numero AVS: 756.9382.0461.72) Tj\nET\nendstream\nendobj\n"
    "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
    "xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n0000000115 00000 n \n"
    "0000000241 00000 n \n0000000417 00000 n \n"
    "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n487\n%%EOF\n";

TEST(DocumentiVerifica, TheTextDocumentIsWrittenByteForByte) { EXPECT_EQ(pdf_verifica(), VERIFICA_ATTESO); }

TEST(DocumentiVerifica, TheNamesDocumentCarriesItsLineInWinAnsi) {
  const std::string pdf = pdf_nomi();
  // In WinAnsi the two accented letters take one byte each, which gives the length 76; in UTF-8 it
  // would be 78.
  EXPECT_NE(pdf.find("<< /Length 76 >>\nstream\nBT\n/F1 14 Tf\n72 760 Td\n20 TL\n"
                     "(Madame Anne-Marie M\xfcller_Rochat a sign\xe9) Tj\nET\nendstream\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\n"
                     "endobj\nxref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n"
                     "0000000115 00000 n \n0000000241 00000 n \n0000000367 00000 n \ntrailer\n"
                     "<< /Size 6 /Root 1 0 R >>\nstartxref\n464\n%%EOF\n"),
            std::string::npos);
  EXPECT_EQ(pdf.size(), 647u);
}

// Reads the cross-reference table back and checks every offset, the stream lengths and startxref.
void verifica_struttura(const std::string& pdf) {
  // The three documents share this helper, so a failure shows the start of the one being checked.
  SCOPED_TRACE(pdf.substr(0, 200));
  ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
  ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
  // The search includes the table's header and entry 0, since "xref" alone would also match inside
  // "startxref".
  const std::size_t xref = pdf.rfind("xref\n0 6\n0000000000 65535 f \n");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_TRUE(pdf.ends_with("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n"));
  for (int n = 1; n <= 5; ++n) {
    // The 29 bytes skipped are "xref" and "0 6" with their line feeds (5 + 4) and the 20-byte
    // entry 0. Entries have a fixed width of 20, so the one for object 2 starts at xref + 49.
    const std::string voce = pdf.substr(xref + 29 + static_cast<std::size_t>(n - 1) * 20, 20);
    ASSERT_TRUE(voce.ends_with(" 00000 n \n")) << voce;
    const std::size_t posizione = std::stoul(voce.substr(0, 10));
    EXPECT_EQ(pdf.substr(posizione, 8), std::to_string(n) + " 0 obj\n") << n;
  }
  // Every stream's length is the byte count of its data.
  static const std::regex lunghezza("/Length ([0-9]+) >>\nstream\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), lunghezza); it != std::sregex_iterator(); ++it) {
    // The match ends with the line feed after "stream", so this is the first byte of the data.
    const std::size_t inizio = static_cast<std::size_t>(it->position() + it->length());
    const std::size_t dati = std::stoul((*it)[1]);
    // The line feed before "endstream" is not part of the length, so the data must be followed by
    // exactly these 18 bytes.
    EXPECT_EQ(pdf.substr(inizio + dati, 18), "\nendstream\nendobj\n");
  }
}

TEST(DocumentiVerifica, OffsetsAndLengthsAreThoseOfTheBytesWritten) {
  for (const std::string& pdf : {pdf_verifica(), pdf_scansione(), pdf_nomi()}) verifica_struttura(pdf);
}

TEST(DocumentiVerifica, TheScanIsOneImageOverThePageAndNoText) {
  const std::string pdf = pdf_scansione();
  EXPECT_NE(pdf.find("/Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>"), std::string::npos);
  // The matrix stretches the unit square of the image to 595 by 842, the whole page.
  EXPECT_NE(pdf.find("<< /Length 30 >>\nstream\nq 595 0 0 842 0 0 cm /Im0 Do Q\nendstream\n"), std::string::npos);
  const auto immagine = immagine_scansione();
  EXPECT_NE(pdf.find("5 0 obj\n<< /Type /XObject /Subtype /Image /Width 1240 /Height 1754 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8 /Filter /FlateDecode /Length " +
                     std::to_string(immagine.size()) + " >>\nstream\n"),
            std::string::npos);
  // The search covers the compressed image as well, so its bytes must not contain this pair
  // either.
  EXPECT_EQ(pdf.find("BT"), std::string::npos);
}

// The bounds of the ink (any pixel not white) in rows [r0, r1).
struct Inchiostro {
  // The minima start at the largest value and the maxima at 0, so the first dark pixel sets all
  // four. Rows without ink leave riga0 at UINT32_MAX, which the test uses as the sign of an empty
  // area. The bounds are inclusive.
  std::uint32_t riga0 = UINT32_MAX, riga1 = 0, colonna0 = UINT32_MAX, colonna1 = 0;
};

TEST(DocumentiVerifica, TheScannedImageIsBlackTextOnWhiteWhereItsLinesBelong) {
  const auto compressi = immagine_scansione();
  // The spare byte lets data that is one pixel too long show up as a wrong length below; still
  // longer data makes uncompress fail.
  std::vector<unsigned char> grigi(std::size_t{LARGHEZZA_SCANSIONE} * ALTEZZA_SCANSIONE + 1);
  // Holds the capacity of the buffer on the way in and the number of bytes written on the way out.
  uLongf lunghezza = grigi.size();
  ASSERT_EQ(uncompress(grigi.data(), &lunghezza, compressi.data(), compressi.size()), Z_OK);
  ASSERT_EQ(lunghezza, std::size_t{LARGHEZZA_SCANSIONE} * ALTEZZA_SCANSIONE);

  const auto inchiostro = [&](std::uint32_t r0, std::uint32_t r1) {
    Inchiostro i;
    for (std::uint32_t r = r0; r < r1; ++r) {
      for (std::uint32_t c = 0; c < LARGHEZZA_SCANSIONE; ++c) {
        if (grigi[std::size_t{r} * LARGHEZZA_SCANSIONE + c] == 255) continue;
        i = {std::min(i.riga0, r), std::max(i.riga1, r), std::min(i.colonna0, c), std::max(i.colonna1, c)};
      }
    }
    return i;
  };
  // The bands are cut in the white gaps: the title ends by row 250 and the number starts at row
  // 298, so row 270 separates them.
  const Inchiostro titolo = inchiostro(0, 270);
  const Inchiostro avs = inchiostro(270, 400);
  const Inchiostro resto = inchiostro(400, ALTEZZA_SCANSIONE);
  EXPECT_EQ(titolo.riga0, 208u);
  EXPECT_LE(titolo.riga1, 250u);
  EXPECT_EQ(titolo.colonna0, 154u);
  EXPECT_EQ(avs.riga0, 298u);
  EXPECT_EQ(avs.riga1, 330u);
  EXPECT_EQ(avs.colonna0, 154u);
  EXPECT_NEAR(avs.colonna1, 855, 10);
  EXPECT_EQ(resto.riga0, UINT32_MAX) << "ink below the two lines";
  // Black glyphs: their cores are fully dark.
  std::size_t neri = 0;
  // The spare byte of the buffer is counted too, at most one against a limit of 5000.
  for (unsigned char g : grigi) neri += g == 0;
  EXPECT_GT(neri, 5000u);
}

// The EAN-13 check digit, computed here on its own: weights 1 and 3 from the left over 12 digits.
int cifra_di_controllo(const std::string& dodici) {
  int somma = 0;
  for (std::size_t i = 0; i < 12; ++i) somma += (dodici[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - somma % 10) % 10;
}

TEST(DocumentiVerifica, SampleValuesHaveTheirForms) {
  const std::string avs(AVS_CAMPIONE);
  ASSERT_TRUE(std::regex_match(avs, std::regex("756\\.[0-9]{4}\\.[0-9]{4}\\.[0-9]{2}")));
  std::string cifre;
  for (char c : avs) {
    if (c != '.') cifre += c;
  }
  EXPECT_EQ(cifra_di_controllo(cifre), cifre.back() - '0');
  // "756.9382." takes nine characters, so the third group starts at index 9.
  EXPECT_EQ(avs.substr(9, 4), GRUPPO_RICERCA);
  EXPECT_TRUE(avs.starts_with(PREFISSO_AVS));
  // The search group marks the number alone; the scan's title holds no AVS prefix.
  for (std::string_view riga : {RIGA_TITOLO, RIGA_AVS_ETICHETTA, RIGA_TITOLO_SCANSIONE, RIGA_NOMI}) {
    EXPECT_EQ(riga.find(GRUPPO_RICERCA), std::string_view::npos) << riga;
  }
  EXPECT_EQ(RIGA_TITOLO_SCANSIONE.find(PREFISSO_AVS), std::string_view::npos);
  EXPECT_TRUE(RIGA_TITOLO.starts_with("Quarvelo "));
  EXPECT_TRUE(RIGA_TITOLO_SCANSIONE.starts_with("Quarvelo "));
  EXPECT_EQ(RIGA_NOMI, "Madame " + std::string(NOME_CAMPIONE) + " " + std::string(COGNOME_CAMPIONE) + " a sign\u00e9");
  EXPECT_EQ(COGNOME_CAMPIONE, "M\xc3\xbcller_Rochat");
}

TEST(DocumentiVerifica, WritesANewFileForItsOwnerAndNeverThroughALink) {
  const testing::TempDir dir;
  const fs::path percorso = dir.path() / "verifica.pdf";
  ASSERT_TRUE(scrivi_documento(percorso, pdf_verifica()));
  EXPECT_EQ(testing::read_file(percorso), pdf_verifica());
  struct stat st {};
  ASSERT_EQ(::stat(percorso.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const auto di_nuovo = scrivi_documento(percorso, "altro");
  // An existing file is refused and keeps its content, so a caller has to choose a path that is
  // still free.
  ASSERT_FALSE(di_nuovo);
  EXPECT_EQ(di_nuovo.error(), "File exists");
  EXPECT_EQ(testing::read_file(percorso), pdf_verifica());

  const fs::path bersaglio = dir.path() / "bersaglio";
  // The link points to a file that does not exist. Writing through it would create that file,
  // which the check after the call would notice.
  fs::create_symlink(bersaglio, dir.path() / "link.pdf");
  EXPECT_FALSE(scrivi_documento(dir.path() / "link.pdf", "x"));
  EXPECT_FALSE(fs::exists(bersaglio));
  EXPECT_EQ(scrivi_documento(dir.path() / "manca" / "a.pdf", "x").error(), "No such file or directory");
}

}  // namespace
}  // namespace quarvelo::verifica
