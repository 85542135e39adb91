/*
 * Exercises the life of a PDF document in the engine: opening with and without a password,
 * counting pages, reading page boxes, closing, and sharing PDFium between threads. The tests write
 * real files into the fixture's temporary folder and open them either with open_pdf_locked or,
 * when a password is given or the lock itself is under test, with open_pdf under a PdfiumGuard.
 * Errors are compared by kind and often by their exact Italian message, so a changed wording
 * breaks these tests.
 */
#include "quarvelo/pdf-engine/document.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "engine_fixture.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::DocumentSpec;
using testing::PageSpec;

class DocumentTest : public EngineTest {
 protected:
  // Writes `bytes` and encrypts them with qpdf (AES-256) for the given passwords.
  fs::path encrypted(const std::string& user, const std::string& owner) {
    const auto plain = dir_.write("plain.pdf", testing::make_simple_pdf(2));
    // The passwords are part of the file name, so two encrypted files made in one test do not
    // overwrite each other. They also stand between single quotes in the command below and so must
    // not contain one.
    const auto out = dir_.path() / ("enc-" + user + "-" + owner + ".pdf");
    int status = 0;
    testing::run_command(
        "qpdf --encrypt '" + user + "' '" + owner + "' 256 -- '" + plain.string() + "' '" + out.string() + "' 2>&1",
        &status);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a path. A failed qpdf run therefore still hands back the path.
    EXPECT_EQ(status, 0);
    return out;
  }
};

TEST_F(DocumentTest, OpensCountsAndCloses) {
  const auto path = dir_.write("three.pdf", testing::make_simple_pdf(3));
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document) << document.error().message();
  EXPECT_TRUE(document->is_open());
  EXPECT_EQ(document->path(), path.string());
  EXPECT_EQ(pdf_page_count(*document), 3u);

  close_pdf(*document);
  EXPECT_FALSE(document->is_open());
  // The page count has no way to report an error, so a closed document counts as 0 pages;
  // page_size below does report it.
  EXPECT_EQ(pdf_page_count(*document), 0u);
  close_pdf(*document);  // a second close does nothing
  EXPECT_EQ(page_size(*document, 0).error().message(), "errore PDFium: documento PDFium gia' chiuso");
}

TEST_F(DocumentTest, OpeningFailuresMapToEngineErrors) {
  const auto missing = dir_.path() / "missing.pdf";
  const auto text = dir_.write("letter.pdf", "Dear Sir,\nthis is not a PDF.\n");
  const auto empty = dir_.write("empty.pdf", "");
  // This one has a proper header and end mark but no objects between them, so looking at the
  // header alone would not refuse it.
  const auto garbage = dir_.write("garbage.pdf", "%PDF-1.7\n\x01\x02\x03 trailer << >>\n%%EOF\n");

  auto absent = open_pdf_locked(missing.string());
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().kind, EngineErrorKind::FileNotFound);
  // The reason is taken from strerror here too, so the test does not depend on how the system
  // words it.
  EXPECT_EQ(absent.error().message(), "file non trovato: " + missing.string() + " (" + std::strerror(ENOENT) + ")");

  // A folder exists, yet it falls under the same "file non trovato" message; only the reason in
  // brackets, EISDIR instead of ENOENT, tells the two apart.
  auto folder = open_pdf_locked(dir_.path().string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "file non trovato: " + dir_.path().string() + " (" + std::strerror(EISDIR) + ")");

  for (const auto& path : {text, empty, garbage}) {
    auto result = open_pdf_locked(path.string());
    ASSERT_FALSE(result) << path;
    EXPECT_EQ(result.error().kind, EngineErrorKind::Malformed) << path;
    EXPECT_EQ(result.error().message(), "PDF malformato");
  }
}

