#include "input/decodifica_foto.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "input/exif.hpp"

// libjpeg and libpng report errors by jumping back to a saved point. Every jump below lands in
// `esegui`, and the only frames it leaves are the libraries' own and a lambda that holds nothing to
// destroy; every object with a destructor lives outside those calls.

namespace quarvelo::ingresso {
namespace {

constexpr std::uint8_t NESSUNA_ROTAZIONE = 1;
// Chunks other than the image data are small in real photos.
constexpr png_alloc_size_t MAX_BLOCCO_PNG = 8000000;
constexpr png_uint_32 MAX_LATO_PNG = 0x7fffffff;

enum class Formato : std::uint8_t { Jpeg, Png };

std::optional<Formato> formato_di(std::span<const std::uint8_t> foto) {
  static constexpr std::uint8_t JPEG[] = {0xFF, 0xD8, 0xFF};
  static constexpr std::uint8_t PNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (foto.size() >= sizeof JPEG && std::memcmp(foto.data(), JPEG, sizeof JPEG) == 0) return Formato::Jpeg;
  if (foto.size() >= sizeof PNG && std::memcmp(foto.data(), PNG, sizeof PNG) == 0) return Formato::Png;
  return std::nullopt;
}

// The sample layouts the decoders hand over, one row at a time.
enum class Campioni : std::uint8_t {
  Rgb,
  Rgba,
  // Ink amounts, 255 = full ink.
  Cmyk,
  // Ink amounts stored inverted (255 = no ink), as files with an Adobe marker hold them.
  CmykInvertito,
};

std::size_t canali(Campioni c) { return c == Campioni::Rgb ? 3 : 4; }

std::uint8_t per_255(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// One row of samples as 8-bit RGB; transparent pixels are laid over white.
void in_rgb(const std::uint8_t* in, Campioni campioni, std::uint32_t larghezza, std::uint8_t* out) {
  if (campioni == Campioni::Rgb) {
    std::memcpy(out, in, std::size_t{larghezza} * 3);
    return;
  }
  for (std::uint32_t x = 0; x < larghezza; ++x, out += 3) {
    const std::uint8_t* p = in + std::size_t{x} * 4;
    for (int k = 0; k < 3; ++k) {
      switch (campioni) {
        case Campioni::Rgba:
          out[k] = static_cast<std::uint8_t>((unsigned{p[k]} * p[3] + 255u * (255u - p[3]) + 127u) / 255u);
          break;
        case Campioni::Cmyk: out[k] = per_255(255u - p[k], 255u - p[3]); break;
        case Campioni::CmykInvertito: out[k] = per_255(p[k], p[3]); break;
        case Campioni::Rgb: break;
      }
    }
  }
}

// Puts each decoded row where the EXIF orientation says it belongs in the upright image, so the photo
// is never held twice.
class Raddrizzatore {
 public:
  Raddrizzatore(std::uint32_t larghezza, std::uint32_t altezza, std::uint8_t orientamento)
      : w_(larghezza), h_(altezza), o_(orientamento) {}

  bool ruota_di_un_quarto() const { return o_ >= 5; }
  std::uint32_t larghezza_finale() const { return ruota_di_un_quarto() ? h_ : w_; }
  std::uint32_t altezza_finale() const { return ruota_di_un_quarto() ? w_ : h_; }
  std::uint64_t byte_finali() const { return std::uint64_t{w_} * h_ * 3; }

  // Allocates the upright image; false when it would pass the memory limit.
  bool prepara(FotoRgb& foto, std::uint64_t altra_memoria) const {
    if (byte_finali() > MAX_MEMORIA_DECODIFICA || altra_memoria > MAX_MEMORIA_DECODIFICA - byte_finali()) return false;
    try {
      foto.pixel = std::make_unique_for_overwrite<std::uint8_t[]>(byte_finali());
    } catch (const std::bad_alloc&) {
      return false;
    }
    foto.larghezza = larghezza_finale();
    foto.altezza = altezza_finale();
    return true;
  }

  // Copies source row `sy` (RGB) into the upright image.
  void riga(std::uint32_t sy, const std::uint8_t* rgb, std::uint8_t* uscita) const {
    if (w_ == 0) return;
    const std::int64_t inizio = destinazione(0, sy);
    const std::int64_t passo = w_ > 1 ? destinazione(1, sy) - inizio : 0;
    if (passo == 3) {
      std::memcpy(uscita + inizio, rgb, std::size_t{w_} * 3);
      return;
    }
    std::int64_t at = inizio;
    for (std::uint32_t sx = 0; sx < w_; ++sx, at += passo, rgb += 3) {
      uscita[at] = rgb[0];
      uscita[at + 1] = rgb[1];
      uscita[at + 2] = rgb[2];
    }
  }

 private:
  // Byte offset in the upright image of source pixel (sx, sy).
  std::int64_t destinazione(std::uint32_t sx, std::uint32_t sy) const {
    const std::int64_t w = w_, h = h_, x0 = sx, y0 = sy;
    std::int64_t x = x0, y = y0;
    switch (o_) {
      case 2: x = w - 1 - x0; break;                  // mirrored left to right
      case 3: x = w - 1 - x0, y = h - 1 - y0; break;  // half a turn
      case 4: y = h - 1 - y0; break;                  // mirrored top to bottom
      case 5: x = y0, y = x0; break;                  // mirrored along the main diagonal
      case 6: x = h - 1 - y0, y = x0; break;          // a quarter turn clockwise
      case 7: x = h - 1 - y0, y = w - 1 - x0; break;  // mirrored along the other diagonal
      case 8: x = y0, y = w - 1 - x0; break;          // a quarter turn counter-clockwise
      default: break;
    }
    return (y * std::int64_t{larghezza_finale()} + x) * 3;
  }

  std::uint32_t w_, h_;
  std::uint8_t o_;
};

// ---- JPEG -------------------------------------------------------------------------------------------

struct ErroreJpeg {
  jpeg_error_mgr pub{};
  std::jmp_buf salto{};
};

[[noreturn]] void esci_jpeg(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroreJpeg*>(c->err)->salto, 1); }

void messaggio_jpeg(j_common_ptr c, int livello) {
  // Pixel data cut short, at the end of the file or at a marker (an end-of-image marker put right
  // after the cut), would be finished in grey by the library: that is not the photo the user has. It
  // would also let a few hundred bytes declaring a hundred million pixels cost the whole decoding.
  const int codice = c->err->msg_code;
  if (livello < 0 && (codice == JWRN_JPEG_EOF || codice == JWRN_HIT_MARKER)) esci_jpeg(c);
}

void taci_jpeg(j_common_ptr) {}

struct ProgressoJpeg {
  jpeg_progress_mgr pub{};
  const std::atomic<bool>* ferma = nullptr;
  bool fermato = false;
};

void controlla_jpeg(j_common_ptr c) {
  auto* progresso = reinterpret_cast<ProgressoJpeg*>(c->progress);
  if (progresso->ferma->load(std::memory_order_relaxed)) {
    progresso->fermato = true;
    esci_jpeg(c);
  }
  if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > MAX_SCANSIONI_JPEG) esci_jpeg(c);
}

class DecompressoreJpeg {
 public:
  DecompressoreJpeg(std::span<const std::uint8_t> foto, const std::atomic<bool>* ferma) {
    c_.err = jpeg_std_error(&errore_.pub);
    errore_.pub.error_exit = esci_jpeg;
    errore_.pub.emit_message = messaggio_jpeg;
    errore_.pub.output_message = taci_jpeg;
    progresso_.pub.progress_monitor = controlla_jpeg;
    progresso_.ferma = ferma;
    creato_ = esegui([&] { jpeg_create_decompress(&c_); });
    if (!creato_) return;
    c_.mem->max_memory_to_use = static_cast<long>(MAX_MEMORIA_DECODIFICA);
    pronto_ = esegui([&] {
      jpeg_mem_src(&c_, foto.data(), static_cast<unsigned long>(foto.size()));
      jpeg_save_markers(&c_, JPEG_APP0 + 1, 0xFFFF);
      jpeg_read_header(&c_, TRUE);
    });
    if (ferma != nullptr) c_.progress = &progresso_.pub;
  }
  ~DecompressoreJpeg() {
    if (creato_) jpeg_destroy_decompress(&c_);
  }
  DecompressoreJpeg(const DecompressoreJpeg&) = delete;
  DecompressoreJpeg& operator=(const DecompressoreJpeg&) = delete;

