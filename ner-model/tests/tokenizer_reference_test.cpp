// The tokenizer compared with two independent implementations on a few hundred texts: SentencePiece
// itself (spm_train, spm_encode) for the Unigram model, its character map and Metaspace, and the
// reference JavaScript tokenizer (run by node) for added tokens and the other normalizers.

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "test_networks.hpp"
#include "tokenizer/tokenizer.hpp"

namespace quarvelo::ner {
namespace {

using nlohmann::json;
using testing::run_command;
using testing::TempDir;

// Ten sentences in German, French and Italian. They train the SentencePiece models of both tests
// and also end every list from generated_texts, so a change here alters the learned vocabulary as
// well as the texts compared. No sentence may hold a line break, since each one becomes a line of
// the corpus file and of spm_encode's input.
const char* const CORPUS[] = {
    "Die Parteien vereinbaren, dass der Mietvertrag am ersten Tag des folgenden Monats beginnt und auf unbestimmte "
    "Zeit abgeschlossen wird. Die Kündigungsfrist beträgt drei Monate auf das Ende eines Quartals.",
    "Der Beschwerdeführer wohnt an der Bahnhofstrasse in Zürich und verlangt die Aufhebung des angefochtenen "
    "Entscheids sowie die Rückweisung der Sache an die Vorinstanz zur neuen Beurteilung.",
    "Gemäss Art. 12 des Gesetzes über die Grundstückgewinnsteuer ist die Steuer innert dreissig Tagen zu bezahlen; "
    "verspätete Zahlungen werden mit einem Zins von fünf Prozent belastet.",
    "Le locataire s'engage à payer le loyer mensuel de mille deux cents francs au plus tard le premier jour de "
    "chaque mois, sur le compte bancaire désigné par le bailleur.",
    "La Cour constate que le recourant n'a pas démontré en quoi la décision attaquée serait arbitraire, ni "
    "qu'elle violerait ses droits fondamentaux garantis par la Constitution fédérale.",
    "Madame Élodie Favre, née le douze février, domiciliée à Lausanne, est représentée par son avocat, Maître "
    "François Dupont, à Genève.",
    "Il conduttore si impegna a restituire l'appartamento nello stato in cui l'ha ricevuto, salvo il normale "
    "deterioramento dovuto all'uso conforme al contratto.",
    "Il Tribunale d'appello ha respinto il ricorso e ha confermato la sentenza di primo grado, ponendo le spese "
    "giudiziarie a carico della parte soccombente.",
    "Signora Chiara Rossi, nata a Bellinzona, attinente di Lugano, è rappresentata dall'avvocato Marco Bernasconi "
    "con studio a Locarno.",
    "Herr Jürgen Müller-Lüdenscheidt und Frau Anna Maria Weiß erscheinen persönlich; die Gebühr von CHF 1'250.50 "
    "wird ihnen je zur Hälfte auferlegt.",
};

// Fragments that the texts are built from: words of the corpus, accents, ß, ligatures, full-width
// forms, digits, punctuation, control characters and runs of white space.
const char* const FRAGMENTS[] = {
    "Mietvertrag",
    "Kündigungsfrist",
    "Zürich",
    "Weiß",
    "Straße",
    "GROSS",
    "Ärger",
    "Öl",
    "Übung",
    "loyer",
    "décision",
    "Élodie",
    "garçon",
    "œuvre",
    "cœur",
    "naïve",
    "À",
    "Être",
    "l'appartamento",
    "perché",
    "città",
    "È",
    "più",
    "dell'uso",
    "\ufb01nale",
    "\ufb02ugs",
    "\ufb00",
    "\ufb03",  // ligatures
    "\uff21\uff22\uff23",
    "\uff11\uff12\uff13",
    "\uff0c",
    "\uff01",  // full-width forms
    "1'250.50",
    "CHF",
    "2024",
    "0041",
    "12.3.2019",
    "Nr.",
    "§",
    ",",
    ".",
    ";",
    ":",
    "!",
    "?",
    "(",
    ")",
    "«",
    "»",
    "–",
    "—",
    "\"",
    "'",
    "/",
    "-",
    "_",
    "%",
    "&",
    "e\u0301",
    "a\u0308",
    "n\u0303",  // combining marks
    "\t",
    "\x01",
    "\x7f",
    "\u00a0",
    "\u2003",
    "\u3000",
    "\u200b",
    "\u00ad",
    "  ",
    "   ",
    "\u6f22\u5b57",
    "\U0001F600",
    "\u0416\u0438\u0437\u043d\u044c",
    "\u03b1\u03b2\u03b3",
    "\u2160",
    "\u00bd",
    "\u2122",
    "\u00b2",
    "\u212b",
};

// Strings together one to nine randomly drawn fragments per text, with a blank after about two in
// three of them. The result holds `count` such texts plus the ten corpus sentences, so 300 gives
// 310. The C++ standard fixes the number sequence of mt19937, and taking remainders instead of
// using a library distribution keeps the texts of a seed the same everywhere.
std::vector<std::string> generated_texts(std::size_t count, std::uint32_t seed, bool with_controls) {
  std::mt19937 random(seed);
  const std::size_t fragments = std::size(FRAGMENTS);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    const std::size_t parts = 1 + random() % 9;
    for (std::size_t p = 0; p < parts; ++p) {
      const std::string fragment = FRAGMENTS[random() % fragments];
      // A skipped fragment uses up its part and adds no blank. A text whose parts are all skipped
      // is therefore empty, or a single blank when its index is a multiple of seven.
      if (!with_controls && (fragment == "\x01" || fragment == "\x7f" || fragment == "\u200b")) continue;
      text += fragment;
      if (random() % 3 != 0) text += ' ';
    }
    // Texts 0, 7, 14 and so on start with a blank, where a Metaspace prefix and a real blank meet.
    if (i % 7 == 0) text = " " + text;
    texts.push_back(text);
  }
  // Whole corpus sentences too.
  for (const char* line : CORPUS) texts.emplace_back(line);
  return texts;
}

// Binary mode, because the model file is not text. A file that cannot be opened gives an empty
// string and no error here, so it shows only in what is parsed from the result.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The shell's exit status is 0 when it can resolve the name. The name goes into the command
// unquoted, so it must be a plain word.
bool have_program(const std::string& name) {
  int status = 0;
  run_command("command -v " + name + " >/dev/null 2>&1", &status);
  return status == 0;
}

// Passes the configuration on as JSON text, so parsing is tested along with encoding. The result
// has one entry per text in the same order, which the comparisons by index rely on.
std::vector<std::vector<std::uint32_t>> our_ids(const json& config, const std::vector<std::string>& texts) {
  auto tokenizer = Tokenizer::from_json(config.dump());
  EXPECT_TRUE(tokenizer) << tokenizer.error();
  std::vector<std::vector<std::uint32_t>> out;
  for (const auto& text : texts) {
    auto ids = tokenizer->encode(text);
    EXPECT_TRUE(ids) << ids.error();
    // A failed encode has been reported above and leaves an empty list here, so the later entries
    // keep their index.
    out.push_back(ids.value_or(std::vector<std::uint32_t>{}));
  }
  return out;
}

std::string shown(const std::string& text) { return json(text).dump(); }

// The parameter switches byte fallback: true spells unknown text with byte pieces, false gives the
// unknown id.
class SentencePieceReference : public ::testing::TestWithParam<bool> {};

// Both sides work from the one model trained here, so differing ids point to our encoding or to
// the conversion in tokenizer_for, not to training.
TEST_P(SentencePieceReference, SameIdsAsSpmEncode) {
  ASSERT_TRUE(have_program("spm_train") && have_program("spm_encode"))
      << "reference missing: SentencePiece's spm_train and spm_encode (Debian package sentencepiece, "
         "installed by scripts/setup)";
  const bool byte_fallback = GetParam();
  const TempDir dir;
  std::string corpus;
  // Three copies give 30 lines: word counts triple, but no new words appear.
  for (int repeat = 0; repeat < 3; ++repeat) {
    for (const char* line : CORPUS) corpus += std::string(line) + "\n";
  }
  dir.write("corpus.txt", corpus);
  const std::string prefix = (dir.path() / "m").string();
  int status = 0;
  // Byte fallback reserves 256 pieces for single bytes, so 600 leaves about 344 for everything
  // else. With hard_vocab_limit off, the trainer accepts a corpus that yields fewer pieces than
  // asked for. A coverage of 0.98 leaves the rarest characters without a piece, so even text in
  // the corpus languages can reach the unknown path.
  const std::string log =
      run_command("spm_train --input=" + (dir.path() / "corpus.txt").string() + " --model_prefix=" + prefix +
                      " --model_type=unigram --vocab_size=" + (byte_fallback ? "600" : "320") +
                      " --character_coverage=0.98 --hard_vocab_limit=false --num_threads=1 --minloglevel=2" +
                      (byte_fallback ? " --byte_fallback=true" : "") + " 2>&1",
                  &status);
  ASSERT_EQ(status, 0) << log;
  const ner_test::SpmModel spm = ner_test::read_spm_model(read_all(prefix + ".model"));
  // With hardly any pieces, or no character map, both sides could agree without exercising
  // segmentation or the map.
  ASSERT_GT(spm.pieces.size(), 100U);
  ASSERT_FALSE(spm.charsmap.empty());

  const auto texts = generated_texts(300, byte_fallback ? 7 : 11, true);
  std::string lines;
  // One text per line: a fragment with a line break would split its text and shift all later
  // results.
  for (const auto& t : texts) lines += t + "\n";
  dir.write("texts.txt", lines);
  // Unlike in training, the error stream is not merged in, because each output line is parsed as
  // the ids of one text.
  const std::string encoded = run_command(
      "spm_encode --model=" + prefix + ".model --output_format=id < " + (dir.path() / "texts.txt").string(), &status);
  ASSERT_EQ(status, 0);
  std::vector<std::vector<std::uint32_t>> expected;
  std::istringstream in(encoded);
  // Line n holds the ids of text n. A text that normalizes to nothing gives an empty line, which
  // must still add an empty list to keep positions aligned.
  for (std::string line; std::getline(in, line);) {
    std::vector<std::uint32_t> ids;
    std::istringstream words(line);
    for (std::uint32_t id; words >> id;) ids.push_back(id);
    expected.push_back(ids);
  }
  // Must stop the test here, since the loop below indexes `expected` by text and would read past
  // its end if lines were lost.
  ASSERT_EQ(expected.size(), texts.size());
  const auto ours = our_ids(ner_test::tokenizer_for(spm), texts);
  int differences = 0;
  // Ends after five differing texts, so that a rule that fails everywhere does not flood the log.
  for (std::size_t i = 0; i < texts.size() && differences < 5; ++i) {
    if (ours[i] != expected[i]) {
      ++differences;
      ADD_FAILURE() << "text " << i << " " << shown(texts[i]) << "\n ours: " << json(ours[i]).dump()
                    << "\n spm:  " << json(expected[i]).dump();
    }
  }
}

// Yields names such as Unigram/SentencePieceReference.SameIdsAsSpmEncode/ByteFallback, which can
// be used to run one variant alone.
INSTANTIATE_TEST_SUITE_P(Unigram, SentencePieceReference, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ByteFallback" : "UnknownId"; });

// --- the reference JavaScript tokenizer ---

const char* const NODE_SCRIPT = R"(
const [moduleDir, tokenizerPath, textsPath] = process.argv.slice(2);
const { Tokenizer } = await import(moduleDir + "/dist/tokenizers.mjs");
const fs = await import("node:fs");
const config = JSON.parse(fs.readFileSync(tokenizerPath, "utf8"));
const texts = JSON.parse(fs.readFileSync(textsPath, "utf8"));
const tokenizer = new Tokenizer(config, {});
process.stdout.write(JSON.stringify(texts.map((t) => tokenizer.encode(t, { add_special_tokens: false }).ids)));
)";

// A token with `normalized` false is looked for in the raw text, otherwise in the normalized text.
// `lstrip` and `rstrip` let a match take the white space on that side with it.
json added_token(const std::string& content, std::int64_t id, bool special, bool normalized, bool lstrip = false,
                 bool rstrip = false) {
  return {{"id", id},         {"content", content},       {"single_word", false}, {"lstrip", lstrip},
          {"rstrip", rstrip}, {"normalized", normalized}, {"special", special}};
}

TEST(JavaScriptReference, SameIdsAsTheReferenceTokenizer) {
  const std::filesystem::path module = QUARVELO_TOKENIZERS_JS;
  ASSERT_TRUE(have_program("node")) << "reference missing: node (Debian package nodejs, installed by scripts/setup)";
  ASSERT_TRUE(std::filesystem::exists(module / "dist" / "tokenizers.mjs"))
      << "reference missing: @huggingface/tokenizers in " << module << " (installed by scripts/setup)";
  ASSERT_TRUE(have_program("spm_train")) << "reference missing: spm_train (Debian package sentencepiece)";
  const TempDir dir;
  // The vocabulary of a small SentencePiece model, as in the test above.
  std::string corpus;
  for (const char* line : CORPUS) corpus += std::string(line) + "\n";
  dir.write("corpus.txt", corpus);
  int status = 0;
  run_command(
      "spm_train --input=" + (dir.path() / "corpus.txt").string() + " --model_prefix=" + (dir.path() / "m").string() +
          " --model_type=unigram --vocab_size=300 --hard_vocab_limit=false --num_threads=1 --minloglevel=2 2>&1",
      &status);
  ASSERT_EQ(status, 0);
  json base = ner_test::tokenizer_for(ner_test::read_spm_model(read_all(dir.path() / "m.model")));
  // The first id after the vocabulary, so that no added token shares an id with a piece: 300
  // pieces would give the tokens 300 to 304.
  const auto size = static_cast<std::int64_t>(base["model"]["vocab"].size());
  const json added =
      json::array({added_token("[CLS]", size, true, false), added_token("[SEP]", size + 1, true, false),
                   added_token("<<ENT>>", size + 2, false, true), added_token("<<SEP>>", size + 3, false, true),
                   added_token("[MASK]", size + 4, true, false, true, true)});
  const json nfkc = {{"type", "NFKC"}};
  const json lower = {{"type", "Lowercase"}};
  const json strip = {{"type", "Strip"}, {"strip_left", true}, {"strip_right", true}};
  // Runs after Strip in the sequence below, so "  a \t b " first becomes "a \t b" and then "a b".
  const json collapse = {{"type", "Replace"}, {"pattern", {{"Regex", "\\s+"}}}, {"content", " "}};
  const json quote = {{"type", "Replace"}, {"pattern", {{"String", "''"}}}, {"content", "\""}};
  struct Config {
    const char* name;
    json normalizer;
    std::string prepend;
  };
  // Each entry replaces the normalizer and the pre-tokenizer of `base`. Together they cover the
  // prepend schemes always, never and first, and a null normalizer that leaves the text unchanged.
  const Config configs[] = {
      {"nfkc-lower", {{"type", "Sequence"}, {"normalizers", json::array({nfkc, lower})}}, "always"},
      {"strip-collapse", {{"type", "Sequence"}, {"normalizers", json::array({strip, collapse, quote})}}, "always"},
      {"nfkc-never", nfkc, "never"},
      {"none-first", nullptr, "first"},
  };
  // Texts with added tokens placed among the fragments; control characters and the characters the two
  // implementations classify differently as white space are left out.
  auto texts = generated_texts(150, 23, false);
  // The lower-case "<<sep>>" can match the token <<SEP>> only under nfkc-lower, where text and
  // token are both lowered. Elsewhere it is ordinary text for the model.
  const char* const tokens[] = {"[CLS]", "<<ENT>>", "<<sep>>", " [MASK] ", "[SEP]", "<<ENT>>person<<SEP>>"};
  for (std::size_t i = 0; i < texts.size(); i += 2) {
    const std::string token = tokens[(i / 2) % std::size(tokens)];
    // With k = i / 2, even k puts the token in front and odd k puts it between two texts. Six
    // tokens is an even number, so each keeps its position: [CLS] is always in front, <<ENT>>
    // always between. The list has 150 + 10 = 160 texts; the even size keeps i + 1 within it.
    texts[i] = i % 4 == 0 ? token + texts[i] : texts[i] + token + texts[i + 1];
  }
  texts.emplace_back("<<ENT>> person <<SEP>>");
  texts.emplace_back("[CLS]Anna [MASK]   Keller[SEP]");
  dir.write("texts.json", json(texts).dump());
  // The .mjs ending makes node load the script as a module, which its top-level await needs.
  dir.write("reference.mjs", NODE_SCRIPT);
  for (const auto& c : configs) {
    json config = base;
    config["normalizer"] = c.normalizer;
    config["pre_tokenizer"] = ner_test::metaspace(c.prepend);
    config["added_tokens"] = added;
    dir.write("tokenizer.json", config.dump());
    // The order of the arguments must match the script: module folder, tokenizer file, texts file.
    const std::string output =
        run_command("node " + (dir.path() / "reference.mjs").string() + " " + module.string() + " " +
                        (dir.path() / "tokenizer.json").string() + " " + (dir.path() / "texts.json").string() + " 2>&1",
                    &status);
    ASSERT_EQ(status, 0) << output;
    // On success the output must be the JSON array alone, because it is parsed whole. The script
    // maps the texts one to one, so every index below has an entry.
    const auto expected = json::parse(output).get<std::vector<std::vector<std::uint32_t>>>();
    const auto ours = our_ids(config, texts);
    int differences = 0;
    for (std::size_t i = 0; i < texts.size() && differences < 5; ++i) {
      if (ours[i] != expected[i]) {
        ++differences;
        ADD_FAILURE() << c.name << ": text " << i << " " << shown(texts[i]) << "\n ours: " << json(ours[i]).dump()
                      << "\n reference: " << json(expected[i]).dump();
      }
    }
  }
}

}  // namespace
}  // namespace quarvelo::ner
