/*
 * Trains a small unigram SentencePiece model by running spm_train in a temporary folder on the
 * fixture words, then returns the parsed model; a failed run throws with the tool's combined
 * output.
 */
#include "ner_fixtures.hpp"

#include <stdexcept>

#include "fixtures.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::fuzz {

ner_test::SpmModel fixture_spm_model() {
  const testing::TempDir dir;
  std::string corpus;
  for (const auto& page : fixture_page_words()) {
    // The address comparison finds the page's last word, so each page becomes one corpus line; it
    // works only because word is a reference into page.
    for (const PageWord& word : page) corpus += word.text + (&word == &page.back() ? "\n" : " ");
  }
  dir.write("corpus.txt", corpus + corpus + corpus);
  dir.write("rules.tsv", "DF\t73 73\nFB01\t66 69\nFF21\t41\nA0\t20\n41 308\tC4\n");
  const std::string prefix = (dir.path() / "m").string();
  int status = 0;
  const std::string log =
      testing::run_command("spm_train --input=" + (dir.path() / "corpus.txt").string() + " --model_prefix=" + prefix +
                               " --model_type=unigram --vocab_size=400 --character_coverage=0.98 "
                               "--hard_vocab_limit=false --num_threads=1 --minloglevel=2"
                               " --byte_fallback=true --normalization_rule_tsv=" +
                               (dir.path() / "rules.tsv").string() + " 2>&1",
                           &status);
  if (status != 0) throw std::runtime_error("spm_train: " + log);
  return ner_test::read_spm_model(testing::read_file(prefix + ".model"));
}

}  // namespace quarvelo::fuzz
