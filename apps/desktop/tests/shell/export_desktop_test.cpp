// The export's desktop operations for real: the GTK save dialog under a virtual display, and the
// file manager over a private session bus (a stand-in FileManager1 service, since no file manager
// runs here) or, without one, the default application for folders of the test's own XDG folders.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "export_command/export_command_fixture.hpp"
#include "shell/dialoghi_gtk.hpp"
#include "shell/gestore_file_desktop.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

// The test's own XDG folders, made before GTK starts: a recorder script as the default application
// for folders.
struct CartelleXdg {
  TempDir radice;
  // Declared after `radice`, whose path it is built from. The file exists only after the script
  // has run, so its presence is the sign that a folder was opened.
  fs::path aperture = radice.path() / "aperture.txt";

  // Three files have to agree: mimeapps.list names the desktop entry by its file name, and the
  // entry's Exec names the script by its full path. The variables then point GLib at these
  // folders, which is why this must run before GLib or GTK looks anything up.
  CartelleXdg() {
    const fs::path dati = radice.path() / "dati", config = radice.path() / "config";
    fs::create_directories(dati / "applications");
    fs::create_directories(config);
    // The script writes one argument per line into a ".parte" file and then renames it, so a test
    // polling for the final name can't read a half-written record.
    const fs::path script =
        radice.write("registra.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + aperture.string() + ".parte'\nmv '" +
                                        aperture.string() + ".parte' '" + aperture.string() + "'\n");
    // Exec starts the script directly, so it needs the execute permission.
    fs::permissions(script, fs::perms::owner_all);
    radice.write("dati/applications/quarvelo-prova-cartelle.desktop",
                 "[Desktop Entry]\nType=Application\nName=Prova cartelle\nExec=" + script.string() +
                     " %u\nMimeType=inode/directory;\nNoDisplay=true\n");
    radice.write("config/mimeapps.list", "[Default Applications]\ninode/directory=quarvelo-prova-cartelle.desktop\n");
    ::setenv("XDG_DATA_HOME", dati.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dati.string() + ":/usr/local/share:/usr/share").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
  }
};
// Set by `main` before the tests run and pointing to its local variable. The fixtures dereference
// it without a check.
CartelleXdg* xdg = nullptr;

// Runs `lavoro` on a thread of its own while this thread turns the window system's loop, with
// `a_ogni_giro` called between turns; gives the work's result.
template <typename Lavoro>
auto mentre_gira(Lavoro lavoro, const std::function<void()>& a_ogni_giro = {}) {
  // `launch::async` is required: a deferred task would never report ready, and the loop below
  // would run into its limit.
  auto futuro = std::async(std::launch::async, std::move(lavoro));
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The short wait also paces the loop, so this thread doesn't spin while the work is busy.
  while (futuro.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    // Handles what is pending without blocking. A blocking turn could sleep on after the work has
    // ended, if no further event came.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Called on the thread that turns the loop, so the callback may touch GTK widgets.
    if (a_ogni_giro) a_ogni_giro();
    if (std::chrono::steady_clock::now() > limite) {
      ADD_FAILURE() << "the work did not end";
      // Returning isn't possible here: the destructor of a future from `std::async` waits for its
      // task, so stuck work would hang the whole run.
      std::abort();
    }
  }
  return futuro.get();
}

// Gives the visible file chooser, the last one if there are several, or null while none is shown.
// The caller gets a borrowed pointer.
GtkFileChooserDialog* dialogo_aperto() {
  GList* finestre = gtk_window_list_toplevels();
  GtkFileChooserDialog* trovato = nullptr;
  for (GList* f = finestre; f != nullptr; f = f->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(f->data) && gtk_widget_get_visible(GTK_WIDGET(f->data))) {
      trovato = GTK_FILE_CHOOSER_DIALOG(f->data);
    }
  }
  // Frees the list alone; the windows in it belong to GTK.
  g_list_free(finestre);
  return trovato;
}

// Takes ownership of a GLib string and frees it; null becomes an empty string.
std::string testo_g(gchar* testo) {
  std::string out = testo != nullptr ? testo : "";
  g_free(testo);
  return out;
}

