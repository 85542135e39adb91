#include "quarvelo/pdf-engine/pdfium_binding.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using testing::run_command;
using testing::TempDir;

bool scan_chunks(std::initializer_list<std::string_view> chunks) {
  V8Scan scan;
  for (std::string_view chunk : chunks) scan.feed(std::as_bytes(std::span(chunk.data(), chunk.size())));
  return scan.found();
}

TEST(V8Scan, MatchesExactBytesAcrossChunks) {
  struct Case {
    std::vector<std::string_view> chunks;
    bool found;
  } cases[] = {
      {{"abc v8::Isolate"}, true}, {{"xxv8", "::"}, true}, {{"v", "8", ":", ":"}, true}, {{"vv8::"}, true},
      {{"v8:v8::"}, true},         {{"v8:x:"}, false},     {{"v8 ::"}, false},           {{"V8::"}, false},
      {{"v8:", "x:"}, false},      {{""}, false},
  };
  for (const auto& c : cases) {
    V8Scan scan;
    for (std::string_view chunk : c.chunks) scan.feed(std::as_bytes(std::span(chunk.data(), chunk.size())));
    EXPECT_EQ(scan.found(), c.found) << c.chunks.front();
  }
  EXPECT_TRUE(scan_chunks({"v8", "::"}));
}

TEST(PdfiumPlaces, ThreePlacesBesideTheExecutableInOrder) {
  const auto places = pdfium_places_beside("/opt/app/bin");
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], fs::path("/opt/app/bin/../lib/quarvelo/libpdfium.so"));
  EXPECT_EQ(places[1], fs::path("/opt/app/bin/libpdfium.so"));
  EXPECT_EQ(places[2], fs::path("/opt/app/bin/../lib/libpdfium.so"));
}

TEST(VincolaPdfium, RefusesFilesThatAreNotAUsableLibrary) {
  TempDir dir;
  const std::string empty = dir.write("empty.so", "").string();
  const std::string v8 = dir.write("v8.so", std::string(70000, 'x') + "v8::Isolate").string();
  // The marker straddles the 65,536-byte read boundary.
  const std::string straddle = dir.write("straddle.so", std::string(65534, 'x') + "v8::").string();
  const std::string folder = dir.path().string();
  const std::string absent = (dir.path() / "absent.so").string();

  auto empty_result = vincola_pdfium_at(empty);
  ASSERT_FALSE(empty_result);
  EXPECT_TRUE(empty_result.error().starts_with("caricamento di " + empty)) << empty_result.error();

  EXPECT_EQ(vincola_pdfium_at(v8).error(), "build PDFium con V8 rifiutata: " + v8 + " contiene il motore JavaScript");
  EXPECT_EQ(vincola_pdfium_at(straddle).error(),
            "build PDFium con V8 rifiutata: " + straddle + " contiene il motore JavaScript");
  EXPECT_EQ(vincola_pdfium_at(folder).error(), "impossibile ispezionare " + folder + ": " + std::strerror(EISDIR));
  EXPECT_EQ(vincola_pdfium_at(absent).error(), "impossibile ispezionare " + absent + ": " + std::strerror(ENOENT));
  EXPECT_EQ(vincola_pdfium_at("").error(), std::string("impossibile ispezionare : ") + std::strerror(ENOENT));
}

TEST(VincolaPdfium, LoadsTheScannedLibraryAfterAnotherWasRefused) {
  // The loader must not hand back a library it already holds under another name.
  const std::string zlib = run_command("ldconfig -p | awk '/libz.so.1 .*x86-64/ {print $NF; exit}'");
  ASSERT_FALSE(vincola_pdfium_at(zlib.substr(0, zlib.find('\n'))));
  EXPECT_TRUE(vincola_pdfium_at(QUARVELO_PDFIUM_BUILT));
}

TEST(VincolaPdfium, AcceptsTheRealLibrary) {
  EXPECT_TRUE(vincola_pdfium_at(QUARVELO_PDFIUM_BUILT)) << vincola_pdfium_at(QUARVELO_PDFIUM_BUILT).error();
}

TEST(VincolaPdfium, RefusesALibraryThatLacksAFunction) {
  // Any shared library without PDFium's entry points: zlib is always there.
  const std::string zlib = run_command("ldconfig -p | awk '/libz.so.1 .*x86-64/ {print $NF; exit}'");
  ASSERT_FALSE(zlib.empty());
  const std::string path = zlib.substr(0, zlib.find('\n'));
  auto result = vincola_pdfium_at(path);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "funzione FPDF_InitLibrary assente in " + path);
}

