/*
 * Builds the inputs of the tests and reads results back through outside tools. Archives are
 * written by libzip or, where a test needs control over the raw fields, byte by byte. Images are
 * plain sample buffers that libjpeg or libpng encodes in memory; command-line tools turn files
 * back into 8-bit PPM or PGM, which leggi_pnm loads for comparison. The libzip and PNG writers
 * throw on failure, while esegui records a test failure and still returns what the command
 * printed.
 */
#include "fixture_ingresso.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace quarvelo::ingresso::prova {

// The initialiser of contesto uses dir and ferma, so the class must declare both before it. The
// working folder itself is made only in the body.
Lavoro::Lavoro(LimitiIngresso limiti) : contesto(dir.path() / "lavoro", ferma, limiti) {
  std::filesystem::create_directory(contesto.cartella_lavoro);
}

std::vector<std::string> Lavoro::file_temporanei() const {
  std::vector<std::string> nomi;
  for (const auto& voce : std::filesystem::directory_iterator(contesto.cartella_lavoro)) {
    nomi.push_back(voce.path().filename().string());
  }
  // A directory is listed in no fixed order; sorting lets tests compare the whole list.
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// Gives text such as "a.tif tipo_non_supportato (TIFF); c.bin tipo_non_riconosciuto". The brackets
// depend on whether a detail is present, not on its length, so an empty detail shows as "()".
std::string codici(const std::vector<VoceScartata>& scartati) {
  std::string testo;
  for (const VoceScartata& v : scartati) {
    if (!testo.empty()) testo += "; ";
    testo += fmt::format("{} {}", v.origine, codice_motivo(v.motivo));
    if (v.dettaglio) testo += fmt::format(" ({})", *v.dettaglio);
  }
  return testo;
}

std::vector<std::string> origini(const std::vector<ElementoIngresso>& accettati) {
  std::vector<std::string> testi;
  for (const ElementoIngresso& e : accettati) testi.push_back(e.origine);
  return testi;
}

std::string pdf_di_prova(std::string_view marca) {
  testing::DocumentSpec descrizione;
  descrizione.pages.push_back({.runs = {{.text = std::string(marca)}}});
  return testing::make_pdf(descrizione);
}

// ---- ZIP archives -----------------------------------------------------------------------------------

std::string zip_di(const std::vector<VoceZipProva>& voci) {
  const testing::TempDir dir;
  const std::filesystem::path percorso = dir.path() / "a.zip";
  int errore = 0;
  zip_t* z = zip_open(percorso.c_str(), ZIP_CREATE | ZIP_EXCL, &errore);
  if (z == nullptr) throw std::runtime_error("zip_open");
  for (const VoceZipProva& v : voci) {
    // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so the
    // entries in voci must stay alive and unchanged until then.
    zip_source_t* s = zip_source_buffer(z, v.dati.data(), v.dati.size(), 0);
    // Without the overwrite flag libzip refuses a name already in the archive, so duplicates throw
    // below; zip_grezzo can write them.
    const zip_int64_t i = s == nullptr ? -1 : zip_file_add(z, v.nome.c_str(), s, ZIP_FL_ENC_GUESS);
    if (i < 0) throw std::runtime_error("zip_file_add " + v.nome + ": " + zip_strerror(z));
    const auto indice = static_cast<zip_uint64_t>(i);
    zip_set_file_compression(z, indice, v.comprimi ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    if (v.attributi) zip_file_set_external_attributes(z, indice, 0, v.attributi->first, v.attributi->second);
  }
  if (zip_close(z) != 0) throw std::runtime_error(std::string("zip_close: ") + zip_strerror(z));
  return leggi(percorso);
}

namespace {

// Little-endian fields appended to a byte string.
struct Byte {
  std::string b;
  // Keeps the low 16 bits and drops the rest without a check: 20 becomes the bytes 14 00 in
  // hexadecimal.
  Byte& u16(std::uint32_t v) {
    for (int k = 0; k < 2; ++k) b.push_back(static_cast<char>(v >> (8 * k)));
    return *this;
  }
  Byte& u32(std::uint64_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>(v >> (8 * k)));
    return *this;
  }
  // The first u32 cuts v to its low four bytes, so it can be passed whole.
  Byte& u64(std::uint64_t v) { return u32(v).u32(v >> 32); }
  Byte& testo(std::string_view t) {
    b += t;
    return *this;
  }
};

// In a 32-bit size or offset field this value sends the reader to the 64-bit one in the ZIP64
// data.
constexpr std::uint32_t SEGNAPOSTO = 0xFFFFFFFF;

}  // namespace

// Local headers and data go straight into archivio while the central entries gather in directory,
// which is appended once all offsets are known. Names are not checked, so they may repeat or take
// forms libzip would refuse. Offsets count from the start of archivio, so nothing may be put in
// front of it afterwards.
std::string zip_grezzo(const std::vector<VoceZipGrezza>& voci, const OpzioniZipGrezzo& opzioni) {
  const bool z64 = opzioni.zip64;
  // The format version a reader needs, times ten: 4.5 for ZIP64, otherwise 2.0.
  const std::uint32_t versione = z64 ? 45 : 20;
  Byte archivio;
  Byte directory;
  for (const VoceZipGrezza& v : voci) {
    const std::uint64_t offset = archivio.b.size();
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(v.dati.data()), static_cast<uInt>(v.dati.size())));
    const std::uint64_t n = v.dati.size();
    // Stored: the compressed and the expanded size are the same.
    Byte extra_locale;
    Byte extra_centrale;
    if (z64) {
      // Field id 1 marks ZIP64 data, and 16 and 24 are the bytes that follow: two or three 8-byte
      // values. Only the central one has the offset, as a local header does not record its own
      // position.
      extra_locale.u16(1).u16(16).u64(n).u64(n);
      extra_centrale.u16(1).u16(24).u64(n).u64(n).u64(offset);
    }
    // With firma_locale false only the local header is spoilt; the central entry still points at
    // it. The method is 0, stored, and 0x21 sets day 1 and month 1, since a zero is valid for
    // neither.
    archivio.testo(v.firma_locale ? "PK\x03\x04" : "PK\x07\x07").u16(versione).u16(0).u16(0).u16(0).u16(0x21);
    archivio.u32(crc).u32(z64 ? SEGNAPOSTO : n).u32(z64 ? SEGNAPOSTO : n);
    archivio.u16(v.nome.size()).u16(extra_locale.b.size()).testo(v.nome).testo(extra_locale.b).testo(v.dati);
    directory.testo("PK\x01\x02").u16(versione).u16(versione).u16(0).u16(0).u16(0).u16(0x21);
    directory.u32(crc).u32(z64 ? SEGNAPOSTO : n).u32(z64 ? SEGNAPOSTO : n);
    // The zeros after the two lengths are the comment length, the disk number and the internal and
    // external attributes.
    directory.u16(v.nome.size()).u16(extra_centrale.b.size()).u16(0).u16(0).u16(0).u32(0);
    directory.u32(z64 ? SEGNAPOSTO : offset).testo(v.nome).testo(extra_centrale.b);
  }
  // Taken before the directory is appended, as the end records need the position of its first
  // byte.
  const std::uint64_t inizio_directory = archivio.b.size();
  archivio.testo(directory.b);
  if (z64) {
    const std::uint64_t fine64 = archivio.b.size();
    // 44 counts the bytes after this size field: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8.
    archivio.testo("PK\x06\x06").u64(44).u16(versione).u16(versione).u32(0).u32(0);
    archivio.u64(voci.size()).u64(voci.size()).u64(directory.b.size()).u64(inizio_directory);
    // The locator holds the position of the record just written, which is why fine64 was taken
    // before it. The closing 1 is the number of disks.
    archivio.testo("PK\x06\x07").u32(0).u64(fine64).u32(1);
  }
  archivio.testo("PK\x05\x06").u16(0).u16(0);
  // These counts have 16 bits, so an archive of more than 65535 entries needs the zip64 option.
  archivio.u16(z64 ? 0xFFFF : voci.size()).u16(z64 ? 0xFFFF : voci.size());
  archivio.u32(z64 ? SEGNAPOSTO : directory.b.size()).u32(z64 ? SEGNAPOSTO : inizio_directory);
  archivio.u16(opzioni.commento.size()).testo(opzioni.commento);
  return archivio.b;
}