// What the user did in the dialog, seen from the dialog itself.
struct Osservato {
  std::string titolo;
  std::string nome;
  std::string cartella;
  std::vector<std::string> filtri;
  bool conferma_sovrascrittura = false;
  // Keeps the answer to a single one: the callback runs at every turn, and the dialog may still be
  // visible after it was answered.
  bool risposto = false;
};

// Waits for the dialog and its folder, reads its settings, then answers `risposta` with `nome`.
std::function<void()> utente(Osservato& visto, gint risposta, const std::string& nome, const fs::path& cartella) {
  // `visto` is captured by reference and must outlive the callback; the other values are copied.
  return [&visto, risposta, nome, cartella] {
    GtkFileChooserDialog* dialogo = dialogo_aperto();
    if (dialogo == nullptr || visto.risposto) return;
    GtkFileChooser* scelta = GTK_FILE_CHOOSER(dialogo);
    // The folder is set once the dialog has read it.
    if (testo_g(gtk_file_chooser_get_current_folder(scelta)) != cartella.string()) return;
    // Read before the name is replaced further down, so this is the name the export proposed.
    visto.nome = testo_g(gtk_file_chooser_get_current_name(scelta));
    const char* titolo = gtk_window_get_title(GTK_WINDOW(dialogo));
    visto.titolo = titolo != nullptr ? titolo : "";
    visto.cartella = cartella.string();
    GSList* filtri = gtk_file_chooser_list_filters(scelta);
    for (GSList* f = filtri; f != nullptr; f = f->next)
      visto.filtri.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(filtri);
    visto.conferma_sovrascrittura = gtk_file_chooser_get_do_overwrite_confirmation(scelta);
    gtk_file_chooser_set_current_name(scelta, nome.c_str());
    // Set before the response is sent, because the response runs the dialog's handlers at once.
    visto.risposto = true;
    gtk_dialog_response(GTK_DIALOG(dialogo), risposta);
  };
}

class DialogoVeroTest : public ExportCommandTest {
 protected:
  DialoghiGtk vero_;
};

TEST_F(DialogoVeroTest, TheUserChoosesTheDestinationInTheRealDialog) {
  // The detected name is part of the file name, so the proposal must hide it: "Lettera Mario
  // Rossi.pdf" becomes "Lettera [Name]-redatto.pdf".
  const Uuid id = analysed("Lettera Mario Rossi.pdf", DetectionStatus::Concluded,
                           {trovato(EntityKindValue::NomePersona, "Mario Rossi")});
  Osservato visto;
  const auto esito = mentre_gira(
      [&] {
        return export_document(app_, blocco_, eventi_, vero_, {id, 100, std::nullopt, std::string("de")});
      },
      utente(visto, GTK_RESPONSE_ACCEPT, "scelto.pdf", dir_.path()));
  // Two levels to check: the outer one is empty on an error, the inner one when the user
  // cancelled.
  ASSERT_TRUE(esito && *esito) << (esito ? "cancelled" : esito.error().message);
  EXPECT_EQ(visto.nome, "Lettera [Name]-redatto.pdf");
  // The dialog speaks the language of the export's request.
  EXPECT_EQ(visto.titolo, "Exportiertes PDF speichern");
  EXPECT_EQ(visto.filtri, std::vector<std::string>{"PDF"});
  EXPECT_TRUE(visto.conferma_sovrascrittura);
  EXPECT_EQ((*esito)->file_name, "scelto.pdf");
  EXPECT_TRUE((*esito)->nome_ripulito);
  EXPECT_TRUE(fs::exists(dir_.path() / "scelto.pdf"));
  EXPECT_EQ(esportato(id), dir_.path() / "scelto.pdf");
}

TEST_F(DialogoVeroTest, CancellingTheRealDialogAnswersNothing) {
  const Uuid id = analysed();
  Osservato visto;
  const auto esito = mentre_gira(
      [&] {
        return export_document(app_, blocco_, eventi_, vero_, {id, 72, std::nullopt, std::nullopt});
      },
      utente(visto, GTK_RESPONSE_CANCEL, "non-scritto.pdf", dir_.path()));
  ASSERT_TRUE(esito);
  // Cancelling is no error: the outer result holds, with nothing inside.
  EXPECT_FALSE(*esito);
  EXPECT_EQ(visto.nome, "doc-redatto.pdf");
  EXPECT_FALSE(fs::exists(dir_.path() / "non-scritto.pdf"));
  EXPECT_FALSE(esportato(id));
}

