// The program's command line as a file manager or a second launch hands it over: the PDFs to open
// and the installation check option.
// Input: the arguments separated by NUL bytes, the program path first.

#include <algorithm>
#include <cstdlib>

#include "fuzz_input.hpp"
#include "platform/avvio.hpp"
#include "shell/programma.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Every PDF named is one of the arguments after the program's, as written, and no option.
  for (const auto& path : pdf_da_riga_di_comando(args)) {
    if (path.string().starts_with('-') || std::find(args.begin() + 1, args.end(), path.string()) == args.end()) {
      std::abort();
    }
  }
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  (void)chiede_verifica_installazione(argv);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
std::vector<std::string> quarvelo::fuzz::seeds() {
  using namespace std::string_literals;
  return {
      "/usr/bin/quarvelo\0/home/anna/Scansioni/Brief.pdf\0relativ/Vertrag.PDF\0notiz.txt"s,
      "quarvelo\0--verifica-installazione"s,
      "quarvelo\0-\0--\0.pdf\0cartella/\0a.pdf/\0file:///tmp/x.pdf\0C:\\Dokumente\\Mietvertrag.Pdf"s,
  };
}
#endif