// ---- images -----------------------------------------------------------------------------------------

Immagine immagine_asimmetrica(std::uint32_t larghezza, std::uint32_t altezza) {
  // Red grows to the right and green downwards, with a dark patch in the top left corner and a
  // yellow strip on the right of the top edge, so a wrong flip or turn shows. With 64 columns the
  // last one gives 63 × 255 / 63 = 255; std::max avoids a division by zero when a side is 1.
  Immagine im{larghezza, altezza, 3, std::vector<std::uint8_t>(std::size_t{larghezza} * altezza * 3)};
  for (std::uint32_t y = 0; y < altezza; ++y) {
    for (std::uint32_t x = 0; x < larghezza; ++x) {
      std::uint8_t* p = im.pixel.data() + (std::size_t{y} * larghezza + x) * 3;
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(larghezza - 1, 1u));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(altezza - 1, 1u));
      p[2] = 128;
      if (x < larghezza / 4 && y < altezza / 4) p[0] = p[1] = p[2] = 20;
      if (y < altezza / 8 && x > larghezza / 2) p[0] = p[1] = 250, p[2] = 0;
    }
  }
  return im;
}

Immagine immagine_unita(std::uint32_t larghezza, std::uint32_t altezza, std::vector<std::uint8_t> colore) {
  Immagine im{larghezza, altezza, static_cast<std::uint32_t>(colore.size()), {}};
  im.pixel.resize(std::size_t{larghezza} * altezza * colore.size());
  // With no pixels there is no room for the first copy below.
  if (im.pixel.empty()) return im;
  // The first pixel, then copies of what is filled so far, doubling.
  std::copy(colore.begin(), colore.end(), im.pixel.begin());
  // Five pixels of three channels are 15 bytes: pieni goes 3, 6, 12, and std::min cuts the last
  // copy to the 3 bytes left.
  for (std::size_t pieni = colore.size(); pieni < im.pixel.size(); pieni *= 2) {
    std::copy_n(im.pixel.begin(), std::min(pieni, im.pixel.size() - pieni),
                im.pixel.begin() + static_cast<std::ptrdiff_t>(pieni));
  }
  return im;
}

