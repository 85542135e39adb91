// Writes the labelled corpus of the detection-quality benchmark: the PDFs into <folder>/documenti and
// their truth into <folder>/verita, for bench_detect and bench_leak.
//
//   bench_detect_corpus <folder> [--seed N] [--variants N] [--renderings righe,parole,scan] [--long PAGES]
//
// --variants: how many documents of each type and language (default 2); --renderings: which of the
// renderings to write (default all three: each line one text run, each word its own text object,
// and a scan of the righe pages); --long: also one file of at least that many pages made of
// documents of every type, drawn as lines (for the speed figures).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/detect_corpus.hpp"
#include "quarvelo/test-support/detect_corpus_scan.hpp"

namespace {

using namespace quarvelo::testing::corpus;

int usage() {
  fmt::print(stderr,
             "usage: bench_detect_corpus <folder> [--seed N] [--variants N] [--renderings righe,parole,scan] "
             "[--long PAGES]\n");
  return 2;
}

// "righe,scan" -> the renderings in their fixed order; none when a name is unknown or none is given.
std::optional<std::vector<Rendering>> renderings_from(std::string_view list) {
  std::vector<bool> wanted(std::size(RENDERINGS), false);
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const std::optional<Rendering> r = rendering_from_code(list.substr(0, comma));
    if (!r) return std::nullopt;
    wanted[static_cast<std::size_t>(*r)] = true;
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  std::vector<Rendering> out;
  for (Rendering r : RENDERINGS)
    if (wanted[static_cast<std::size_t>(r)]) out.push_back(r);
  if (out.empty()) return std::nullopt;
  return out;
}

bool wants(const std::vector<Rendering>& renderings, Rendering r) {
  return std::find(renderings.begin(), renderings.end(), r) != renderings.end();
}

// The documents of the renderings asked for; scans are made from the righe documents, which are
// written only when asked for too.
std::optional<std::vector<CorpusDocument>> corpus_of(std::uint64_t seed, int variants,
                                                     const std::vector<Rendering>& renderings) {
  std::vector<Rendering> text = renderings;
  std::erase(text, Rendering::Scan);
  if (wants(renderings, Rendering::Scan) && !wants(text, Rendering::Righe)) text.insert(text.begin(), Rendering::Righe);
  std::vector<CorpusDocument> made = make_corpus(seed, variants, text);
  if (!wants(renderings, Rendering::Scan)) return made;
  if (auto ready = quarvelo::pdfium_ready(); !ready) {
    fmt::print(stderr, "the scans need PDFium: {}\n", ready.error().message());
    return std::nullopt;
  }
  std::vector<CorpusDocument> corpus;
  for (CorpusDocument& document : made) {
    if (document.rendering == Rendering::Righe) {
      auto scan = scan_document(document, seed);
      if (!scan) {
        fmt::print(stderr, "{}: {}\n", document.name, scan.error());
        return std::nullopt;
      }
      if (wants(renderings, Rendering::Righe)) corpus.push_back(std::move(document));
      corpus.push_back(std::move(*scan));
    } else {
      corpus.push_back(std::move(document));
    }
  }
  return corpus;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  std::uint64_t seed = 2026;
  int variants = 2;
  std::uint32_t long_pages = 0;
  std::optional<std::vector<Rendering>> renderings =
      std::vector<Rendering>(std::begin(RENDERINGS), std::end(RENDERINGS));
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto number = [&]() -> std::uint64_t { return i + 1 < argc ? std::strtoull(argv[++i], nullptr, 10) : 0; };
    if (arg == "--seed") {
      seed = number();
    } else if (arg == "--variants") {
      variants = static_cast<int>(number());
    } else if (arg == "--long") {
      long_pages = static_cast<std::uint32_t>(number());
    } else if (arg == "--renderings") {
      renderings = i + 1 < argc ? renderings_from(argv[++i]) : std::nullopt;
    } else if (!arg.starts_with("--") && folder.empty()) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty() || variants < 1 || !renderings) return usage();
  const std::filesystem::path documents = folder / "documenti", truth = folder / "verita";
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(truth);

  const auto start = std::chrono::steady_clock::now();
  std::optional<std::vector<CorpusDocument>> corpus = corpus_of(seed, variants, *renderings);
  if (!corpus) return 1;
  if (long_pages > 0) corpus->push_back(make_long_document(seed, long_pages));
  std::map<std::string, std::map<std::string, std::size_t>> kinds;  // kind -> rendering -> data
  std::map<std::string, std::size_t> files;
  std::size_t pages = 0, look_alikes = 0;
  for (const CorpusDocument& document : *corpus) {
    write_document(document, documents, truth);
    const std::string rendering(rendering_code(document.rendering));
    ++files[rendering];
    pages += document.pages;
    look_alikes += document.look_alikes.size();
    for (const Datum& d : document.data) ++kinds[d.kind][rendering];
  }
  fmt::print("{} documents, {} pages, {} look-alikes, seed {}, {:.1f} s\n", corpus->size(), pages, look_alikes, seed,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  fmt::print("  {:<22}", "data per rendering");
  for (const auto& [rendering, count] : files) fmt::print(" {:>7}", rendering);
  fmt::print("\n  {:<22}", "files");
  for (const auto& [rendering, count] : files) fmt::print(" {:>7}", count);
  fmt::print("\n");
  for (const auto& [kind, per_rendering] : kinds) {
    fmt::print("  {:<22}", kind);
    for (const auto& [rendering, count] : files) {
      const auto it = per_rendering.find(rendering);
      fmt::print(" {:>7}", it == per_rendering.end() ? 0 : it->second);
    }
    fmt::print("\n");
  }
  fmt::print("PDFs in {}, truth in {}\n", documents.string(), truth.string());
  return 0;
}
