// Files dragged from another program and dropped on the real window under a virtual display: a second
// process of this test shows a drag source holding the files, and the X server's test extension moves
// the pointer with the button held from there onto the window and lets go, as a user's hand would.
// The page hears "dentro" and "fuori" once each, the input job's events follow, the files become a
// document, and the page itself is never replaced by the dropped file.
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "finestra_di_prova.hpp"
#include "input/comandi_ingresso.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "review/comandi_revisione.hpp"
#include "shell/applicazione_gtk.hpp"

// Last: Xlib's macros (None, Status, ...) would clash with the names of the headers above.
// clang-format off
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace quarvelo {
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ApplicazioneGtk* applicazione = nullptr;

// ---- the other program: a small window the files are dragged from --------------------------------

struct Sorgente {
  std::vector<std::string> uri;
  int x = 0, y = 0;
  int passo = 0;
  int da_x = 0, da_y = 0;
  GtkWidget* finestra = nullptr;
};

void muovi(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XFlush(d);
}

// One step of the hand every 20 ms: onto the source, press, travel to the target in small moves, rest
// there, let go.
gboolean passo_della_mano(gpointer dati) {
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

int sorgente_trascinamento(int argc, char** argv) {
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

// ---- the application under test ------------------------------------------------------------------

std::string uri_di(const fs::path& file) {
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  std::string testo = uri;
  g_free(uri);
  return testo;
}

// Drags the files from the other program onto the middle of the window, and waits for that program.
void trascina(const std::vector<fs::path>& file) {
  int x = 0, y = 0;
  GtkWidget* w = GTK_WIDGET(vista);
  gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
  x += gtk_widget_get_allocated_width(w) / 2;
  y += gtk_widget_get_allocated_height(w) / 2;
  std::vector<std::string> argomenti{"/proc/self/exe", "--sorgente", std::to_string(x), std::to_string(y)};
  for (const fs::path& f : file) argomenti.push_back(uri_di(f));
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

TEST(Trascinamento, FilesDroppedOnTheWindowBecomeDocumentsAndThePageStays) {
  // The page's own script may still be starting when the load has finished.
  ASSERT_TRUE(attendi_che([] { return js("return typeof window.prova === 'object';") == true; }));
  for (const char* nome : {"ingresso-trascinamento", "ingresso-lavoro", "ingresso-esito", "ingresso-errore"}) {
    ASSERT_EQ(js(std::string("return prova.ascolta('") + nome + "');"), true);
  }
  const json indirizzo = js("return location.href;");
  static testing::TempDir cartella;
  const fs::path lettera = cartella.write("Lettera a Rossi.pdf", testing::make_simple_pdf(2));

  trascina({lettera});
  ASSERT_TRUE(attendi_che(
      [] {
        return js("return prova.ricevuti().some(e => e.nome === 'ingresso-esito' || e.nome === 'ingresso-errore');") ==
               true;
      },
      std::chrono::seconds(60)));
  const json ricevuti = js("return prova.ricevuti();");
  std::vector<std::string> visti;
  for (const json& e : ricevuti) visti.push_back(e["nome"].get<std::string>() + " " + e["payload"].dump());
  ASSERT_EQ(visti.size(), 5u) << json(visti).dump();
  EXPECT_EQ(visti[0], "ingresso-trascinamento \"dentro\"");
  EXPECT_EQ(visti[1], "ingresso-trascinamento \"fuori\"");
  EXPECT_EQ(visti[2], "ingresso-lavoro true");
  EXPECT_EQ(visti[3], "ingresso-lavoro false");
  const json esito = ricevuti[4]["payload"];
  EXPECT_EQ(ricevuti[4]["nome"], "ingresso-esito");
  EXPECT_EQ(esito["esito"], "singolo");
  EXPECT_EQ(esito["documento"]["file_name"], "Lettera a Rossi.pdf");
  EXPECT_EQ(esito["documento"]["pages"].size(), 2u);

  // The page was not replaced by the file: same address, the test's own page still answering.
  EXPECT_EQ(js("return location.href;"), indirizzo);
  EXPECT_EQ(js("return typeof prova.ricevuti;"), "function");
  const auto app = applicazione->app().stati().trova<AppState>();
  EXPECT_EQ(app->sessions.lock()->documents.size(), 1u);
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  if (argc >= 4 && std::strcmp(argv[1], "--sorgente") == 0) return sorgente_trascinamento(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  usa_casa(casa.path());
  ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = "ch.quarvelo.Quarvelo.Ingresso",
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(); }},
      .al_rilascio =
          [&app](std::vector<std::filesystem::path> percorsi) { avvia_rilascio(app.app(), std::move(percorsi)); },
      .alla_finestra = alla_finestra(passi),
  });
  applicazione = &app;
  if (!preparata(app)) return 1;
  registra_comandi_revisione(app.dispatcher());
  registra_comandi_ingresso(app.dispatcher());
  return esegui_passi(app, passi);
}
