#pragma once

// Decoding of the photos the input takes (JPEG and PNG), from bytes in memory: the dimensions from the
// header alone, then the pixels turned upright by the EXIF orientation and flattened to 8-bit RGB over
// white. Decoding is bounded in memory (512 MiB), in JPEG scans and by the job's stop flag, so a hostile
// photo costs at most a bounded effort.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>

namespace quarvelo::ingresso {

// The most bytes a photo may have.
inline constexpr std::uint64_t MAX_BYTE_FOTO = 268435456;
// The most pixels on either side, as the file declares them.
inline constexpr std::uint32_t MAX_LATO_FOTO = 40000;
// The most pixels in all.
inline constexpr std::uint64_t MAX_PIXEL_FOTO = 100000000;
// The most memory the decoding of one photo may take.
inline constexpr std::uint64_t MAX_MEMORIA_DECODIFICA = 536870912;
// The most scans a JPEG may have: encoders write about ten, and each scan of a progressive file walks
// the whole image again, so thousands of empty scans would keep the job busy for minutes.
inline constexpr int MAX_SCANSIONI_JPEG = 100;

struct DimensioniFoto {
  std::uint32_t larghezza = 0;
  std::uint32_t altezza = 0;
  friend bool operator==(const DimensioniFoto&, const DimensioniFoto&) = default;
};

// True when the declared size passes the side and pixel limits.
bool dimensioni_ammesse(DimensioniFoto d);

// An upright 8-bit RGB image: three bytes per pixel, rows from the top, no gap between rows.
struct FotoRgb {
  std::uint32_t larghezza = 0;
  std::uint32_t altezza = 0;
  // Allocated without being cleared, so that only the pages really decoded into cost memory.
  std::unique_ptr<std::uint8_t[]> pixel;
  std::span<const std::uint8_t> rgb() const { return {pixel.get(), std::size_t{larghezza} * altezza * 3}; }
};

enum class DecodificaFallita : std::uint8_t {
  // Not a JPEG or PNG, damaged or cut short, too many scans, or beyond the memory limit.
  NonLeggibile,
  // The stop flag was seen.
  Interrotta,
};

// The size a JPEG or PNG declares, read from its header without decoding a pixel; none when the bytes
// are no JPEG or PNG or the header cannot be read.
std::optional<DimensioniFoto> leggi_dimensioni_foto(std::span<const std::uint8_t> foto);

// The orientation (1 to 8) of a JPEG or PNG from its EXIF block; 1 when it has none or it is unreadable.
std::uint8_t leggi_orientamento_foto(std::span<const std::uint8_t> foto);

// Decodes the whole photo, applies its EXIF orientation (width and height swap for the quarter turns),
// converts grey, 16-bit and CMYK samples to 8-bit RGB and lays transparent pixels over white.
std::expected<FotoRgb, DecodificaFallita> decodifica_foto(std::span<const std::uint8_t> foto,
                                                          const std::atomic<bool>& ferma);

}  // namespace quarvelo::ingresso