TEST(DialogoSalvataggioGtk, RefusesToWaitOnTheWindowThread) {
  DialoghiGtk dialogo;
  // Owning the default context makes this the window thread. Waiting here for a dialog that needs
  // the same thread to turn its loop would never end, so `salva` must give up at once.
  g_main_context_acquire(g_main_context_default());
  const auto risposta = dialogo.salva({"a.pdf", std::nullopt});
  g_main_context_release(g_main_context_default());
  EXPECT_FALSE(risposta);
}

TEST(DialogoSalvataggioGtk, ExtensionPatternMatchesEveryCase) {
  // Letters become a pair of both cases, while digits, as in "p7s", stay as they are.
  EXPECT_EQ(modello_estensione("pdf"), "*.[pP][dD][fF]");
  EXPECT_EQ(modello_estensione("p7s"), "*.[pP]7[sS]");
}

// ---- The file manager ----

constexpr const char* INTERFACCIA_GESTORE = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// A FileManager1 service on the session bus that records what it is asked to show; it answers, or,
// when `muto`, never does.
class GestoreSulBus {
 public:
  // Opens a connection of its own instead of the process-wide shared one, so the destructor can
  // close it. The bus then drops the service name, and the next test starts without a file
  // manager.
  explicit GestoreSulBus(bool muto) : muto_(muto) {
    GError* errore = nullptr;
    gchar* indirizzo = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &errore);
    connessione_ =
        g_dbus_connection_new_for_address_sync(indirizzo,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &errore);
    g_free(indirizzo);
    if (connessione_ == nullptr) throw std::runtime_error(errore->message);
    GDBusNodeInfo* nodo = g_dbus_node_info_new_for_xml(INTERFACCIA_GESTORE, nullptr);
    static const GDBusInterfaceVTable tavola{&GestoreSulBus::chiamata, nullptr, nullptr, {}};
    // Calls are delivered through the main context of the constructing thread, so somebody must
    // turn that loop for the service to answer. The object comes before the name, so whoever finds
    // the name finds the object too. `this` is registered as the callback's data, so the instance
    // must stay where it is.
    registrazione_ = g_dbus_connection_register_object(connessione_, "/org/freedesktop/FileManager1",
                                                       nodo->interfaces[0], &tavola, this, nullptr, nullptr);
    g_dbus_node_info_unref(nodo);
    GVariant* r = g_dbus_connection_call_sync(connessione_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName",
                                              g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (r != nullptr) g_variant_unref(r);
  }
  ~GestoreSulBus() {
    // Each held call gets its one reply, which also releases the invocation, while the connection
    // is still open.
    for (GDBusMethodInvocation* in_sospeso : sospese_)
      g_dbus_method_invocation_return_dbus_error(in_sospeso, "org.freedesktop.DBus.Error.Failed", "fine");
    g_dbus_connection_unregister_object(connessione_, registrazione_);
    g_dbus_connection_close_sync(connessione_, nullptr, nullptr);
    g_object_unref(connessione_);
  }

  std::vector<std::string> uri;

 private:
  static void chiamata(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parametri,
                       GDBusMethodInvocation* invocazione, gpointer dati) {
    auto* self = static_cast<GestoreSulBus*>(dati);
    GVariantIter* elenco = nullptr;
    const gchar* avvio = nullptr;
    // `&s` borrows the text from `parametri`, so only the iterator has to be freed.
    g_variant_get(parametri, "(as&s)", &elenco, &avvio);
    const gchar* uno = nullptr;
    while (g_variant_iter_loop(elenco, "&s", &uno)) self->uri.emplace_back(uno);
    g_variant_iter_free(elenco);
    if (self->muto_) {
      // Kept without a reply, so the caller waits until its own time limit.
      self->sospese_.push_back(invocazione);
    } else {
      // ShowItems declares no output, hence the empty reply.
      g_dbus_method_invocation_return_value(invocazione, nullptr);
    }
  }

