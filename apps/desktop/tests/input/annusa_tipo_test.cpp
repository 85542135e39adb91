/*
 * Checks how input is recognised and told apart: annusa_tipo names the content type from the
 * leading bytes, impronta_di and Sha256 give a digest, and registra_impronta uses digests to find
 * content met before. The type tests turn strings into byte views and results into short texts, so
 * that one table covers the cases. The registration test works on the digest list held in a
 * ContestoIngresso.
 */
#include "input/annusa_tipo.hpp"

#include <gtest/gtest.h>

#include "fixture_ingresso.hpp"

namespace quarvelo::ingresso {
namespace {

using Tipo = TipoContenuto::Tipo;

// The span points into the string and copies nothing, so the string must outlive it. A temporary
// lasts until the end of the full expression, which is enough for the calls here.
std::span<const std::uint8_t> byte(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string descrivi(const TipoContenuto& t) {
  // Indexed by the numeric value of the enum, so the order must follow the declaration of Tipo.
  static constexpr const char* NOMI[] = {"Pdf", "Jpeg", "Png", "Zip", "NonSupportato", "Sconosciuto"};
  std::string testo = NOMI[static_cast<int>(t.tipo)];
  if (t.tipo == Tipo::NonSupportato) testo += " " + std::string(t.etichetta);
  return testo;
}

std::string con_marca_a(std::size_t offset, std::string prima = "") {
  // Blanks fill up to `offset`, so the marker starts exactly there: offset 40 with a four-byte
  // prefix gives 36 blanks. A longer prefix would be cut.
  prima.resize(offset, ' ');
  return prima + "%PDF-1.7";
}

TEST(AnnusaTipo, DecidesByTheFirstBytesOnly) {
  using namespace std::string_literals;
  // A marker at 1019 fills bytes 1019 to 1023 and is found; at 1020 its last byte has index 1024
  // and it is missed. The marker wins over a JPEG start but not over a ZIP header. The s suffix
  // keeps zero bytes, at which a plain literal would end.
  const struct {
    const char* caso;
    std::string inizio;
    const char* atteso;
  } casi[] = {
      {"five bytes of PDF marker", "%PDF-", "Pdf"},
      {"marker after junk at 1019", con_marca_a(1019), "Pdf"},
      {"marker at 1020 is not seen", con_marca_a(1020), "Sconosciuto"},
      {"JPEG carrying the PDF marker", con_marca_a(40, "\xFF\xD8\xFF\xE0"), "Pdf"},
      {"ZIP carrying the PDF marker", con_marca_a(40, "PK\x03\x04"), "Zip"},
      {"four JPEG bytes", "\xFF\xD8\xFF\x00"s, "Jpeg"},
      {"PNG signature", "\x89PNG\r\n\x1A\n", "Png"},
      {"ZIP local header", "PK\x03\x04", "Zip"},
      {"empty ZIP end record", "PK\x05\x06"s + std::string(18, '\0'), "Zip"},
      {"gzip in two bytes", "\x1F\x8B", "NonSupportato gzip"},
      {"empty", "", "Sconosciuto"},
      {"one byte", "%", "Sconosciuto"},
      {"MP4",
       "\0\0\0\x18"
       "ftypmp42"s,
       "NonSupportato Video"},
      {"HEIF brand heif",
       "\0\0\0\x18"
       "ftypheif"s,
       "NonSupportato Video"},
      {"AVIF sequence avis",
       "\0\0\0\x18"
       "ftypavis"s,
       "NonSupportato Video"},
      {"AVIF still",
       "\0\0\0\x18"
       "ftypavif"s,
       "NonSupportato AVIF"},
      {"brand mif1",
       "\0\0\0\x18"
       "ftypmif1"s,
       "NonSupportato HEIC"},
      {"brand heic",
       "\0\0\0\x18"
       "ftypheic"s,
       "NonSupportato HEIC"},
      {"box shorter than 12 bytes",
       "\0\0\0\x18"
       "ftyp"s,
       "NonSupportato Video"},
      {"TIFF little-endian", "II*\0"s, "NonSupportato TIFF"},
      {"TIFF big-endian", "MM\0*"s, "NonSupportato TIFF"},
      {"old Office", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "NonSupportato Office (formato vecchio)"},
      {"GIF", "GIF89a", "NonSupportato GIF"},
      {"WebP", "RIFF\x10\0\0\0WEBPVP8 "s, "NonSupportato WebP"},
      {"WAVE is no WebP", "RIFF\x10\0\0\0WAVEfmt "s, "Sconosciuto"},
      {"RAR 5", "Rar!\x1A\x07\x01\x00"s, "NonSupportato RAR"},
      {"RAR 4", "Rar!\x1A\x07\x00"s, "NonSupportato RAR"},
      {"7-Zip", "7z\xBC\xAF\x27\x1C\0\x04"s, "NonSupportato 7-Zip"},
      {"RTF", "{\\rtf1\\ansi", "NonSupportato RTF"},
      {"plain text", "Sehr geehrte Damen und Herren", "Sconosciuto"},
  };
  for (const auto& c : casi) EXPECT_EQ(descrivi(annusa_tipo(byte(c.inizio))), c.atteso) << c.caso;
}

TEST(AnnusaTipo, LooksNoFurtherThanTheFirst4096Bytes) {
  std::string lungo(5000, ' ');
  lungo.replace(4094, 5, "%PDF-");
  EXPECT_EQ(annusa_tipo(byte(lungo)).tipo, Tipo::Sconosciuto);
}

TEST(Impronta, IsTheSha256InLowerCaseHexadecimal) {
  EXPECT_EQ(impronta_di(byte("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 a_pezzi;
  // Splitting the input must not change the digest. esadecimale is called on an rvalue, so the
  // hasher is not used again afterwards.
  a_pezzi.aggiungi(byte("a"));
  a_pezzi.aggiungi(byte("bc"));
  EXPECT_EQ(std::move(a_pezzi).esadecimale(), impronta_di(byte("abc")));
}

TEST(RegistraImpronta, ReportsTheFirstOrigineAndWithdrawsRegistrationsAfterACount) {
  prova::Lavoro lavoro;
  ContestoIngresso& c = lavoro.contesto;
  EXPECT_EQ(registra_impronta(c, "aa", "primo.pdf"), std::nullopt);
  EXPECT_EQ(registra_impronta(c, "bb", "secondo.pdf"), std::nullopt);
  EXPECT_EQ(registra_impronta(c, "aa", "copia.pdf"), "primo.pdf");
  EXPECT_EQ(c.impronte, (std::vector<std::string>{"aa", "bb"}));
  // Keeps the first registration and drops those after it, so "bb" goes while "aa" still answers
  // with its first origin.
  ritira_impronte(c, 1);
  EXPECT_EQ(c.impronte, (std::vector<std::string>{"aa"}));
  EXPECT_EQ(registra_impronta(c, "bb", "terzo.pdf"), std::nullopt) << "a withdrawn digest is new again";
  EXPECT_EQ(registra_impronta(c, "aa", "quarto.pdf"), "primo.pdf");
}

}  // namespace
}  // namespace quarvelo::ingresso