TEST_F(DocumentTest, PasswordsRightWrongAndMissing) {
  const auto protected_file = encrypted("utente", "proprietario");
  // With an empty user password the file is encrypted, but anyone can open it; only the owner
  // password is set.
  const auto owner_only = encrypted("", "proprietario");

  EXPECT_EQ(open_pdf_locked(protected_file.string()).error().kind, EngineErrorKind::Encrypted);
  EXPECT_EQ(open_pdf_locked(protected_file.string()).error().message(), "documento cifrato o protetto");
  {
    PdfiumGuard guard;
    EXPECT_EQ(open_pdf(guard, protected_file.string(), "sbagliata").error().kind, EngineErrorKind::Encrypted);
    // The eight bytes are "utente", a zero byte and "x". Cut at the zero byte, as a C string is,
    // they would equal the right password, so the refusal shows that the whole string counts.
    EXPECT_EQ(open_pdf(guard, protected_file.string(), std::string("utente\0x", 8)).error().kind,
              EngineErrorKind::Encrypted);
  }
  // The document is opened inside the guard's block but used after it, so it is moved into this
  // optional. pdf_page_count waits for the lock on its own, as the last test shows, and is called
  // once the guard is gone.
  std::optional<EngineDocument> opened;
  {
    PdfiumGuard guard;
    auto right = open_pdf(guard, protected_file.string(), "utente");
    ASSERT_TRUE(right) << right.error().message();
    opened.emplace(std::move(*right));
  }
  EXPECT_EQ(pdf_page_count(*opened), 2u);

  // No password is given, and the document still opens with both its pages.
  auto no_user_password = open_pdf_locked(owner_only.string());
  ASSERT_TRUE(no_user_password);
  EXPECT_EQ(pdf_page_count(*no_user_password), 2u);
}

// The expected geometry lists left, bottom, right and top in PDF units, then the number of
// clockwise quarter turns: 90 gives 1 and -90, the same as 270, gives 3. The box itself is not
// turned; only the displayed size swaps its sides for an odd number of turns. A crop box is cut to
// the media box, so -100 -100 700 500 on an A4 page leaves 0 0 595 500, and corners stored in
// reverse are put in order.
TEST_F(DocumentTest, PageGeometryIsTheBoxPdfiumRenders) {
  struct Case {
    const char* name;
    PageSpec page;
    bool inherit_media = false;
    bool inherit_rotate = false;
    PageGeometry expected;
    double displayed_width, displayed_height;
  } cases[] = {
      {"a4", PageSpec{}, false, false, {0, 0, 595, 842, 0}, 595, 842},
      {"rotate 90", PageSpec{.rotate = 90}, false, false, {0, 0, 595, 842, 1}, 842, 595},
      {"rotate 180", PageSpec{.rotate = 180}, false, false, {0, 0, 595, 842, 2}, 595, 842},
      {"rotate 270", PageSpec{.rotate = 270}, false, false, {0, 0, 595, 842, 3}, 842, 595},
      {"rotate -90", PageSpec{.rotate = -90}, false, false, {0, 0, 595, 842, 3}, 842, 595},
      {"inherited box and rotation",
       PageSpec{.media = {0, 0, 842, 595}, .rotate = 90},
       true,
       true,
       {0, 0, 842, 595, 1},
       595,
       842},
      {"crop inside media", PageSpec{.crop = Box{50, 60, 350, 460}}, false, false, {50, 60, 350, 460, 0}, 300, 400},
      {"crop beyond media", PageSpec{.crop = Box{-100, -100, 700, 500}}, false, false, {0, 0, 595, 500, 0}, 595, 500},
      {"box stored backwards", PageSpec{.media = {595, 842, 0, 0}}, false, false, {0, 0, 595, 842, 0}, 595, 842},
      {"offset media box", PageSpec{.media = {100, 200, 400, 600}}, false, false, {100, 200, 400, 600, 0}, 300, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentSpec layout{.pages = {c.page}, .inherit_media_box = c.inherit_media, .inherit_rotate = c.inherit_rotate};
    const auto path = dir_.write(std::string(c.name) + ".pdf", testing::make_pdf(layout));
    auto document = open_pdf_locked(path.string());
    ASSERT_TRUE(document) << document.error().message();
    auto geometry = page_size(*document, 0);
    ASSERT_TRUE(geometry) << geometry.error().message();
    // Exact comparison of the coordinates works because every case uses whole numbers, which a
    // double holds without rounding.
    EXPECT_EQ(*geometry, c.expected);
    EXPECT_EQ(geometry->displayed_width(), c.displayed_width);
    EXPECT_EQ(geometry->displayed_height(), c.displayed_height);
  }
}

TEST_F(DocumentTest, PagesOutOfRange) {
  const auto path = dir_.write("three.pdf", testing::make_simple_pdf(3));
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document);
  // Indexes start at 0, so 3 is the first one past the end. PDFium takes the page index as an int:
  // 2147483647 is the largest it can hold, and 2147483648 and 4294967295 would turn negative if
  // they were converted before the range check.
  for (PageIndex index : {3u, 7u, 2147483647u, 2147483648u, 4294967295u}) {
    auto result = page_size(*document, index);
    ASSERT_FALSE(result) << index;
    EXPECT_EQ(result.error(), EngineError::page_out_of_range(index, 3));
  }
  EXPECT_EQ(page_size(*document, 7).error().message(), "pagina 7 fuori intervallo: il documento ne ha 3");
  // The last real page still opens after the refused calls.
  EXPECT_TRUE(page_size(*document, 2));
}

