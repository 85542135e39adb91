// Writes the labelled corpus of the detection-quality benchmark: the PDFs into <folder>/documenti and
// their truth into <folder>/verita, for bench_detect.
//
//   bench_detect_corpus <folder> [--seed N] [--variants N] [--long PAGES]
//
// --variants: how many documents of each type and language (default 2); --long: also one file of at
// least that many pages made of documents of every type (for the speed figures).

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "quarvelo/test-support/detect_corpus.hpp"

namespace {

using namespace quarvelo::testing::corpus;

int usage() {
  fmt::print(stderr, "usage: bench_detect_corpus <folder> [--seed N] [--variants N] [--long PAGES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  std::uint64_t seed = 2026;
  int variants = 2;
  std::uint32_t long_pages = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto number = [&]() -> std::uint64_t { return i + 1 < argc ? std::strtoull(argv[++i], nullptr, 10) : 0; };
    if (arg == "--seed") {
      seed = number();
    } else if (arg == "--variants") {
      variants = static_cast<int>(number());
    } else if (arg == "--long") {
      long_pages = static_cast<std::uint32_t>(number());
    } else if (!arg.starts_with("--") && folder.empty()) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty() || variants < 1) return usage();
  const std::filesystem::path documents = folder / "documenti", truth = folder / "verita";
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(truth);

  std::vector<CorpusDocument> corpus = make_corpus(seed, variants);
  if (long_pages > 0) corpus.push_back(make_long_document(seed, long_pages));
  std::map<std::string, std::size_t> kinds;
  std::size_t pages = 0, look_alikes = 0;
  for (const CorpusDocument& document : corpus) {
    write_document(document, documents, truth);
    pages += document.pages;
    look_alikes += document.look_alikes.size();
    for (const Datum& d : document.data) ++kinds[d.kind];
  }
  fmt::print("{} documents, {} pages, {} look-alikes, seed {}\n", corpus.size(), pages, look_alikes, seed);
  for (const auto& [kind, count] : kinds) fmt::print("  {:<22} {:>5}\n", kind, count);
  fmt::print("PDFs in {}, truth in {}\n", documents.string(), truth.string());
  return 0;
}
