/*
 * Publishes finished exports into a temporary folder and checks both what appears at the
 * destination and what is left beside it. The fixture writes a source, publish() reads its
 * identity and hands it to pubblica_verificato, and TearDown then checks that the source is
 * unchanged and no temporary name remains. Failures that need limits, mounts or another language
 * run in a forked child, which reports back through a pipe. The tests outside the fixture cover a
 * process killed in the middle of a write, the copy between two file systems, and the texts and
 * codes of the errors.
 */
#include "quarvelo/export/pubblicazione.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <fmt/format.h>

#include "quarvelo/export/raster_pdf_writer.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"
#include "quarvelo/test-support/hostile_pdf.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

// A finished export of one white page.
std::string exported_bytes() {
  // 10 x 10 pixels of three bytes make 300 bytes, and 255 in all three channels is white.
  const std::vector<std::uint8_t> rgb(10 * 10 * 3, 255);
  RasterPdfWriter writer(1);
  EXPECT_TRUE(writer.add_page({rgb, 10, 10}, 10, 10));
  return std::move(writer).finish();
}

// The source's identity as an export records it when it begins.
IdentitaOriginale identity_of(const fs::path& source) {
  // The identity comes from the open descriptor, so it describes the file that was opened even if
  // the name is given to another file afterwards.
  UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(fd);
  auto identity = leggi_identita(fd.get());
  EXPECT_TRUE(identity);
  return {true, identity.value_or(IdentitaFile{}), fs::canonical(source)};
}

// Null for a success as well as for a failure of another kind, so one check against nullptr rules
// out both. The pointer leads into `result`, which has to outlive it.
template <typename Variant>
const Variant* error_as(const ExportResult<std::uint64_t>& result) {
  return result ? nullptr : std::get_if<Variant>(&result.error().variante);
}

// Every case runs with the unnamed temporary file this file system allows, and with the named one that
// file systems without unnamed files get.
class PubblicazioneTest : public ::testing::TestWithParam<FileTemporaneo> {
 protected:
  PubblicazioneTest() : source_(dir_.write("originale.pdf", testing::make_simple_pdf(1))) {
    original_bytes_ = testing::read_file(source_);
  }
  // Runs after the parameterized cases whatever they did, so a test that moves or removes the
  // source has to put the same bytes back under its name before it ends. The search is recursive
  // because some tests create subfolders.
  void TearDown() override {
    EXPECT_EQ(testing::read_file(source_), original_bytes_) << "the source is never written";
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".quarvelo-")) << entry.path();
    }
  }
  // Empty `bytes` means a valid one-page export, so an empty file cannot be published through
  // here. The identity is read afresh at each call: a test that needs one recorded earlier calls
  // pubblica_verificato itself.
  ExportResult<std::uint64_t> publish(const fs::path& destination, bool no_replace = false,
                                      std::string_view bytes = {}) {
    const std::string data = bytes.empty() ? exported_bytes() : std::string(bytes);
    return pubblica_verificato(data, destination, identity_of(source_), no_replace, GetParam());
  }
  // Declared before source_, because members are initialised in this order and source_ is made by
  // writing into this folder.
  testing::TempDir dir_;
  fs::path source_;
  std::string original_bytes_;
};

// A mount namespace of the process's own, whose mounts go with it: as root a plain one, else inside a
// user namespace where the process is root.
bool spazio_di_mount_privato() {
  // Read before unshare: in a new user namespace without a map these calls no longer give the
  // outer ids, which the maps below have to name.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The flush makes the write happen here, so a refusal by the kernel shows in the result
    // instead of being lost when the stream is destroyed.
    const auto scrivi = [](const char* file, const std::string& testo) {
      std::ofstream out(file);
      return static_cast<bool>(out << testo << std::flush);
    };
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // Each map is one line with the inner id, the outer id and a count, so user 1000 writes "0
    // 1000 1" and is root inside.
    if (!scrivi("/proc/self/setgroups", "deny") || !scrivi("/proc/self/uid_map", fmt::format("0 {} 1", uid)) ||
        !scrivi("/proc/self/gid_map", fmt::format("0 {} 1", gid))) {
      return false;
    }
  }
  // The new namespace starts as a copy of the old one, and shared mounts would still pass events
  // between the two. Making the whole tree private keeps a later mount inside this process.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What the parent reads back from the child. When non_preparato is set the two strings stay empty.
