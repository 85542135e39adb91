/*
 * Checks how the last exported file of a document is shown in the file manager, and what comes
 * back when that fails. The tests analyse a document, export it into the temporary folder and call
 * mostra_export, which hands the recorded path to a GestoreFile or returns an ErroreIpc. Most use
 * a recording file manager; one uses the desktop implementation, and the last goes through a
 * Dispatcher to check argument parsing and JSON answers.
 */
#include "export_command/mostra_export.hpp"

#include "export_command/comandi_export.hpp"
#include "export_command/export_command_fixture.hpp"
#include "shell/gestore_file_desktop.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

// Records what it is asked to show and answers with `errore` when one is set.
class GestoreRegistrato : public GestoreFile {
 public:
  // The path is stored before `errore` is looked at, so a call that fails is recorded as well.
  std::expected<void, ErroreMostra> mostra(const fs::path& percorso) override {
    mostrati.push_back(percorso);
    if (errore) return std::unexpected(*errore);
    return {};
  }
  std::vector<fs::path> mostrati;
  std::optional<ErroreMostra> errore;
};

class MostraExportTest : public ExportCommandTest {
 protected:
  GestoreRegistrato gestore_;
};

TEST_F(MostraExportTest, NothingExportedNothingToShow) {
  const Uuid id = analysed();
  EXPECT_EQ(mostra_export(app_, gestore_, id).error(),
            (ErroreIpc{"mostra", "mostra_nessun_export", {}, "nessun export da mostrare"}));
  // A cancelled export records nothing either.
  ASSERT_TRUE(esporta(id));
  EXPECT_EQ(mostra_export(app_, gestore_, id).error().code, "mostra_nessun_export");
  // Both refusals come before the file manager is asked, so no path reached it.
  EXPECT_TRUE(gestore_.mostrati.empty());
}

TEST_F(MostraExportTest, LastExportIsShownEvenAfterTheDocumentIsClosed) {
  const Uuid id = analysed();
  ASSERT_TRUE(esporta_in(id, dir_.path() / "primo.pdf"));
  ASSERT_TRUE(esporta_in(id, dir_.path() / "secondo.pdf"));
  ASSERT_TRUE(mostra_export(app_, gestore_, id));
  ASSERT_TRUE(remove_session(app_, id));
  ASSERT_TRUE(mostra_export(app_, gestore_, id));
  // One call came before remove_session and one after, and both give secondo.pdf: the newer export
  // replaces the older, and the record outlives the session.
  EXPECT_EQ(gestore_.mostrati, (std::vector<fs::path>{dir_.path() / "secondo.pdf", dir_.path() / "secondo.pdf"}));

  // A later export that fails leaves the last good one in place.
  const Uuid altro = analysed("altro.pdf");
  ASSERT_TRUE(esporta_in(altro, dir_.path() / "terzo.pdf"));
  // The folder manca is never created, so this export cannot be written.
  ASSERT_FALSE(esporta_in(altro, dir_.path() / "manca" / "quarto.pdf"));
  ASSERT_TRUE(mostra_export(app_, gestore_, altro));
  EXPECT_EQ(gestore_.mostrati.back(), dir_.path() / "terzo.pdf");
}

TEST_F(MostraExportTest, FailuresOfTheFileManager) {
  const Uuid id = analysed();
  ASSERT_TRUE(esporta_in(id, dir_.path() / "out.pdf"));
  gestore_.errore = ErroreMostra(std::string("nessuna applicazione per le cartelle"));
  EXPECT_EQ(mostra_export(app_, gestore_, id).error(),
            (ErroreIpc{"mostra",
                       "mostra_gestore_file",
                       {},
                       "il gestore file non si e' aperto: nessuna applicazione per le cartelle"}));
  gestore_.errore = ErroreMostra(PercorsoAssente{});
  EXPECT_EQ(mostra_export(app_, gestore_, id).error(),
            (ErroreIpc{"mostra", "mostra_non_trovato", {}, "il file esportato non c'e' piu'"}));
}

TEST_F(MostraExportTest, ExportedFileDeletedOrMovedIsNotFoundOnTheDesktop) {
  GestoreFileDesktop desktop;
  const Uuid id = analysed();
  ASSERT_TRUE(esporta_in(id, dir_.path() / "out.pdf"));
  // The record still names out.pdf after the rename; the export is not followed to its new name.
  fs::rename(dir_.path() / "out.pdf", dir_.path() / "spostato.pdf");
  EXPECT_EQ(mostra_export(app_, desktop, id).error().code, "mostra_non_trovato");
  fs::remove(dir_.path() / "spostato.pdf");
  EXPECT_EQ(mostra_export(app_, desktop, id).error().code, "mostra_non_trovato");
}

TEST_F(MostraExportTest, DocumentIdMustBeAUuidText) {
  Applicazione applicazione(nullptr);
  // app_ and gestore_ belong to the fixture, so these shared pointers get deleters that do
  // nothing; a default deleter would delete objects the fixture still owns.
  applicazione.stati().gestisci(std::shared_ptr<AppState>(&app_, [](AppState*) {}));
  Dispatcher dispatcher(applicazione, 1);
  registra_comandi_export(dispatcher, {nullptr, std::shared_ptr<GestoreFile>(&gestore_, [](GestoreFile*) {})});
  // Each call gets its own Risposte, so attendi(1) waits for the answer to that call.
  const auto chiama = [&](nlohmann::json argomenti) {
    Risposte risposte;
    dispatcher.invoca(invocazione("mostra_export", std::move(argomenti), risposte));
    const auto voci = risposte.attendi(1);
    return voci.empty() ? std::string("no answer") : voci.front().json;
  };
  EXPECT_EQ(chiama({{"documentId", 7}}),
            R"("invalid args `documentId` for command `mostra_export`: invalid type: integer `7`, expected UUID )"
            R"(parsable string")");
  EXPECT_TRUE(chiama({{"documentId", "non-un-uuid"}})
                  .starts_with(R"("invalid args `documentId` for command `mostra_export`: UUID parsing failed)"));
  const Uuid id = analysed();
  // A well-formed id gets past the argument check, so this error is the command's own JSON object
  // and not a plain string.
  EXPECT_EQ(nlohmann::json::parse(chiama({{"documentId", id.to_string()}}))["code"], "mostra_nessun_export");
  ASSERT_TRUE(esporta_in(id, dir_.path() / "out.pdf"));
  EXPECT_EQ(chiama({{"documentId", id.to_string()}}), "null");
}

}  // namespace
}  // namespace quarvelo::testing
