/*
 * Covers the way from a page raster to Tesseract's output: converting to a grey image, choosing
 * the program and its language data, building the arguments, judging exit code and error output,
 * and running the process. The first steps are tested as plain functions. The process tests write
 * a shell script, point the environment variable for the program at it and call run_tesseract,
 * which shows how input, output, errors and the time limit are handled without a real Tesseract.
 */
#include "ocr/tesseract_runner.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "ocr_test_support.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"

namespace quarvelo {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_script;

// The smallest useful binary PGM: an 11-byte header for a 1 by 1 image, then one white pixel.
const std::vector<std::uint8_t> TINY_PGM{'P', '5', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 255};

TEST(GreyImage, HeaderAndLuma) {
  const PageRaster raster{
      .rgb = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}, .width = 3, .height = 2};
  const OcrImage image = rgb_to_pgm(raster, 300, 200, 4, 150);
  const std::string header = "P5\n3 2\n255\n";
  ASSERT_EQ(image.pgm.size(), header.size() + 6);
  EXPECT_EQ(std::string(image.pgm.begin(), image.pgm.begin() + 11), header);
  // The values fit the weights 0.299, 0.587 and 0.114 for red, green and blue with the fraction
  // dropped: pure green is 255 * 0.587 = 149.685 and gives 149, not 150. The last pixel is 2.99 +
  // 11.74 + 3.42 = 18.15, so 18.
  EXPECT_EQ(std::vector<std::uint8_t>(image.pgm.begin() + 11, image.pgm.end()),
            (std::vector<std::uint8_t>{255, 0, 76, 149, 29, 18}));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // The scale is page size divided by pixels: 300 / 3 and 200 / 2.
  EXPECT_DOUBLE_EQ(image.scale_x, 100);
  EXPECT_DOUBLE_EQ(image.scale_y, 100);
  EXPECT_EQ(image.page, 4u);
  EXPECT_EQ(image.dpi, 150u);
  EXPECT_FALSE(image.empty);
}

TEST(GreyImage, EmptyShortAndSurplusRasters) {
  const OcrImage empty = rgb_to_pgm(PageRaster{.width = 0, .height = 10}, 595, 842, 0, 72);
  EXPECT_TRUE(empty.empty);
  EXPECT_TRUE(empty.pgm.empty());
  // A width of 0 is divided as if it were 1, so the scale stays finite; the height still gives 842
  // / 10.
  EXPECT_DOUBLE_EQ(empty.scale_x, 595);
  EXPECT_DOUBLE_EQ(empty.scale_y, 84.2);

  // A raster with fewer bytes than its size claims gives a shorter image; an incomplete triple is
  // dropped; surplus bytes never push the pixels away from the end of the file.
  const OcrImage short_image = rgb_to_pgm(PageRaster{.rgb = {0, 0, 0, 9, 9}, .width = 2, .height = 2}, 2, 2, 0, 72);
  // Five bytes hold one whole triple and two left over, so one grey byte follows the header
  // instead of four.
  EXPECT_EQ(short_image.pgm.size(), std::string("P5\n2 2\n255\n").size() + 1);
  const OcrImage surplus =
      rgb_to_pgm(PageRaster{.rgb = std::vector<std::uint8_t>(3 * 5, 0), .width = 2, .height = 2}, 2, 2, 0, 72);
  // Five triples arrive for a 2 by 2 image; only the first four become pixels.
  EXPECT_EQ(surplus.pgm.size(), std::string("P5\n2 2\n255\n").size() + 4);
}

TEST(TesseractChoice, EnvironmentThenBesideTheExecutableThenDebian) {
  TempDir dir;
  const auto exe_dir = dir.path() / "bin";
  std::filesystem::create_directories(exe_dir / "tesseract");  // a folder of that name does not count
  // Both variables are cleared first so that settings of the machine running the tests cannot
  // change the choice.
  ScopedEnv no_program(TESSERACT_ENV, std::nullopt);
  ScopedEnv no_data(TESSDATA_ENV, std::nullopt);
  EXPECT_EQ(choose_tesseract(exe_dir), (TesseractSetup{"/usr/bin/tesseract", std::nullopt}));
  EXPECT_EQ(choose_tesseract(std::nullopt), (TesseractSetup{"/usr/bin/tesseract", std::nullopt}));

  const auto bundled = write_script(dir, "lib/quarvelo/tesseract", "exit 0");
  std::filesystem::create_directories(dir.path() / "lib/quarvelo/tessdata");
  const auto chosen = choose_tesseract(exe_dir);
  // Canonical paths are compared because the choice may reach the same file through a different
  // spelling, such as one with "..".
  EXPECT_EQ(std::filesystem::canonical(chosen.program), std::filesystem::canonical(bundled));
  ASSERT_TRUE(chosen.tessdata);
  EXPECT_EQ(std::filesystem::canonical(*chosen.tessdata),
            std::filesystem::canonical(dir.path() / "lib/quarvelo/tessdata"));

  {
    // An empty variable still counts as set: it replaces the bundled data folder with an empty
    // path.
    ScopedEnv data(TESSDATA_ENV, "");
    EXPECT_EQ(choose_tesseract(exe_dir).tessdata, "");
  }
  // An empty program name also counts as a choice. The bundled program is passed over, and its
  // data folder with it.
  ScopedEnv empty(TESSERACT_ENV, "");
  EXPECT_EQ(choose_tesseract(exe_dir), (TesseractSetup{"", std::nullopt}));
}