struct FallimentoFiglio {
  // The failure could not be set up where the test runs.
  bool non_preparato = false;
  // The path of an I/O error, empty for a failure of another kind, and "published" when the call
  // succeeded.
  std::string percorso;
  std::string messaggio;
};

// Sets the failure up with `prepara` and publishes with `pubblica` in a child process, whose limits,
// language and mounts go with it; gives the path and the message of the error it met.
FallimentoFiglio nel_figlio(const std::function<bool()>& prepara,
                            const std::function<ExportResult<std::uint64_t>()>& pubblica) {
  int tubo[2];
  EXPECT_EQ(::pipe(tubo), 0);
  const pid_t figlio = ::fork();
  // The child answers through the pipe alone: an expectation that fails in it is not counted by
  // the parent. It leaves with _exit, so no destructor runs there and the fixture's folder is not
  // removed under the parent.
  if (figlio == 0) {
    ::close(tubo[0]);
    // The answer is "-" when the setup failed, "published" on success, otherwise the path, a
    // newline and the message.
    std::string esito = "-";
    if (prepara()) {
      auto pubblicato = pubblica();
      esito = pubblicato ? std::string("published") : "";
      if (const auto* io = error_as<ErroreExport::Io>(pubblicato)) esito = io->percorso.string();
      if (!pubblicato) esito += '\n' + pubblicato.error().message();
    }
    const ssize_t scritti = ::write(tubo[1], esito.data(), esito.size());
    ::_exit(scritti == static_cast<ssize_t>(esito.size()) ? 0 : 1);
  }
  ::close(tubo[1]);
  std::string letto;
  char blocco[4096];
  // The read ends when no write end is open any more, which is why the parent has closed its own
  // before this loop. Emptying the pipe before waitpid also means that the child cannot stay
  // blocked on a full pipe while the parent waits for it.
  for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) > 0;) letto.append(blocco, static_cast<std::size_t>(n));
  ::close(tubo[0]);
  int stato = 0;
  EXPECT_EQ(::waitpid(figlio, &stato, 0), figlio);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  if (letto == "-") return {.non_preparato = true};
  // The first newline is the separator; any later one stays in the message.
  const std::size_t a_capo = letto.find('\n');
  if (a_capo == std::string::npos) return {.percorso = letto};
  return {.percorso = letto.substr(0, a_capo), .messaggio = letto.substr(a_capo + 1)};
}

