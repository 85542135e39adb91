/*
 * Checks the PDF inspector from outside, by writing PDF bytes into a temporary folder, inspecting
 * them and comparing the complete report or the error. Most documents come from a builder callback
 * that adds objects and returns extra entries for the page, catalog or trailer; others are
 * assembled by hand or rewritten by the qpdf tool where cross-reference streams, object streams or
 * encryption are needed. Comparing whole reports means a flag set by mistake fails a test just as
 * a missing one does. The qpdf command must be runnable for several of the tests.
 */
#include "quarvelo/ispezione-pdf/ispeziona.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <span>
#include <thread>

#include <fmt/format.h>

#include "quarvelo/test-support/hostile_pdf.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

using testing::one_page_pdf;
using testing::PageExtras;
using testing::PdfBuilder;

// GoogleTest builds a new fixture object for each test, so the folder and the file counter are not
// shared between tests.
class IspezionaTest : public ::testing::Test {
 protected:
  // The counter goes up before each write, so several documents inspected in one test get
  // different paths.
  std::expected<RapportoIspezione, ErroreIspezione> inspect(std::string_view bytes) {
    return ispeziona(dir_.write(fmt::format("f{}.pdf", ++count_), bytes));
  }
  // For documents that must be inspectable. A failure is recorded with the inspector's message and
  // an empty report is returned, so the test goes on and the caller's comparison runs without
  // touching a missing value.
  RapportoIspezione report(std::string_view bytes) {
    auto result = inspect(bytes);
    EXPECT_TRUE(result) << result.error().message();
    return result.value_or(RapportoIspezione{});
  }
  // The path of `bytes` rewritten by the qpdf tool with `options`.
  std::filesystem::path through_qpdf(std::string_view bytes, const std::string& options) {
    const auto in = dir_.write(fmt::format("in{}.pdf", ++count_), bytes);
    // The counter is not raised again, so input and output of one run share a number, as in
    // in3.pdf and out3.pdf.
    const auto out = dir_.path() / fmt::format("out{}.pdf", count_);
    int status = 0;
    testing::run_command(fmt::format("qpdf {} '{}' '{}' 2>&1", options, in.string(), out.string()), &status);
    // This records a failure without stopping, so the path is returned even when the tool failed
    // and the output may not exist.
    EXPECT_EQ(status, 0) << options;
    return out;
  }
  // Each case: what the document adds, and the one flag it must set (nothing else).
  struct FlagCase {
    const char* name;
    std::function<PageExtras(PdfBuilder&)> add;
    bool RapportoIspezione::*flag;
  };
  // Builds the expected report from a one-page default and switches on the case's flag through the
  // member pointer. The equality covers the page count and the other eight flags too, so a
  // structure that also sets a neighbouring flag fails its case.
  void expect_one_flag_each(std::span<const FlagCase> cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      RapportoIspezione expected{.page_count = 1};
      expected.*c.flag = true;
      EXPECT_EQ(report(one_page_pdf(c.add)), expected);
    }
  }
  testing::TempDir dir_;
  int count_ = 0;
};

// A document holding `body` as an object of its own that nothing refers to.
std::function<PageExtras(PdfBuilder&)> loose(std::string body) {
  // The body is captured by value because the returned function runs after this call has ended and
  // its parameter is gone.
  return [body](PdfBuilder& p) {
    p.add(body);
    return PageExtras{};
  };
}
// The stream counterpart of loose: the entries go into the stream's dictionary, which the
// inspector examines in place of the stream itself.
std::function<PageExtras(PdfBuilder&)> loose_stream(std::string entries, std::string data) {
  return [entries, data](PdfBuilder& p) {
    p.add_stream(entries, data);
    return PageExtras{};
  };
}

// The baseline without extras. Tests that change or extend it rely on its report having one page
// and no flag, so that a flag seen later comes from what they added.
std::string plain() {
  return one_page_pdf([](PdfBuilder&) { return PageExtras{}; });
}

