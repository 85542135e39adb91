/*
 * Runs the life of a document session against real PDFium: opened file, insertion under a new id,
 * summary, origin details, removal. The tests share the fixture's application state and reach
 * session fields through with_session, which holds the sessions lock during the read. That lock
 * must be taken before the engine lock, and one test provokes the reverse order. The last two
 * tests need no session and cover the batch language and the path of the selection file.
 */
#include "sessions/sessions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/cartella_istanza.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo {
namespace {

using testing::DocumentLayout;
using testing::FieldKind;
using testing::PageLayout;

class SessionsTest : public testing::SessionTest {};

TEST_F(SessionsTest, DocumentWithoutPagesIsRefusedAndClosed) {
  const auto path = dir_.write("vuoto.pdf", testing::pdf_without_pages());
  // The file opens without error; the refusal comes from the insertion, which must leave no entry
  // in the session map.
  auto id = insert_session(app_, open_file(path), path);
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().kind, EngineErrorKind::NoPages);
  EXPECT_EQ(id.error().message(), "il documento non contiene pagine");
  EXPECT_TRUE(app_.sessions.lock()->documents.empty());
}

TEST_F(SessionsTest, NewSessionStartsEmptyUnderAFreshVersion4Id) {
  const Uuid a = open_session(testing::make_simple_pdf(2), "a.pdf");
  const Uuid b = open_session(testing::make_simple_pdf(1), "b.pdf");
  EXPECT_NE(a, b);
  // In a random UUID the high half of byte 6 holds the version and the top two bits of byte 8 the
  // variant, binary 10. Bytes 0x4a and 0xb1, for instance, give 4 and 2.
  EXPECT_EQ(a.bytes[6] >> 4, 4);
  EXPECT_EQ(a.bytes[8] >> 6, 2);
  with_session(a, [](DocumentSession& s) {
    EXPECT_EQ(s.detection_status, DetectionStatus::NeverRun);
    EXPECT_EQ(s.analysis_generation, 0u);
    EXPECT_TRUE(s.entities.empty());
    EXPECT_FALSE(s.privacy_massima);
    EXPECT_EQ(document_file_name(s), "a.pdf");
  });
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(SessionsTest, SummaryGivesDisplayedPageSizes) {
  DocumentLayout layout;
  // A quarter turn swaps width and height, a half turn keeps them. The last page's box starts at x
  // = 10, so its width is 605 - 10 = 595 and not 605.
  layout.pages = {PageLayout{}, PageLayout{.rotate = 90}, PageLayout{.rotate = 180},
                  PageLayout{.media = {10, 0, 605, 842}}};
  const Uuid id = open_layout(layout, "misure.pdf");
  auto summary = document_summary(app_, id);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->id, id);
  EXPECT_EQ(summary->file_name, "misure.pdf");
  const std::vector<std::tuple<std::uint32_t, double, double>> pages = {
      {0, 595, 842}, {1, 842, 595}, {2, 595, 842}, {3, 595, 842}};
  std::vector<std::tuple<std::uint32_t, double, double>> got;
  for (const PageSizeDto& p : summary->pages) got.emplace_back(p.index, p.width_pt, p.height_pt);
  EXPECT_EQ(got, pages);
  EXPECT_FALSE(summary->firmato);
  EXPECT_FALSE(summary->troncato);
  EXPECT_FALSE(summary->privacy_massima);
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(SessionsTest, SummaryReadsSignaturesAndTheEndOfTheFile) {
  const std::string signed_pdf = testing::make_layout_pdf(
      DocumentLayout{.pages = {PageLayout{.fields = {{.kind = FieldKind::Signature, .name = "Firma"}}}}});
  const Uuid signed_id = open_session(signed_pdf, "firmato.pdf");
  EXPECT_TRUE(document_summary(app_, signed_id)->firmato);

  // A file cut after its last %%EOF line: PDFium still opens it, the summary says it is truncated.
  const std::string plain = testing::make_simple_pdf(1);
  const Uuid cut = open_session(plain + "1 0 obj\n<< >>\nendob", "tagliato.pdf");
  EXPECT_TRUE(document_summary(app_, cut)->troncato);

  // Deleted from disk after opening: still summarised, both flags false.
  const Uuid gone = open_session(signed_pdf, "sparito.pdf");
  // The page count comes from the document still open in the session, but both flags depend on the
  // file on disk. The same bytes gave a signed summary above, so the false here is due to the
  // missing file.
  std::filesystem::remove(dir_.path() / "sparito.pdf");
  auto summary = document_summary(app_, gone);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->pages.size(), 1u);
  EXPECT_FALSE(summary->firmato);
  EXPECT_FALSE(summary->troncato);
}

