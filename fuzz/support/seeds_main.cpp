// The seed maker of a fuzz target: writes the target's starting inputs into the folder it is given,
// one file each, replacing what was there.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "fuzz_input.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto seeds = quarvelo::fuzz::seeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(folder / fmt::format("seed-{:03}", i), std::ios::binary);
      out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
      if (!out) throw std::runtime_error("cannot write into " + folder.string());
    }
    std::cout << seeds.size() << " seeds in " << folder.string() << "\n";
    return seeds.empty() ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
}