// A write that fails names the file the user chose and the system's reason, in the language of the
// program's locale where the system has it; the temporary name is never shown, and the temporary file
// is gone. A full disk is a small file system mounted for the child alone; a file too large for the
// process, its limit on file sizes.
TEST_P(PubblicazioneTest, AFailedWriteNamesTheChosenFileAndTheSystemsReason) {
  const fs::path pieno = dir_.path() / "pieno";
  fs::create_directory(pieno);
  const auto limite_file = [] {
    // Beyond the limit the system sends SIGXFSZ, whose default action ends the process. With the
    // signal ignored the write fails with EFBIG instead, and that is the error under test.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{1024, 1024};
    return ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
  };
  // The mount follows the private namespace, so the 16 KiB file system covers the folder for the
  // child while the parent still sees the plain directory.
  const auto disco_pieno = [&] {
    return spazio_di_mount_privato() && ::mount("tmpfs", pieno.c_str(), "tmpfs", 0, "size=16k") == 0;
  };
  // Puts the choice of locale and message language in front of another setup. Both change in the
  // child, so the parent's messages stay as they were. If the locale is not available, `prepara`
  // is not run and the case counts as not set up.
  const auto in_tedesco = [](const std::function<bool()>& prepara) {
    // `prepara` is captured by value because the returned function is called after this parameter
    // is gone.
    return [prepara] {
      ::setenv("LANGUAGE", "de", 1);
      return std::setlocale(LC_ALL, "C.UTF-8") != nullptr && prepara();
    };
  };
  const struct {
    const char* caso;
    std::function<bool()> prepara;
    fs::path destinazione;
    const char* ragione;
  } casi[] = {
      {"a full disk", disco_pieno, pieno / "redatto.pdf", "No space left on device"},
      {"a full disk, system messages in German", in_tedesco(disco_pieno), pieno / "redatto.pdf",
       "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
      {"a file too large for the process", limite_file, dir_.path() / "redatto.pdf", "File too large"},
      {"a file too large for the process, system messages in German", in_tedesco(limite_file),
       dir_.path() / "redatto.pdf", "Die Datei ist zu groß"},
  };
  // Larger than both the small disk and the file size limit.
  const std::string dati = exported_bytes() + std::string(64 * 1024, ' ');
  for (const auto& c : casi) {
    // The lambda runs in the child after the setup, so reading the source's identity also happens
    // under the limit or the new mounts.
    const FallimentoFiglio f = nel_figlio(c.prepara, [&] { return publish(c.destinazione, false, dati); });
    if (f.non_preparato) {
      // A setup that is not possible counts as a failure and not as a skip, so a machine that
      // cannot run the case does not report it as passed. The loop still goes on to the other
      // cases.
      ADD_FAILURE() << c.caso << ": the failure could not be set up here (no mount namespace or no limit)";
      continue;
    }
    EXPECT_EQ(f.percorso, c.destinazione.string()) << c.caso;
    EXPECT_EQ(f.messaggio, fmt::format("errore di I/O su {}: {}", c.destinazione.string(), c.ragione)) << c.caso;
    EXPECT_EQ(f.messaggio.find(".quarvelo-"), std::string::npos) << c.caso;
    EXPECT_FALSE(fs::exists(c.destinazione)) << c.caso;
  }
}

TEST_P(PubblicazioneTest, PublishesTheVerifiedBytesAndGivesTheirSize) {
  // publish() builds its own bytes by the same call, so the comparisons below also rely on equal
  // input giving an equal file.
  const std::string bytes = exported_bytes();
  const fs::path destination = dir_.path() / "redatto.pdf";
  // A fixed mask makes the expected mode independent of the environment: 0666 without 022 is 0644.
  // The old mask is put back before the first ASSERT, which would leave the test at once.
  const mode_t before = ::umask(022);
  auto size = publish(destination);
  ::umask(before);
  ASSERT_TRUE(size) << size.error().message();
  EXPECT_EQ(*size, bytes.size());
  EXPECT_EQ(testing::read_file(destination), bytes);
  // Published, the file is the user's like any new one: private only while it was unverified.
  struct stat published {};
  ASSERT_EQ(::stat(destination.c_str(), &published), 0);
  // 07777 drops the file type and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(published.st_mode & 07777, 0644u);

  // The same destination again: a regular file is replaced.
  dir_.write("redatto.pdf", "vecchio");
  ASSERT_TRUE(publish(destination));
  EXPECT_EQ(testing::read_file(destination), bytes);
}

TEST_P(PubblicazioneTest, WithoutReplacingAnExistingFileIsLeftAloneAndANewOneIsLinked) {
  const fs::path existing = dir_.write("esistente.pdf", "di qualcun altro");
  auto refused = publish(existing, true);
  const auto* io = error_as<ErroreExport::Io>(refused);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->percorso, existing);
  EXPECT_EQ(io->errore, std::errc::file_exists);
  EXPECT_EQ(refused.error().message(), "errore di I/O su " + existing.string() + ": File exists");
  EXPECT_EQ(testing::read_file(existing), "di qualcun altro");

  const fs::path fresh = dir_.path() / "nuovo.pdf";
  auto size = publish(fresh, true);
  ASSERT_TRUE(size) << size.error().message();
  EXPECT_EQ(fs::file_size(fresh), *size);
  EXPECT_EQ(fs::hard_link_count(fresh), 1u) << "the temporary name is gone";
}

