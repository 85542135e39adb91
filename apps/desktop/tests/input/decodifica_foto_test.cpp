/*
 * Checks the photo decoder against references it has no part in: the scene an image was built
 * from, djpeg's output, or values worked out by hand. Tests encode an image with the fixture's
 * writers, pass the bytes through decodifica and compare the three-channel result, with a
 * tolerance that depends on how lossy the route is. The orientation tests also run jpegtran and
 * exiftool on files in a temporary directory. The closing tests take the failing routes: damaged
 * data, too many scans and a raised stop flag, each with the error it must give.
 */
#include "input/decodifica_foto.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture_ingresso.hpp"

namespace quarvelo::ingresso {
namespace {

using prova::djpeg;
using prova::esegui;
using prova::Immagine;
using prova::leggi;
using prova::virgolette;

// The span is a view into s, not a copy, so the string must outlive its use.
std::span<const std::uint8_t> byte(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Copies the decoded pixels into the fixture's image type, with three channels, so that
// differenza_massima can set them beside djpeg's output.
Immagine come_immagine(const FotoRgb& foto) {
  const auto rgb = foto.rgb();
  return {foto.larghezza, foto.altezza, 3, {rgb.begin(), rgb.end()}};
}

// The default for tests that do not stop the decoding: it stays false for the whole run.
const std::atomic<bool> MAI{false};

std::expected<Immagine, DecodificaFallita> decodifica(const std::string& dati, const std::atomic<bool>& ferma = MAI) {
  auto foto = decodifica_foto(byte(dati), ferma);
  if (!foto) return std::unexpected(foto.error());
  return come_immagine(*foto);
}

// Photos as a camera stores them: the upright scene turned the other way round by jpegtran (a lossless
// transformation of the coded blocks), tagged by exiftool with the orientation that turns it upright
// again.
class OrientamentoJpeg : public ::testing::Test {
 protected:
  // The reference is djpeg's decoding of the upright JPEG, not the drawn scene, so the loss of
  // encoding is on both sides of the comparison. 64 × 48 is a whole number of 16-pixel blocks each
  // way, so jpegtran's -perfect finds no partial edge block to refuse.
  void SetUp() override {
    dritta_ = dir_.write("dritta.jpg", prova::jpeg_di(prova::immagine_asimmetrica(64, 48)));
    attesa_ = djpeg(dritta_);
  }

  std::filesystem::path salvata(int orientamento, const char* trasformazione) {
    const auto girata = dir_.path() / fmt::format("girata-{}.jpg", orientamento);
    const auto marcata = dir_.path() / fmt::format("marcata-{}.jpg", orientamento);
    // -perfect fails where some edge blocks could not be turned, and -copy none drops extra
    // markers, so the only orientation in the end is the one exiftool adds next.
    esegui(fmt::format("jpegtran -perfect -copy none {} -outfile {} {}", trasformazione, virgolette(girata),
                       virgolette(dritta_)));
    // -n lets exiftool take the orientation as a number instead of its description.
    esegui(
        fmt::format("exiftool -q -n -Orientation={} -o {} {}", orientamento, virgolette(marcata), virgolette(girata)));
    return marcata;
  }

  testing::TempDir dir_;
  std::filesystem::path dritta_;
  Immagine attesa_;
};

// How a camera turned the scene when it stored it, for each orientation it then records.
constexpr struct {
  // Each transformation is the inverse of the turn its orientation asks for: 6 asks for 90 degrees
  // clockwise on display, so the stored picture is the upright one rotated by 270. Orientation 1
  // needs no turn and is left out.
  int orientamento;
  const char* trasformazione;
} GIRI[] = {
    {2, "-flip horizontal"}, {3, "-rotate 180"}, {4, "-flip vertical"}, {5, "-transpose"},
    {6, "-rotate 270"},      {7, "-transverse"}, {8, "-rotate 90"},
};

TEST_F(OrientamentoJpeg, EveryOrientationGivesTheUprightSceneAsDjpegDecodesIt) {
  for (const auto& giro : GIRI) {
    const std::string foto = leggi(salvata(giro.orientamento, giro.trasformazione));
    EXPECT_EQ(leggi_orientamento_foto(byte(foto)), giro.orientamento);
    const auto decodificata = decodifica(foto);
    ASSERT_TRUE(decodificata) << giro.orientamento;
    // Orientations 5 to 8 swap the sides, so those photos are stored as 48 × 64; the sizes checked
    // here are the ones after the turn.
    EXPECT_EQ(decodificata->larghezza, 64u) << giro.orientamento;
    EXPECT_EQ(decodificata->altezza, 48u) << giro.orientamento;
    // Both decode the same coded blocks; the inverse transform may round a sample the other way.
    EXPECT_LE(prova::differenza_massima(*decodificata, attesa_), 3) << "orientation " << giro.orientamento;
  }
}

TEST_F(OrientamentoJpeg, APngTurnsByItsExifChunkLikeAJpeg) {
  for (const auto& giro : GIRI) {
    // djpeg ignores the orientation tag and gives the pixels as stored, still turned. The PNG
    // carries them without further loss, with the same orientation in its own chunk, here in
    // big-endian order.
    Immagine salvata_png = djpeg(salvata(giro.orientamento, giro.trasformazione));
    const std::string png = prova::png_di(salvata_png, {.exif = prova::exif_orientamento(giro.orientamento, true)});
    EXPECT_EQ(leggi_orientamento_foto(byte(png)), giro.orientamento);
    const auto decodificata = decodifica(png);
    ASSERT_TRUE(decodificata);
    EXPECT_LE(prova::differenza_massima(*decodificata, attesa_), 3) << "orientation " << giro.orientamento;
  }
}

TEST_F(OrientamentoJpeg, AMalformedExifBlockLeavesThePhotoAsStored) {
  const Immagine scena = prova::immagine_asimmetrica(64, 48);
  // The first block is a big-endian header whose directory offset, 0xFFFF, lies far beyond its
  // eight bytes; its length is passed because the text contains zero bytes. The last two are well
  // formed but hold 9 and 0, outside the valid 1 to 8.
  for (const std::string& exif : {std::string("MM\0*\0\0\xFF\xFF", 8), std::string("garbage"),
                                  prova::exif_orientamento(9), prova::exif_orientamento(0)}) {
    const std::string foto = prova::jpeg_di(scena, {.exif = exif});
    const auto decodificata = decodifica(foto);
    ASSERT_TRUE(decodificata);
    EXPECT_LE(prova::differenza_massima(*decodificata, djpeg(dir_.write("m.jpg", foto))), 1);
  }
}

TEST(DecodificaFoto, TransparentPixelsAreLaidOverWhite) {
  // Four pixels: fully transparent, half-transparent black, opaque, and one at alpha 64. The red
  // of the last is (200 × 64 + 255 × 191 + 127) / 255 = 241 in whole numbers.
  const Immagine rgba{4, 1, 4, {0, 0, 0, 0, 0, 0, 0, 128, 10, 200, 30, 255, 200, 100, 50, 64}};
  const auto decodificata = decodifica(prova::png_di(rgba));
  ASSERT_TRUE(decodificata);
  // (c × a + 255 × (255 − a) + 127) / 255 per channel.
  EXPECT_EQ(decodificata->pixel, (std::vector<std::uint8_t>{255, 255, 255, 127, 127, 127, 10, 200, 30, 241, 216, 204}));

  // Grey with alpha must also give three channels: black at alpha 128 becomes 127, and grey 100 at
  // alpha 0 becomes plain white.
  const Immagine grigio_alfa{2, 1, 2, {0, 128, 100, 0}};
  const auto grigio = decodifica(prova::png_di(grigio_alfa));
  ASSERT_TRUE(grigio);
  EXPECT_EQ(grigio->pixel, (std::vector<std::uint8_t>{127, 127, 127, 255, 255, 255}));
}

TEST(DecodificaFoto, SixteenBitGreyGivesThreeEqualChannelsScaledToEightBits) {
  const std::vector<std::uint16_t> campioni = {0x0000, 0xFFFF, 0x8080, 0x1234, 0x7F7F};
  Immagine grigio{static_cast<std::uint32_t>(campioni.size()), 1, 1, {}};
  // PNG stores 16-bit samples high byte first, so each value takes two entries of the pixel buffer
  // in that order.
  for (std::uint16_t v : campioni) grigio.pixel.insert(grigio.pixel.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  const auto decodificata = decodifica(prova::png_di(grigio, {.profondita = 16}));
  ASSERT_TRUE(decodificata);
  ASSERT_EQ(decodificata->pixel.size(), campioni.size() * 3);
  for (std::size_t k = 0; k < campioni.size(); ++k) {
    const std::uint8_t* p = decodificata->pixel.data() + 3 * k;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    // 65535 / 257 is exactly 255, so this is the exact scale, and 0.5 admits only the nearest
    // whole number: 0x1234 is 4660, 4660 / 257 is about 18.13, so 18.
    EXPECT_NEAR(p[0], campioni[k] / 257.0, 0.5) << "sample " << campioni[k];
  }
}

TEST(DecodificaFoto, InterlacedAndPlainPngGiveTheSamePixels) {
  // Neither side is a multiple of the 8-pixel interlacing cell, so the passes end in partial cells
  // at the right and bottom edges.
  const Immagine scena = prova::immagine_asimmetrica(37, 23);
  const auto piano = decodifica(prova::png_di(scena));
  const auto interlacciato = decodifica(prova::png_di(scena, {.interlacciato = true}));
  ASSERT_TRUE(piano && interlacciato);
  EXPECT_EQ(piano->pixel, scena.pixel);
  EXPECT_EQ(interlacciato->pixel, scena.pixel);
}

TEST(DecodificaFoto, CmykJpegInksBecomeTheirColours) {
  // Written with the Adobe marker, which stores the inks inverted (255 = no ink), as Photoshop does.
  const struct {
    // With inverted inks each colour is its ink times black over 255: half black gives 255 × 128 /
    // 255 = 128 in all three channels.
    std::vector<std::uint8_t> cmyk;
    std::vector<std::uint8_t> rgb;
  } casi[] = {
      {{255, 255, 255, 255}, {255, 255, 255}},  // no ink
      {{255, 0, 0, 255}, {255, 0, 0}},          // magenta and yellow: red
      {{0, 255, 255, 255}, {0, 255, 255}},      // cyan
      {{255, 255, 255, 0}, {0, 0, 0}},          // black
      {{255, 255, 255, 128}, {128, 128, 128}},  // half black
  };
  for (const auto& c : casi) {
    const auto decodificata = decodifica(prova::jpeg_di(prova::immagine_unita(16, 16, c.cmyk), {.qualita = 100}));
    ASSERT_TRUE(decodificata);
    const Immagine attesa = prova::immagine_unita(16, 16, c.rgb);
    EXPECT_LE(prova::differenza_massima(*decodificata, attesa), 2)
        << int(c.cmyk[0]) << "," << int(c.cmyk[1]) << "," << int(c.cmyk[2]) << "," << int(c.cmyk[3]);
  }
}

TEST(DecodificaFoto, GreyAndProgressiveJpegDecodeAsDjpegDoes) {
  testing::TempDir dir;
  const Immagine scena = prova::immagine_asimmetrica(40, 30);
  Immagine grigia{40, 30, 1, {}};
  for (std::size_t k = 0; k < scena.pixel.size(); k += 3) grigia.pixel.push_back(scena.pixel[k + 1]);
  for (const std::string& foto : {prova::jpeg_di(scena, {.progressivo = true}), prova::jpeg_di(grigia)}) {
    const auto decodificata = decodifica(foto);
    ASSERT_TRUE(decodificata);
    const auto file = dir.write("f.jpg", foto);
    // -rgb makes djpeg write three channels for the grey photo too; a one-channel result would
    // make differenza_massima return 255 for the mismatch. Nothing is turned here, so the match
    // must be exact.
    EXPECT_EQ(prova::differenza_massima(*decodificata, prova::leggi_pnm(esegui("djpeg -rgb -ppm " + virgolette(file)))),
              0);
  }
}

TEST(DecodificaFoto, ACutOrDamagedPhotoIsUnreadable) {
  const std::string jpeg = prova::jpeg_di(prova::immagine_asimmetrica(64, 64));
  const std::string png = prova::png_di(prova::immagine_asimmetrica(64, 64));
  // The damaged file keeps its full length, so only its content can give the damage away, not an
  // early end of the data.
  std::string jpeg_rovinato = jpeg.substr(0, 700) + std::string(jpeg.size() - 700, '\xFF');
  const struct {
    // The second case puts the end marker back after the cut, so finding that marker is not enough
    // to call a photo whole: the missing pixel data must count.
    const char* caso;
    std::string dati;
  } casi[] = {
      {"JPEG cut in its pixel data", jpeg.substr(0, jpeg.size() / 2)},
      {"JPEG cut in its pixel data and closed by its end marker", jpeg.substr(0, jpeg.size() / 2) + "\xFF\xD9"},
      {"JPEG cut in its header", jpeg.substr(0, 100)},
      {"JPEG whose pixel data are replaced", jpeg_rovinato},
      {"PNG cut in its pixel data", png.substr(0, png.size() / 2)},
      {"PNG signature alone", png.substr(0, 8)},
      {"neither JPEG nor PNG", "%PDF-1.7"},
  };
  for (const auto& c : casi) {
    const auto decodificata = decodifica(c.dati);
    ASSERT_FALSE(decodificata) << c.caso;
    EXPECT_EQ(decodificata.error(), DecodificaFallita::NonLeggibile) << c.caso;
  }
}

// A progressive JPEG that codes every bit plane of every coefficient of every component in a scan of
// its own: thousands of valid scans, each of which walks the whole image again.
TEST(DecodificaFoto, AJpegWithThousandsOfScansStopsAtTheScanLimit) {
  testing::TempDir dir;
  const std::string foto = prova::jpeg_di(prova::immagine_asimmetrica(32, 32), {.ogni_piano_di_bit = true});
  std::size_t sos = 0;
  // In coded data a 0xFF byte is followed by a stuffed zero or a restart marker, so this pair
  // there means the start of a scan.
  for (std::size_t at = foto.find("\xFF\xDA"); at != std::string::npos; at = foto.find("\xFF\xDA", at + 2)) ++sos;
  ASSERT_GT(sos, 2000u) << "the file is not what the test means";
  const auto file = dir.write("scansioni.jpg", foto);
  // Shows that the file is readable, so the refusal below cannot be put down to a broken fixture.
  EXPECT_EQ(prova::djpeg(file).larghezza, 32u) << "djpeg reads the file";
  const auto decodificata = decodifica(foto);
  ASSERT_FALSE(decodificata);
  EXPECT_EQ(decodificata.error(), DecodificaFallita::NonLeggibile);
}

TEST(DecodificaFoto, TheStopFlagEndsTheDecoding) {
  // Raised before the call, so the test depends on no second thread and no timing. The error must
  // be Interrotta, which keeps a stopped job apart from an unreadable photo.
  const std::atomic<bool> ferma{true};
  for (const std::string& foto :
       {prova::jpeg_di(prova::immagine_asimmetrica(64, 64), {.progressivo = true}),
        prova::jpeg_di(prova::immagine_asimmetrica(64, 64)), prova::png_di(prova::immagine_asimmetrica(64, 64))}) {
    const auto decodificata = decodifica(foto, ferma);
    ASSERT_FALSE(decodificata);
    EXPECT_EQ(decodificata.error(), DecodificaFallita::Interrotta);
  }
}

}  // namespace
}  // namespace quarvelo::ingresso
