/*
 * Checks the two flags, signed and truncated, that check_signature_and_tail returns for whole,
 * rewritten, encrypted and damaged PDFs. Documents are built in memory, some pass through qpdf,
 * and their bytes reach the check through one helper. The signed flag needs PDFium to open the
 * bytes, while the truncated flag depends on the end of the bytes alone. The last test therefore
 * starts the probe program as a separate process without a usable library and expects only the
 * signed flag to change.
 */
#include "quarvelo/pdf-engine/tail_check.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace quarvelo {
namespace {

using testing::DocumentLayout;
using testing::FieldKind;
using testing::PageLayout;

class TailCheckTest : public EngineTest {
 protected:
  static SignatureAndTail check(const std::string& bytes) {
    // The span only views the string, so the bytes must live until the call returns; a temporary
    // passed as the argument does.
    return check_signature_and_tail(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  // The file rewritten by qpdf with the given options.
  std::string through_qpdf(const std::string& bytes, const std::string& options) {
    const auto in = dir_.write("in.pdf", bytes);
    const auto out = dir_.path() / "out.pdf";
    int status = 0;
    // The options stay unquoted so that the shell splits them into separate arguments. qpdf's
    // error output joins the log, which is printed when the exit status is not 0.
    const std::string log =
        testing::run_command("qpdf " + options + " '" + in.string() + "' '" + out.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << log;
    return testing::read_file(out);
  }
};

const std::string SIGNED = testing::make_layout_pdf(
    DocumentLayout{.pages = {PageLayout{.texts = {{.text = "Vertrag"}},
                                        .fields = {{.kind = FieldKind::Signature, .name = "Unterschrift"}}}}});

TEST_F(TailCheckTest, SignatureFieldsWithAValueMakeTheFileSigned) {
  const std::string unsigned_form = testing::make_layout_pdf(DocumentLayout{
      .pages = {PageLayout{.fields = {{.kind = FieldKind::Text, .name = "Name", .value = "Anna Weber"}}}}});
  EXPECT_EQ(check(SIGNED), (SignatureAndTail{.is_signed = true, .truncated = false}));
  EXPECT_EQ(check(unsigned_form), (SignatureAndTail{.is_signed = false, .truncated = false}));
  EXPECT_EQ(check(testing::make_simple_pdf(2)), (SignatureAndTail{.is_signed = false, .truncated = false}));
  // Two signatures are as signed as one.
  const std::string twice = testing::make_layout_pdf(DocumentLayout{
      .pages = {PageLayout{.fields = {{.kind = FieldKind::Signature, .name = "A"},
                                      {.kind = FieldKind::Signature, .name = "B", .rect = {100, 600, 300, 620}}}}}});
  EXPECT_TRUE(check(twice).is_signed);
}

TEST_F(TailCheckTest, AnOpenDocumentCountsItsSignaturesLikeItsBytes) {
  EXPECT_TRUE(document_has_signatures(open_bytes(SIGNED)));
  EXPECT_FALSE(document_has_signatures(open_bytes(testing::make_simple_pdf(1))));
  auto closed = open_bytes(SIGNED);
  close_pdf(closed);
  // A closed document answers false instead of failing.
  EXPECT_FALSE(document_has_signatures(closed));
}

TEST_F(TailCheckTest, RewrittenFilesKeepTheirSignatureAndAreComplete) {
  // qpdf writes a cross-reference stream with object streams: the tail points at "N 0 obj".
  const std::string streams = through_qpdf(SIGNED, "--object-streams=generate");
  // Makes sure qpdf really wrote a cross-reference stream; otherwise the next check would pass
  // without covering that kind of tail.
  ASSERT_NE(streams.find("/XRef"), std::string::npos);
  EXPECT_EQ(check(streams), (SignatureAndTail{.is_signed = true, .truncated = false}));
  // An encrypted copy cannot be read without its password: not signed, as far as can be told.
  const std::string encrypted = through_qpdf(SIGNED, "--encrypt geheim geheim 256 --");
  EXPECT_EQ(check(encrypted), (SignatureAndTail{.is_signed = false, .truncated = false}));
}

TEST_F(TailCheckTest, CutOrDamagedFilesAreTruncated) {
  // The two flags are independent: every case is truncated, yet is_signed differs with how much
  // PDFium can still recover.
  struct Case {
    const char* name;
    std::string bytes;
    bool is_signed;
  } cases[] = {
      {"cut in half", SIGNED.substr(0, SIGNED.size() / 2), false},
      {"last line lost", SIGNED.substr(0, SIGNED.size() - 7), true},
      {"trailing garbage", SIGNED + "garbage", true},
      {"not a PDF", "Dear Sir,\nthis is a letter.\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = check(c.bytes);
    EXPECT_TRUE(result.truncated);
    // PDFium repairs what it can: a file whose last line is lost is still read whole.
    EXPECT_EQ(result.is_signed, c.is_signed);
  }
}

TEST_F(TailCheckTest, WithoutPdfiumNothingIsSignedButTheTailIsStillRead) {
  const std::string probe = QUARVELO_TAIL_CHECK_PROBE;
  const auto whole = dir_.write("signed.pdf", SIGNED);
  const auto cut = dir_.write("cut.pdf", SIGNED.substr(0, SIGNED.size() - 7));
  // The variable is set for the child command only, so each run chooses its library afresh and
  // this process keeps its own.
  const auto run = [&](const std::string& library, const std::filesystem::path& file) {
    return testing::run_command(std::string(PDFIUM_LIB_ENV) + "='" + library + "' '" + probe + "' '" + file.string() +
                                "'");
  };
  // The control run: with the real library the probe does see the signature, so the 0 in the next
  // run comes from the missing library.
  EXPECT_EQ(run(QUARVELO_PDFIUM_BUILT, whole), "signed 1 truncated 0\n");
  EXPECT_EQ(run((dir_.path() / "missing.so").string(), whole), "signed 0 truncated 0\n");
  EXPECT_EQ(run((dir_.path() / "missing.so").string(), cut), "signed 0 truncated 1\n");
}

}  // namespace
}  // namespace quarvelo
