// The character map that SentencePiece compiles into a tokenizer.json (a double-array trie of source
// sequences and their replacements), read from any bytes and applied to any text; and the base64
// reader it comes through.
// Input: read from the end, the map's length (up to 64 KiB); the map's bytes first, then the text.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "tokenizer/precompiled_charsmap.hpp"

using namespace quarvelo;

namespace {

constexpr std::size_t MAX_MAP = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string map = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, MAX_MAP));
  const std::string text = in.ConsumeRemainingBytesAsString();
  if (const auto charsmap = ner::PrecompiledCharsmap::parse(map)) (void)charsmap->normalize(text);
  (void)ner::decode_base64(text);
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "ner_fixtures.hpp"

std::vector<std::string> quarvelo::fuzz::seeds() {
  const std::string map = fixture_spm_model().charsmap;
  std::vector<std::string> out;
  for (const char* text : {"Stra\u00DFe \uFB01nden \uFF21\u00a0A\u0308", "plain text", "\xC3\x28\xFF"}) {
    out.push_back(TailWriter().integral<std::size_t>(map.size(), 0, MAX_MAP).finish(map + text));
  }
  out.push_back(TailWriter().integral<std::size_t>(0, 0, MAX_MAP).finish(ner_test::base64(map)));
  return out;
}
#endif
