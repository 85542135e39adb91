#pragma once
// What the window tests share: a home of their own, the page's script run from the test with the
// window's loop turning, waits, and the start of the window whose steps run once the page has loaded,
// after which the window is closed through the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/applicazione_gtk.hpp"

namespace quarvelo {

inline WebKitWebView* vista = nullptr;

// Runs an async function body in the page and waits for its result, letting the window's loop run.
inline nlohmann::json js(const std::string& corpo, int secondi = 60) {
  struct Stato {
    bool fatto = false;
    std::string risultato;
    std::string errore;
  } stato;
  webkit_web_view_call_async_javascript_function(
      vista, corpo.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* o, GAsyncResult* r, gpointer d) {
        auto* s = static_cast<Stato*>(d);
        GError* errore = nullptr;
        JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &errore);
        if (errore != nullptr) {
          s->errore = errore->message;
          g_error_free(errore);
        } else {
          gchar* testo = jsc_value_is_undefined(v) ? nullptr : jsc_value_to_json(v, 0);
          s->risultato = testo != nullptr ? testo : "null";
          g_free(testo);
          g_object_unref(v);
        }
        s->fatto = true;
      },
      &stato);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(secondi);
  while (!stato.fatto && std::chrono::steady_clock::now() < limite) g_main_context_iteration(nullptr, FALSE);
  if (!stato.fatto) throw std::runtime_error("no answer from the page to: " + corpo);
  if (!stato.errore.empty()) throw std::runtime_error("page error: " + stato.errore + " in: " + corpo);
  return nlohmann::json::parse(stato.risultato);
}

// The visible file chooser, once it is shown.
inline GtkFileChooser* dialogo_aperto() {
  GList* finestre = gtk_window_list_toplevels();
  GtkFileChooser* trovato = nullptr;
  for (GList* f = finestre; f != nullptr; f = f->next) {
    GtkWidget* w = GTK_WIDGET(f->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(w) && gtk_widget_get_visible(w)) trovato = GTK_FILE_CHOOSER(w);
  }
  g_list_free(finestre);
  return trovato;
}

// A text GLib handed over, as a string; freed.
inline std::string testo_g(gchar* testo) {
  std::string out = testo != nullptr ? testo : "";
  g_free(testo);
  return out;
}

// Lets the window's loop run for a while.
inline void attendi(std::chrono::milliseconds durata) {
  const auto fine = std::chrono::steady_clock::now() + durata;
  while (std::chrono::steady_clock::now() < fine) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

template <typename F>
inline bool attendi_che(F condizione, std::chrono::seconds massimo = std::chrono::seconds(20)) {
  const auto fine = std::chrono::steady_clock::now() + massimo;
  while (!condizione()) {
    if (std::chrono::steady_clock::now() > fine) return false;
    attendi(std::chrono::milliseconds(20));
  }
  return true;
}

// A home of its own for the run: the cache (the work folders) and the data (the page's storage).
inline void usa_casa(const std::filesystem::path& casa) {
  ::setenv("XDG_CACHE_HOME", (casa / "cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (casa / "dati").c_str(), 1);
}

// The test page's hook, set by its script: a finished load does not mean that the script has run.
inline constexpr const char* PAGINA_DI_PROVA_PRONTA = "typeof window.prova === 'object'";
// The test page closes the window through the application's client.
inline constexpr const char* CHIUSURA_DI_PROVA = "prova.chiama('chiudi_finestra'); return true;";

// The steps a test runs in the window, and what they gave (1 until they have run). `pronta` is the
// script condition that tells that the page is ready for them, `chiudi` the script that closes the
// window once they have run.
struct Passi {
  explicit Passi(std::function<int()> p, std::string pronta_ = PAGINA_DI_PROVA_PRONTA,
                 std::string chiudi_ = CHIUSURA_DI_PROVA)
      : passi(std::move(p)), pronta(std::move(pronta_)), chiudi(std::move(chiudi_)) {}
  std::function<int()> passi;
  std::string pronta;
  std::string chiudi;
  int esito = 1;
  bool iniziati = false;
};

// Waits until the page's script holds what the steps need.
inline bool pagina_pronta(const Passi& p, std::chrono::seconds massimo = std::chrono::seconds(60)) {
  return attendi_che([&] { return js("return " + p.pronta + ";") == true; }, massimo);
}

// Runs the steps once, after the first load of the page and once its script is ready, then closes the
// window through the page's client, as the page does after asking the user.
inline void pagina_caricata(WebKitWebView*, WebKitLoadEvent e, gpointer d) {
  auto* p = static_cast<Passi*>(d);
  if (e != WEBKIT_LOAD_FINISHED || p->iniziati) return;
  p->iniziati = true;
  g_idle_add_once(
      [](gpointer d) {
        auto* p = static_cast<Passi*>(d);
        if (pagina_pronta(*p)) {
          p->esito = p->passi();
        } else {
          std::fprintf(stderr, "the page never became ready: %s\n", p->pronta.c_str());
        }
        webkit_web_view_call_async_javascript_function(vista, p->chiudi.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr);
      },
      d);
}

// The window's hook of a test: the tests drive its web view, and `passi` run once its page has loaded.
// `passi` must outlive the window.
inline std::function<void(WebKitWebView*)> alla_finestra(Passi& passi) {
  return [&passi](WebKitWebView* v) {
    vista = v;
    g_signal_connect(v, "load-changed", G_CALLBACK(pagina_caricata), &passi);
  };
}

// Prepares the application; false, with the reason written out, when it cannot start.
inline bool preparata(ApplicazioneGtk& app) {
  auto pronta = app.prepara();
  if (!pronta) std::fprintf(stderr, "start failed: %s\n", pronta.error().c_str());
  return pronta.has_value();
}

// Runs the window until the steps close it: the window's exit code when it failed, else the steps'.
inline int esegui_passi(ApplicazioneGtk& app, const Passi& passi) {
  const char* argv[] = {"quarvelo", nullptr};
  const int codice = app.esegui(1, const_cast<char**>(argv));
  return codice != 0 ? codice : passi.esito;
}

}  // namespace quarvelo
