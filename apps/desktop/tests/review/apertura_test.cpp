/*
 * Checks how PDF files become review sessions and how these are closed again, with real files and
 * the real engine. Opening a path gives a summary and a session, or an error; an encrypted file
 * instead leaves its path as the pending request, which the password call takes up and a
 * cancellation clears. The open command adds a gate and a file dialog in front of this. Sessions,
 * the pending path, the gate's flag and the batch are shared by the steps of a test, so their
 * order matters.
 */
#include "review/apertura.hpp"

#include <atomic>
#include <future>

#include "held_analysis.hpp"
#include "review/detection_state.hpp"
#include "review_fixture.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using testing::uuid;

// The user at the file dialog: picks what the test says, or cancels, or the dialog fails.
class SceltaDiProva : public Dialoghi {
 public:
  // Counting the calls lets a test prove that a refusal came before the dialog was shown.
  std::expected<std::optional<fs::path>, std::string> apri_pdf() override {
    ++mostrati;
    return risposta;
  }
  // Three outcomes fit in here: an error when the dialog fails, an empty optional when the user
  // cancels, and a path when a file is chosen. Cancelling is the default.
  std::expected<std::optional<fs::path>, std::string> risposta = std::optional<fs::path>();
  std::atomic<int> mostrati = 0;
};

class AperturaTest : public testing::ReviewTest {
 protected:
  fs::path write(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }

  // The file encrypted by qpdf with the user password.
  fs::path protected_pdf(const std::string& name, const std::string& password, const std::string& how) {
    // The unencrypted source stays in the same folder under another name, so the two files cannot
    // overwrite each other.
    const fs::path plain = write("chiaro-" + name, testing::make_simple_pdf(2));
    const fs::path out = dir_.path() / name;
    // Starts as a failure, so a command that never reported its status would not pass for a
    // success.
    int status = -1;
    // The single quotes keep a password with spaces in one argument; a password that itself has a
    // single quote would break the command. The text in how starts with the key length, which qpdf
    // expects right after the two passwords.
    testing::run_command(
        "qpdf --encrypt '" + password + "' proprietario " + how + " -- '" + plain.string() + "' '" + out.string() + "'",
        &status);
    EXPECT_EQ(status, 0) << how;
    return out;
  }

  // Takes the lock just long enough to copy the value, so it can be polled while another thread is
  // opening a document.
  std::optional<fs::path> pending() { return app_.sessions.lock()->pending_password; }
  std::size_t session_count() { return app_.sessions.lock()->documents.size(); }

  // Built from an error in place of an instance folder; the tests that need job folders make them
  // under dir_.
  StatoIngresso ingresso_{std::unexpected(std::string("nessuna cartella nei test"))};
  Blocco blocco_;
};

TEST_F(AperturaTest, OpeningGivesTheSummaryAndLeavesOtherSessionsAlone) {
  testing::DocumentSpec descrizione;
  descrizione.pages = {testing::PageSpec{}, testing::PageSpec{.rotate = 90}};
  const auto a = open_document_path(app_, write("Lettera.pdf", testing::make_pdf(descrizione)));
  ASSERT_TRUE(a) << a.error().message;
  EXPECT_EQ(a->file_name, "Lettera.pdf");
  ASSERT_EQ(a->pages.size(), 2u);
  // The summary gives the size as the page is seen: a quarter turn makes an upright page of 595 by
  // 842 points 842 wide and 595 high.
  EXPECT_EQ(a->pages[1].width_pt, 842);
  EXPECT_EQ(a->pages[1].height_pt, 595);
  EXPECT_FALSE(a->privacy_massima);
  const auto b = open_document_path(app_, write("b\xff.pdf", testing::make_simple_pdf(1)));
  ASSERT_TRUE(b);
  EXPECT_NE(a->id, b->id);
  // The byte 0xFF cannot occur in UTF-8, so the name shown gets the replacement character, while
  // the file is still opened by its real bytes.
  EXPECT_EQ(b->file_name, "b\uFFFD.pdf");
  // Asked after the second opening, to show that the first session still answers.
  EXPECT_TRUE(build_detection_state(app_, a->id));
  EXPECT_TRUE(build_detection_state(app_, b->id));
  EXPECT_EQ(session_count(), 2u);
}