TEST_F(DocumentTest, DamagedFilesAreRefusedOrReadForWhatTheyHold) {
  const std::string whole = testing::make_simple_pdf(4);
  // A page tree that claims a billion pages but holds one.
  std::string liar = testing::make_simple_pdf(1);
  const auto count_at = liar.find("/Count 1");
  ASSERT_NE(count_at, std::string::npos);
  // The new text is 9 bytes longer than the old one, so whatever follows it moves and the byte
  // offsets stored in the file no longer fit. The file thus has a false count and stale offsets at
  // once.
  liar.replace(count_at, 8, "/Count 1000000000");

  // A file PDFium cannot rebuild is refused as malformed; one it can is read with the pages it
  // really holds, each with its size, and nothing beyond them.
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t pages;  // 0: refused
  } files[] = {
      {"truncated-half", whole.substr(0, whole.size() / 2), 0},
      {"truncated-tail", whole.substr(0, whole.size() - 40), 0},
      {"no-xref", whole.substr(0, whole.find("xref")), 0},
      {"count-liar", liar, 1},
      {"header-only", "%PDF-1.7\n", 0},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    auto document = open_pdf_locked(dir_.write(std::string(file.name) + ".pdf", file.bytes).string());
    if (file.pages == 0) {
      ASSERT_FALSE(document);
      EXPECT_EQ(document.error().kind, EngineErrorKind::Malformed) << document.error().message();
      continue;
    }
    ASSERT_TRUE(document) << document.error().message();
    ASSERT_EQ(pdf_page_count(*document), file.pages);
    for (PageIndex i = 0; i < file.pages; ++i) {
      const auto size = page_size(*document, i);
      ASSERT_TRUE(size) << size.error().message();
      EXPECT_EQ(*size, (PageGeometry{0, 0, 595, 842, 0}));
    }
    // Index 1000 lies well within the billion pages claimed, so this fails unless the range is
    // checked against the pages that were found.
    EXPECT_EQ(page_size(*document, 1000).error(), EngineError::page_out_of_range(1000, file.pages));
  }
}

