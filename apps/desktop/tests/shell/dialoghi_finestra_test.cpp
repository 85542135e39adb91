// The desktop's own file dialogs over the program's window, on its real back end under a virtual
// display, used with the X server's pointer and keyboard as a person would: the open dialog reached
// from the page's button, and the batch's folder dialog. Each speaks the user's language, starts in a
// real folder, takes a typed path, and goes without a Gtk-CRITICAL line on the standard error stream.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "finestra_di_prova.hpp"
#include "gesti_di_prova.hpp"
#include "programma_di_prova.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "shell/dialoghi_gtk.hpp"
// Last: Xlib's macros would clash with the names of the headers above.
// clang-format off
#include <gdk/gdkx.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace quarvelo {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ProgrammaDiProva programma;
testing::TempDir* cartella = nullptr;

// Every Gtk-CRITICAL message of the run, as GTK writes it.
std::mutex mutex_critici;
std::vector<std::string> critici;

std::vector<std::string> critici_fin_qui() {
  std::lock_guard lock(mutex_critici);
  return critici;
}

// The visible file chooser as the dialog it is.
GtkFileChooserDialog* dialogo_visibile() { return GTK_FILE_CHOOSER_DIALOG(dialogo_aperto()); }

// What a dialog shows: its title, the names of its filters and the folder it is in.
struct Visto {
  std::string titolo;
  std::vector<std::string> filtri;
  std::string cartella;
};

Visto guarda(GtkFileChooserDialog* d) {
  Visto v;
  const char* titolo = gtk_window_get_title(GTK_WINDOW(d));
  v.titolo = titolo != nullptr ? titolo : "";
  GSList* filtri = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(d));
  for (GSList* f = filtri; f != nullptr; f = f->next)
    v.filtri.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
  g_slist_free(filtri);
  v.cartella = testo_g(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d)));
  return v;
}

Display* display_x() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The X server's pointer onto a point of the screen, and a click of its first button there.
void puntatore_a(int x, int y) {
  XTestFakeMotionEvent(display_x(), -1, x, y, CurrentTime);
  XFlush(display_x());
  attendi(std::chrono::milliseconds(150));
}

void clic_x(int x, int y) {
  puntatore_a(x, y);
  XTestFakeButtonEvent(display_x(), 1, True, CurrentTime);
  XFlush(display_x());
  attendi(std::chrono::milliseconds(80));
  XTestFakeButtonEvent(display_x(), 1, False, CurrentTime);
  XFlush(display_x());
  attendi(std::chrono::milliseconds(150));
}

// A click on an element of the page, through the X server.
void clic_x_su(const std::string& selettore) {
  const json r = rettangolo(selettore);
  ASSERT_FALSE(r.is_null()) << selettore;
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(vista)), &ox, &oy);
  clic_x(ox + static_cast<int>(r["x"].get<double>() + r["w"].get<double>() / 2),
         oy + static_cast<int>(r["y"].get<double>() + r["h"].get<double>() / 2));
}

// The keyboard to the dialog: with no window manager, the X server is told where the keys go.
void sopra(GtkFileChooserDialog* d) {
  XSetInputFocus(display_x(), GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(d))), RevertToParent, CurrentTime);
  XFlush(display_x());
  attendi(std::chrono::milliseconds(150));
}

void tasto_x(KeySym simbolo, bool maiuscolo = false) {
  Display* d = display_x();
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  const KeyCode codice = XKeysymToKeycode(d, simbolo);
  if (maiuscolo) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, codice, True, CurrentTime);
  XTestFakeKeyEvent(d, codice, False, CurrentTime);
  if (maiuscolo) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XFlush(d);
  attendi(std::chrono::milliseconds(90));
}