TEST(TesseractChoice, ArgumentsInTheirFixedOrder) {
  EXPECT_EQ(tesseract_arguments(300, 3, std::nullopt),
            (std::vector<std::string>{"stdin", "stdout", "-l", "deu+fra+ita", "--oem", "1", "--psm", "3", "--dpi",
                                      "300", "tsv"}));
  // The space in the folder name shows that the path stays a single argument. The word "tsv" stays
  // last, after the options.
  EXPECT_EQ(tesseract_arguments(600, 11, "/opt/t d"),
            (std::vector<std::string>{"stdin", "stdout", "-l", "deu+fra+ita", "--oem", "1", "--psm", "11", "--dpi",
                                      "600", "--tessdata-dir", "/opt/t d", "tsv"}));
}

TEST(TesseractOutcome, StandardErrorAndExitCode) {
  using Kind = EngineErrorKind;
  // Missing languages are reported even with exit code 0, each once and in order of appearance.
  // The code is taken from the quoted name or from the file name before ".traineddata", with
  // either kind of path separator. Otherwise a non-zero exit is described by the last line that is
  // not blank, trimmed. 137 is 128 + 9, the shell's code for a process ended by SIGKILL, and gets
  // no special treatment.
  struct Case {
    const char* name;
    int exit_code;
    std::string err;
    std::optional<EngineError> error;  // nothing: the output comes back
  } cases[] = {
      {"clean", 0, "Estimating resolution as 300\n", std::nullopt},
      {"languages named, exit 0", 0,
       "Failed loading language 'deu'\nFailed loading language 'deu'\r\n"
       "Error opening data file /usr/share/tessdata/ita.traineddata\nPlease make sure ...\n",
       EngineError::ocr_unavailable("dati delle lingue mancanti: deu, ita", {"deu", "ita"})},
      {"windows path", 1, "Error opening data file C:\\t\\tessdata\\fra.traineddata",
       EngineError::ocr_unavailable("dati delle lingue mancanti: fra", {"fra"})},
      {"quote missing", 0, "Failed loading language 'xyz",
       EngineError::ocr_unavailable("dati delle lingue mancanti: xyz", {"xyz"})},
      {"empty code", 1, "Failed loading language ''\nCould not initialize tesseract.\n",
       EngineError::ocr_unavailable("Could not initialize tesseract.", {})},
      {"blank lines only", 1, "\n  \n\t\n", EngineError::with_text(Kind::OcrFailed, "uscita 1: nessun messaggio")},
      {"nothing", 2, "", EngineError::with_text(Kind::OcrFailed, "uscita 2: nessun messaggio")},
      {"last line", 3, "first\n  Error during processing.  \n\n",
       EngineError::with_text(Kind::OcrFailed, "uscita 3: Error during processing.")},
      {"killed", 137, "x\n", EngineError::with_text(Kind::OcrFailed, "uscita 137: x")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = tesseract_outcome(c.exit_code, "TSV", c.err);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *c.error);
    } else {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, "TSV");
    }
  }
  EXPECT_EQ(EngineError::ocr_unavailable("dati delle lingue mancanti: deu", {"deu"}).message(),
            "OCR non disponibile: dati delle lingue mancanti: deu");
}

// Fake programs stand in for the failures real Tesseract cannot be made to show on demand.
class FakeTesseract : public ::testing::Test {
 protected:
  EngineResult<std::string> run_script(const std::string& body, std::chrono::milliseconds limit = 10s,
                                       std::span<const std::uint8_t> image = TINY_PGM) {
    const auto program = write_script(dir_, "tesseract", body);
    // Stays in force until run_tesseract has returned, then ends with this scope.
    ScopedEnv env(TESSERACT_ENV, program.string());
    return run_tesseract(image, 300, 3, limit);
  }
  TempDir dir_;
  // Keeps "--tessdata-dir" out of the command line, which the test of the passed arguments relies
  // on.
  ScopedEnv no_data_{TESSDATA_ENV, std::nullopt};
};

