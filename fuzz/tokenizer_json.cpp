// The tokenizer.json of the name-recognition model's folder: read, then used to encode texts.
// Input: form-feed separated texts, the tokenizer.json first, then the texts to encode.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "tokenizer/tokenizer.hpp"

using namespace quarvelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::sections({reinterpret_cast<const char*>(data), size});
  const auto tokenizer = ner::Tokenizer::from_json(parts[0]);
  if (!tokenizer) return 0;
  constexpr std::size_t MAX_TEXTS = 8;
  for (std::size_t i = 1; i < std::min(parts.size(), MAX_TEXTS + 1); ++i) {
    // The same text always gives the same ids.
    if (tokenizer->encode(parts[i]) != tokenizer->encode(parts[i])) std::abort();
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "ner_fixtures.hpp"

// Tokenizers as the tests build them: a word vocabulary with the prompt's added tokens, Unigram
// vocabularies under each normalizer and Metaspace setting, and one made from a SentencePiece model
// with its character map; each with texts that reach the normalizers and the byte fallback.
std::vector<std::string> quarvelo::fuzz::seeds() {
  using nlohmann::json;
  const std::string texts =
      "\fHerr Hans Muster wohnt in Zürich\f  Madame  Claire\u00a0Dubois, Rue de Lausanne 15\f<<ENT>> Anna <<SEP>> "
      "\f\uFB01\u00DF\uFF21 A\u0308 \u2003x\f\xC3\x28\xED\xA0\x80";
  const std::vector<std::pair<std::string, double>> pieces = {
      {"<unk>", 0}, {"\u2581", -2}, {"a", -3},      {"n", -3},      {"\u2581Anna", -1},       {"\u2581Hans", -1},
      {"er", -2},   {"ss", -2},     {"<0x41>", -5}, {"<0xC3>", -5}, {"\u2581Z\u00fcrich", -1}};
  const json lower = {{"type", "Lowercase"}};
  const json nfkc = {{"type", "NFKC"}};
  const json strip = {{"type", "Strip"}, {"strip_left", true}, {"strip_right", false}};
  const json regex = {{"type", "Replace"}, {"pattern", {{"Regex", "\\s+"}}}, {"content", " "}};
  const json text = {{"type", "Replace"}, {"pattern", {{"String", "''"}}}, {"content", "\""}};
  const json sequence = {{"type", "Sequence"}, {"normalizers", json::array({nfkc, lower, strip, regex, text})}};
  std::vector<std::string> out = {
      ner_test::word_vocabulary({"Anna", "Weber", "Rossi", "Zürich", "Bahnhofstrasse"}).tokenizer.dump() + texts,
      ner_test::unigram_tokenizer(pieces, 0, sequence, ner_test::metaspace("first", true)).dump() + texts,
      ner_test::unigram_tokenizer(pieces, 0, nullptr, ner_test::metaspace("never", false), json::array(), true).dump() +
          texts,
      ner_test::tokenizer_for(fixture_spm_model()).dump() + texts,
  };
  return out;
}
#endif