  // Runs `f`; false when the library gave up inside it.
  template <class F>
  bool esegui(F&& f) {
    if (setjmp(errore_.salto) != 0) return false;
    f();
    return true;
  }

  bool pronto() const { return pronto_; }
  bool fermato() const { return progresso_.fermato; }
  jpeg_decompress_struct& c() { return c_; }

  // The orientation of the first APP1 segment that holds an EXIF block.
  std::uint8_t orientamento() const {
    static constexpr std::uint8_t EXIF[] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr m = c_.marker_list; m != nullptr; m = m->next) {
      if (m->marker != JPEG_APP0 + 1 || m->data_length < sizeof EXIF) continue;
      if (std::memcmp(m->data, EXIF, sizeof EXIF) != 0) continue;
      return orientamento_exif({m->data + sizeof EXIF, m->data_length - sizeof EXIF});
    }
    return NESSUNA_ROTAZIONE;
  }

 private:
  jpeg_decompress_struct c_{};
  ErroreJpeg errore_;
  ProgressoJpeg progresso_;
  bool creato_ = false;
  bool pronto_ = false;
};

std::expected<FotoRgb, DecodificaFallita> decodifica_jpeg(std::span<const std::uint8_t> dati,
                                                          const std::atomic<bool>& ferma) {
  DecompressoreJpeg d(dati, &ferma);
  if (!d.pronto()) return std::unexpected(DecodificaFallita::NonLeggibile);
  auto& c = d.c();
  Campioni campioni = Campioni::Rgb;
  if (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) {
    c.out_color_space = JCS_CMYK;
    campioni = c.saw_Adobe_marker ? Campioni::CmykInvertito : Campioni::Cmyk;
  } else {
    c.out_color_space = JCS_RGB;
  }
  const Raddrizzatore raddrizza(c.image_width, c.image_height, d.orientamento());
  FotoRgb foto;
  if (!raddrizza.prepara(foto, 0)) return std::unexpected(DecodificaFallita::NonLeggibile);
  // What the library may take for itself beside the image.
  c.mem->max_memory_to_use = static_cast<long>(MAX_MEMORIA_DECODIFICA - raddrizza.byte_finali());
  const auto fallita = [&] {
    return std::unexpected(d.fermato() ? DecodificaFallita::Interrotta : DecodificaFallita::NonLeggibile);
  };
  if (!d.esegui([&] { jpeg_start_decompress(&c); })) return fallita();
  if (c.output_width != c.image_width || c.output_height != c.image_height ||
      c.output_components != static_cast<int>(canali(campioni))) {
    return std::unexpected(DecodificaFallita::NonLeggibile);
  }
  std::vector<std::uint8_t> campioni_riga(std::size_t{c.output_width} * canali(campioni));
  std::vector<std::uint8_t> rgb(std::size_t{c.output_width} * 3);
  for (std::uint32_t y = 0; y < c.output_height; ++y) {
    if (ferma.load(std::memory_order_relaxed)) return std::unexpected(DecodificaFallita::Interrotta);
    JSAMPROW riga = campioni_riga.data();
    JDIMENSION lette = 0;
    if (!d.esegui([&] { lette = jpeg_read_scanlines(&c, &riga, 1); }) || lette != 1) return fallita();
    in_rgb(campioni_riga.data(), campioni, c.output_width, rgb.data());
    raddrizza.riga(y, rgb.data(), foto.pixel.get());
  }
  return foto;
}