TEST_P(PubblicazioneTest, TheSourceUnderAnyNameIsNeverADestination) {
  fs::create_directory(dir_.path() / "sotto");
  fs::create_hard_link(source_, dir_.path() / "collegamento.pdf");
  fs::create_directory_symlink(dir_.path(), dir_.path() / "sotto" / "su");
  fs::create_symlink(source_, dir_.path() / "link-originale.pdf");
  // The names are the source itself, a hard link, a symbolic link, a detour through "..", and a
  // folder link that leads back up. Comparing the text would catch the first alone, and resolving
  // links would still miss the hard link, which is a name of its own for the same file.
  const fs::path names[] = {
      source_,
      dir_.path() / "collegamento.pdf",
      dir_.path() / "link-originale.pdf",
      dir_.path() / "sotto" / ".." / "originale.pdf",
      dir_.path() / "sotto" / "su" / "originale.pdf",
  };
  for (const fs::path& name : names) {
    // These names exist, so with no_replace "file exists" would be a plausible answer too; the
    // error about the source has to come first.
    for (bool no_replace : {false, true}) {
      SCOPED_TRACE(name.string());
      auto result = publish(name, no_replace);
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().code(), "destinazione_uguale_originale");
      EXPECT_EQ(result.error().message(), "la destinazione coincide con il PDF originale: scegli un altro file");
    }
  }
}