std::string jpeg_di(const Immagine& immagine, const OpzioniJpeg& opzioni) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errore{};
  // libjpeg's standard handler exits the process on a fatal error, so the code below has no error
  // path to unwind.
  c.err = jpeg_std_error(&errore);
  jpeg_create_compress(&c);
  // libjpeg allocates this buffer and leaves it to the caller, so it is copied and then freed at
  // the end.
  unsigned char* uscita = nullptr;
  unsigned long dimensione = 0;
  jpeg_mem_dest(&c, &uscita, &dimensione);
  c.image_width = immagine.larghezza;
  c.image_height = immagine.altezza;
  c.input_components = static_cast<int>(immagine.canali);
  c.in_color_space = immagine.canali == 1 ? JCS_GRAYSCALE : immagine.canali == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  // Stores the four inks without conversion and makes libjpeg write the Adobe marker. It must
  // follow jpeg_set_defaults, which picks a colour space of its own.
  if (immagine.canali == 4) jpeg_set_colorspace(&c, JCS_CMYK);
  jpeg_set_quality(&c, opzioni.qualita, TRUE);
  if (opzioni.senza_sottocampionamento) {
    for (int k = 0; k < c.num_components; ++k) c.comp_info[k].h_samp_factor = c.comp_info[k].v_samp_factor = 1;
  }
  if (opzioni.progressivo) jpeg_simple_progression(&c);
  // The first scan of a coefficient sends its top bits, each later one the next bit down.
  constexpr int ALTO = 10;
  std::vector<jpeg_scan_info> scansioni;
  // Queues the scans of coefficient k from bit 10 down to bit 0, eleven in all: Ah = 0 with Al =
  // 10, then 10 with 9, down to 1 with 0.
  const auto piani = [&](std::vector<int> componenti, int k) {
    for (int al = ALTO; al >= 0; --al) {
      jpeg_scan_info s{};
      s.comps_in_scan = static_cast<int>(componenti.size());
      for (std::size_t i = 0; i < componenti.size(); ++i) s.component_index[i] = componenti[i];
      s.Ss = s.Se = k;
      s.Ah = al == ALTO ? 0 : al + 1;
      s.Al = al;
      scansioni.push_back(s);
    }
  };
  if (opzioni.ogni_piano_di_bit) {
    std::vector<int> tutte;
    for (int k = 0; k < c.num_components; ++k) tutte.push_back(k);
    // The DC scans may cover all components together, but a progressive AC scan holds just one,
    // hence the loops below. Three components give 11 + 3 × 63 × 11 = 2090 scans.
    piani(tutte, 0);
    for (int comp = 0; comp < c.num_components; ++comp) {
      for (int k = 1; k < DCTSIZE2; ++k) piani({comp}, k);
    }
    // libjpeg keeps this pointer, not a copy, so scansioni must live until the compression is
    // finished.
    c.scan_info = scansioni.data();
    c.num_scans = static_cast<int>(scansioni.size());
  }
  jpeg_start_compress(&c, TRUE);
  // Extra markers go between jpeg_start_compress and the first row. The explicit length 6 keeps
  // the two zero bytes of the prefix.
  if (opzioni.exif) {
    const std::string app1 = std::string("Exif\0\0", 6) + *opzioni.exif;
    jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  }
  const std::size_t passo = std::size_t{immagine.larghezza} * immagine.canali;
  while (c.next_scanline < c.image_height) {
    JSAMPROW riga = const_cast<JSAMPROW>(immagine.pixel.data() + c.next_scanline * passo);
    jpeg_write_scanlines(&c, &riga, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string dati(reinterpret_cast<const char*>(uscita), dimensione);
  std::free(uscita);
  return dati;
}

namespace {

void scrivi_png(png_structp png, png_bytep dati, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(dati), n);
}
// Appending to a string leaves nothing to flush, but libpng's default flush would treat the io
// pointer as a FILE.
void svuota_png(png_structp) {}

}  // namespace