TEST_F(FakeTesseract, ReadsTheImageAndPassesTheCommandLine) {
  const auto seen = dir_.path() / "seen";
  // The script saves its input, prints each argument followed by "|" and writes a word to standard
  // error, which must not turn up in the returned output.
  const auto out =
      run_script("cat > '" + seen.string() + "'; printf '%s|' \"$@\"; echo \"OMP=$OMP_THREAD_LIMIT\"; echo noise >&2");
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(*out, "stdin|stdout|-l|deu+fra+ita|--oem|1|--psm|3|--dpi|300|tsv|OMP=1\n");
  EXPECT_EQ(testing::read_file(seen), std::string(TINY_PGM.begin(), TINY_PGM.end()));
}

TEST_F(FakeTesseract, OutputIsDecodedAsUtf8) {
  // The octal bytes 303 274 are "ü" in UTF-8; 377 (0xFF) can never occur in UTF-8 and becomes the
  // replacement character.
  const auto out = run_script("printf 'Z\\303\\274rich \\377'");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "Zürich \uFFFD");
}

TEST_F(FakeTesseract, MissingProgram) {
  ScopedEnv env(TESSERACT_ENV, (dir_.path() / "nowhere" / "tesseract").string());
  const auto out = run_tesseract(TINY_PGM, 300, 3);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), EngineError::ocr_unavailable(
                             "eseguibile non trovato: " + (dir_.path() / "nowhere" / "tesseract").string(), {}));

  ScopedEnv empty(TESSERACT_ENV, "");
  EXPECT_EQ(run_tesseract(TINY_PGM, 300, 3).error(), EngineError::ocr_unavailable("eseguibile non trovato: ", {}));
}

TEST_F(FakeTesseract, ProgramThatCannotBeStarted) {
  const auto program = dir_.write("tesseract", "not a program");
  // Without any execute permission the file is found but cannot be started, which separates this
  // error from a missing program.
  std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ScopedEnv env(TESSERACT_ENV, program.string());
  const auto out = run_tesseract(TINY_PGM, 300, 3);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), EngineError::with_text(EngineErrorKind::OcrFailed, "avvio: Permission denied"));
}

TEST_F(FakeTesseract, MissingLanguageWithExitZero) {
  // The script's last command succeeds, so the exit code is 0 and there is output; the messages
  // alone must turn the run into an error.
  const auto out = run_script(
      "cat >/dev/null; echo \"Error opening data file /x/tessdata/deu.traineddata\" >&2;"
      " echo \"Failed loading language 'deu'\" >&2; echo 'level\tpage_num'");
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), EngineError::ocr_unavailable("dati delle lingue mancanti: deu", {"deu"}));
}

TEST_F(FakeTesseract, NonZeroExit) {
  const auto out = run_script("cat >/dev/null; echo 'Error during processing.' >&2; exit 4");
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), EngineError::with_text(EngineErrorKind::OcrFailed, "uscita 4: Error during processing."));
}

TEST_F(FakeTesseract, EarlyExitWithoutReadingTheImage) {
  // Far more than a pipe holds: the writer meets a closed pipe, which must neither raise SIGPIPE in
  // this process nor block.
  std::vector<std::uint8_t> big(8 << 20, 200);
  const auto out = run_script("exit 0", 10s, big);
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(*out, "");
  // Closes its input before doing anything else, so the writer can meet the closed pipe while the
  // script is still running.
  const auto failed = run_script("exec 0<&-; echo 'gone' >&2; exit 1", 10s, big);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), EngineError::with_text(EngineErrorKind::OcrFailed, "uscita 1: gone"));
}

TEST_F(FakeTesseract, HangIsStoppedAtTheLimit) {
  // The first script never ends by itself. The other two exit at once but leave a background
  // process holding output pipes open, the third only standard error, so the end of the script
  // alone must not end the wait or escape the limit.
  for (const char* body : {"exec sleep 60", "cat >/dev/null; sleep 60 & exit 0", "sleep 60 </dev/null >&2 & exit 0"}) {
    SCOPED_TRACE(body);
    const auto start = std::chrono::steady_clock::now();
    const auto out = run_script(body, 1s);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), EngineError::with_text(EngineErrorKind::OcrFailed, "tempo massimo superato (1 s)"));
    // The lower bound shows that the limit was waited for, the upper one that nobody waited for
    // the 60-second sleep.
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 3s);
  }
}

TEST_F(FakeTesseract, ChildIsGoneAfterTheTimeLimit) {
  const auto pid_file = dir_.path() / "pid";
  // exec keeps the process id, so the number written by the shell is also that of the sleep that
  // has to be stopped.
  const auto out = run_script("echo $$ > '" + pid_file.string() + "'; exec sleep 60", 500ms);
  ASSERT_FALSE(out);
  const int pid = std::stoi(testing::read_file(pid_file));
  // Signal 0 only asks whether the process exists. A killed child that had not been reaped would
  // still count as existing.
  EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped: no such process any more
}

}  // namespace
}  // namespace quarvelo