TEST_F(DocumentTest, AFileThatShrinksWhileOpenFailsInsteadOfReadingGarbage) {
  // The file is cut just after the first page's object once it is open: that object is still
  // whole, but PDFium reads it in a block of 512 bytes that now reaches past the end. A block that
  // comes back short must fail the read; handed on as a success, the rest of PDFium's buffer would be
  // parsed as if it were the file (here the first page would even load from it).
  const std::string whole = testing::make_simple_pdf(20);
  const auto path = dir_.write("shrinks.pdf", whole);
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document);
  // The blank after "/Type /Page" keeps the search from stopping at "/Type /Pages". From there
  // rfind goes back to the "obj" that opens the page's own object.
  const std::size_t first_page = whole.rfind("obj", whole.find("/Type /Page "));
  const std::size_t cut = whole.find("endobj", first_page) + std::string_view("endobj\n").size();
  // Holds the test to its purpose: the object must end less than 512 bytes after its start, so
  // that a block read from there crosses the new end of the file.
  ASSERT_LT(cut, first_page + 512);
  // The document stays open while its file is cut, so what PDFium has not read yet is gone from
  // here on.
  fs::resize_file(path, cut);
  for (PageIndex i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const auto size = page_size(*document, i);
    ASSERT_FALSE(size);
    // A page that cannot be loaded gets the same error as one past the end, which is why the
    // message calls page 0 out of range in a document of 20.
    EXPECT_EQ(size.error().message(), "pagina " + std::to_string(i) + " fuori intervallo: il documento ne ha 20");
  }
}

TEST_F(DocumentTest, DroppingADocumentUnderTheLockClosesItInsteadOfWaitingForItself) {
  const auto path = dir_.write("drop.pdf", testing::make_simple_pdf(1));
  {
    PdfiumGuard guard;
    // The flag follows the guard's scope: true inside the block, false again right after it.
    EXPECT_TRUE(PdfiumGuard::held_by_this_thread());
  }
  EXPECT_FALSE(PdfiumGuard::held_by_this_thread());
  // The statement runs in a child process, and its exit code tells what happened: 2 when the
  // document did not open, 3 when dropping it also gave up the lock, 0 when the guard still holds
  // it. A hang ends by the alarm's signal, which is not an exit with code 0. _Exit leaves without
  // running destructors, so the guard is not released before the code is returned.
  EXPECT_EXIT(
      {
        // A thread waiting for the lock it holds would hang: the alarm ends it as a failure.
        ::alarm(20);
        PdfiumGuard guard;
        auto document = open_pdf(guard, path.string(), std::nullopt);
        if (!document) std::_Exit(2);
        { const EngineDocument dropped = std::move(*document); }
        std::_Exit(PdfiumGuard::held_by_this_thread() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DocumentTest, ConcurrentCallersAreSerialisedByTheLock) {
  const auto path = dir_.write("five.pdf", testing::make_simple_pdf(5));
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t) {
    // Each round opens its own document on the shared path and drops it at the end of the round,
    // so opening, reading and closing from four threads mix. A thread that meets a failure returns
    // early and is missing from the count, which must reach 4.
    threads.emplace_back([&] {
      for (int round = 0; round < 10; ++round) {
        auto document = open_pdf_locked(path.string());
        if (!document || pdf_page_count(*document) != 5) return;
        for (PageIndex i = 0; i < 5; ++i)
          if (!page_size(*document, i)) return;
      }
      ++good;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 4);

  // While a caller holds the lock, another thread's engine call waits for it.
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document);
  // Declared outside the block on purpose: the future of std::async waits for its task when
  // destroyed. Declared after the guard inside the block, it would be destroyed first and wait for
  // a task that is itself waiting for the lock.
  std::future<std::uint32_t> count;
  {
    PdfiumGuard guard;
    count = std::async(std::launch::async, [&] { return pdf_page_count(*document); });
    // A slow start of the other thread also ends in a timeout, so load on the machine cannot make
    // this check fail; only a call that gets through despite the lock can.
    EXPECT_EQ(count.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  }
  EXPECT_EQ(count.get(), 5u);
}

}  // namespace
}  // namespace quarvelo