TEST_F(AperturaTest, FilesThatCannotBecomeSessions) {
  const auto empty = open_document_path(app_, write("vuoto.pdf", testing::pdf_without_pages()));
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().category, "motore");
  EXPECT_EQ(empty.error().code, "pdf_vuoto");
  const auto missing = open_document_path(app_, dir_.path() / "manca.pdf");
  EXPECT_EQ(missing.error().code, "file_non_trovato");
  const auto garbage = open_document_path(app_, write("rotto.pdf", "%PDF-1.7\nniente\n"));
  EXPECT_EQ(garbage.error().code, "pdf_corrotto");

  // A page tree that promises two pages and holds one: the summary fails, and the session it would
  // have described does not stay behind.
  testing::PdfBuilder pdf;
  // Page, tree and catalog refer to one another by number, so the numbers of the catalog and the
  // tree are reserved before their contents can be written.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 595 842] >>");
  pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 2 >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  const auto broken = open_document_path(app_, write("mezzo.pdf", pdf.build(catalog)));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().category, "motore");
  // Counts over all four failed openings of this test, not just the last one.
  EXPECT_EQ(session_count(), 0u);
  // None of these failures is about a password, so none may leave a request waiting.
  EXPECT_FALSE(pending());
}

TEST_F(AperturaTest, PasswordsWrongThenRightForAes128AndAes256) {
  // AES-256 files take the password as UTF-8 while the older scheme uses a single-byte encoding.
  // Letters outside ASCII therefore check that the same typed text opens both kinds.
  const std::string password = "Gr\u00fcezi-Pa\u00df w\u00f6rt";
  struct Case {
    const char* name;
    // For 128 bits qpdf has to be told to use AES; at 256 bits there is no other cipher.
    const char* how;
  } cases[] = {{"aes128.pdf", "128 --use-aes=y"}, {"aes256.pdf", "256"}};
  for (const Case& c : cases) {
    const fs::path file = protected_pdf(c.name, password, c.how);
    // The session from the first round stays open, so the count before the attempt is 0 and then
    // 1.
    const std::size_t before = session_count();
    const auto asked = open_document_path(app_, file);
    ASSERT_FALSE(asked) << c.name;
    EXPECT_EQ(errore_in_json(asked.error()), errore_in_json(errore_password_richiesta()));
    EXPECT_EQ(pending(), file);
    EXPECT_EQ(session_count(), before);
    EXPECT_EQ(occupa_ingresso(ingresso_, app_, blocco_).error().code, "ingresso_attesa_password");
    // A refusal at the gate must not raise the flag, or later attempts would be turned away for
    // the wrong reason.
    EXPECT_FALSE(ingresso_.occupato);

    // A look-alike without accents, an empty text, and three bytes with a zero in the middle. The
    // length 3 is given because the string would otherwise end at that zero. Each is an ordinary
    // wrong password, not an error of another kind.
    for (const std::string& wrong : {std::string("Gruezi-Pass wort"), std::string(""), std::string("a\0b", 3)}) {
      const auto refused = open_document_with_password(app_, blocco_, wrong);
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error().category, "password");
      EXPECT_EQ(refused.error().code, "password_errata");
      EXPECT_EQ(refused.error().message, "Password errata: il documento non si e' aperto.");
      // The request survives a wrong password, so the user can try again without choosing the file
      // anew.
      EXPECT_EQ(pending(), file);
    }
    const auto opened = open_document_with_password(app_, blocco_, password);
    ASSERT_TRUE(opened) << c.name << ": " << opened.error().message;
    EXPECT_EQ(opened->file_name, c.name);
    EXPECT_EQ(opened->pages.size(), 2u);
    EXPECT_FALSE(pending());
    // The next round meets the gate again, so the flag has to be free once this result is gone.
    EXPECT_TRUE(occupa_ingresso(ingresso_, app_, blocco_));
  }
  EXPECT_EQ(session_count(), 2u);
}

TEST_F(AperturaTest, CancellingAndOtherWaysTheRequestEnds) {
  // Cancelling with nothing pending is allowed and changes nothing.
  annulla_password(app_);
  const auto nothing = open_document_with_password(app_, blocco_, "x");
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.error().category, "password");
  EXPECT_EQ(nothing.error().code, "password_nessuna_attesa");
  EXPECT_EQ(nothing.error().message, "Nessun documento sta aspettando una password.");

  const fs::path first = protected_pdf("primo.pdf", "uno", "256");
  const fs::path second = protected_pdf("secondo.pdf", "due", "256");
  EXPECT_FALSE(open_document_path(app_, first));
  EXPECT_FALSE(open_document_path(app_, second));
  // There is room for one request: the newer file takes the place of the older one.
  EXPECT_EQ(pending(), second);
  annulla_password(app_);
  EXPECT_FALSE(pending());
  EXPECT_TRUE(occupa_ingresso(ingresso_, app_, blocco_));
  ingresso_.occupato = false;
  // The password is right for the second file, but the cancellation has already dropped the
  // request.
  EXPECT_EQ(open_document_with_password(app_, blocco_, "due").error().code, "password_nessuna_attesa");

  // The file went away before its password came: reported, and no request is left.
  EXPECT_FALSE(open_document_path(app_, first));
  fs::remove(first);
  const auto gone = open_document_with_password(app_, blocco_, "uno");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().code, "file_non_trovato");
  // An attempt takes the request away before it opens the file, and a wrong password is what
  // brings it back. Any other failure, such as the missing file here, leaves it gone.
  EXPECT_FALSE(pending());
}