// Types an ASCII text on the keyboard, with the shift key where the character needs it.
void scrivi_x(const std::string& testo) {
  for (const unsigned char c : testo) {
    // The X keysyms of printable ASCII characters are their codes.
    const KeySym simbolo = c;
    const KeyCode codice = XKeysymToKeycode(display_x(), simbolo);
    tasto_x(simbolo, XkbKeycodeToKeysym(display_x(), codice, 0, 0) != simbolo);
  }
}

// The text of the dialog's location field, where the keys go.
std::string campo_posizione(GtkFileChooserDialog* d) {
  GtkWidget* f = gtk_window_get_focus(GTK_WINDOW(d));
  return f != nullptr && GTK_IS_ENTRY(f) ? gtk_entry_get_text(GTK_ENTRY(f)) : "";
}

// Types a path into the dialog's location field and, once the field holds it, presses Enter. A path
// that did not arrive whole is never sent: GTK would answer it with a modal message of its own.
bool scrivi_percorso(GtkFileChooserDialog* d, const fs::path& percorso) {
  sopra(d);
  scrivi_x(percorso.string());
  if (!attendi_che([&] { return campo_posizione(d) == percorso.string(); }, std::chrono::seconds(5))) {
    ADD_FAILURE() << "typed " << percorso << ", the field holds " << campo_posizione(d);
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
    return false;
  }
  // A person's pause before Enter: the field has read the folder of the typed path by then.
  attendi(std::chrono::milliseconds(600));
  tasto_x(XK_Return);
  return true;
}

std::string lettera() {
  testing::DocumentSpec doc;
  testing::PageSpec pagina;
  pagina.runs.push_back(testing::TextRun{"Lettera di prova", 72, 780});
  doc.pages = {pagina};
  return testing::make_pdf(doc);
}

TEST(DialoghiDelDesktop, TheOpenDialogSpeaksTheUsersLanguageAndOpensATypedPathCleanly) {
  js("const s = document.querySelector('.barra select'); s.value = 'de'; s.dispatchEvent(new Event('change'));"
     "return true;");
  ASSERT_TRUE(attendi_che([] { return testi(".barra .strumenti button:nth-child(1)") == json{"PDF öffnen…"}; }));
  const fs::path file = cartella->write("Brief Muster.pdf", lettera());
  const std::size_t prima = critici_fin_qui().size();
  clic_x_su(".barra .strumenti button:nth-child(1)");
  ASSERT_TRUE(attendi_che([] { return dialogo_visibile() != nullptr; }));
  attendi(std::chrono::milliseconds(300));
  GtkFileChooserDialog* d = dialogo_visibile();
  const Visto visto = guarda(d);
  EXPECT_EQ(visto.titolo, "PDF, Fotos oder ZIP-Archive öffnen");
  EXPECT_EQ(visto.filtri, std::vector<std::string>{"PDF, Fotos, ZIP"});
  // The path typed on the keyboard and Enter: the document opens.
  ASSERT_TRUE(scrivi_percorso(d, file));
  ASSERT_TRUE(attendi_che([] { return testi(".barra .nome") == json{"Brief Muster.pdf"}; }, std::chrono::seconds(60)))
      << testi(".avviso").dump();
  EXPECT_EQ(dialogo_visibile(), nullptr);
  attendi(std::chrono::milliseconds(500));
  const auto tutti = critici_fin_qui();
  EXPECT_EQ(std::vector<std::string>(tutti.begin() + static_cast<std::ptrdiff_t>(prima), tutti.end()),
            std::vector<std::string>{});
}

// A click of the X server's pointer on the dialog's button that reads `etichetta`.
void clic_pulsante(GtkFileChooserDialog* d, const std::string& etichetta) {
  GtkWidget* pulsante = gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
  if (GtkWidget* accetta = gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
      accetta != nullptr && gtk_button_get_label(GTK_BUTTON(accetta)) == etichetta) {
    pulsante = accetta;
  }
  ASSERT_NE(pulsante, nullptr);
  ASSERT_EQ(gtk_button_get_label(GTK_BUTTON(pulsante)), etichetta);
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(pulsante), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(pulsante, &a);
  clic_x(ox + a.x + a.width / 2, oy + a.y + a.height / 2);
}

