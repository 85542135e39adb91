// The photos the input takes (JPEG and PNG): the kind sniffed from the first bytes, the declared size
// and the EXIF orientation read from the header, then the whole decoding, turned upright.
// Input: the file.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "input/annusa_tipo.hpp"
#include "input/decodifica_foto.hpp"

using namespace quarvelo::ingresso;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const TipoContenuto kind = annusa_tipo(bytes);
  const auto declared = leggi_dimensioni_foto(bytes);
  const std::uint8_t orientation = leggi_orientamento_foto(bytes);
  if (orientation < 1 || orientation > 8) std::abort();
  static const std::atomic<bool> never_stop{false};
  const auto photo = decodifica_foto(bytes, never_stop);
  if (!photo) {
    if (photo.error() == DecodificaFallita::Interrotta) std::abort();
    return 0;
  }
  // What decodes is a JPEG or PNG of the size its header declares, turned by its orientation. (The
  // size limits are the caller's: the import refuses a photo by its declared size before decoding.)
  if (kind.tipo != TipoContenuto::Tipo::Jpeg && kind.tipo != TipoContenuto::Tipo::Png) std::abort();
  if (!declared) std::abort();
  const bool turned = orientation >= 5;
  if (photo->larghezza != (turned ? declared->altezza : declared->larghezza) ||
      photo->altezza != (turned ? declared->larghezza : declared->altezza)) {
    std::abort();
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixture_ingresso.hpp"

// Photos as the input tests write them: JPEG baseline, progressive, grey and CMYK, with EXIF
// orientations; PNG grey, grey with alpha, RGB, RGBA at 8 and 16 bits, interlaced, with eXIf.
std::vector<std::string> quarvelo::fuzz::seeds() {
  using namespace ingresso::prova;
  const Immagine rgb = immagine_asimmetrica(24, 16);
  Immagine grey = immagine_unita(20, 12, {90});
  Immagine cmyk = immagine_unita(16, 16, {10, 200, 30, 40});
  Immagine alpha = immagine_unita(12, 10, {30, 128});
  // 16 bits: two bytes per sample, most significant first.
  Immagine rgba{10, 14, 4, {}};
  for (int i = 0; i < 10 * 14; ++i) rgba.pixel.insert(rgba.pixel.end(), {200, 1, 10, 2, 10, 3, 64, 4});
  return {
      jpeg_di(rgb),
      jpeg_di(rgb, {.qualita = 60, .progressivo = true, .senza_sottocampionamento = false}),
      jpeg_di(rgb, {.progressivo = true, .ogni_piano_di_bit = true, .exif = exif_orientamento(6)}),
      jpeg_di(grey, {.exif = exif_orientamento(3, true)}),
      jpeg_di(cmyk),
      png_di(rgb, {.exif = exif_orientamento(8)}),
      png_di(grey, {.interlacciato = true}),
      png_di(alpha),
      png_di(rgba, {.profondita = 16}),
  };
}
#endif
