// The orientation tag of a photo's EXIF block (TIFF structure, either byte order).
// Input: the block.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "input/exif.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t orientation = quarvelo::ingresso::orientamento_exif({data, size});
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixture_ingresso.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out;
  for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
    out.push_back(ingresso::prova::exif_orientamento(orientation, orientation % 2 == 0));
  }
  out.push_back(ingresso::prova::exif_orientamento(9));
  return out;
}
#endif
