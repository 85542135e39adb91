// Runs the signature and tail check on a file as the application does and prints both flags; used
// by the tests to see the check in a process where PDFium cannot be bound.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "quarvelo/pdf-engine/tail_check.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto result = quarvelo::check_signature_and_tail(bytes);
  std::printf("signed %d truncated %d\n", result.is_signed ? 1 : 0, result.truncated ? 1 : 0);
  return 0;
}
