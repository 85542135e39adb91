/*
 * Checks the orientation reader by itself, on bare TIFF blocks with no photo around them. The
 * fixture builds a correct block; the damage cases cut it or change bytes at known offsets, and
 * expect 1, which means no turn.
 */
#include "input/exif.hpp"

#include <gtest/gtest.h>

#include "fixture_ingresso.hpp"

namespace quarvelo::ingresso {
namespace {

std::uint8_t orientamento(const std::string& tiff) {
  return orientamento_exif({reinterpret_cast<const std::uint8_t*>(tiff.data()), tiff.size()});
}

TEST(OrientamentoExif, ReadsTheTagInEitherByteOrder) {
  for (std::uint16_t o = 1; o <= 8; ++o) {
    EXPECT_EQ(orientamento(prova::exif_orientamento(o, false)), o);
    EXPECT_EQ(orientamento(prova::exif_orientamento(o, true)), o);
  }
}

TEST(OrientamentoExif, ADamagedOrStrangeBlockMeansNoTurn) {
  const std::string buono = prova::exif_orientamento(6);
  // Passing b changes an already changed block, so calls can nest.
  const auto cambiato = [&](std::size_t at, char valore, std::string b = {}) {
    if (b.empty()) b = buono;
    b[at] = valore;
    return b;
  };
  const struct {
    // In the block, byte 4 starts the directory offset, 8 the entry count, 10 the tag, 12 the
    // type, 14 the value count and 18 the value.
    const char* caso;
    std::string tiff;
  } casi[] = {
      {"empty", ""},
      {"header only", buono.substr(0, 8)},
      {"cut inside the entry", buono.substr(0, 16)},
      {"unknown byte order", cambiato(0, 'X')},
      {"wrong magic number", cambiato(2, 43)},
      {"directory beyond the end", cambiato(4, '\x7F')},
      {"value 0", cambiato(18, 0)},
      {"value 9", cambiato(18, 9)},
      {"value 0x0106", cambiato(19, 1)},
      {"type LONG instead of SHORT", cambiato(12, 4)},
      {"count of two", cambiato(14, 2)},
      {"tag absent", cambiato(10, 0x13)},
      {"entry count beyond the block", cambiato(8, '\xFF', cambiato(10, 0x13))},
  };
  for (const auto& c : casi) EXPECT_EQ(orientamento(c.tiff), 1) << c.caso;
}

}  // namespace
}  // namespace quarvelo::ingresso