TEST_F(AperturaTest, AWrongPasswordNeverReplacesANewerRequest) {
  const fs::path older = protected_pdf("vecchio.pdf", "uno", "256");
  const fs::path newer = protected_pdf("nuovo.pdf", "due", "256");
  ASSERT_FALSE(open_document_path(app_, older));
  std::future<std::expected<DocumentSummaryDto, ErroreIpc>> answer;
  {
    // The engine is held, so the retry stops after it took the request and before it opens the file.
    std::unique_lock engine(PDFIUM_LOCK);
    // The policy async is needed: a deferred task would not start before get, and the loop below
    // would wait for ever.
    answer = std::async(std::launch::async, [&] { return open_document_with_password(app_, blocco_, "sbagliata"); });
    while (pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Plays a newer file asking for its password while the older attempt is still under way.
    set_pending_password(app_, newer);
  }
  // Waiting must come after the block, because the attempt cannot finish before the engine lock is
  // released.
  const auto refused = answer.get();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "password_errata");
  // The refused attempt would normally put its own path back; finding a newer one there, it must
  // leave it alone.
  EXPECT_EQ(pending(), newer);
}

TEST_F(AperturaTest, ADocumentOfABatchRowStoppedForItsPassword) {
  const fs::path file = protected_pdf("riga.pdf", "segreta", "256");
  // The row names the file through a link: the paths are compared as the file system resolves them.
  fs::create_symlink(file, dir_.path() / "collegamento.pdf");
  {
    auto dati = blocco_.blocca();
    // Has the very path of the opened file and comes first, but it is ready, not stopped. A match
    // by path alone would give the document the name "Altra.pdf".
    Riga altra{.id = 1, .percorso = file, .nome = "Altra.pdf", .stato = RigaStato::Pronto};
    Riga riga{.id = 2,
              .percorso = dir_.path() / "collegamento.pdf",
              .nome = "Lettera del 3 marzo.pdf",
              .sorgente = fs::path("/archivi/posta.zip"),
              .temporaneo = true,
              .stato = RigaStato::Fermo,
              .motivi = {MotivoRiga::Password}};
    dati->righe = {altra, riga};
    // The selection stores a box by its key, "nome_persona"; the session below must hold it under
    // its label, "Nome di persona".
    dati->selezione_congelata = Selezione{.caselle_disattivate = {"nome_persona"}, .privacy_massima = true};
  }
  ASSERT_FALSE(open_document_path(app_, file));
  const auto opened = open_document_with_password(app_, blocco_, "segreta");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->file_name, "Lettera del 3 marzo.pdf");
  EXPECT_TRUE(opened->privacy_massima);
  with_session(opened->id, [](DocumentSession& s) {
    EXPECT_EQ(s.disabled_type_boxes, std::set<std::string>{"Nome di persona"});
    EXPECT_TRUE(s.from_import);
    // The row came out of an archive, so the origin is the folder of "/archivi/posta.zip" and not
    // the one where the extracted copy lies.
    EXPECT_EQ(s.origin_folder, fs::path("/archivi"));
    return 0;
  });

  // Without a frozen selection the document keeps its own name and every box.
  blocco_.blocca()->selezione_congelata.reset();
  // The rows are unchanged and the stopped one still matches, so the missing selection alone makes
  // the difference.
  ASSERT_FALSE(open_document_path(app_, file));
  const auto own = open_document_with_password(app_, blocco_, "segreta");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->file_name, "riga.pdf");
  EXPECT_FALSE(own->privacy_massima);
  with_session(own->id, [](DocumentSession& s) {
    EXPECT_TRUE(s.disabled_type_boxes.empty());
    EXPECT_FALSE(s.from_import);
    return 0;
  });
}

