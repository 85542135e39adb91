#pragma once

// A SentencePiece model trained for the tokenizer seeds: the fixture documents' words as its corpus
// and a handful of character rules (ß, ligatures, full-width letters, no-break space, a combining
// mark), so that its character map stays small.

#include "test_networks.hpp"

namespace quarvelo::fuzz {

ner_test::SpmModel fixture_spm_model();

}  // namespace quarvelo::fuzz