TEST_P(PubblicazioneTest, DestinationThatIsNotARegularFileIsRefused) {
  fs::create_directory(dir_.path() / "cartella");
  // The link leads to a regular file, written just below, so the refusal concerns the link itself
  // and not what it points to.
  fs::create_symlink(dir_.path() / "altro.pdf", dir_.path() / "link.pdf");
  dir_.write("altro.pdf", "x");
  for (const fs::path& destination : {dir_.path() / "cartella", dir_.path() / "link.pdf"}) {
    auto result = publish(destination);
    const auto* io = error_as<ErroreExport::Io>(result);
    ASSERT_NE(io, nullptr) << destination;
    EXPECT_EQ(io->percorso, destination);
    // The error has a text of its own and still compares equal to the standard condition checked
    // next, so callers can test for either.
    EXPECT_EQ(io->errore.message(), "la destinazione non e' un file regolare");
    EXPECT_EQ(io->errore, std::errc::invalid_argument);
  }
  EXPECT_TRUE(fs::is_directory(dir_.path() / "cartella"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.pdf"));
}

TEST_P(PubblicazioneTest, ReplacedOrMissingSourceStopsThePublication) {
  const IdentitaOriginale recorded = identity_of(source_);
  const std::string data = exported_bytes();
  const fs::path destination = dir_.path() / "redatto.pdf";

  // Another file moved onto the source's name.
  const fs::path moved_away = dir_.path() / "spostato.pdf";
  // The newcomer has the same bytes, so the content cannot give it away, only the identity can.
  // The true source lives on under another name, which keeps its inode number from being given to
  // the new file.
  fs::rename(source_, moved_away);
  dir_.write("altro.pdf", original_bytes_);
  fs::rename(dir_.path() / "altro.pdf", source_);
  auto changed = pubblica_verificato(data, destination, recorded, false, GetParam());
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().code(), "originale_cambiato");

  // Nothing at the source's name any more.
  fs::remove(source_);
  auto missing = pubblica_verificato(data, destination, recorded, false, GetParam());
  const auto* io = error_as<ErroreExport::Io>(missing);
  ASSERT_NE(io, nullptr);
  // The failure names the canonical path recorded at the beginning, not the destination.
  EXPECT_EQ(io->percorso, recorded.percorso);
  EXPECT_FALSE(fs::exists(destination));

  // Without a recorded identity there is nothing to compare with, so publication is refused as for
  // a changed source, even though the true source is back under its name. That rename also
  // restores what TearDown reads.
  IdentitaOriginale unknown = recorded;
  unknown.presente = false;
  fs::rename(moved_away, source_);
  EXPECT_EQ(pubblica_verificato(data, destination, unknown, false, GetParam()).error().code(), "originale_cambiato");
  EXPECT_FALSE(fs::exists(destination));
}

TEST_P(PubblicazioneTest, FileWithForbiddenStructuresIsNotPublished) {
  // A well-formed PDF with an empty outline and a document title: it can be read back, so what
  // stops it is the structure check and not a parsing error.
  const std::string bytes = testing::one_page_pdf([](testing::PdfBuilder& pdf) {
    const int outlines = pdf.add("<< /Type /Outlines /Count 0 >>");
    return testing::PageExtras{.catalog = fmt::format("/Outlines {} 0 R", outlines),
                               .trailer = fmt::format("/Info {} 0 R", pdf.add("<< /Title (t) >>"))};
  });
  const fs::path destination = dir_.path() / "redatto.pdf";
  auto result = publish(destination, false, bytes);
  const auto* failed = error_as<ErroreExport::VerificaFallita>(result);
  ASSERT_NE(failed, nullptr);
  // The whole list is compared, so a further finding or another order would fail as well.
  EXPECT_EQ(failed->rilievi, (std::vector<std::string>{"contiene metadati di documento", "contiene un sommario"}));
  EXPECT_TRUE(failed->rapporto.has_outlines);
  EXPECT_EQ(result.error().code(), "export_verifica_fallita");
  EXPECT_FALSE(fs::exists(destination));

  // The header is right but no objects follow, so the file cannot be read back. That is a
  // different error from a file that was read and found wanting.
  auto unreadable = publish(destination, false, "%PDF-1.7\nnon un PDF");
  const auto* not_verifiable = error_as<ErroreExport::NonVerificabile>(unreadable);
  ASSERT_NE(not_verifiable, nullptr);
  EXPECT_EQ(unreadable.error().message(), "l'artefatto prodotto non e' verificabile");
  EXPECT_FALSE(fs::exists(destination));
}

TEST_P(PubblicazioneTest, DestinationWithoutFolderOrWithAnOverlongName) {
  // A bare file name has no parent path, so there is no folder to put the temporary file in. The
  // current directory is not used in its place.
  auto bare = publish("redatto.pdf");
  const auto* no_folder = error_as<ErroreExport::SenzaCartella>(bare);
  ASSERT_NE(no_folder, nullptr);
  EXPECT_EQ(bare.error().message(), "il percorso di destinazione non ha una directory padre: redatto.pdf");
  EXPECT_FALSE(fs::exists("redatto.pdf"));

  // 130 two-byte letters: 260 bytes, more than a file name may hold.
  std::string long_name;
  for (int i = 0; i < 130; ++i) long_name += "\xC3\xA8";
  const fs::path overlong = dir_.path() / (long_name + ".pdf");
  auto result = publish(overlong);
  const auto* io = error_as<ErroreExport::Io>(result);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->percorso, overlong);
  EXPECT_EQ(io->errore, std::errc::filename_too_long);
}