// Pins that baseline, and uses a three-page file to show that the count follows the document
// instead of being fixed at one.
TEST_F(IspezionaTest, CleanFileGivesItsPagesAndNoFlag) {
  const RapportoIspezione clean = report(plain());
  EXPECT_EQ(clean, (RapportoIspezione{.page_count = 1}));
  EXPECT_TRUE(clean.pulito());
  EXPECT_EQ(report(testing::make_simple_pdf(3)).page_count, 3u);
}

TEST_F(IspezionaTest, EachStructureSetsItsOwnFlag) {
  // Presence of the key is what counts for several of these: an empty or null Annots, and Outlines
  // naming an object that is not there, still set their flags. The loose cases are referenced by
  // nothing, so they are found only because the inspector goes through the objects of the
  // cross-reference table and does not just follow links from the catalog.
  const FlagCase cases[] = {
      {"info",
       [](PdfBuilder& p) { return PageExtras{.trailer = fmt::format("/Info {} 0 R", p.add("<< /Title (x) >>"))}; },
       &RapportoIspezione::has_document_info},
      {"metadata key",
       [](PdfBuilder& p) { return PageExtras{.catalog = fmt::format("/Metadata {} 0 R", p.add_stream("", "x"))}; },
       &RapportoIspezione::has_xmp_metadata},
      {"metadata type", loose_stream("/Type /Metadata /Subtype /XML", "<x/>"), &RapportoIspezione::has_xmp_metadata},
      {"empty annots", [](PdfBuilder&) { return PageExtras{.page = "/Annots []"}; },
       &RapportoIspezione::has_annotations},
      {"null annots", [](PdfBuilder&) { return PageExtras{.page = "/Annots null"}; },
       &RapportoIspezione::has_annotations},
      {"loose annot", loose("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>"), &RapportoIspezione::has_annotations},
      {"acroform", [](PdfBuilder&) { return PageExtras{.catalog = "/AcroForm << /Fields [] >>"}; },
       &RapportoIspezione::has_forms},
      {"embedded files key", loose("<< /EmbeddedFiles << /Names [] >> >>"), &RapportoIspezione::has_attachments},
      {"embedded file stream", loose_stream("/Type /EmbeddedFile", "dati"), &RapportoIspezione::has_attachments},
      {"filespec", loose("<< /Type /Filespec /F (a.txt) >>"), &RapportoIspezione::has_attachments},
      {"javascript action", loose("<< /S /JavaScript /JS (1) >>"), &RapportoIspezione::has_javascript},
      {"js key only", loose("<< /JS 9 0 R >>"), &RapportoIspezione::has_javascript},
      {"javascript name tree", loose("<< /JavaScript << /Names [] >> >>"), &RapportoIspezione::has_javascript},
      {"ocproperties", [](PdfBuilder&) { return PageExtras{.catalog = "/OCProperties << /OCGs [] /D << >> >>"}; },
       &RapportoIspezione::has_optional_content},
      {"ocg", loose("<< /Type /OCG /Name (n) >>"), &RapportoIspezione::has_optional_content},
      {"dangling outlines", [](PdfBuilder&) { return PageExtras{.catalog = "/Outlines 99 0 R"}; },
       &RapportoIspezione::has_outlines},
      {"outlines type", loose("<< /Type /Outlines /Count 0 >>"), &RapportoIspezione::has_outlines},
  };
  expect_one_flag_each(cases);
}

