/*
 * Loads complete model folders built from tiny networks and checks spans, offsets, chunking, error
 * kinds and thread use from end to end. A fixture writes an encoder, a head and a tokenizer that
 * share one vocabulary; a test then loads the folder and asks for spans. The networks favour the
 * longest run of marked words, so expected spans can be written by hand. spans_of returns errors
 * in detail, while find_spans reduces them to one plain failure. A test that alters the tokenizer
 * JSON has to write the folder again before it loads the model.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loaded_ner_model.hpp"
#include "model_files.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "test_networks.hpp"
#include "thread_count.hpp"

namespace quarvelo::ner {
namespace {

using namespace quarvelo::ner_test;
using testing::TempDir;

const std::vector<std::string> WORDS = {"Anna",  "Maria",    "Müller", "wohnt", "in",  "Bern",   "und", "Hans",
                                        "Meier", "arbeitet", "mit",    "Frau",  "Zoë", "Keller", "Herr"};
// Each name must also be in WORDS, because marking_table looks its id up with at(), which throws
// for an unknown word.
const std::vector<std::string> NAMES = {"Anna", "Maria", "Müller", "Hans", "Meier", "Zoë", "Keller"};

// Writes a whole model folder on construction; dir and vocabulary are declared first, so the
// constructor body can use both. The vocabulary stays accessible because tests compare ids with it
// or change its JSON.
struct TestModel {
  TempDir dir;
  WordVocabulary vocabulary = word_vocabulary(WORDS);
  TestModel(EncoderForm encoder = EncoderForm::Normal, HeadForm head = HeadForm::Normal) {
    write_model_folder(dir.path(), embedding_encoder(marking_table(vocabulary, NAMES), encoder), marking_head(head),
                       vocabulary.tokenizer.dump());
  }
};

std::vector<std::string> span_texts(const std::string& text, const std::vector<NerSpan>& spans) {
  // Offsets are in characters: convert through UTF-32.
  std::vector<std::string> out;
  std::vector<std::size_t> starts;  // byte offset of each character
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  // A span may end at the end of the text, one past the last character, so that index needs a byte
  // position too.
  starts.push_back(text.size());
  for (const auto& s : spans) out.push_back(text.substr(starts[s.start], starts[s.end] - starts[s.start]));
  return out;
}

TEST(NerModel, FindsTheMarkedNamesWithCharacterOffsets) {
  const TestModel files;
  auto model = load_ner_model(files.dir.path(), 1);
  ASSERT_TRUE(model) << model.error().text();
  const std::string text = "Frau Anna Maria Müller wohnt in Bern\nund Herr Zoë Keller arbeitet mit Hans.";
  const auto spans = (*model)->find_spans(text);
  ASSERT_TRUE(spans);
  EXPECT_EQ(span_texts(text, *spans), (std::vector<std::string>{"Anna Maria Müller", "Zoë Keller", "Hans"}));
  ASSERT_EQ(spans->size(), 3U);
  EXPECT_EQ((*spans)[0].start, 5U);
  EXPECT_EQ((*spans)[0].end, 22U);
  // Three marked words have an index distance of 2, so the head gives 2 * 0.25 = 0.5, and the
  // sigmoid of 0.5 is about 0.622.
  EXPECT_NEAR((*spans)[0].score, 1.0F / (1.0F + std::exp(-0.5F)), 1e-6);
  EXPECT_EQ((*spans)[1].start, 46U);  // "Zoë" after a line feed and "ü" earlier: characters, not bytes
}

TEST(NerModel, PromptIsStartEntityPersonSeparator) {
  const TestModel files;
  auto model = load_model(files.dir.path(), 1);
  ASSERT_TRUE(model) << model.error().text();
  const auto& prompt = (*model)->prompt_ids();
  ASSERT_EQ(prompt.size(), 4U);
  EXPECT_EQ(prompt[0], 1);
  EXPECT_EQ(prompt[1], files.vocabulary.ent_id);
  EXPECT_EQ(prompt[3], files.vocabulary.ent_id + 1);
  // Id 2 is `[SEP]`. The prompt has to end with the added token `<<SEP>>`, which has the id after
  // `<<ENT>>`.
  EXPECT_NE(prompt.back(), 2);
}

TEST(NerModel, EmptyAndBlankTextsRunNoNetwork) {
  // A head without outputs fails every run: a text that reaches it would fail.
  const TestModel files(EncoderForm::Normal, HeadForm::NoOutput);
  auto model = load_model(files.dir.path(), 1);
  ASSERT_TRUE(model) << model.error().text();
  for (const std::string text : {"", "  \n \t\n", "\x1c\x1d\x1e\x1f"}) {
    const auto spans = (*model)->spans_of(text);
    ASSERT_TRUE(spans) << spans.error().text();
    EXPECT_TRUE(spans->empty());
  }
  // The counter-check: a text with one word does reach the head and fails, so the empty results
  // above came without a run.
  EXPECT_FALSE((*model)->spans_of("Anna"));
}

TEST(NerModel, SpansOfLaterChunksCarryTheirOffset) {
  const TestModel files;
  auto model = load_ner_model(files.dir.path(), 1);
  ASSERT_TRUE(model);
  std::string text;
  // 299 fillers and "Hans" fill the first chunk to exactly 300 words. "Anna Keller" then lies in
  // the second chunk, and its span is right only if that chunk's offset is added.
  for (int i = 0; i < 299; ++i) text += "und ";
  text += "Hans\nwohnt in Bern mit Anna Keller";
  const auto spans = (*model)->find_spans(text);
  ASSERT_TRUE(spans);
  EXPECT_EQ(span_texts(text, *spans), (std::vector<std::string>{"Hans", "Anna Keller"}));
}

TEST(NerModel, AFailureInTheLastChunkDiscardsEveryEarlierSpan) {
  // Without an unknown id the tokenizer cannot encode "€": only the last chunk holds one.
  TestModel files;
  files.vocabulary.tokenizer["model"]["unk_id"] = nullptr;
  write_model_folder(files.dir.path(), embedding_encoder(marking_table(files.vocabulary, NAMES)), marking_head(),
                     files.vocabulary.tokenizer.dump());
  auto model = load_model(files.dir.path(), 1);
  ASSERT_TRUE(model) << model.error().text();
  std::string text = "Anna Keller";
  // Two names and 400 fillers make 402 words, hence chunks of 300 and 102. The sign added later
  // falls into the second, after the first has already given its span.
  for (int i = 0; i < 400; ++i) text += " und";
  const auto before = (*model)->spans_of(text);
  ASSERT_TRUE(before) << before.error().text();
  EXPECT_EQ(before->size(), 1U);
  text += " \u20ac";
  const auto failed = (*model)->spans_of(text);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, NerErrorKind::Tokenizer);
  // The same failure seen through find_spans: the kind is dropped, and no partial list of spans
  // comes back.
  EXPECT_EQ((*model)->find_spans(text), std::unexpected(NerFailure::InferenceFailed));
  EXPECT_EQ((*model)->find_spans("Anna \xff"), std::unexpected(NerFailure::InferenceFailed));  // not UTF-8
}

TEST(NerModel, WordsWithoutIdsAreLeftOutInsteadOfFailingThePage) {
  // A normalizer that drops the soft hyphen: the lone soft hyphen is a model word with no id.
  TestModel files;
  files.vocabulary.tokenizer["normalizer"] = {
      {"type", "Replace"}, {"pattern", {{"String", "\u00ad"}}}, {"content", ""}};
  // The fixture has already written a folder with the unchanged tokenizer; writing again replaces
  // the files before the model is loaded.
  write_model_folder(files.dir.path(), embedding_encoder(marking_table(files.vocabulary, NAMES)), marking_head(),
                     files.vocabulary.tokenizer.dump());
  auto model = load_model(files.dir.path(), 1);
  ASSERT_TRUE(model) << model.error().text();
  const std::string text = "Frau Anna \u00ad Keller wohnt in Bern";
  const auto spans = (*model)->spans_of(text);
  ASSERT_TRUE(spans) << spans.error().text();
  // The word without ids is left out before scoring, so "Anna" and "Keller" become neighbours and
  // form one name. The offsets still refer to the full text, which is why the soft hyphen appears
  // inside the span.
  EXPECT_EQ(span_texts(text, *spans), (std::vector<std::string>{"Anna \u00ad Keller"}));
}

TEST(NerModel, EncoderInputStaysBoundedForAHugeWord) {
  const TestModel files;
  auto model = load_model(files.dir.path(), 1);
  ASSERT_TRUE(model);
  // 20,000 letters encode to 20,000 single-character ids. The test encoder, like a real one, has
  // position embeddings for 1,024 ids only and fails on a longer input.
  std::string text = "Anna Keller " + std::string(20000, 'x') + " " + std::string(20000, 'y') + " Hans";
  const auto spans = (*model)->spans_of(text);
  ASSERT_TRUE(spans) << spans.error().text();
  // Both huge words must be cut down without losing the names on either side of them.
  EXPECT_EQ(span_texts(text, *spans), (std::vector<std::string>{"Anna Keller", "Hans"}));
  std::string many;
  // 252 words fit into one chunk, but the fillers need at least ten ids each, 2,500 or more in
  // all. A limit on words alone would not keep the encoder input within 1,024 ids.
  for (int i = 0; i < 250; ++i) many += "xxxxxxxxxx ";
  many += "Hans Meier";
  const auto bounded = (*model)->spans_of(many);
  ASSERT_TRUE(bounded) << bounded.error().text();
  EXPECT_EQ(span_texts(many, *bounded), (std::vector<std::string>{"Hans Meier"}));
}

TEST(NerModel, FingerprintsAreIndependentCopiesInFileOrder) {
  const TestModel files;
  auto model = load_ner_model(files.dir.path(), 1);
  ASSERT_TRUE(model);
  auto first = (*model)->fingerprints();
  const auto second = (*model)->fingerprints();
  ASSERT_EQ(first.size(), 3U);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0].name, "encoder.onnx");
  EXPECT_EQ(first[1].name, "testa.onnx");
  EXPECT_EQ(first[2].name, "tokenizer.json");
  EXPECT_EQ(first[2].sha256, sha256_hex(files.vocabulary.tokenizer.dump()));
  // Changes only the returned list; a later call must still give the original digest.
  first[0].sha256 = "changed";
  EXPECT_EQ((*model)->fingerprints(), second);
}

TEST(NerModel, ThreadCountsOneAndFour) {
  const TestModel files;
  const std::string text = "Frau Anna Maria Müller wohnt in Bern";
  // The runtime starts one helper thread of its own the first time it is used in a process.
  ASSERT_TRUE(load_ner_model(files.dir.path(), 1));
  const std::size_t before = thread_count();
  std::vector<NerSpan> single;
  {
    // The inner block destroys this model before the next is loaded, so the count taken later is
    // compared with a state without other models.
    auto model = load_ner_model(files.dir.path(), 1);
    ASSERT_TRUE(model);
    EXPECT_EQ(thread_count(), before);  // no pool: inference runs on the calling thread
    single = *(*model)->find_spans(text);
  }
  auto model = load_ner_model(files.dir.path(), 4);
  ASSERT_TRUE(model);
  EXPECT_EQ(thread_count(), before + 3);  // a pool of four: three workers beside the caller
  EXPECT_EQ(*(*model)->find_spans(text), single);
}

// The load failures, in the order the files are read.
TEST(NerModel, LoadFailures) {
  {
    const TempDir dir;
    const auto missing = load_ner_model(dir.path() / "none", 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), NerError::file_error("encoder.onnx", "entity not found"));
  }
  {
    TestModel files;
    std::filesystem::remove(files.dir.path() / "testa.onnx");
    EXPECT_EQ(load_ner_model(files.dir.path(), 1).error(), NerError::file_error("testa.onnx", "entity not found"));
  }
  struct Case {
    const char* file;
    std::string bytes;
    NerErrorKind kind;
  };
  const std::string encoder = embedding_encoder(marking_table(word_vocabulary(WORDS), NAMES));
  // The cases cover empty and cut files, but also well-formed ones that do not fit: networks with
  // an input missing and a tokenizer of another model type. These must be refused at load, not at
  // the first text.
  const Case cases[] = {
      {"encoder.onnx", "", NerErrorKind::Inference},
      {"encoder.onnx", encoder.substr(0, encoder.size() / 2), NerErrorKind::Inference},
      {"encoder.onnx", embedding_encoder(marking_table(word_vocabulary(WORDS), NAMES), EncoderForm::OneInput),
       NerErrorKind::Inference},
      {"testa.onnx", marking_head(HeadForm::TwoInputs), NerErrorKind::Inference},
      {"tokenizer.json", "", NerErrorKind::Tokenizer},
      {"tokenizer.json", R"({"model": {"type": "BPE", "vocab": {}, "merges": []}})", NerErrorKind::Tokenizer},
  };
  for (const auto& c : cases) {
    TestModel files;
    // Only this file is replaced in an otherwise good folder, so the error kind can be traced to
    // it.
    files.dir.write(c.file, c.bytes);
    const auto loaded = load_ner_model(files.dir.path(), 1);
    ASSERT_FALSE(loaded) << c.file;
    EXPECT_EQ(loaded.error().kind, c.kind) << c.file << ": " << loaded.error().text();
  }
}

TEST(NerModel, RunFailuresNameWhatIsWrong) {
  struct Case {
    EncoderForm encoder;
    HeadForm head;
    NerErrorKind kind;
    std::string message;  // for Model failures, with L = 4 + 2 words + 1 = 7
  };
  // These forms load and fail only in a run. For 7 ids the encoder should give 7 * 512 = 3584
  // values, but the narrow one gives 7 * 256 = 1792. The head should give 12 values per word, 24
  // for two words, but the short one gives one per word, so 2.
  const Case cases[] = {
      {EncoderForm::NarrowOutput, HeadForm::Normal, NerErrorKind::Model,
       "encoder [1, 7, 256]: attesi 3584 valori, trovati 1792"},
      {EncoderForm::IntegerOutput, HeadForm::Normal, NerErrorKind::Inference, ""},
      {EncoderForm::ThreeInputs, HeadForm::Normal, NerErrorKind::Inference, ""},
      {EncoderForm::Normal, HeadForm::ShortOutput, NerErrorKind::Model, "[1, 2]: attesi 24 valori, trovati 2"},
      {EncoderForm::Normal, HeadForm::IntegerOutput, NerErrorKind::Inference, ""},
      {EncoderForm::Normal, HeadForm::NoOutput, NerErrorKind::Model, "uscita `logits` assente"},
      {EncoderForm::NoOutput, HeadForm::Normal, NerErrorKind::Model, "uscita dell'encoder assente"},
  };
  for (const auto& c : cases) {
    const TestModel files(c.encoder, c.head);
    auto model = load_model(files.dir.path(), 1);
    ASSERT_TRUE(model) << model.error().text();
    const auto spans = (*model)->spans_of("Anna Keller");
    ASSERT_FALSE(spans);
    EXPECT_EQ(spans.error().kind, c.kind) << spans.error().text();
    // An empty message marks a case in which only the error kind is compared.
    if (!c.message.empty()) {
      EXPECT_EQ(spans.error().message, c.message);
    }
    EXPECT_EQ((*model)->find_spans("Anna Keller"), std::unexpected(NerFailure::InferenceFailed));
  }
}

}  // namespace
}  // namespace quarvelo::ner