// ---- PNG --------------------------------------------------------------------------------------------

struct LetturaPng {
  std::span<const std::uint8_t> dati;
  std::size_t posizione = 0;
  const std::atomic<bool>* ferma = nullptr;
  bool fermato = false;
};

void leggi_png(png_structp png, png_bytep out, png_size_t quanti) {
  auto* lettura = static_cast<LetturaPng*>(png_get_io_ptr(png));
  if (lettura->ferma != nullptr && lettura->ferma->load(std::memory_order_relaxed)) {
    lettura->fermato = true;
    png_error(png, "fermato");
  }
  if (lettura->dati.size() - lettura->posizione < quanti) png_error(png, "troncato");
  std::memcpy(out, lettura->dati.data() + lettura->posizione, quanti);
  lettura->posizione += quanti;
}

// The chunks before the image data, which png_read_info reads, each lie whole inside the photo. libpng
// sets an eXIf chunk's declared length aside before reading it, past the chunk limit it keeps for
// the others: a few hundred bytes could ask for 2 GB. Such a photo could never be read anyway.
bool blocchi_iniziali_interi(std::span<const std::uint8_t> foto) {
  constexpr std::size_t FIRMA = 8, TESTA = 8, CRC = 4;
  if (foto.size() < FIRMA) return false;
  std::size_t posizione = FIRMA;
  while (foto.size() - posizione >= TESTA) {
    const std::uint8_t* testa = foto.data() + posizione;
    const std::size_t lunghezza = png_get_uint_32(testa);
    if (std::memcmp(testa + 4, "IDAT", 4) == 0) return true;
    if (lunghezza + CRC > foto.size() - posizione - TESTA) return false;
    posizione += TESTA + lunghezza + CRC;
  }
  return false;
}

