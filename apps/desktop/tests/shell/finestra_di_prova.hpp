#pragma once
// What the window tests share: the page's script run from the test with the window's loop turning,
// waits, and the steps run once the page has loaded, after which the window is closed through the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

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

struct Passi {
  const std::function<int()>* passi;
  int* esito;
};

// Runs the steps once, after the first load of the page, then closes the window through the page's
// client, as the page does after asking the user.
inline void pagina_caricata(WebKitWebView*, WebKitLoadEvent e, gpointer d) {
  static bool iniziato = false;
  if (e != WEBKIT_LOAD_FINISHED || iniziato) return;
  iniziato = true;
  g_idle_add_once(
      [](gpointer d) {
        auto* p = static_cast<Passi*>(d);
        *p->esito = (*p->passi)();
        webkit_web_view_call_async_javascript_function(vista, "prova.chiama('chiudi_finestra'); return true;", -1,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        delete p;
      },
      d);
}

}  // namespace quarvelo