TEST_F(IspezionaTest, OnlyKeysAndDirectNamesCount) {
  struct Case {
    const char* name;
    std::function<PageExtras(PdfBuilder&)> add;
  } cases[] = {
      // Keys and names are case-sensitive.
      {"lower-case key", [](PdfBuilder&) { return PageExtras{.page = "/annots []"}; }},
      {"lower-case type", loose("<< /Type /annot >>")},
      // A Type given by reference is not followed.
      {"type by reference",
       [](PdfBuilder& p) {
         // The inner add runs first and supplies the number for the reference. The name then
         // stands as an object of its own, which is neither dictionary nor array, so it sets
         // nothing either.
         p.add(fmt::format("<< /Type {} 0 R >>", p.add("/Annot")));
         return PageExtras{};
       }},
      // Keys that mean something only to a reader of the page's content.
      {"resources of the page",
       [](PdfBuilder&) { return PageExtras{.resources = "/ExtGState << /G1 << /CA 1 >> >>"}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected report has no flag at all, so a looser match on any key or name would show
    // here.
    EXPECT_EQ(report(one_page_pdf(c.add)), (RapportoIspezione{.page_count = 1}));
  }
}

// A structure written directly inside another object (a catalog's Names dictionary, an action
// written into the catalog or a page, an array of actions) is data a reader acts on as much as one
// written as an object of its own. None of these files uses a Type entry the reader could do without.
TEST_F(IspezionaTest, DictionariesWrittenInsideOtherObjectsAreExaminedToo) {
  // The inspector walks direct values with a work list. In the deeply nested case it goes from the
  // outer dictionary through three arrays to a dictionary, then through B to the one whose Type is
  // OCG, which sets the flag. The last case puts its structure under an unknown trailer key, which
  // works because the trailer is examined like any other object.
  const FlagCase cases[] = {
      {"inline names", [](PdfBuilder&) { return PageExtras{.catalog = "/Names << /EmbeddedFiles << /Names [] >> >>"}; },
       &RapportoIspezione::has_attachments},
      {"attachment without types behind inline names",
       [](PdfBuilder& p) {
         // The stream has no entries that set a flag, so the result rests on the dictionaries
         // leading to it. The file specification sits in a separate Kids object and carries no
         // Type.
         const int data = p.add_stream("", "dati");
         return PageExtras{.catalog =
                               fmt::format("/Names << /EmbeddedFiles << /Kids [{} 0 R] >> >>",
                                           p.add(fmt::format("<< /Names [(a.txt) << /F (a.txt) /EF << /F {} 0 R >> >>] "
                                                             "/Limits [(a.txt) (a.txt)] >>",
                                                             data)))};
       },
       &RapportoIspezione::has_attachments},
      {"embedded file opened by an action",
       [](PdfBuilder& p) {
         // No EmbeddedFiles key and no Type entry for a file appears here, so only the EF entry,
         // two direct dictionaries below the catalog, can set the attachment flag.
         return PageExtras{.catalog =
                               fmt::format("/OpenAction << /S /Launch /F << /F (a.txt) /EF << /F {} 0 R >> >> >>",
                                           p.add_stream("", "dati"))};
       },
       &RapportoIspezione::has_attachments},
      {"inline javascript names",
       [](PdfBuilder&) { return PageExtras{.catalog = "/Names << /JavaScript << /Names [] >> >>"}; },
       &RapportoIspezione::has_javascript},
      {"open action",
       [](PdfBuilder&) { return PageExtras{.catalog = "/OpenAction << /S /JavaScript /JS (app.alert(1)) >>"}; },
       &RapportoIspezione::has_javascript},
      {"page action", [](PdfBuilder&) { return PageExtras{.page = "/AA << /O << /S /JavaScript /JS (x) >> >>"}; },
       &RapportoIspezione::has_javascript},
      {"array of actions", loose("[<< /S /JavaScript >>]"), &RapportoIspezione::has_javascript},
      {"deeply nested", loose("<< /A [[[<< /B << /Type /OCG >> >>]]] >>"), &RapportoIspezione::has_optional_content},
      {"inline catalog", [](PdfBuilder&) { return PageExtras{.trailer = "/Extra << /Outlines << /Count 0 >> >>"}; },
       &RapportoIspezione::has_outlines},
  };
  expect_one_flag_each(cases);
}

// Here the name tree is inline in the catalog while the file specification is an object of its
// own, reached through the cross-reference table. Both point to the same flag, and the report must
// show that one alone.
TEST_F(IspezionaTest, AttachmentBehindInlineNamesIsFoundByItsFileSpecification) {
  const RapportoIspezione found = report(one_page_pdf([](PdfBuilder& p) {
    const int data = p.add_stream("", "dati");
    const int layout = p.add(fmt::format("<< /Type /Filespec /F (a.txt) /EF << /F {} 0 R >> >>", data));
    return PageExtras{.catalog = fmt::format("/Names << /EmbeddedFiles << /Names [(a.txt) {} 0 R] >> >>", layout)};
  }));
  EXPECT_EQ(found, (RapportoIspezione{.page_count = 1, .has_attachments = true}));
}

// The flag comes from the Prev entry in the newest trailer. The first update rewrites an existing
// object with harmless content, so nothing else may change in the report.
TEST_F(IspezionaTest, IncrementalUpdateIsReportedAndItsObjectsInspected) {
  const std::string updated = testing::append_update(
      plain(), {{testing::SKELETON_CONTENT, "<< /Length 0 >>\nstream\n\nendstream"}}, testing::SKELETON_CATALOG);
  EXPECT_EQ(report(updated), (RapportoIspezione{.page_count = 1, .has_incremental_update = true}));

  // The base has no annotation, so the annotation flag can come only from the object that the
  // update brought in.
  const std::string annotated = testing::append_update(
      plain(), {{6, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>"}}, testing::SKELETON_CATALOG);
  EXPECT_EQ(report(annotated),
            (RapportoIspezione{.page_count = 1, .has_annotations = true, .has_incremental_update = true}));
}

// One entry of a cross-reference stream with the field widths [1 4 2].
std::string xref_entry(int type, std::size_t field2, int field3) {
  std::string entry(1, static_cast<char>(type));
  for (int shift = 24; shift >= 0; shift -= 8) entry += static_cast<char>((field2 >> shift) & 0xFF);
  entry += static_cast<char>((field3 >> 8) & 0xFF);
  entry += static_cast<char>(field3 & 0xFF);
  return entry;
}

// A one-page file whose objects 5 and 6 (an honest null) sit in object stream 4, listed by the
// cross-reference stream 7; with `phantom`, object 8 is declared in that object stream too, which
// does not hold it.
std::string with_object_stream(bool phantom) {
  std::string out = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  const auto object = [&](int number, const std::string& body) {
    // The offset must be taken before the object is appended, since the table has to point at the
    // first byte of its header.
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", number, body);
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // Annots refers to object 6, the null in the object stream. The key is present all the same, so
  // this file is expected to report annotations.
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots 6 0 R >>");
  const std::string five = "<< /Filler 1 >>";
  // The header pairs each object number with its offset from First. Object 5 takes 15 characters
  // and a space follows, so object 6 starts at 16: the header is "5 0 6 16 ", nine bytes long, and
  // First is 9.
  const std::string header = fmt::format("5 0 6 {} ", five.size() + 1);
  const std::string data = header + five + " null";
  object(4, fmt::format("<< /Type /ObjStm /N 2 /First {} /Length {} >>\nstream\n{}\nendstream", header.size(),
                        data.size(), data));
  const std::size_t xref_at = out.size();
  // The stream has no Index entry, so its entries are taken as objects 0, 1, 2 and so on. They
  // must therefore be appended in number order, starting with the free entry for object 0.
  std::string entries = xref_entry(0, 0, 65535);
  for (std::size_t offset : offsets) entries += xref_entry(1, offset, 0);
  // Objects 5 and 6 are indexes 0 and 1 of object stream 4; the last entry lists the
  // cross-reference stream itself as object 7.
  entries += xref_entry(2, 4, 0) + xref_entry(2, 4, 1) + xref_entry(1, xref_at, 0);
  // Index 2 lies past the two objects the stream holds. The reader yields null for object 8, just
  // as for object 6, and only the stream's header, which lists 5 and 6, tells them apart.
  if (phantom) entries += xref_entry(2, 4, 2);
  out += fmt::format(
      "7 0 obj\n<< /Type /XRef /Size {} /W [1 4 2] /Root 1 0 R /Length {} >>\nstream\n{}\nendstream\n"
      "endobj\nstartxref\n{}\n%%EOF\n",
      phantom ? 9 : 8, entries.size(), entries, xref_at);
  return out;
}

// `base` followed by an update that writes `object` anew and lists it in a cross-reference stream
// pointing back with /Prev, as writers that use cross-reference streams save an incremental update.
std::string append_stream_update(const std::string& base, int object, const std::string& body) {
  // The last startxref is the one in force, which matters when the base already holds updates. The
  // number after it becomes the Prev of the new section.
  const std::size_t at = base.rfind("startxref");
  const std::size_t previous = std::stoul(base.substr(base.find_first_of("0123456789", at)));
  const std::size_t size_at = base.rfind("/Size");
  // Size is one more than the highest object number, so it is the first free number and serves for
  // the new cross-reference stream, which then raises Size by one.
  const int size = std::stoi(base.substr(base.find_first_of("0123456789", size_at)));
  std::string out = base;
  const std::size_t object_at = out.size();
  out += fmt::format("{} 0 obj\n{}\nendobj\n", object, body);
  const std::size_t xref_at = out.size();
  // The updated object, then the stream itself.
  const std::string entries = xref_entry(1, object_at, 0) + xref_entry(1, xref_at, 0);
  out += fmt::format(
      "{0} 0 obj\n<< /Type /XRef /Size {1} /W [1 4 2] /Index [{2} 1 {0} 1] /Root {3} 0 R /Prev {4} /Length {5} "
      ">>\nstream\n{6}\nendstream\nendobj\nstartxref\n{7}\n%%EOF\n",
      size, size + 1, object, testing::SKELETON_CATALOG, previous, entries.size(), entries, xref_at);
  return out;
}

TEST_F(IspezionaTest, IncrementalUpdateThroughACrossReferenceStreamIsReported) {
  const std::string updated =
      append_stream_update(plain(), testing::SKELETON_CONTENT, "<< /Length 0 >>\nstream\n\nendstream");
  int status = 0;
  // The update is assembled by hand, so an independent check comes first: without it, a malformed
  // file could be mistaken for a fault of the inspector.
  testing::run_command(
      fmt::format("qpdf --check '{}' >/dev/null 2>&1", dir_.write("stream-update.pdf", updated).string()), &status);
  EXPECT_EQ(status, 0) << "a well-formed update";
  EXPECT_EQ(report(updated), (RapportoIspezione{.page_count = 1, .has_incremental_update = true}));
}

TEST_F(IspezionaTest, ObjectStreamsAndCrossReferenceStreamsAreRead) {
  const std::string annotated = one_page_pdf([](PdfBuilder& p) {
    const int note = p.add("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Contents (n) >>");
    return PageExtras{.page = fmt::format("/Annots [{} 0 R]", note),
                      .trailer = fmt::format("/Info {} 0 R", p.add("<< /Title (t) >>"))};
  });
  const auto packed = through_qpdf(annotated, "--object-streams=generate");
  // Makes sure the tool really packed objects into streams; otherwise the rest would pass without
  // exercising them.
  ASSERT_NE(testing::read_file(packed).find("/ObjStm"), std::string::npos);
  auto result = ispeziona(packed);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(*result, (RapportoIspezione{.page_count = 1, .has_document_info = true, .has_annotations = true}));
}

TEST_F(IspezionaTest, EncryptedFilesAreRefusedWithOrWithoutAUserPassword) {
  // The empty user password lets the reader open the file, and the refusal comes from the check
  // made after loading. With a real user password, parsing throws and the inspector looks for
  // Encrypt in the trailer read so far. Both ways must end in the same error, for the 256-bit and
  // the 40-bit form.
  for (const char* options : {"--encrypt '' proprietario 256 --", "--encrypt utente proprietario 256 --",
                              "--allow-weak-crypto --encrypt utente proprietario 40 --"}) {
    SCOPED_TRACE(options);
    auto result = ispeziona(through_qpdf(plain(), options));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (ErroreIspezione{ErroreIspezione::NonIspezionabile{"documento cifrato"}}));
    EXPECT_EQ(result.error().message(), "il PDF non e' interamente ispezionabile: documento cifrato");
  }
}

TEST_F(IspezionaTest, DeclaredObjectThatFailsToLoadMakesTheFileUninspectable) {
  PdfBuilder pdf;
  // The references below are written as fixed numbers, so the order of the add calls matters:
  // catalog 1, page tree 2, page 3, then fillers 4 to 7.
  const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  // Nothing refers to the fillers, so a bad entry for object 7 is noticed only if declared objects
  // are loaded whether or not they are used.
  for (int i = 4; i <= 7; ++i) pdf.add("<< /Filler true >>");
  const std::string good = pdf.build(catalog);
  // Object 7 is declared at the offset of object 3, and then beyond the end of the file.
  const std::size_t object3 = good.find("3 0 obj");
  for (std::size_t offset : {object3, good.size() + 100}) {
    auto result = inspect(testing::with_xref_offset(good, 7, offset));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(),
              "il PDF non e' interamente ispezionabile: l'oggetto 7 0, dichiarato nella xref non e' stato caricato");
  }
  // The control: the same file with its correct table is inspectable, so the failures above come
  // from the changed offset alone.
  EXPECT_TRUE(inspect(good));

  // The same for an object declared inside an object stream that does not hold it, while an
  // honest null in an object stream loads.
  EXPECT_EQ(report(with_object_stream(false)), (RapportoIspezione{.page_count = 1, .has_annotations = true}));
  auto phantom = inspect(with_object_stream(true));
  ASSERT_FALSE(phantom);
  EXPECT_EQ(phantom.error().message(),
            "il PDF non e' interamente ispezionabile: l'oggetto 8 0, dichiarato nella xref non e' stato caricato");
}

TEST_F(IspezionaTest, DamagedFilesAreReadErrorsNotRepairs) {
  const std::string good = plain();
  std::string shifted = good;
  // Two bytes more before every object: every offset of the table is off, which a repairing reader
  // would silently reconstruct.
  shifted.insert(shifted.find("1 0 obj"), "  ");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", "questo non e' un PDF"},
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"shifted offsets", shifted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = inspect(c.bytes);
    ASSERT_FALSE(result);
    // Only the kind of error is checked, since its text comes from the reader and may differ
    // between versions.
    EXPECT_TRUE(std::holds_alternative<ErroreIspezione::Lettura>(result.error().variante)) << result.error().message();
  }
  int status = 0;
  testing::run_command(fmt::format("qpdf --check '{}' >/dev/null 2>&1", dir_.write("shifted.pdf", shifted).string()),
                       &status);
  // The tool exits with 2 for errors and 3 for warnings only, so anything but 2 shows that it got
  // through the file.
  EXPECT_NE(status, 2) << "qpdf itself repairs this file; the inspector must not";
}

TEST_F(IspezionaTest, UnreadablePathsGiveReadErrorsWithThePath) {
  const auto missing = dir_.path() / "manca.pdf";
  // A named pipe with no writer: reading it must not wait for one.
  const auto pipe = dir_.path() / "tubo.pdf";
  // This assertion must stay ahead of the thread: leaving the test while a started thread is still
  // joinable would end the process.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<bool> returned = false, released = false;
  // A watchdog that polls 50 times at 100 ms. If the inspector is still blocked by then, opening
  // and closing the write end gives it an end of file, and the released flag turns the wait into a
  // test failure instead of a hang.
  std::thread writer([&] {
    for (int i = 0; i < 50 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (returned) return;
    // Still waiting after 5 seconds: give the reader a writer so that the test can end.
    released = true;
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  auto from_pipe = ispeziona(pipe);
  // Set before the join so that the watchdog leaves at its next poll instead of running its full
  // five seconds.
  returned = true;
  writer.join();
  EXPECT_FALSE(released) << "the inspector waited for a writer of the pipe";
  for (const auto& path : {missing, dir_.path(), pipe}) {
    // The pipe's earlier result is reused, because the watchdog has ended and a second blocking
    // open would have nobody to release it. The directory and the missing file cannot block and
    // are inspected here.
    auto result = path == pipe ? from_pipe : ispeziona(path);
    ASSERT_FALSE(result);
    const auto* read = std::get_if<ErroreIspezione::Lettura>(&result.error().variante);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->percorso, path);
    EXPECT_TRUE(result.error().message().starts_with("impossibile leggere il PDF " + path.string() + ": "))
        << result.error().message();
  }
}

// A file larger than the memory that can hold it is a read error, not an exception out of the
// inspector.
TEST_F(IspezionaTest, FileTooLargeForMemoryIsAReadError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stops the process instead of failing the allocation";
#else
  // Only where the system refuses an allocation beyond its memory (heuristic or strict accounting).
  if (testing::read_file("/proc/sys/vm/overcommit_memory").starts_with("1")) GTEST_SKIP();
  const auto huge = dir_.write("enorme.pdf", plain());
  std::error_code error;
  // Growing the file to 2 to the power 42 bytes takes hardly any disk space where sparse files are
  // supported. The inspector sizes its buffer from the file size before reading, so the allocation
  // fails first and is reported as a read error.
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 42, error);
  if (error) GTEST_SKIP() << "no sparse file of 4 TiB here: " << error.message();
  auto result = ispeziona(huge);
  ASSERT_FALSE(result);
  const auto* read = std::get_if<ErroreIspezione::Lettura>(&result.error().variante);
  ASSERT_NE(read, nullptr) << result.error().message();
  EXPECT_EQ(read->percorso, huge);
#endif
}

TEST_F(IspezionaTest, PagesCountOnlyThroughReferencedCatalogAndTree) {
  PdfBuilder rootless;
  rootless.add("<< /Type /Catalog /Pages 2 0 R >>");
  rootless.add("<< /Type /Pages /Kids [] /Count 0 >>");
  std::string no_root = rootless.build(1);
  // Eleven spaces replace eleven characters, so the bytes that follow keep their positions and the
  // trailer merely loses its Root.
  no_root.replace(no_root.find("/Root 1 0 R"), 11, "           ");
  EXPECT_EQ(report(no_root).page_count, 0u);

  PdfBuilder direct;
  // The page tree is written directly into the catalog. Its one page is not counted, because the
  // inspector lists pages only when Pages is a reference.
  const int catalog = direct.add("<< /Type /Catalog /Pages << /Type /Pages /Kids [2 0 R] /Count 1 >> >>");
  direct.add("<< /Type /Page /MediaBox [0 0 10 10] >>");
  EXPECT_EQ(report(direct.build(catalog)).page_count, 0u);

  // A page tree that is missing, or that is not a dictionary, lists no page.
  for (const char* tree : {"/Pages 99 0 R", "/Pages 2 0 R"}) {
    PdfBuilder missing;
    missing.add(fmt::format("<< /Type /Catalog {} >>", tree));
    // This is object 2, a plain integer, which the second case names as its page tree; in the
    // first case the tree points to an object that is not in the file.
    missing.add("42");
    EXPECT_EQ(report(missing.build(1)).page_count, 0u) << tree;
  }
  // A page tree that holds itself cannot be listed.
  PdfBuilder loop;
  loop.add("<< /Type /Catalog /Pages 2 0 R >>");
  loop.add("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
  // Listing these pages makes the reader throw, and the inspector turns that into a read error
  // instead of reporting a page count.
  auto looped = inspect(loop.build(1));
  ASSERT_FALSE(looped);
  EXPECT_TRUE(std::holds_alternative<ErroreIspezione::Lettura>(looped.error().variante));
}

}  // namespace
}  // namespace quarvelo