[[noreturn]] void errore_png(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void avviso_png(png_structp, png_const_charp) {}

class DecompressorePng {
 public:
  DecompressorePng(std::span<const std::uint8_t> foto, const std::atomic<bool>* ferma) {
    lettura_.dati = foto;
    lettura_.ferma = ferma;
    if (!blocchi_iniziali_interi(foto)) return;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errore_png, avviso_png);
    if (png_ == nullptr) return;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) return;
    // The size limits are the input's own, tested on the declared size.
    png_set_user_limits(png_, MAX_LATO_PNG, MAX_LATO_PNG);
    png_set_chunk_malloc_max(png_, MAX_BLOCCO_PNG);
    png_set_read_fn(png_, &lettura_, leggi_png);
    pronto_ = esegui([&] { png_read_info(png_, info_); });
  }
  ~DecompressorePng() {
    if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
  }
  DecompressorePng(const DecompressorePng&) = delete;
  DecompressorePng& operator=(const DecompressorePng&) = delete;

  template <class F>
  bool esegui(F&& f) {
    if (setjmp(png_jmpbuf(png_)) != 0) return false;
    f();
    return true;
  }

  bool pronto() const { return pronto_; }
  bool fermato() const { return lettura_.fermato; }
  png_structp png() { return png_; }
  png_infop info() { return info_; }

  DimensioniFoto dimensioni() const { return {png_get_image_width(png_, info_), png_get_image_height(png_, info_)}; }

  // The orientation of an eXIf chunk met before the image data.
  std::uint8_t orientamento() const {
    png_uint_32 lunghezza = 0;
    png_bytep exif = nullptr;
    if ((png_get_eXIf_1(png_, info_, &lunghezza, &exif) & PNG_INFO_eXIf) == 0 || exif == nullptr) {
      return NESSUNA_ROTAZIONE;
    }
    return orientamento_exif({exif, lunghezza});
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  LetturaPng lettura_;
  bool pronto_ = false;
};