// The names created in the destination's folder are watched while two exports publish there.
TEST_P(PubblicazioneTest, TemporaryFileIsANewUuidNameBesideTheDestination) {
  const fs::path destination = dir_.path() / "redatto.pdf";
  // Non-blocking, so that the read below gives what is queued, or fails at once, instead of
  // waiting for an event.
  UniqueFd osservatore(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(osservatore);
  // IN_CREATE reports new names, made by open or by link, while a rename onto the destination is
  // another event. One name per export is therefore expected, the temporary one, for both kinds of
  // temporary file.
  ASSERT_GE(::inotify_add_watch(osservatore.get(), dir_.path().c_str(), IN_CREATE), 0);
  ASSERT_TRUE(publish(destination));
  ASSERT_TRUE(publish(destination));
  std::vector<std::string> creati;
  // The event headers are read in place from this buffer, so it needs their alignment.
  alignas(inotify_event) char eventi[8192];
  const ssize_t letti = ::read(osservatore.get(), eventi, sizeof eventi);
  // Events differ in length: a fixed header, then `len` bytes holding the name and its zero
  // padding, so the step is the sum of both. If the read fails, `letti` is -1, the loop does not
  // run and the count below fails.
  for (ssize_t at = 0; at < letti;) {
    const auto* evento = reinterpret_cast<const inotify_event*>(eventi + at);
    if (evento->len > 0) creati.emplace_back(evento->name);
    at += static_cast<ssize_t>(sizeof(inotify_event) + evento->len);
  }
  ASSERT_EQ(creati.size(), 2u);
  EXPECT_NE(creati[0], creati[1]);
  for (const std::string& nome : creati) {
    // The 4 that opens the third group and the 8, 9, a or b that opens the fourth are the marks of
    // a random UUID.
    EXPECT_TRUE(std::regex_match(
        nome, std::regex(R"(\.quarvelo-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.part)")))
        << nome;
  }

  // A folder that is not there: the failure names the destination, not the temporary file.
  const fs::path in_manca = dir_.path() / "manca" / "redatto.pdf";
  auto result = publish(in_manca);
  const auto* io = error_as<ErroreExport::Io>(result);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->percorso, in_manca);
  EXPECT_EQ(io->errore, std::errc::no_such_file_or_directory);
}

INSTANTIATE_TEST_SUITE_P(Temporaneo, PubblicazioneTest,
                         ::testing::Values(FileTemporaneo::SenzaNomeDovePossibile, FileTemporaneo::ConNome),
                         [](const auto& info) {
                           // The text becomes part of the test's name, where GoogleTest accepts
                           // letters, digits and underscores.
                           return info.param == FileTemporaneo::ConNome ? std::string("ConNome")
                                                                        : std::string("SenzaNome");
                         });

// The export killed while it writes its file, as a crash or the user's kill would stop it: the file
// size limit ends the process with SIGXFSZ in the middle of the write. The unnamed file leaves nothing
// in the destination's folder; a named one, where the file system needs it, stays readable by the user
// alone.
TEST(PubblicazioneInterrotta, AnExportKilledWhileWritingLeavesNoReadableCopy) {
  constexpr rlim_t WRITTEN = 64 * 1024;
  // The bytes need not be a PDF: the process dies while writing them, before any check of the
  // content could refuse them. 4 MiB is 64 times the limit.
  const std::string data(4 * 1024 * 1024, 'x');
  for (const FileTemporaneo kind : {FileTemporaneo::SenzaNomeDovePossibile, FileTemporaneo::ConNome}) {
    SCOPED_TRACE(kind == FileTemporaneo::ConNome ? "named" : "unnamed");
    testing::TempDir dir;
    const fs::path source = dir.write("originale.pdf", testing::make_simple_pdf(1));
    const IdentitaOriginale identity = identity_of(source);
    const fs::path destination = dir.path() / "redatto.pdf";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The default action of SIGXFSZ also dumps core, which the zero limit prevents. The signal
      // is set back to its default because an ignored one would be inherited, and then the write
      // would fail instead of ending the process.
      const rlimit no_core{0, 0}, size_limit{WRITTEN, WRITTEN};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::signal(SIGXFSZ, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &size_limit);
      (void)pubblica_verificato(data, destination, identity, false, kind);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The rest means something only if the signal really ended the child; a normal exit would say
    // nothing about an interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the export was not stopped while writing";

    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path() != source) left.push_back(entry.path());
    if (kind == FileTemporaneo::SenzaNomeDovePossibile) {
      EXPECT_EQ(left, std::vector<fs::path>{});
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front().filename().string().starts_with(".quarvelo-")) << left.front();
    struct stat part {};
    ASSERT_EQ(::stat(left.front().c_str(), &part), 0);
    // The file holds what fitted, 65536 bytes, and the attempt to go beyond raised the signal.
    EXPECT_EQ(part.st_size, static_cast<off_t>(WRITTEN));
    EXPECT_EQ(part.st_mode & 07777, 0600u);
  }
}