  bool muto_;
  GDBusConnection* connessione_ = nullptr;
  guint registrazione_ = 0;
  std::vector<GDBusMethodInvocation*> sospese_;
};

// Uses GLib's own escaping for the expected value, in which a blank becomes %20.
std::string uri_di(const fs::path& percorso) {
  GFile* file = g_file_new_for_path(percorso.c_str());
  std::string out = testo_g(g_file_get_uri(file));
  g_object_unref(file);
  return out;
}

class GestoreFileTest : public ::testing::Test {
 protected:
  // A file name with blanks, quotes and a command substitution, in a folder named the same way.
  GestoreFileTest() {
    fs::create_directory(cartella_);
    dir_.write(fs::relative(file_, dir_.path()).string(), "%PDF-1.7\n");
    // The record is shared by all the tests; one left by an earlier test would be taken for this
    // one's.
    fs::remove(xdg->aperture);
  }

  std::string aperture() {
    // The application starts as a separate process, so its record may come later. After 20 seconds
    // without one the result is an empty string.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(xdg->aperture) && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(xdg->aperture) ? read_file(xdg->aperture) : std::string();
  }

  TempDir dir_;
  // The members build on each other in this order. A shell that expanded one of these names would
  // create a file called "iniettato", which the tests look for.
  fs::path cartella_ = dir_.path() / "una 'cartella' \"$(touch iniettato)\"";
  fs::path file_ = cartella_ / "atto $(touch iniettato) `id` 'a'.pdf";
};

TEST_F(GestoreFileTest, TheFileManagerOnTheBusSelectsTheFile) {
  GestoreSulBus bus(false);
  GestoreFileDesktop gestore;
  // `mostra` runs on another thread because the service answers from this thread's loop.
  const auto esito = mentre_gira([&] { return gestore.mostra(file_); });
  ASSERT_TRUE(esito);
  EXPECT_EQ(bus.uri, std::vector<std::string>{uri_di(file_)});
  EXPECT_FALSE(fs::exists(xdg->aperture));
  EXPECT_FALSE(fs::exists("iniettato"));
  EXPECT_FALSE(fs::exists(cartella_ / "iniettato"));
}

TEST_F(GestoreFileTest, WithoutAFileManagerTheFolderOpensInTheDefaultApplication) {
  GestoreFileDesktop gestore;
  // Called directly: no service of this process has to answer, so no loop needs turning.
  ASSERT_TRUE(gestore.mostra(file_));
  // The folder reaches the program as one argument, exactly as it is written.
  EXPECT_EQ(aperture(), cartella_.string() + "\n");
  EXPECT_FALSE(fs::exists("iniettato"));
  EXPECT_FALSE(fs::exists(cartella_ / "iniettato"));
}

TEST_F(GestoreFileTest, AFileManagerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  GestoreSulBus bus(true);
  GestoreFileDesktop gestore(300);
  const auto inizio = std::chrono::steady_clock::now();
  const auto esito = mentre_gira([&] { return gestore.mostra(file_); });
  ASSERT_TRUE(esito);
  EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(10));
  // The request did reach the service once, so the folder opened below is the fallback after a
  // real attempt.
  EXPECT_EQ(bus.uri.size(), 1u);
  EXPECT_EQ(aperture(), cartella_.string() + "\n");
}

TEST_F(GestoreFileTest, AMissingFileIsNotThere) {
  GestoreFileDesktop gestore;
  // The folder exists but this file was never made, so the error concerns the file alone, and no
  // folder may open in its place.
  const auto esito = gestore.mostra(cartella_ / "sparito.pdf");
  ASSERT_FALSE(esito);
  EXPECT_TRUE(std::holds_alternative<PercorsoAssente>(esito.error()));
  EXPECT_FALSE(fs::exists(xdg->aperture));
}

}  // namespace
}  // namespace quarvelo::testing

int main(int argc, char** argv) {
  // Before GTK reads any of them.
  quarvelo::testing::CartelleXdg cartelle;
  quarvelo::testing::xdg = &cartelle;
  // Unlike `gtk_init`, this reports a missing display instead of ending the program, which leaves
  // room for the hint.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
