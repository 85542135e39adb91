#pragma once
// Files dragged from another program onto the window under test, for the window tests: a second process
// of the test (started with `--sorgente`) shows a drag source holding the files, and the X server's test
// extension moves the pointer with the button held from there onto the window and lets go, as a user's
// hand would. The test's main() hands `--sorgente` to `sorgente_trascinamento`.
//
// Include it last: Xlib's macros (None, Status, ...) would clash with the names of other headers.
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "finestra_di_prova.hpp"

// clang-format off
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace quarvelo {

struct Sorgente {
  std::vector<std::string> uri;
  int x = 0, y = 0;
  int passo = 0;
  int da_x = 0, da_y = 0;
  GtkWidget* finestra = nullptr;
};

inline void muovi(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XFlush(d);
}

// One step of the hand every 20 ms: onto the source, press, travel to the target in small moves, rest
// there, let go.
inline gboolean passo_della_mano(gpointer dati) {
  auto* s = static_cast<Sorgente*>(dati);
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  constexpr int PASSI = 40;
  const int p = s->passo++;
  if (p == 0) {
    muovi(d, s->da_x, s->da_y);
  } else if (p == 2) {
    XTestFakeButtonEvent(d, 1, 1, CurrentTime);
    XFlush(d);
  } else if (p > 2 && p <= 3 + PASSI) {
    const double t = static_cast<double>(p - 3) / PASSI;
    muovi(d, static_cast<int>(s->da_x + t * (s->x - s->da_x)), static_cast<int>(s->da_y + t * (s->y - s->da_y)));
  } else if (p > 3 + PASSI && p < 3 + PASSI + 15) {
    // Small moves over the target: the window hears them as moves inside, never as a second entry.
    muovi(d, s->x + (p % 2), s->y);
  } else if (p == 3 + PASSI + 15) {
    XTestFakeButtonEvent(d, 1, 0, CurrentTime);
    XFlush(d);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

inline int sorgente_trascinamento(int argc, char** argv) {
  gtk_init(nullptr, nullptr);
  Sorgente s;
  s.x = std::atoi(argv[2]);
  s.y = std::atoi(argv[3]);
  for (int i = 4; i < argc; ++i) s.uri.emplace_back(argv[i]);
  s.finestra = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(s.finestra), 160, 160);
  gtk_window_move(GTK_WINDOW(s.finestra), 1420, 20);
  GtkWidget* scatola = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(s.finestra), scatola);
  GtkTargetEntry bersaglio{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(scatola, GDK_BUTTON1_MASK, &bersaglio, 1, GDK_ACTION_COPY);
  g_signal_connect(scatola, "drag-data-get",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* dati, guint, guint, gpointer p) {
                     auto* s = static_cast<Sorgente*>(p);
                     std::vector<gchar*> uri;
                     for (auto& u : s->uri) uri.push_back(u.data());
                     uri.push_back(nullptr);
                     gtk_selection_data_set_uris(dati, uri.data());
                   }),
                   &s);
  g_signal_connect(scatola, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) {
                     g_timeout_add(
                         500,
                         [](gpointer) {
                           gtk_main_quit();
                           return G_SOURCE_REMOVE;
                         },
                         nullptr);
                   }),
                   nullptr);
  g_signal_connect(s.finestra, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer p) -> gboolean {
                     auto* s = static_cast<Sorgente*>(p);
                     gdk_window_get_origin(gtk_widget_get_window(w), &s->da_x, &s->da_y);
                     s->da_x += 80;
                     s->da_y += 80;
                     g_timeout_add(20, passo_della_mano, s);
                     return FALSE;
                   }),
                   &s);
  // Never longer than this, whatever happens.
  g_timeout_add_seconds(
      60,
      [](gpointer) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_widget_show_all(s.finestra);
  gtk_main();
  return 0;
}

inline std::string uri_di(const std::filesystem::path& file) {
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  std::string testo = uri;
  g_free(uri);
  return testo;
}

// Drags the files from the other program onto the middle of the window, and waits for that program.
inline void trascina(const std::vector<std::filesystem::path>& file) {
  int x = 0, y = 0;
  GtkWidget* w = GTK_WIDGET(vista);
  gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
  x += gtk_widget_get_allocated_width(w) / 2;
  y += gtk_widget_get_allocated_height(w) / 2;
  std::vector<std::string> argomenti{"/proc/self/exe", "--sorgente", std::to_string(x), std::to_string(y)};
  for (const std::filesystem::path& f : file) argomenti.push_back(uri_di(f));
  std::vector<char*> argv;
  for (auto& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  GPid figlio = 0;
  GError* errore = nullptr;
  ASSERT_TRUE(
      g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &figlio, &errore))
      << (errore != nullptr ? errore->message : "");
  int stato = 0;
  ASSERT_TRUE(attendi_che([&] { return ::waitpid(figlio, &stato, WNOHANG) == figlio; }, std::chrono::seconds(90)));
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
}

}  // namespace quarvelo