// Across two file systems a hard link is impossible: the file is copied, flushed, and the source
// name removed; an existing target still refuses.
TEST(CollegaOCopia, CopiesWhereLinksCannotReachAndNeverReplaces) {
  testing::TempDir here;
  const fs::path other_fs = "/dev/shm";
  struct stat a {
  }, b{};
  // Different device numbers mean different file systems; on the same one a link would succeed and
  // the copy would not be tried.
  if (::stat(here.path().c_str(), &a) != 0 || ::stat(other_fs.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system at hand";
  }
  // The process id keeps runs at the same time apart, since this folder is shared by the whole
  // system.
  const fs::path source = other_fs / fmt::format("quarvelo-test-{}.part", ::getpid());
  {
    // The block closes the stream, so the bytes have left its buffer before the call reads the
    // file.
    std::ofstream out(source, std::ios::binary);
    out << std::string(20000, 'q');
  }
  const fs::path target = here.path() / "copia.pdf";
  ASSERT_TRUE(collega_o_copia(source, target));
  EXPECT_EQ(testing::read_file(target), std::string(20000, 'q'));
  EXPECT_FALSE(fs::exists(source));

  {
    // Other content than the first time, so an overwritten target would show.
    std::ofstream out(source, std::ios::binary);
    out << "nuovo";
  }
  auto refused = collega_o_copia(source, target);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), std::errc::file_exists);
  EXPECT_TRUE(fs::exists(source)) << "the source stays when nothing was published";
  EXPECT_EQ(testing::read_file(target), std::string(20000, 'q'));
  // This file lies outside the temporary folder, so nothing else removes it.
  fs::remove(source);
}

TEST(ErroreExport, MessagesCodesAndPages) {
  // `page` has a value for the failures tied to one page and none for those about the whole
  // document or file. In the raster case 12 bytes are expected because 2 x 2 pixels take three
  // bytes each.
  struct Case {
    ErroreExport error;
    const char* code;
    std::string message;
    std::optional<std::uint32_t> page;
  } cases[] = {
      {{ErroreExport::PdfVuoto{}}, "pdf_vuoto", "il documento non contiene pagine", std::nullopt},
      {{ErroreExport::MotorePagina{3, EngineError::bare(EngineErrorKind::Malformed)}},
       "export_motore_pagina",
       "il motore PDF ha fallito sulla pagina 3",
       3},
      {{ErroreExport::RasterIncoerente{1, 10, 12, 2, 2}},
       "export_raster_incoerente",
       "la pagina 1 ha un raster di 10 byte invece dei 12 attesi per 2x2 pixel RGB8",
       1},
      {{ErroreExport::PaginaTroppoGrande{7}},
       "pagina_troppo_grande",
       "la pagina 7 ha dimensioni fuori dai limiti rappresentabili",
       7},
      {{ErroreExport::Io{"/tmp/x.pdf", std::make_error_code(std::errc::io_error)}},
       "export_io",
       "errore di I/O su /tmp/x.pdf: Input/output error",
       std::nullopt},
      {{ErroreExport::OriginaleCambiato{}},
       "originale_cambiato",
       "il PDF originale e' cambiato durante l'export: riaprilo e riprova",
       std::nullopt},
      {{ErroreExport::VerificaFallita{{"contiene allegati"}, {}}},
       "export_verifica_fallita",
       "l'artefatto prodotto non ha superato la verifica strutturale",
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.page(), c.page) << c.code;
  }
}

}  // namespace
}  // namespace quarvelo