// Asks the real folder dialog on a worker, as the batch's command does, while this thread turns the
// window's loop; the steps act on the dialog once it shows. A dialog still open after them is
// cancelled, so that the worker ends whatever happened.
RispostaCartella scegli_cartella(const RichiestaCartella& richiesta,
                                 const std::function<void(GtkFileChooserDialog*)>& passi) {
  DialoghiGtk dialogo([] { return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(vista))); });
  auto futuro = std::async(std::launch::async, [&] { return dialogo.scegli_cartella(richiesta); });
  const auto risposto = [&] { return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  if (attendi_che([] { return dialogo_visibile() != nullptr; })) {
    attendi(std::chrono::milliseconds(300));
    passi(dialogo_visibile());
  } else {
    ADD_FAILURE() << "no folder dialog";
  }
  if (!attendi_che(risposto, std::chrono::seconds(10))) {
    ADD_FAILURE() << "the folder dialog gave no answer";
    if (GtkFileChooserDialog* d = dialogo_visibile()) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
    attendi_che(risposto);
  }
  return futuro.get();
}

TEST(DialoghiDelDesktop, TheFolderDialogStartsInARealFolderAndTakesATypedPath) {
  const fs::path partenza = cartella->path() / "documenti";
  const fs::path scelta = cartella->path() / "uscita" / "Consegna";
  fs::create_directories(partenza);
  fs::create_directories(scelta);
  const std::size_t prima = critici_fin_qui().size();
  Visto visto;
  const auto risposta = scegli_cartella({.lingua = "fr", .cartella = partenza}, [&](GtkFileChooserDialog* d) {
    visto = guarda(d);
    // The path typed into the location field, open from the start, and Enter.
    scrivi_percorso(d, scelta);
  });
  ASSERT_TRUE(risposta) << risposta.error();
  EXPECT_EQ(*risposta, std::optional(scelta));
  EXPECT_EQ(visto.titolo, "Choisir le dossier de l'exportation");
  EXPECT_EQ(visto.cartella, partenza.string());
  // A folder that has gone since: the user's home, never the list of recent files.
  const auto annullata =
      scegli_cartella({.lingua = "it", .cartella = cartella->path() / "sparita"}, [&](GtkFileChooserDialog* d) {
        visto = guarda(d);
        clic_pulsante(d, "_Annulla");
      });
  ASSERT_TRUE(annullata);
  EXPECT_EQ(*annullata, std::nullopt);
  EXPECT_EQ(visto.titolo, "Scegli la cartella dell'esportazione");
  EXPECT_EQ(visto.cartella, g_get_home_dir());
  attendi(std::chrono::milliseconds(300));
  const auto tutti = critici_fin_qui();
  EXPECT_EQ(std::vector<std::string>(tutti.begin() + static_cast<std::ptrdiff_t>(prima), tutti.end()),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  static quarvelo::testing::TempDir file;
  cartella = &file;
  ::setenv("HOME", casa.path().c_str(), 1);
  g_log_set_handler(
      "Gtk", G_LOG_LEVEL_CRITICAL,
      [](const gchar*, GLogLevelFlags, const gchar* messaggio, gpointer) {
        std::lock_guard lock(mutex_critici);
        critici.emplace_back(messaggio);
        std::fprintf(stderr, "Gtk-CRITICAL: %s\n", messaggio);
      },
      nullptr);
  // The desktop's own dialogs: no stand-ins for the open, save and folder dialogs.
  programma.dialoghi = nullptr;
  return esegui_programma("ch.quarvelo.Quarvelo.Dialoghi", programma, casa.path(), QUARVELO_PDFIUM_BUILT,
                          [] { return RUN_ALL_TESTS(); });
}
