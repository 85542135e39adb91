// What libpng really asks of the allocator while a hostile photo is decoded. This program replaces the
// C library's malloc, calloc and realloc with versions that hand every request on to the C library's
// own allocator and keep the largest one made while a test watches; libpng's allocations come through
// them. A sanitizer brings its own allocator, so the sanitizer build leaves this program out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "fixture_ingresso.hpp"
#include "input/archivio_zip.hpp"
#include "input/decodifica_foto.hpp"
#include "input/percorri.hpp"

extern "C" {
void* __libc_malloc(std::size_t dimensione);
void* __libc_calloc(std::size_t quanti, std::size_t dimensione);
void* __libc_realloc(void* blocco, std::size_t dimensione);
}

namespace {

std::atomic<bool> osserva{false};
std::atomic<std::size_t> richiesta_massima{0};

void registra(std::size_t dimensione) {
  if (!osserva.load(std::memory_order_relaxed)) return;
  std::size_t finora = richiesta_massima.load(std::memory_order_relaxed);
  while (dimensione > finora && !richiesta_massima.compare_exchange_weak(finora, dimensione)) {
  }
}

}  // namespace

extern "C" {
void* malloc(std::size_t dimensione) {
  registra(dimensione);
  return __libc_malloc(dimensione);
}
void* calloc(std::size_t quanti, std::size_t dimensione) {
  registra(quanti * dimensione);
  return __libc_calloc(quanti, dimensione);
}
void* realloc(void* blocco, std::size_t dimensione) {
  registra(dimensione);
  return __libc_realloc(blocco, dimensione);
}
}

