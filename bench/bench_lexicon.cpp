// Lookups per second of the hottest word tests: the first-name test, the locality key with its
// register lookups, and postcode membership. The bare hash lookup of an already lower-cased word
// and the bare binary search stand beside them as the floor, so the cost of the normalisation
// shows as a ratio.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_sets.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace {

using namespace quarvelo;

// A mix as a page delivers it: names, capitalised nouns, function words, punctuation, accents.
constexpr std::array<std::string_view, 16> WORDS{
    "Anna",  "Muster,", "Rechtsanwalt", "und",    "Étienne",    "(Hans-Peter)", "ZÜRICH", "Gemeindeverwaltung",
    "Chloe", "8001",    "der",          "Meier.", "Anne-Marie", "Lausanne",     "Bern",   "Zusammenfassung"};

constexpr std::array<std::string_view, 8> PLACES{"Zürich", "St. Gallen", "La Chaux-de-Fonds", "Genf",
                                                 "Muster", "Buchs",      "Biel/Bienne",       "Verwaltung"};

void counted(benchmark::State& state, std::size_t per_iteration) {
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * per_iteration), benchmark::Counter::kIsRate);
}

void BM_is_first_name(benchmark::State& state) {
  is_first_name("Anna");  // the sets are built once, outside the timing
  for (auto _ : state)
    for (std::string_view w : WORDS) benchmark::DoNotOptimize(is_first_name(w));
  counted(state, WORDS.size());
}

// The floor: one hash lookup of a word that is already lower case.
void BM_first_names_bare_hash(benchmark::State& state) {
  std::vector<std::string> lower;
  for (std::string_view w : WORDS) lower.push_back(to_lower_full(w));
  const WordSet& names = FIRST_NAMES();
  for (auto _ : state)
    for (const std::string& w : lower) benchmark::DoNotOptimize(names.contains(w));
  counted(state, lower.size());
}

void BM_locality_key_and_is_locality(benchmark::State& state) {
  for (auto _ : state)
    for (std::string_view p : PLACES) benchmark::DoNotOptimize(is_locality(p));
  counted(state, PLACES.size());
}

void BM_lookup_locality(benchmark::State& state) {
  const std::vector<std::vector<std::string_view>> runs{
      {"St.", "Gallen", "und"}, {"La", "Chaux-de-Fonds"}, {"Lausanne"}, {"Muster", "AG"}, {"Le", "Mont-sur-Lausanne"}};
  lookup_locality(std::span<const std::string_view>(runs.front()));
  for (auto _ : state)
    for (const auto& run : runs) benchmark::DoNotOptimize(lookup_locality(std::span<const std::string_view>(run)));
  counted(state, runs.size());
}

void BM_npa_in_register(benchmark::State& state) {
  std::uint16_t code = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(npa_in_register(code));
    code = static_cast<std::uint16_t>((code + 7919) % 10000);
  }
  counted(state, 1);
}

void BM_parse_npa_and_membership(benchmark::State& state) {
  constexpr std::array<std::string_view, 6> tokens{"8001", "CH-1000,", "(9658)", "2024", "12a", "65536"};
  for (auto _ : state) {
    for (std::string_view t : tokens) {
      const auto n = parse_npa(t);
      benchmark::DoNotOptimize(n && npa_in_register(*n));
    }
  }
  counted(state, tokens.size());
}

BENCHMARK(BM_is_first_name);
BENCHMARK(BM_first_names_bare_hash);
BENCHMARK(BM_locality_key_and_is_locality);
BENCHMARK(BM_lookup_locality);
BENCHMARK(BM_npa_in_register);
BENCHMARK(BM_parse_npa_and_membership);

}  // namespace

BENCHMARK_MAIN();
