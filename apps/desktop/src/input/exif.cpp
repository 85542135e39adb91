/*
 * Walks a TIFF block by hand, from the byte-order mark to the first directory and through its
 * entries, until it meets the orientation tag. Offsets and counts come from the block itself, so
 * everything after the mark is read through one bounds-checked reader, and a failed read ends the
 * walk with 1.
 */
#include "input/exif.hpp"

namespace quarvelo::ingresso {
namespace {

constexpr std::uint8_t NESSUNA_ROTAZIONE = 1;
constexpr std::uint16_t TAG_ORIENTAMENTO = 0x0112;
constexpr std::uint16_t TIPO_SHORT = 3;
constexpr std::size_t LUNGHEZZA_VOCE = 12;

// Reads numbers of either byte order, refusing any read past the end of the block.
class LettoreTiff {
 public:
  LettoreTiff(std::span<const std::uint8_t> dati, bool big_endian) : dati_(dati), big_endian_(big_endian) {}

  bool u16(std::size_t at, std::uint16_t& out) const {
    // The first test keeps the subtraction from wrapping: with 10 bytes, offset 12 would otherwise
    // seem to leave a huge remainder.
    if (at > dati_.size() || dati_.size() - at < 2) return false;
    const unsigned a = dati_[at], b = dati_[at + 1];
    out = static_cast<std::uint16_t>(big_endian_ ? (a << 8) | b : (b << 8) | a);
    return true;
  }
  bool u32(std::size_t at, std::uint32_t& out) const {
    std::uint16_t alta = 0, bassa = 0;
    // The half stored first is the high one only in big-endian data: 00 00 00 08 gives alta 0,
    // bassa 8.
    if (!u16(at, big_endian_ ? alta : bassa) || !u16(at + 2, big_endian_ ? bassa : alta)) return false;
    out = (std::uint32_t{alta} << 16) | bassa;
    return true;
  }

 private:
  std::span<const std::uint8_t> dati_;
  bool big_endian_;
};

}  // namespace

std::uint8_t orientamento_exif(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return NESSUNA_ROTAZIONE;
  bool big_endian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    big_endian = true;
  } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
    return NESSUNA_ROTAZIONE;
  }
  const LettoreTiff lettore(tiff, big_endian);
  std::uint16_t magia = 0;
  std::uint32_t ifd0 = 0;
  std::uint16_t voci = 0;
  if (!lettore.u16(2, magia) || magia != 42 || !lettore.u32(4, ifd0) || !lettore.u16(ifd0, voci)) {
    return NESSUNA_ROTAZIONE;
  }
  // The orientation is a tag of the first directory, the one of the main image.
  for (std::uint32_t k = 0; k < voci; ++k) {
    // Skips the two-byte entry count: with ifd0 = 8, entry 1 starts at 8 + 2 + 12 = 22.
    const std::size_t voce = std::size_t{ifd0} + 2 + std::size_t{k} * LUNGHEZZA_VOCE;
    std::uint16_t tag = 0, tipo = 0, valore = 0;
    std::uint32_t conteggio = 0;
    if (!lettore.u16(voce, tag) || !lettore.u16(voce + 2, tipo) || !lettore.u32(voce + 4, conteggio) ||
        !lettore.u16(voce + 8, valore)) {
      return NESSUNA_ROTAZIONE;
    }
    if (tag != TAG_ORIENTAMENTO) continue;
    // The first orientation entry decides, so a later duplicate is not looked at.
    if (tipo != TIPO_SHORT || conteggio != 1 || valore < 1 || valore > 8) return NESSUNA_ROTAZIONE;
    return static_cast<std::uint8_t>(valore);
  }
  return NESSUNA_ROTAZIONE;
}

}  // namespace quarvelo::ingresso