namespace quarvelo::ingresso {
namespace {

std::span<const std::uint8_t> byte(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The largest single request made while f runs.
template <class F>
std::size_t richiesta_massima_durante(F&& f) {
  richiesta_massima = 0;
  osserva = true;
  f();
  osserva = false;
  return richiesta_massima;
}

// The 138 bytes the photo fuzz target found: a 24 x 16 PNG whose eXIf chunk, right after the header,
// declares 0x1000001A bytes. libpng warns that the chunk is too large and then sets the declared length
// aside all the same (and skips it one byte at a time, which is what made the fuzz run time out).
constexpr unsigned char TROVATO_DAL_FUZZ[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x18, 0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0x83, 0x46, 0x28, 0xc2, 0x10, 0x00, 0x00,
    0x1a, 0x65, 0x58, 0x49, 0x66, 0x49, 0x49, 0x2a, 0x00, 0x08, 0x02, 0x00, 0x00, 0x01, 0x03, 0x01, 0x00, 0x12,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa2, 0xc2, 0xfd, 0xe4, 0xff,
    0xff, 0x00, 0x44, 0x49, 0x44, 0x41, 0x54, 0x38, 0x8d, 0x63, 0x14, 0x11, 0x11, 0x61, 0x40, 0x05, 0x7a, 0x6f,
    0x72, 0xb8, 0x19, 0x18, 0x90, 0x11, 0x0f, 0x03, 0x43, 0x06, 0x06, 0xe9, 0xaf, 0xbc, 0x80, 0x05, 0x8b, 0x98,
    0x20, 0x7e, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa2, 0x20, 0x00, 0xc2, 0x03, 0x1b, 0x00, 0x6f, 0x46,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// A well-formed 8 x 8 photo with an eXIf chunk declaring 256 MiB inserted between its header and its
// pixel data.
std::string png_con_exif_di_256_mib() {
  std::string png = prova::png_di(prova::immagine_asimmetrica(8, 8));
  const std::size_t dopo_ihdr = 8 + 8 + 13 + 4;
  png.insert(dopo_ihdr, std::string("\x10\x00\x00\x00"
                                    "eXIf"
                                    "II*\x00\x08\x00\x00\x00",
                                    16));
  return png;
}

// Such a photo could never be read: it is refused as unreadable, and no allocation near the declared
// length is made on the way (a few hundred bytes could otherwise ask for 2 GB per photo).
TEST(DecodificaFoto, AChunkLongerThanThePhotoIsRefusedWithoutSettingItsLengthAside) {
  const std::string trovato(reinterpret_cast<const char*>(TROVATO_DAL_FUZZ), sizeof TROVATO_DAL_FUZZ);
  const struct {
    const char* caso;
    std::string dati;
  } casi[] = {
      {"the fuzz finding", trovato},
      {"eXIf of 256 MiB before the pixel data", png_con_exif_di_256_mib()},
  };
  // Reading a well-formed photo of this size never asks for more than a few tens of KiB at once.
  constexpr std::size_t LIMITE = std::size_t{1} << 20;
  for (const auto& c : casi) {
    const std::atomic<bool> mai{false};
    std::expected<FotoRgb, DecodificaFallita> decodificata = std::unexpected(DecodificaFallita::Interrotta);
    EXPECT_LT(richiesta_massima_durante([&] { decodificata = decodifica_foto(byte(c.dati), mai); }), LIMITE) << c.caso;
    ASSERT_FALSE(decodificata) << c.caso;
    EXPECT_EQ(decodificata.error(), DecodificaFallita::NonLeggibile) << c.caso;
    std::optional<DimensioniFoto> dimensioni;
    EXPECT_LT(richiesta_massima_durante([&] { dimensioni = leggi_dimensioni_foto(byte(c.dati)); }), LIMITE) << c.caso;
    EXPECT_FALSE(dimensioni) << c.caso;
  }
}

// The watch itself: decoding a well-formed photo is seen to allocate its pixels, more than the limit above.
TEST(DecodificaFoto, TheAllocationWatchSeesTheDecodedPixels) {
  const std::string png = prova::png_di(prova::immagine_asimmetrica(1024, 1024));
  const std::atomic<bool> mai{false};
  EXPECT_GE(richiesta_massima_durante([&] { ASSERT_TRUE(decodifica_foto(byte(png), mai)); }), 1024u * 1024u * 3u);
}

// A photo is held once while it is read: room for its size is set aside, and the read that finds its
// end does not make that room grow (a photo of 256 MiB once took 512 MiB at the end of its read; an
// archive entry grew its buffer by doubling). The photos are a JPEG start followed by zeros, which the
// decoder then refuses.
TEST(LetturaFoto, APhotoIsReadIntoRoomForItsSizeAndNoMore) {
  constexpr std::size_t MIB = std::size_t{1} << 20;
  const std::string inizio("\xFF\xD8\xFF\xE0", 4);
  const struct {
    const char* caso;
    std::size_t dimensione;
    bool in_archivio;
  } casi[] = {
      {"a file of exactly 256 MiB", 256 * MIB, false},
      {"an archive entry of 32 MiB", 32 * MIB, true},
  };
  for (const auto& c : casi) {
    prova::Lavoro l;
    std::size_t richiesta = 0;
    if (c.in_archivio) {
      std::string foto = inizio;
      foto.resize(c.dimensione);
      const std::string zip = prova::zip_grezzo({{"foto.jpg", std::move(foto)}});
      richiesta = richiesta_massima_durante(
          [&] { EXPECT_EQ(apri_archivio_in_memoria(l.contesto, byte(zip), "a.zip", 1), EsitoCammino::continua()); });
    } else {
      const std::filesystem::path percorso = l.scrivi("foto.jpg", inizio);
      std::filesystem::resize_file(percorso, c.dimensione);
      richiesta = richiesta_massima_durante(
          [&] { EXPECT_EQ(esamina_file(l.contesto, percorso, "foto.jpg", "foto.jpg"), EsitoCammino::continua()); });
    }
    EXPECT_EQ(prova::codici(l.contesto.scartati),
              c.in_archivio ? "a.zip › foto.jpg foto_non_leggibile" : "foto.jpg foto_non_leggibile")
        << c.caso;
    // The photo's bytes, and at most a block of the reader's beside them.
    EXPECT_GE(richiesta, c.dimensione) << c.caso;
    EXPECT_LE(richiesta, c.dimensione + 2 * 65536) << c.caso;
  }
}

}  // namespace
}  // namespace quarvelo::ingresso