TEST_F(SessionsTest, UnknownIdGivesUnknownDocumentAndTheSettersDoNothing) {
  const Uuid nobody = random_uuid_v4();
  auto summary = document_summary(app_, nobody);
  ASSERT_FALSE(summary);
  EXPECT_TRUE(std::holds_alternative<UnknownDocument>(summary.error()));
  // The setters return nothing, so an id that is gone, such as one closed meanwhile, is passed
  // over silently; only the removal reports it by returning false.
  set_session_origin(app_, nobody, "x");
  set_session_origin_detail(app_, nobody, std::nullopt);
  EXPECT_FALSE(remove_session(app_, nobody));
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

TEST_F(SessionsTest, OriginSettersCompleteTheSession) {
  const Uuid id = open_session(testing::make_simple_pdf(1), "i-tmp.pdf");
  set_session_origin(app_, id, "archivio.zip / lettera.pdf");
  // The origin text replaces the name of the file on disk in the summary.
  EXPECT_EQ(document_summary(app_, id)->file_name, "archivio.zip / lettera.pdf");
  // The export proposes the folder that holds the picked file.
  set_session_origin_detail(app_, id, std::filesystem::path("/posta/archivio.zip"));
  with_session(id, [](DocumentSession& s) { EXPECT_EQ(s.origin_folder, std::filesystem::path("/posta")); });
  // An absent source, or one with no parent folder, still marks the document as imported: the
  // export proposes no folder.
  for (const auto& source : {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>("a.zip")}) {
    // The session still holds "/posta" from the call above, so the first round also shows that an
    // absent source clears the folder. In the second, "a.zip" has an empty parent path, which
    // counts as no folder.
    set_session_origin_detail(app_, id, source);
    with_session(id, [](DocumentSession& s) {
      EXPECT_TRUE(s.from_import);
      EXPECT_FALSE(s.origin_folder);
    });
  }
  set_pending_password(app_, "/a.pdf");
  set_pending_password(app_, "/b.pdf");
  // There is one slot, not a queue: the later path replaces the earlier one.
  EXPECT_EQ(app_.sessions.lock()->pending_password, std::filesystem::path("/b.pdf"));
}

TEST_F(SessionsTest, FileNameOfAPathWithInvalidUtf8) {
  // The session is built by hand and never inserted, so the path can be one that exists nowhere on
  // disk.
  DocumentSession session{.document = open_file(dir_.write("x.pdf", testing::make_simple_pdf(1))),
                          .path = std::filesystem::path("/tmp/caf\xe9.pdf")};
  // The byte 0xE9 followed by a full stop is not valid UTF-8; it becomes U+FFFD, three bytes long.
  EXPECT_EQ(document_file_name(session), "caf\xef\xbf\xbd.pdf");
  session.path = "/";
  EXPECT_EQ(document_file_name(session), "");
}

TEST_F(SessionsTest, RemovedSessionIsGoneAndItsDocumentClosed) {
  const Uuid id = open_session(testing::make_simple_pdf(1));
  EXPECT_TRUE(remove_session(app_, id));
  EXPECT_FALSE(has_session(id));
  // A second removal finds nothing and returns false, so repeating the call does no harm.
  EXPECT_FALSE(remove_session(app_, id));
}

TEST_F(SessionsTest, TakingTheSessionsLockUnderTheEngineLockIsStoppedAtOnce) {
  // The block runs in a child process, which must end with this message on its error output. The
  // abort turns a lock order that could deadlock two threads now and then into a failure on the
  // first call.
  EXPECT_DEATH(
      {
        PdfiumGuard guard;
        auto sessions = app_.sessions.lock();
      },
      "ordine dei lock violato");
}

TEST(ImpostaLingua, AnEmptyCodeKeepsTheEarlierLanguage) {
  Blocco blocco;
  imposta_lingua(blocco, "fr");
  imposta_lingua(blocco, "");
  EXPECT_EQ(blocco.blocca()->lingua, "fr");
  imposta_lingua(blocco, "de");
  EXPECT_EQ(blocco.blocca()->lingua, "de");
}

TEST(SelectionPath, UserDataFolder) {
  // Both objects put the earlier values back when the test ends, even after the direct setenv
  // calls below.
  const testing::ScopedEnvironment data("XDG_DATA_HOME", "/dati/utente");
  const testing::ScopedEnvironment home("HOME", "/casa/utente");
  EXPECT_EQ(percorso_selezione(), std::filesystem::path("/dati/utente/quarvelo/blocco-selezione.json"));
  // A relative data folder is passed over for the home folder's.
  ::setenv("XDG_DATA_HOME", "relativo", 1);
  EXPECT_EQ(percorso_selezione(), std::filesystem::path("/casa/utente/.local/share/quarvelo/blocco-selezione.json"));
  ::setenv("HOME", "relativo", 1);
  // With neither variable absolute there is no path at all, rather than one relative to the
  // working folder.
  EXPECT_EQ(percorso_selezione(), std::nullopt);
}

}  // namespace
}  // namespace quarvelo