TEST_F(AperturaTest, TheOpenCommandPassesTheGateAndTheDialog) {
  SceltaDiProva scelta;
  // Cancelled: nothing, and the gate is free at once.
  EXPECT_EQ(open_document(app_, blocco_, ingresso_, scelta), std::nullopt);
  EXPECT_FALSE(ingresso_.occupato);
  scelta.risposta = std::unexpected(std::string("il file scelto non e' un file locale"));
  const auto failed = open_document(app_, blocco_, ingresso_, scelta);
  ASSERT_FALSE(failed);
  EXPECT_EQ(errore_in_json(failed.error()), errore_in_json(errore_dialogo("il file scelto non e' un file locale")));
  EXPECT_FALSE(ingresso_.occupato);

  testing::DocumentSpec descrizione;
  descrizione.pages = {testing::PageSpec{.media = {0, 0, 300, 150}, .runs = {{.text = "Anna", .x = 10, .y = 80}}},
                       testing::PageSpec{.media = {0, 0, 300, 150}}};
  scelta.risposta = std::optional(write("scelto.pdf", testing::make_pdf(descrizione)));
  const auto chosen = open_document(app_, blocco_, ingresso_, scelta);
  // Two levels to pass: the first says that there was no error, the second that the user did not
  // cancel.
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ((*chosen)->file_name, "scelto.pdf");
  EXPECT_FALSE(ingresso_.occupato);
  // One display each for the cancelled, the failed and the successful choice. The refusals below
  // must not add to it.
  EXPECT_EQ(scelta.mostrati, 3);

  // Refusals come before any dialog, in the gate's order; only the first leaves the flag to its holder.
  {
    // Keeps an analysis running on the open document until finish is called, so the gate finds it
    // busy.
    testing::HeldAnalysis analysis(app_, (*chosen)->id);
    EXPECT_EQ(open_document(app_, blocco_, ingresso_, scelta).error().code, "ingresso_rilevazione_in_corso");
    ASSERT_TRUE(analysis.finish());
  }
  // From here on the obstacles pile up and are not cleared. Each new one changes the answer, which
  // shows that the flag is checked before the batch, and the batch before the pending password.
  set_pending_password(app_, dir_.path() / "x.pdf");
  EXPECT_EQ(open_document(app_, blocco_, ingresso_, scelta).error().code, "ingresso_attesa_password");
  blocco_.blocca()->lavoro = 7;
  EXPECT_EQ(open_document(app_, blocco_, ingresso_, scelta).error().code, "ingresso_blocco_occupato");
  EXPECT_FALSE(ingresso_.occupato);
  ingresso_.occupato = true;
  EXPECT_EQ(open_document(app_, blocco_, ingresso_, scelta).error().code, "ingresso_in_corso");
  // The flag was raised by someone else, so a refused call that lowered it would open the gate
  // under its holder.
  EXPECT_TRUE(ingresso_.occupato);
  EXPECT_EQ(scelta.mostrati, 3);
}

TEST_F(AperturaTest, ClosingRemovesTheSessionAndTheJobFolderOnly) {
  const auto from_disk = open_document_path(app_, write("disco.pdf", testing::make_simple_pdf(1)));
  const auto from_photo = open_document_path(app_, write("foto.pdf", testing::make_simple_pdf(1)));
  const auto linked = open_document_path(app_, write("collegato.pdf", testing::make_simple_pdf(1)));
  ASSERT_TRUE(from_disk && from_photo && linked);
  const fs::path job = dir_.path() / "g00001";
  fs::create_directories(job / "dentro");
  // Lies outside dir_ and is reached through the link "g00002", to show whether a removal follows
  // links.
  testing::TempDir elsewhere;
  elsewhere.write("da-tenere.pdf", "x");
  fs::create_directory_symlink(elsewhere.path(), dir_.path() / "g00002");
  const fs::path orphan = dir_.path() / "g00003";
  fs::create_directories(orphan);
  // Has a job folder on record but no session, as when a document disappeared before its folder
  // was cleared.
  const Uuid gone = uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
  {
    // The map of job folders is guarded by mutex_file, so entries are made with it held.
    std::lock_guard lock(ingresso_.mutex_file);
    ingresso_.file_temporanei[from_photo->id] = job;
    ingresso_.file_temporanei[linked->id] = dir_.path() / "g00002";
    ingresso_.file_temporanei[gone] = orphan;
  }

  EXPECT_TRUE(close_document(app_, ingresso_, from_disk->id));
  // Closing twice is no error: the answer false says that no session was there.
  EXPECT_FALSE(close_document(app_, ingresso_, from_disk->id));
  // This document had no entry in the map, so the user's own file must stay on disk.
  EXPECT_TRUE(fs::exists(dir_.path() / "disco.pdf"));
  EXPECT_EQ(build_detection_state(app_, from_disk->id).error().code, "documento_sconosciuto");

  EXPECT_TRUE(close_document(app_, ingresso_, from_photo->id));
  EXPECT_FALSE(fs::exists(job));
  EXPECT_TRUE(close_document(app_, ingresso_, linked->id));
  // symlink_status looks at the link itself; a plain exists would follow it and report on the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() / "g00002")));
  EXPECT_TRUE(fs::exists(elsewhere.path() / "da-tenere.pdf"));
  // The answer concerns the session, hence false, yet the folder on record for that id is still
  // removed.
  EXPECT_FALSE(close_document(app_, ingresso_, gone));
  EXPECT_FALSE(fs::exists(orphan));
  // The three entries must have been taken out of the map as well, not just their folders deleted
  // from disk.
  EXPECT_TRUE(ingresso_.file_temporanei.empty());
  EXPECT_EQ(session_count(), 0u);
}

}  // namespace
}  // namespace quarvelo