std::expected<FotoRgb, DecodificaFallita> decodifica_png(std::span<const std::uint8_t> dati,
                                                         const std::atomic<bool>& ferma) {
  DecompressorePng d(dati, &ferma);
  const auto fallita = [&] {
    return std::unexpected(d.fermato() ? DecodificaFallita::Interrotta : DecodificaFallita::NonLeggibile);
  };
  if (!d.pronto()) return fallita();
  const DimensioniFoto dimensioni = d.dimensioni();
  const Raddrizzatore raddrizza(dimensioni.larghezza, dimensioni.altezza, d.orientamento());
  int passate = 0;
  png_structp png = d.png();
  png_infop info = d.info();
  const bool impostato = d.esegui([&] {
    // Palette, grey below 8 bits and a transparent colour become 8-bit samples with alpha; 16-bit
    // samples are scaled (not cut) to 8 bits; grey is copied into the three channels.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    passate = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  if (!impostato) return fallita();
  const int n = png_get_channels(png, info);
  if ((n != 3 && n != 4) || png_get_bit_depth(png, info) != 8) return std::unexpected(DecodificaFallita::NonLeggibile);
  const Campioni campioni = n == 4 ? Campioni::Rgba : Campioni::Rgb;
  const std::size_t byte_riga = std::size_t{dimensioni.larghezza} * canali(campioni);
  // An interlaced file fills its rows in several passes, so all of them are kept until the last one.
  if (passate > 1 && dimensioni.altezza > MAX_MEMORIA_DECODIFICA / std::max<std::size_t>(byte_riga, 1)) {
    return std::unexpected(DecodificaFallita::NonLeggibile);
  }
  const std::uint64_t intera = passate > 1 ? std::uint64_t{byte_riga} * dimensioni.altezza : 0;
  FotoRgb foto;
  if (!raddrizza.prepara(foto, intera)) return std::unexpected(DecodificaFallita::NonLeggibile);
  std::vector<std::uint8_t> rgb(std::size_t{dimensioni.larghezza} * 3);
  if (passate > 1) {
    std::unique_ptr<std::uint8_t[]> immagine;
    std::vector<png_bytep> righe;
    try {
      immagine = std::make_unique_for_overwrite<std::uint8_t[]>(intera);
      righe.resize(dimensioni.altezza);
    } catch (const std::bad_alloc&) {
      return std::unexpected(DecodificaFallita::NonLeggibile);
    }
    for (std::uint32_t y = 0; y < dimensioni.altezza; ++y) righe[y] = immagine.get() + std::size_t{y} * byte_riga;
    if (!d.esegui([&] { png_read_image(png, righe.data()); })) return fallita();
    for (std::uint32_t y = 0; y < dimensioni.altezza; ++y) {
      in_rgb(righe[y], campioni, dimensioni.larghezza, rgb.data());
      raddrizza.riga(y, rgb.data(), foto.pixel.get());
    }
    return foto;
  }
  std::vector<std::uint8_t> riga(byte_riga);
  for (std::uint32_t y = 0; y < dimensioni.altezza; ++y) {
    if (ferma.load(std::memory_order_relaxed)) return std::unexpected(DecodificaFallita::Interrotta);
    if (!d.esegui([&] { png_read_row(png, riga.data(), nullptr); })) return fallita();
    in_rgb(riga.data(), campioni, dimensioni.larghezza, rgb.data());
    raddrizza.riga(y, rgb.data(), foto.pixel.get());
  }
  return foto;
}

}  // namespace

bool dimensioni_ammesse(DimensioniFoto d) {
  return d.larghezza <= MAX_LATO_FOTO && d.altezza <= MAX_LATO_FOTO &&
         std::uint64_t{d.larghezza} * d.altezza <= MAX_PIXEL_FOTO;
}

std::optional<DimensioniFoto> leggi_dimensioni_foto(std::span<const std::uint8_t> foto) {
  const auto formato = formato_di(foto);
  if (formato == Formato::Jpeg) {
    DecompressoreJpeg d(foto, nullptr);
    if (!d.pronto()) return std::nullopt;
    return DimensioniFoto{d.c().image_width, d.c().image_height};
  }
  if (formato == Formato::Png) {
    DecompressorePng d(foto, nullptr);
    if (!d.pronto()) return std::nullopt;
    return d.dimensioni();
  }
  return std::nullopt;
}

std::uint8_t leggi_orientamento_foto(std::span<const std::uint8_t> foto) {
  const auto formato = formato_di(foto);
  if (formato == Formato::Jpeg) {
    DecompressoreJpeg d(foto, nullptr);
    return d.pronto() ? d.orientamento() : NESSUNA_ROTAZIONE;
  }
  if (formato == Formato::Png) {
    DecompressorePng d(foto, nullptr);
    return d.pronto() ? d.orientamento() : NESSUNA_ROTAZIONE;
  }
  return NESSUNA_ROTAZIONE;
}

std::expected<FotoRgb, DecodificaFallita> decodifica_foto(std::span<const std::uint8_t> foto,
                                                          const std::atomic<bool>& ferma) {
  const auto formato = formato_di(foto);
  if (!formato) return std::unexpected(DecodificaFallita::NonLeggibile);
  return *formato == Formato::Jpeg ? decodifica_jpeg(foto, ferma) : decodifica_png(foto, ferma);
}

}  // namespace quarvelo::ingresso
