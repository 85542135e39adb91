/*
 * Feeds small hand-written file ends to the tail scan and checks whether each counts as truncated.
 * A helper runs every text through both the in-memory and the file variant and requires the same
 * answer, so the tables of cases cover both. Most texts start with the same 9-byte header, which
 * is why 9 is the usual correct offset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "quarvelo/pdf-engine/tail_check.hpp"

namespace quarvelo {
namespace {

using namespace std::string_literals;

// Returns the in-memory answer after comparing it with the file answer. The path is the same for
// each call in a process, so calls must not overlap; the process id keeps parallel test processes
// apart.
bool truncated(std::string_view text) {
  const bool in_memory = pdf_tail_truncated(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // The same bytes read from a file, block by block, give the same answer.
  const auto path = std::filesystem::temp_directory_path() / ("quarvelo-tail-" + std::to_string(::getpid()) + ".pdf");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  EXPECT_EQ(pdf_file_tail_truncated(path.string()), std::optional<bool>(in_memory));
  std::filesystem::remove(path);
  return in_memory;
}

// A body whose cross-reference section starts at offset 9 (after the 9-byte header line).
const std::string HEAD = "%PDF-1.7\n";

TEST(TailScan, CompleteEndsAreNotTruncated) {
  // In "earlier update ignored" the table starts at 9 + 5 ("junk" and its line break) + 6 ("%%EOF"
  // and its line break) = 20. The s suffix in the white space case keeps the NUL byte, where a
  // plain literal would end.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"classic table, line break after EOF", HEAD + "xref\n0 1\ntrailer<<>>\nstartxref\n9\n%%EOF\n"},
      {"classic table, nothing after EOF", HEAD + "xref\nstartxref\n9\n%%EOF"},
      {"white space of every kind after EOF", HEAD + "xref\nstartxref 9 %%EOF\r\n\t\f \0"s},
      {"white space before the table", "%PDF-1.7\n  \r\nxref\nstartxref\n9\n%%EOF\n"},
      {"cross-reference stream", HEAD + "12 0 obj\n<</Type/XRef>>\nstartxref\n9\n%%EOF\n"},
      {"stream header with spacing", HEAD + "12   0obj\nstartxref\n9\n%%EOF\n"},
      {"earlier update ignored", HEAD + "junk\n%%EOF\nxref\nstartxref\n20\n%%EOF\n"},
      {"last startxref before EOF wins", HEAD + "xref\nstartxref\n999\nstartxref\n9\n%%EOF\n"},
      {"bytes between number and EOF not examined", HEAD + "xref\nstartxref\n9 garbage\n%%EOF\n"},
      {"table far from the end", HEAD + "xref\n" + std::string(300000, ' ') + "startxref\n9\n%%EOF\n"},
      {"long white space after EOF", HEAD + "xref\nstartxref\n9\n%%EOF" + std::string(200000, '\n')},
  };
  for (const auto& c : cases) EXPECT_FALSE(truncated(c.bytes)) << c.name;
}

TEST(TailScan, UnreadableFileGivesNoAnswer) {
  EXPECT_EQ(pdf_file_tail_truncated("/nonexistent/quarvelo.pdf"), std::nullopt);
  // The directory exists but cannot be read as a file, so this too must give no answer rather than
  // "truncated".
  EXPECT_EQ(pdf_file_tail_truncated(std::filesystem::temp_directory_path().string()), std::nullopt);
}

TEST(TailScan, IrregularEndsAreTruncated) {
  // "startxre" has 8 characters, one less than the keyword, so it must not borrow a byte from
  // "%%EOF". 18446744073709551616 is 2^64, one more than 64 bits hold. "120obj" fails because the
  // two numbers need a gap, whereas "0obj" is accepted above.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"four bytes", "%%EO"},
      {"exactly EOF", "%%EOF"},
      {"no EOF", HEAD + "xref\nstartxref\n9\n"},
      {"stray letter after EOF", HEAD + "xref\nstartxref\n9\n%%EOF\nx"},
      {"cut inside the last EOF", HEAD + "xref\nstartxref\n9\n%%EOF\n%%EO"},
      {"EOF too close to the start", "startxre%%EOF"},
      {"no startxref", HEAD + "xref\n9\n%%EOF\n"},
      {"startxref overlapping EOF", HEAD + "xref\nstartxre%%EOF\n"},
      {"startxref without number", HEAD + "xref\nstartxref\n%%EOF\n"},
      {"startxref followed by a word", HEAD + "xref\nstartxref\nnine\n%%EOF\n"},
      {"offset beyond the end", HEAD + "xref\nstartxref\n4000\n%%EOF\n"},
      {"offset overflowing 64 bits", HEAD + "xref\nstartxref\n18446744073709551616\n%%EOF\n"},
      {"offset at neither table nor object", HEAD + "xref\nstartxref\n3\n%%EOF\n"},
      {"object header without obj", HEAD + "12 0 R\nstartxref\n9\n%%EOF\n"},
      {"object number alone", HEAD + "12 obj\nstartxref\n9\n%%EOF\n"},
      {"object header without gap", HEAD + "120obj\nstartxref\n9\n%%EOF\n"},
      {"negative offset", HEAD + "xref\nstartxref\n-9\n%%EOF\n"},
  };
  for (const auto& c : cases) EXPECT_TRUE(truncated(c.bytes)) << c.name;
}

TEST(TailScan, OffsetsAtTheEdgesOfTheFile) {
  // The file's own length as the offset: one past the last byte.
  std::string body = HEAD + "xref\nstartxref\n";
  const std::string end = "\n%%EOF\n";
  // The body has 9 + 5 + 10 = 24 bytes, the offset 2 digits and the end 7, so the length is 33.
  // The 2 holds only while the length has two digits.
  const std::size_t length = body.size() + 2 + end.size();
  EXPECT_TRUE(truncated(body + std::to_string(length) + end));
  EXPECT_FALSE(truncated(body + "09" + end));  // leading zero, still offset 9
  // An offset into the white space after %%EOF finds nothing before the end.
  EXPECT_TRUE(truncated(body + "32" + end + "   "));
}

}  // namespace
}  // namespace quarvelo