namespace {

// A PNG whose row y (bytes as the file stores them) is `riga(y)`.
template <class Riga>
std::string png_di_righe(std::uint32_t larghezza, std::uint32_t altezza, std::uint32_t canali,
                         const OpzioniPng& opzioni, Riga riga) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string dati;
  // libpng reports an error by jumping back here, where it becomes an exception.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png");
  }
  png_set_write_fn(png, &dati, scrivi_png, svuota_png);
  // Indexed by the number of channels, so canali must be 1 to 4; slot 0 is filler.
  static constexpr int TIPI[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
  png_set_IHDR(png, info, larghezza, altezza, opzioni.profondita, TIPI[canali],
               opzioni.interlacciato ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (opzioni.exif) {
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(opzioni.exif->size()),
                   reinterpret_cast<png_bytep>(const_cast<char*>(opzioni.exif->data())));
  }
  png_write_info(png, info);
  // Interlacing takes seven passes, and libpng wants the full set of rows in each and picks the
  // pixels it needs. riga(y) must therefore give the same row at every call.
  const int passate = opzioni.interlacciato ? png_set_interlace_handling(png) : 1;
  for (int p = 0; p < passate; ++p) {
    for (std::uint32_t y = 0; y < altezza; ++y) png_write_row(png, const_cast<png_bytep>(riga(y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return dati;
}

}  // namespace

std::string png_di(const Immagine& immagine, const OpzioniPng& opzioni) {
  // The row length in bytes: five grey samples of 16 bits take 5 × 1 × 2 = 10. Depths below 8
  // would give 0.
  const std::size_t passo = std::size_t{immagine.larghezza} * immagine.canali * (opzioni.profondita / 8);
  return png_di_righe(immagine.larghezza, immagine.altezza, immagine.canali, opzioni,
                      [&](std::uint32_t y) { return immagine.pixel.data() + y * passo; });
}

// One row serves for the whole height, so a very tall image costs no pixel memory beyond that row.
std::string png_tinta_unita(std::uint32_t larghezza, std::uint32_t altezza, std::vector<std::uint8_t> colore) {
  const Immagine riga = immagine_unita(larghezza, 1, colore);
  return png_di_righe(larghezza, altezza, static_cast<std::uint32_t>(colore.size()), {},
                      [&](std::uint32_t) { return riga.pixel.data(); });
}

std::string exif_orientamento(std::uint16_t orientamento, bool big_endian) {
  std::string b;
  const auto u16 = [&](unsigned v) {
    if (big_endian)
      b += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    else
      b += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  const auto u32 = [&](unsigned long v) {
    if (big_endian)
      u16(static_cast<unsigned>(v >> 16)), u16(static_cast<unsigned>(v & 0xFFFF));
    else
      u16(static_cast<unsigned>(v & 0xFFFF)), u16(static_cast<unsigned>(v >> 16));
  };
  b += big_endian ? "MM" : "II";
  u16(42);
  u32(8);  // the first directory follows the header
  u16(1);  // one entry
  // The entry holds the orientation tag, type SHORT, a count of one and the value. A SHORT fills
  // the first two bytes of the four-byte value field in both byte orders, so the padding follows
  // it.
  u16(0x0112), u16(3), u32(1), u16(orientamento), u16(0);
  u32(0);  // no further directory
  return b;
}

Immagine djpeg(const std::filesystem::path& jpeg) { return leggi_pnm(esegui("djpeg -ppm " + virgolette(jpeg))); }

Immagine leggi_pnm(std::string_view dati) {
  std::istringstream in{std::string(dati)};
  std::string magia;
  unsigned w = 0, h = 0, massimo = 0;
  in >> magia >> w >> h >> massimo;
  // Exactly one whitespace byte ends the header; skipping more could swallow samples that happen
  // to look like whitespace.
  in.get();
  if ((magia != "P6" && magia != "P5") || massimo != 255) throw std::runtime_error("not an 8-bit PPM/PGM");
  Immagine im{w, h, magia == "P6" ? 3u : 1u, {}};
  im.pixel.resize(std::size_t{w} * h * im.canali);
  in.read(reinterpret_cast<char*>(im.pixel.data()), static_cast<std::streamsize>(im.pixel.size()));
  return im;
}

Immagine immagine_del_pdf(const std::filesystem::path& pdf) {
  const testing::TempDir dir;
  esegui(fmt::format("pdfimages {} {}", virgolette(pdf), virgolette(dir.path() / "i")));
  // pdfimages numbers its files from 000 and writes colour images as PPM, so this is the first
  // image of the document.
  return leggi_pnm(leggi(dir.path() / "i-000.ppm"));
}

int differenza_massima(const Immagine& a, const Immagine& b) {
  // A mismatch in shape counts as the largest difference two 8-bit samples can have, so it fails
  // any smaller tolerance, and the loop can rely on equal sizes.
  if (a.larghezza != b.larghezza || a.altezza != b.altezza || a.canali != b.canali) return 255;
  int massimo = 0;
  for (std::size_t k = 0; k < a.pixel.size(); ++k) massimo = std::max(massimo, std::abs(a.pixel[k] - b.pixel[k]));
  return massimo;
}

std::string leggi(const std::filesystem::path& percorso) { return testing::read_file(percorso); }

std::string esegui(const std::string& riga) {
  int stato = 0;
  std::string uscita = testing::run_command(riga, &stato);
  EXPECT_EQ(stato, 0) << riga;
  return uscita;
}

// The quotes keep the shell from splitting a path at its spaces; the path itself must contain no
// single quote.
std::string virgolette(const std::filesystem::path& percorso) { return "'" + percorso.string() + "'"; }

}  // namespace quarvelo::ingresso::prova