// Runs the probe (a copy of it placed in `exe_dir`, or the built one) with QUARVELO_PDFIUM_LIB set
// to `env` (or unset) and returns what it prints.
std::string probe(const std::optional<std::string>& env, const std::optional<fs::path>& exe_dir = std::nullopt,
                  const std::string& args = "") {
  std::string exe = QUARVELO_PDFIUM_PROBE;
  if (exe_dir) {
    fs::create_directories(*exe_dir);
    const fs::path copy = *exe_dir / "pdfium_probe";
    fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
    exe = copy.string();
  }
  const std::string prefix = env ? "env QUARVELO_PDFIUM_LIB='" + *env + "' " : "env -u QUARVELO_PDFIUM_LIB ";
  return run_command(prefix + "'" + exe + "' " + args + " 2>&1");
}

TEST(PdfiumReady, ChoosesTheFirstPlaceThatHoldsTheLibrary) {
  TempDir dir;
  const fs::path bin = dir.path() / "app" / "bin";
  const fs::path first = dir.path() / "app" / "lib" / "quarvelo" / "libpdfium.so";
  const fs::path second = bin / "libpdfium.so";

  // Nothing in place: the failure names the first place.
  const std::string missing = (bin / ".." / "lib" / "quarvelo" / "libpdfium.so").string();
  const std::string expected_missing =
      "libreria PDFium non caricabile: impossibile ispezionare " + missing + ": " + std::strerror(ENOENT) + "\n";
  EXPECT_EQ(probe(std::nullopt, bin), expected_missing + expected_missing);

  // Only the second place: it is used.
  fs::copy_file(QUARVELO_PDFIUM_BUILT, second);
  EXPECT_EQ(probe(std::nullopt, bin), "ok\n");

  // Both: the first wins, so a broken first place fails even though the second is good.
  fs::create_directories(first.parent_path());
  { std::ofstream(first) << "not a library"; }
  const std::string out = probe(std::nullopt, bin);
  EXPECT_TRUE(out.starts_with("libreria PDFium non caricabile: caricamento di " + missing)) << out;

  // A folder in the first place does not count as the library.
  fs::remove(first);
  fs::create_directories(first);
  EXPECT_EQ(probe(std::nullopt, bin), "ok\n");
}

TEST(PdfiumReady, VariableOverridesThePlaces) {
  TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(QUARVELO_PDFIUM_BUILT, bin / "libpdfium.so");

  // Set but empty: the places are not consulted.
  EXPECT_EQ(probe("", bin),
            std::string("libreria PDFium non caricabile: impossibile ispezionare : ") + std::strerror(ENOENT) + "\n" +
                "libreria PDFium non caricabile: impossibile ispezionare : " + std::strerror(ENOENT) + "\n");
  // A folder.
  EXPECT_EQ(probe(dir.path().string(), bin).substr(0, 73),
            ("libreria PDFium non caricabile: impossibile ispezionare " + dir.path().string()).substr(0, 73));
  // A V8 build.
  const std::string v8 = dir.write("v8/libpdfium.so", "....v8::....").string();
  EXPECT_EQ(probe(v8, bin), "libreria PDFium non caricabile: build PDFium con V8 rifiutata: " + v8 +
                                " contiene il motore JavaScript\nlibreria PDFium non caricabile: build PDFium con V8 "
                                "rifiutata: " +
                                v8 + " contiene il motore JavaScript\n");
  // The real library named by the variable.
  EXPECT_EQ(probe(std::string(QUARVELO_PDFIUM_BUILT), bin), "ok\n");
}

TEST(PdfiumReady, RelativeVariableLoadsTheScannedFileNotOneOnTheSearchPath) {
  TempDir dir;
  fs::copy_file(QUARVELO_PDFIUM_BUILT, dir.path() / "libpdfium.so");
  // A bare file name: it names the file in the current folder, never one found by the loader.
  const std::string out = run_command("cd '" + dir.path().string() + "' && env QUARVELO_PDFIUM_LIB=libpdfium.so '" +
                                      std::string(QUARVELO_PDFIUM_PROBE) + "' 2>&1");
  EXPECT_EQ(out, "ok\n");
  const std::string absent = run_command("cd '" + dir.path().string() + "' && env QUARVELO_PDFIUM_LIB=libz.so.1 '" +
                                         std::string(QUARVELO_PDFIUM_PROBE) + "' 2>&1");
  EXPECT_TRUE(absent.starts_with("libreria PDFium non caricabile: impossibile ispezionare " + dir.path().string() +
                                 "/libz.so.1"))
      << absent;
}

TEST(PdfiumReady, AFailureIsFinalForTheProcess) {
  // The probe asks twice; the second answer repeats the first even though nothing changed. Putting
  // the library in place meanwhile is covered by the same rule: the outcome is stored once.
  TempDir dir;
  const std::string out = probe((dir.path() / "none.so").string());
  const auto first_line = out.substr(0, out.find('\n') + 1);
  EXPECT_EQ(out, first_line + first_line);
}

}  // namespace
}  // namespace quarvelo
