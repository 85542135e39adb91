// The name-recognition model on 50 pages of text: tokens per second and milliseconds per 300-word
// chunk of find_spans at 1 and 4 threads, beside the part of it that is text handling alone
// (chunking, word splitting and tokenizing the same pages, without the networks).
//
// The networks are built here: a 6-layer, 512-wide transformer encoder with random weights and the
// tests' span head; the tokenizer knows most words of the text whole and spells the others out.
//
//   bench_ner [pages]

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "loaded_ner_model.hpp"
#include "model_words.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "test_networks.hpp"

namespace {

using namespace quarvelo;
using Clock = std::chrono::steady_clock;

const char* const POOL[] = {
    "Die",
    "Parteien",
    "vereinbaren",
    "dass",
    "der",
    "Mietvertrag",
    "am",
    "ersten",
    "Tag",
    "beginnt",
    "und",
    "Kündigungsfrist",
    "beträgt",
    "drei",
    "Monate",
    "Herr",
    "Frau",
    "Anna",
    "Müller",
    "Luca",
    "Rossi",
    "wohnt",
    "in",
    "Zürich",
    "Bern",
    "Le",
    "locataire",
    "s'engage",
    "à",
    "payer",
    "loyer",
    "mensuel",
    "de",
    "francs",
    "Madame",
    "Élodie",
    "Favre",
    "domiciliée",
    "Lausanne",
    "Il",
    "conduttore",
    "si",
    "impegna",
    "restituire",
    "l'appartamento",
    "Signora",
    "Chiara",
    "Bernasconi",
    "Lugano",
    "Tribunale",
    "ricorso",
    "sentenza",
    "CHF",
    "1'250.50",
    "Art.",
    "12",
    "2024",
    "Nr.",
    "Grundstückgewinnsteuer",
    "Beschwerdeführer",
    "Vorinstanz",
    "Entscheid",
    "Gebühr",
    "persönlich",
    "représentée",
    "avocat",
    "Genève",
    "Locarno",
    "studio",
    "avvocato",
};

// Pages of 25 lines of 12 words: one chunk of 300 words each.
std::vector<std::string> make_pages(std::size_t count) {
  std::mt19937 random(42);
  std::vector<std::string> out;
  for (std::size_t p = 0; p < count; ++p) {
    std::string page;
    for (int line = 0; line < 25; ++line) {
      for (int w = 0; w < 12; ++w) page += std::string(w ? " " : "") + POOL[random() % std::size(POOL)];
      page += '\n';
    }
    out.push_back(page);
  }
  return out;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Figures {
  double seconds = 0;
  std::size_t tokens = 0;
  std::size_t chunks = 0;
  std::size_t spans = 0;
};

// What find_spans hands to the encoder: the ids of every chunk (prompt, words, closing id).
std::pair<std::size_t, std::size_t> count_tokens(const ner::LoadedNerModel& model, const ner::Tokenizer& tokenizer,
                                                 const std::vector<std::string>& pages) {
  std::size_t tokens = 0;
  std::size_t chunks = 0;
  for (const auto& page : pages) {
    for (const auto& chunk : ner::chunk_text(page)) {
      const auto words = ner::split_model_words(chunk.text);
      if (words.empty()) continue;
      ++chunks;
      tokens += model.prompt_ids().size() + 1;
      for (const auto& w : words) {
        tokens += std::min(
            ner::WORD_IDS_CAP,
            ner::encode_ids(tokenizer, std::string_view(chunk.text).substr(w.byte_start, w.byte_end - w.byte_start))
                ->size());
      }
    }
  }
  return {tokens, chunks};
}

Figures run_find_spans(ner::LoadedNerModel& model, const std::vector<std::string>& pages) {
  Figures f;
  const auto start = Clock::now();
  for (const auto& page : pages) {
    auto spans = model.find_spans(page);
    if (!spans) {
      fmt::print(stderr, "find_spans failed\n");
      std::exit(1);
    }
    f.spans += spans->size();
  }
  f.seconds = seconds_since(start);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t page_count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  const auto pages = make_pages(page_count);
  // Most words are known whole; every fifth is spelled out letter by letter.
  std::vector<std::string> known;
  for (std::size_t i = 0; i < std::size(POOL); ++i) {
    if (i % 5 != 4) known.emplace_back(POOL[i]);
  }
  const auto vocabulary = ner_test::word_vocabulary(known);
  const testing::TempDir dir;
  const auto build_start = Clock::now();
  ner_test::write_model_folder(dir.path(),
                               ner_test::transformer_encoder(static_cast<std::size_t>(vocabulary.size), 6, 7),
                               ner_test::marking_head(), vocabulary.tokenizer.dump());
  fmt::print("networks built in {:.1f} s ({} pages, {} words each)\n", seconds_since(build_start), page_count, 25 * 12);
  const auto tokenizer = *ner::Tokenizer::from_json(vocabulary.tokenizer.dump());

  fmt::print("{:>8} {:>10} {:>12} {:>14} {:>16} {:>8} {:>8}\n", "threads", "load s", "tokens/s", "ms/chunk",
             "text ms/chunk", "chunks", "tokens");
  for (const std::size_t threads : {1U, 4U}) {
    const auto load_start = Clock::now();
    auto model = ner::load_model(dir.path(), threads);
    if (!model) {
      fmt::print(stderr, "load failed: {}\n", model.error().text());
      return 1;
    }
    const double load = seconds_since(load_start);
    const auto text_start = Clock::now();
    const auto [tokens, chunks] = count_tokens(**model, tokenizer, pages);
    const double text_ms = seconds_since(text_start) * 1000.0 / static_cast<double>(chunks);
    (void)run_find_spans(**model, {pages.front()});  // warm-up
    const Figures f = run_find_spans(**model, pages);

    const double ms_per_chunk = f.seconds * 1000.0 / static_cast<double>(chunks);
    fmt::print("{:>8} {:>10.2f} {:>12.0f} {:>14.1f} {:>16.2f} {:>8} {:>8}\n", threads, load,
               static_cast<double>(tokens) / f.seconds, ms_per_chunk, text_ms, chunks, tokens);
  }
  return 0;
}
