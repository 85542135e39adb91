#pragma once

// What the input tests make: a job with its own work folder, ZIP archives written with libzip, JPEG and
// PNG photos written with libjpeg and libpng (or by Debian's tools), EXIF blocks, and readers of the
// images that an independent tool hands back.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/contesto_ingresso.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::ingresso::prova {

// A job: a temporary folder holding the job's work folder ("lavoro") and room for input files.
struct Lavoro {
  explicit Lavoro(LimitiIngresso limiti = {});
  testing::TempDir dir;
  std::atomic<bool> ferma{false};
  ContestoIngresso contesto;

  std::filesystem::path cartella_lavoro() const { return contesto.cartella_lavoro; }
  // The names of the files in the work folder, sorted.
  std::vector<std::string> file_temporanei() const;
  // A file of the given bytes beside the work folder.
  std::filesystem::path scrivi(const std::string& nome, std::string_view dati) const { return dir.write(nome, dati); }
};

std::string codici(const std::vector<VoceScartata>& scartati);
std::vector<std::string> origini(const std::vector<ElementoIngresso>& accettati);

// A small PDF whose content differs with `marca`, so that two of them are not duplicates.
std::string pdf_di_prova(std::string_view marca);

// ---- ZIP archives -----------------------------------------------------------------------------------

struct VoceZipProva {
  std::string nome;
  std::string dati;
  bool comprimi = true;
  // (system that made it, external attributes), e.g. (ZIP_OPSYS_UNIX, mode << 16).
  std::optional<std::pair<std::uint8_t, std::uint32_t>> attributi;
};

// The bytes of an archive holding the entries in order.
std::string zip_di(const std::vector<VoceZipProva>& voci);

// An archive written byte by byte, its entries stored, so that a test can write what ZIP writers never
// do: a NUL in a name, a local header without its signature, ZIP64 records for small entries.
struct VoceZipGrezza {
  std::string nome;  // written as it stands, NULs included
  std::string dati;
  bool firma_locale = true;  // false: the local header begins with "PK\7\7" instead of "PK\3\4"
};
struct OpzioniZipGrezzo {
  // Sizes and offsets in ZIP64 extra fields, the end of the directory in a ZIP64 end record.
  bool zip64 = false;
  std::string commento;
};
std::string zip_grezzo(const std::vector<VoceZipGrezza>& voci, const OpzioniZipGrezzo& opzioni = {});

// ---- images -----------------------------------------------------------------------------------------

struct Immagine {
  std::uint32_t larghezza = 0;
  std::uint32_t altezza = 0;
  std::uint32_t canali = 3;
  std::vector<std::uint8_t> pixel;  // rows from the top, `canali` bytes per pixel
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
    return pixel.data() + (std::size_t{y} * larghezza + x) * canali;
  }
};

// An RGB image with no symmetry: a gradient, a dark block in the top-left corner and a bright stripe
// along the top, so that every turn and mirror gives another image.
Immagine immagine_asimmetrica(std::uint32_t larghezza, std::uint32_t altezza);
Immagine immagine_unita(std::uint32_t larghezza, std::uint32_t altezza, std::vector<std::uint8_t> colore);

struct OpzioniJpeg {
  int qualita = 95;
  bool progressivo = false;
  // Full-resolution chroma, so that lossless turns of the file are exact.
  bool senza_sottocampionamento = true;
  // Every bit plane of every coefficient of every component in a scan of its own (progressive).
  bool ogni_piano_di_bit = false;
  // For 4 channels the image is written as CMYK with the Adobe marker.
  std::optional<std::string> exif;  // the TIFF block, written after "Exif\0\0" in an APP1 segment
};
std::string jpeg_di(const Immagine& immagine, const OpzioniJpeg& opzioni = {});

struct OpzioniPng {
  int profondita = 8;  // 8 or 16 bits per sample
  bool interlacciato = false;
  std::optional<std::string> exif;
};
// `immagine.canali`: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; with 16 bits each sample takes two bytes,
// most significant first.
std::string png_di(const Immagine& immagine, const OpzioniPng& opzioni = {});
// An 8-bit PNG of one colour, written row by row without holding the image.
std::string png_tinta_unita(std::uint32_t larghezza, std::uint32_t altezza, std::vector<std::uint8_t> colore);

// A TIFF-structured EXIF block holding only the orientation.
std::string exif_orientamento(std::uint16_t orientamento, bool big_endian = false);

// What djpeg, libjpeg-turbo's own program, decodes from a JPEG file.
Immagine djpeg(const std::filesystem::path& jpeg);

// A PPM or PGM file (P6/P5, 8 bits) as read back from an independent tool.
Immagine leggi_pnm(std::string_view dati);

// The image of a one-image PDF as poppler's pdfimages extracts it.
Immagine immagine_del_pdf(const std::filesystem::path& pdf);

// Largest difference of one sample between two images of the same size (255 when the sizes differ).
int differenza_massima(const Immagine& a, const Immagine& b);

std::string leggi(const std::filesystem::path& percorso);
// Runs a command line (its words quoted by the caller) and fails the test when it does not exit 0.
std::string esegui(const std::string& riga);
std::string virgolette(const std::filesystem::path& percorso);

}  // namespace quarvelo::ingresso::prova
